/*
 * Turns one student's results into an HTML page or a plain text, both built by appending to a
 * single string with \r\n line ends. The student's details and results are escaped on their way
 * into the page, but the headings and the yes and no of PageWords go in as they are. Since the
 * plain text uses some of the same words, they should hold neither markup characters nor entities.
 */
#include "class/student_feedback.h"

#include "class/html_text.h"

namespace zorbi {
namespace {

// The mark of a wrong result, as the report and the protocol's reader show it.
constexpr std::string_view kWrongMark = "\xE2\x96\x88";

// Both row starts leave the first cell open; FeedbackPage adds the label and closes it.
constexpr std::string_view kAcceptedRowStart = "<tr><td>";
// The mark (kWrongMark) stands in front of the label.
constexpr std::string_view kWrongRowStart = "<tr class=\"wrong\"><td>\xE2\x96\x88";

// In print the coloured background gives way to bold type, so a wrong row stands out without
// colour.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:0 auto;max-width:50em;padding:0 .8em;line-height:1.4}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #999;padding:.25em .5em;text-align:left;vertical-align:top}"
    "th{background:#eee}tr.wrong td{background:#ffd0d0}"
    "@media print{tr.wrong td{background:none;font-weight:bold}}";

// Both numbers are taken from `feedback` as given, not counted from its results. The accepted
// count is passed first, the total second.
std::string Counts(const StudentFeedback& feedback, const PageWords& words) {
  return Filled(words.accepted_of, {std::to_string(feedback.accepted), std::to_string(feedback.total)});
}

// `text` escaped behind `page`, for chains of appends.
std::string& WithHtml(std::string& page, std::string_view text) {
  AppendHtmlText(page, text);
  return page;
}

void AppendPageHead(std::string& page, const StudentFeedback& feedback, const PageWords& words) {
  page.append("<!DOCTYPE html>\r\n<html lang=\"").append(words.code).append("\"><head><meta charset=\"utf-8\">\r\n");
  page.append("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\r\n");
  WithHtml(page.append("<title>").append(words.feedback_title).append(": "), feedback.name).append("</title>\r\n");
  page.append("<style>").append(kStyle).append("</style>\r\n</head><body>\r\n");
  WithHtml(page.append("<h1>").append(words.feedback_title).append(": "), feedback.name);
  WithHtml(page.append(" <small>("), feedback.id).append(")</small></h1>\r\n");
  // Read from the inside out: "<p>", the counts, "; ", then the status. Counts does not touch
  // `page`, so it does not matter whether it runs before or after the inner append.
  WithHtml(WithHtml(page.append("<p>"), Counts(feedback, words)).append("; "), feedback.status).append("</p>\r\n");
}

}  // namespace

std::string FeedbackPage(const StudentFeedback& feedback, const PageWords& words) {
  std::string page;
  // The head, the style and about a hundred bytes a result: one allocation for most pages.
  page.reserve(1024 + 128 * feedback.results.size());
  AppendPageHead(page, feedback, words);
  page.append("<table><thead><tr><th>").append(words.label).append("</th><th>").append(words.student_text);
  page.append("</th><th>").append(words.accepted).append("</th><th>").append(words.reason);
  page.append("</th></tr></thead><tbody>\r\n");
  for (const FeedbackLine& line : feedback.results) {
    // A wrong result's row is marked, and so is its label.
    WithHtml(page.append(line.accepted ? kAcceptedRowStart : kWrongRowStart), line.label).append("</td><td>");
    WithHtml(page, line.answer).append("</td><td>").append(line.accepted ? words.yes : words.no).append("</td><td>");
    WithHtml(page, line.reason).append("</td></tr>\r\n");
  }
  page.append("</tbody></table>\r\n</body></html>\r\n");
  return page;
}

// Nothing is escaped here, as the text is not HTML. A wrong result "a" with the answer 7, the word
// "no" and the reason "sign" becomes "█a = 7  [no] sign".
std::string FeedbackText(const StudentFeedback& feedback, const PageWords& words) {
  std::string text;
  // Only a first estimate, 896 bytes for ten results; longer answers make the string grow.
  text.reserve(256 + 64 * feedback.results.size());
  text.append(words.feedback_title).append(": ").append(feedback.name).append(" (").append(feedback.id).append(")\r\n");
  text.append(Counts(feedback, words)).append("; ").append(feedback.status).append("\r\n\r\n");
  for (const FeedbackLine& line : feedback.results) {
    // An accepted line gets a space where a wrong one has the mark, so the labels line up.
    text.append(line.accepted ? " " : kWrongMark).append(line.label).append(" = ").append(line.answer);
    text.append("  [").append(line.accepted ? words.yes : words.no).append("]");
    if (!line.reason.empty()) text.append(" ").append(line.reason);
    text.append("\r\n");
  }
  return text;
}

}  // namespace zorbi
