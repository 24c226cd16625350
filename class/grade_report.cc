/*
 * Renders the grading as HTML pieces and joins them into one page. For each graded student a
 * section is opened, filled line by line and closed, in that order, while table rows and left-out
 * items go to sinks of their own. WriteReport then copies the finished pieces, already HTML,
 * between the page's head and its end. The table links to the sections by an anchor made from the
 * student's id. Most writers build their line in a buffer the caller lends, and its old content is
 * discarded.
 */
#include "class/grade_report.h"

#include <charconv>

#include "checker/protocol_line.h"
#include "class/csv.h"
#include "class/file_bytes.h"
#include "class/html_text.h"

namespace zorbi {
namespace {

// Readable on a phone (one column, the table scrolls sideways), printed with
// each student's protocol kept together where it fits, and the marks still
// visible in black and white.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;margin:0 auto;max-width:60em;padding:0 .8em;line-height:1.4}"
    ".scroll{overflow-x:auto}"
    "table{border-collapse:collapse;margin:1em 0}"
    "th,td{border:1px solid #999;padding:.25em .5em;text-align:left;vertical-align:top}"
    "th{background:#eee}td.number{text-align:right}"
    "tr.incomplete td{background:#fff4d6}"
    "pre{font-size:.85em;white-space:pre-wrap;overflow-wrap:anywhere;background:#f8f8f8;padding:.5em;margin:.5em 0}"
    "mark{background:#ffd0d0;color:#000;font-weight:bold}"
    ".why{font-family:sans-serif;font-style:italic;color:#800}"
    "section{margin:2em 0}"
    "@media print{body{max-width:none;font-size:10pt}.scroll{overflow:visible}pre{background:none}"
    "section{break-before:page;page-break-before:always}"
    "thead{display:table-header-group}tr{break-inside:avoid;page-break-inside:avoid}"
    "mark{border-bottom:2px solid #000}}"
    // A phone shows each student as a card of labelled lines.
    "@media screen and (max-width:40em){#grades,#grades tbody,#grades tr,#grades td{display:block}"
    "#grades thead{display:none}#grades tr{border:1px solid #999;margin:.6em 0}"
    "#grades td{border:none;padding:.1em .5em;text-align:left}"
    "#grades td::before{content:attr(data-label) \": \";font-weight:bold}}";

// The front of a cell of the class table behind the others in `row`;
// `label` heads it where a phone shows the row as a card.
std::string& OpenCell(std::string& row, std::string_view label, std::string_view cell_class) {
  // Both label and cell_class go into the attributes unescaped, so they must hold no quotes or
  // markup. The row is returned so that the cell's content can be appended directly.
  return row.append("<td data-label=\"").append(label).append("\" class=\"").append(cell_class).append("\">");
}

// A cell of `html`, which stands in the page as it is.
void AppendCell(std::string& row, std::string_view label, std::string_view html, std::string_view cell_class) {
  OpenCell(row, label, cell_class).append(html).append("</td>");
}

// The same with `text` escaped into the page.
void AppendTextCell(std::string& row, std::string_view label, std::string_view text, std::string_view cell_class) {
  AppendHtmlText(OpenCell(row, label, cell_class), text);
  row.append("</td>");
}

void AppendCountCell(std::string& row, std::string_view label, int count, std::string_view cell_class) {
  char digits[16];
  // to_chars writes no terminating null, so the length comes from the returned end: 42 gives two
  // characters. The buffer has room for the 11 characters of the longest 32-bit int.
  const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  AppendCell(row, label, std::string_view(digits, static_cast<std::size_t>(end - digits)), cell_class);
}

// The student's name, a link to his section where he has one.
void AppendNameCell(std::string& row, const GradeRow& grade_row, std::string_view label) {
  OpenCell(row, label, "name");
  // Only a graded student has a section to jump to. The anchor must stay the same as the id
  // written by BeginReportSection, or the link leads nowhere.
  if (grade_row.graded) {
    AppendHtmlText(row.append("<a href=\"#s-"), grade_row.student.id);
    row.append("\">");
  }
  AppendHtmlText(row, grade_row.student.name);
  row.append(grade_row.graded ? "</a></td>" : "</td>");
}

}  // namespace

// Leaves the section and its preformatted block open: the protocol lines must follow in the same
// sink, and EndReportSection closes both.
void BeginReportSection(LineSink& part, const Student& student, std::string& line) {
  line.assign("<section id=\"s-");
  AppendHtmlText(line, student.id);
  part.WriteLine(line.append("\">"));
  line.assign("<h2>");
  AppendHtmlText(line, student.name);
  line.append(" <small>(");
  AppendHtmlText(line, student.id);
  part.WriteLine(line.append(")</small></h2>"));
  part.WriteLine("<pre>");
}

void WriteReportLine(LineSink& part, std::string_view protocol_line, std::string& line, std::string_view note) {
  // A line with no note and nothing to escape goes out directly, without a copy into the buffer. A
  // line holding "<", for example, takes the longer way below.
  if (note.empty() && !NeedsHtmlEscape(protocol_line)) {
    part.WriteLine(protocol_line);
    return;
  }
  line.clear();
  AppendHtmlText(line, protocol_line);
  if (!note.empty()) {
    line.append(" <span class=\"why\">");
    AppendHtmlText(line, note);
    line.append("</span>");
  }
  part.WriteLine(line);
}

void WriteMarkedReportLine(LineSink& part, std::string_view protocol_line, const ResultExplanation& why,
                           const PageWords& words, std::string& line) {
  // The protocol's own sign for a wrong line is dropped, as the symbol opening the highlighted
  // text takes its place.
  if (!protocol_line.empty() && protocol_line.front() == wrong_mark) protocol_line.remove_prefix(1);
  line.assign("<mark>\xE2\x96\x88");
  // With no protocol text left to highlight, the result's label stands in, so a result labelled
  // "b" shows as "(b)" and the reason still has something to refer to.
  if (protocol_line.empty()) {
    line.push_back('(');
    AppendHtmlText(line, why.label);
    line.push_back(')');
  } else {
    AppendHtmlText(line, protocol_line);
  }
  line.append("</mark> <span class=\"why\">");
  AppendHtmlText(line, why.reason);
  line.append("; ").append(words.key).append(": ");
  AppendHtmlText(line, why.key_value);
  part.WriteLine(line.append("</span>"));
}

void EndReportSection(LineSink& part, const GradeRow& row, const PageWords& words) {
  // The preformatted block has to end before the paragraph with the counts, which belongs to the
  // section but not to the protocol.
  part.WriteLine("</pre>");
  std::string line = "<p>";
  AppendHtmlText(line, Filled(words.accepted_of, {std::to_string(row.accepted), std::to_string(row.total)}));
  line.append("; ");
  AppendHtmlText(line, StatusWithDetail(row));
  part.WriteLine(line.append("</p>"));
  part.WriteLine("</section>");
}

void WriteResultRow(LineSink& results, std::string_view id, const ResultExplanation& why, bool accepted,
                    std::string& row, const PageWords& words, const TableFormat& format) {
  // The student's text as he wrote it; the numbers read from it are ours.
  row.clear();
  AppendTableCell(row, id, format);
  // Each cell after the id brings its separator in front, so the row has none at its end. Texts
  // and numbers take different functions because both depend on the format in their own way.
  auto text = [&](std::string_view cell) { AppendTableCell(row.append(1, format.separator), cell, format); };
  auto number = [&](std::string_view cell) { AppendNumberCell(row.append(1, format.separator), cell, format); };
  text(why.label);
  number(why.key_value);
  text(why.student_text);
  number(why.value_read);
  number(why.deviation);
  text(accepted ? words.yes : words.no);
  text(why.reason);
  results.WriteLine(row);
}

void WriteReportTableRow(LineSink& table, const GradeRow& row, std::string& line, const PageWords& words) {
  const Student& student = row.student;
  // Without the test of graded, a student with no judged sheet would pass as complete, since his
  // counts start at 0 and 0 equals 0.
  bool complete = row.graded && row.accepted == row.total;
  line.assign("<tr class=\"student").append(complete ? "" : " incomplete").append("\">");
  // The ten cells must keep the order of the headings in WriteReport. Each also carries its
  // heading as a label, because the phone layout hides the table's head.
  AppendNameCell(line, row, words.name);
  AppendTextCell(line, words.id, student.id, "id");
  AppendCountCell(line, words.variant, static_cast<int>(student.variant), "number variant");
  AppendCountCell(line, words.accepted, row.accepted, "number accepted");
  AppendCountCell(line, words.total, row.total, "number total");
  // The percentage is inserted unescaped, so it must be a plain number or empty; the free texts
  // after it are escaped.
  AppendCell(line, words.percent, row.percent, "number percent");
  AppendTextCell(line, words.grade_mark, row.mark, "mark");
  AppendTextCell(line, words.status, row.status, "status");
  AppendTextCell(line, words.detail, row.detail, "detail");
  AppendTextCell(line, words.wrong_results, row.wrong, "wrong");
  line.append("</tr>");
  table.WriteLine(line);
}

void WriteLeftOutItem(LineSink& left, std::string_view text) { left.WriteLine("<li>" + HtmlText(text) + "</li>"); }

std::string StatusWithDetail(const GradeRow& row) {
  // A judged sheet is told by its notes where it has any, as before.
  if (row.detail.empty()) return row.status;
  // A graded row with the detail "one page missing" gives just that text; an ungraded one with the
  // status "left out" gives "left out: one page missing".
  return row.graded ? row.detail : row.status + ": " + row.detail;
}

// The part files must be complete before this runs, as their lines are copied into the page at
// this point.
void WriteReport(const ClassFolder& folder, TextWriter& page, const ReportParts& parts,
                 const ClassStatistics& statistics, const PageWords& words) {
  const std::string title(words.results_title);
  page.WriteLine("<!DOCTYPE html>");
  page.WriteLine("<html lang=\"" + std::string(words.code) + "\"><head><meta charset=\"utf-8\">");
  page.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  // The folder's path is escaped because it may hold characters such as "&" that mean something in
  // HTML.
  page.WriteLine("<title>" + title + ": " + HtmlText(folder.root()) + "</title>");
  page.WriteLine("<style>" + std::string(kStyle) + "</style>");
  page.WriteLine("</head><body>");
  page.WriteLine("<h1>" + title + " <small>" + HtmlText(folder.root()) + "</small></h1>");
  WriteClassSummary(page, statistics, words);
  // The phone rules of the stylesheet select the table by this id; under another id the rows would
  // no longer turn into cards.
  page.WriteLine("<div class=\"scroll\"><table id=\"grades\">");
  std::string head = "<thead><tr>";
  for (std::string_view heading :
       {words.name, words.id, words.variant, words.accepted, words.total, words.percent, words.grade_mark, words.status,
        words.detail, words.wrong_results})
    head.append("<th>").append(heading).append("</th>");
  page.WriteLine(head + "</tr></thead><tbody>");
  CopyLinesInto(parts.table, page, kReportPartFile);
  page.WriteLine("</tbody></table></div>");
  // With nothing left out, the heading and the list are both omitted, rather than shown empty.
  if (parts.any_left_out) {
    page.WriteLine("<h2>" + std::string(words.sheets_left_out) + "</h2><ul id=\"left-out\">");
    CopyLinesInto(parts.left_out, page, kReportPartFile);
    page.WriteLine("</ul>");
  }
  // The sections come after the closed table, each as a block of its own, so the print rules can
  // start each on a new page.
  CopyLinesInto(parts.sections, page, kReportPartFile);
  page.WriteLine("</body></html>");
}

}  // namespace zorbi
