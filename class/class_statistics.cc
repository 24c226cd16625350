/*
 * Gathers a class's results into running totals and renders them as a CSV table and as an HTML
 * section with an SVG chart. AddJudged puts each sheet into a score bar and each of its lines into
 * the counts of its label, where KindOf files a line not accepted by the kind of its reason.
 * Labels() builds sorted rows from those counts anew at each call, and both writers take their
 * rows from it. Kinds are recognised by wording alone, so the reasons must come from the same
 * PageWords as the object was built with.
 */
#include "class/class_statistics.h"

#include <algorithm>

#include "class/html_text.h"

namespace zorbi {
namespace {

// The fixed part in front of a reason's first gap, or the whole of a reason
// without gaps.
std::string StartOf(std::string_view words) { return std::string(words.substr(0, words.find('{'))); }

}  // namespace

// Only a reference to the words is kept, so they must outlive this object. The two lists run in
// step: one index finds both how a kind begins and how it is shown, so a new kind has to go into
// both at the same place.
ClassStatistics::ClassStatistics(const PageWords& words) : words_(words) {
  for (std::string_view fixed : {words.no_line, words.no_answer, words.decimal_comma, words.not_a_number,
                                 words.not_zero, words.wrong_sign, words.off_by_more, words.not_judged}) {
    kind_starts_.emplace_back(fixed);
    kind_shown_.emplace_back(fixed);
  }
  // Reasons with gaps are recognised by the words before the first gap and shown with an ellipsis
  // for what fills it, so that reasons differing only in their filling count as one kind.
  for (std::string_view filled : {words.power_written, words.factor_in_unit, words.factor_plain}) {
    kind_starts_.push_back(StartOf(filled));
    kind_shown_.push_back(Filled(filled, {"\xE2\x80\xA6", "\xE2\x80\xA6", "\xE2\x80\xA6"}));
  }
  // One entry more than kind_starts_ has: its index is the value KindOf returns when no beginning
  // fits.
  kind_shown_.emplace_back(words.other_reason);
}

std::size_t ClassStatistics::KindOf(const std::string& reason) const {
  // The longest beginning that fits: one kind's words may begin another's.
  std::size_t best = kind_starts_.size();
  // An empty beginning is passed over, since it would fit every reason. With the beginnings "not"
  // and "not zero", the reason "not zero here" first finds "not" and then moves on to the longer
  // one; of two equally long the earlier stays.
  for (std::size_t i = 0; i < kind_starts_.size(); ++i) {
    const std::string& start = kind_starts_[i];
    if (!start.empty() && reason.starts_with(start) &&
        (best == kind_starts_.size() || start.size() > kind_starts_[best].size()))
      best = i;
  }
  return best;
}

void ClassStatistics::AddJudged(int accepted, int total, const std::vector<FeedbackLine>& results) {
  ++judged_;
  // Tenths are rounded down: 19 of 20 gives 190 / 20 = 9, the bar for 90-99 %, while 20 of 20
  // gives 10, the last bar. A sheet with a total of 0 has no share, so it counts as judged but in
  // no bar.
  if (total > 0) scores_[std::min<std::size_t>(kScoreBars - 1, static_cast<std::size_t>(10LL * accepted / total))]++;
  for (const FeedbackLine& line : results) {
    auto found = std::find_if(labels_.begin(), labels_.end(), [&](const Counts& c) { return c.label == line.label; });
    if (found == labels_.end()) {
      // Sized by kind_shown_, not kind_starts_, so that the index for other reasons is in range
      // too. push_back may move the elements, which is why the iterator is taken afresh.
      labels_.push_back({line.label, 0, 0, 0, std::vector<int>(kind_shown_.size(), 0)});
      found = labels_.end() - 1;
    }
    Counts& counts = *found;
    ++counts.judged;
    // These are compared as whole texts, unlike in KindOf. An unanswered line that was not
    // accepted is still filed by kind below, so a missing answer can become a label's most common
    // reason.
    const bool unanswered = line.reason == words_.no_line || line.reason == words_.no_answer ||
                            line.reason == words_.not_judged;
    if (!unanswered) ++counts.answered;
    if (line.accepted) {
      ++counts.accepted;
    } else {
      ++counts.wrong_by_kind[KindOf(line.reason)];
    }
  }
}

std::vector<ClassStatistics::Label> ClassStatistics::Labels() const {
  std::vector<Label> labels;
  labels.reserve(labels_.size());
  for (const Counts& counts : labels_) {
    Label label{counts.label, counts.judged, counts.answered, counts.accepted, {}, 0};
    for (std::size_t kind = 0; kind < counts.wrong_by_kind.size(); ++kind) {
      // Strictly more, so of two kinds that occur equally often the one the constructor lists
      // first wins, and a label with nothing wrong keeps an empty reason and 0 times.
      if (counts.wrong_by_kind[kind] > label.most_common_times) {
        label.most_common_times = counts.wrong_by_kind[kind];
        label.most_common_reason = kind_shown_[kind];
      }
    }
    labels.push_back(std::move(label));
  }
  // a.accepted / a.judged < b.accepted / b.judged, in integers.
  std::stable_sort(labels.begin(), labels.end(), [](const Label& a, const Label& b) {
    // Cross-multiplying is valid because AddJudged counts at least one judged line for each label
    // it creates. For 1 of 2 against 2 of 3 it compares 1 * 3 = 3 with 2 * 2 = 4, so 1 of 2 comes
    // first.
    return 1LL * a.accepted * b.judged < 1LL * b.accepted * a.judged;
  });
  return labels;
}

void WriteStatisticsTable(LineSink& table, const ClassStatistics& statistics, const PageWords& words,
                          const TableFormat& format) {
  const auto& columns = words.statistics_columns;
  std::string line;
  // The headings stand in the order of the cells in the rows below; a column has to be added in
  // both places.
  TableLine({columns[0], columns[1], columns[2], columns[3], columns[4], columns[5], columns[6]}, format, line);
  // The mark belongs at the very start of the table, so only the heading line carries it.
  table.WriteLine(std::string(kByteOrderMark) + line);
  for (const ClassStatistics::Label& label : statistics.Labels()) {
    TableLine({label.label, std::to_string(label.judged), std::to_string(label.answered),
               std::to_string(label.accepted), NumberCell(PercentText(label.accepted, label.judged), format),
               label.most_common_reason, label.most_common_times == 0 ? "" : std::to_string(label.most_common_times)},
              format, line);
    table.WriteLine(line);
  }
}

namespace {

// The scores as bars, one per tenth, each with its count above and its
// range below; drawn, not scripted.
void WriteScoreChart(LineSink& page, const ClassStatistics& statistics, const PageWords& words) {
  constexpr int kBarWidth = 36;
  constexpr int kGap = 6;
  constexpr int kHeight = 120;
  const auto& scores = statistics.scores();
  // At least 1, so that a class without scores does not divide by zero below.
  const int highest = std::max(1, *std::max_element(scores.begin(), scores.end()));
  const int width = static_cast<int>(scores.size()) * (kBarWidth + kGap) + kGap;
  page.WriteLine("<figure id=\"scores\"><figcaption>" + HtmlText(words.scores) + "</figcaption>");
  page.WriteLine("<svg xmlns=\"http://www.w3.org/2000/svg\" role=\"img\" width=\"" + std::to_string(width) +
                 "\" height=\"" + std::to_string(kHeight + 40) + "\" viewBox=\"0 0 " + std::to_string(width) + " " +
                 std::to_string(kHeight + 40) + "\" font-family=\"sans-serif\" font-size=\"11\">");
  for (std::size_t i = 0; i < scores.size(); ++i) {
    const int x = kGap + static_cast<int>(i) * (kBarWidth + kGap);
    // With a highest count of 8, a count of 5 gives a bar of 5 * 120 / 8 = 75. SVG's y grows
    // downwards, so its top is at 16 + 120 - 75 = 61 and each bar ends at 136. The 16 above leave
    // room for the count over the highest bar.
    const int bar = scores[i] * kHeight / highest;
    const int top = 16 + kHeight - bar;
    const std::string range = i + 1 == scores.size() ? "100" : std::to_string(i * 10) + "\xE2\x80\x93" +
                                                                   std::to_string(i * 10 + 9);
    const std::string middle = std::to_string(x + kBarWidth / 2);
    page.WriteLine("<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(top) + "\" width=\"" +
                   std::to_string(kBarWidth) + "\" height=\"" + std::to_string(bar) +
                   "\" fill=\"#4a78b0\"><title>" + range + " %: " + std::to_string(scores[i]) + "</title></rect>");
    page.WriteLine("<text x=\"" + middle + "\" y=\"" + std::to_string(top - 3) + "\" text-anchor=\"middle\">" +
                   std::to_string(scores[i]) + "</text>");
    page.WriteLine("<text x=\"" + middle + "\" y=\"" + std::to_string(kHeight + 32) + "\" text-anchor=\"middle\">" +
                   range + "</text>");
  }
  page.WriteLine("</svg></figure>");
}

}  // namespace

void WriteClassSummary(LineSink& page, const ClassStatistics& statistics, const PageWords& words) {
  page.WriteLine("<section id=\"summary\"><h2>" + HtmlText(words.summary) + "</h2>");
  // The gaps are filled first and the finished sentence then goes through HtmlText as a whole.
  page.WriteLine("<p>" +
                 HtmlText(Filled(words.sheets_judged, {std::to_string(statistics.judged()),
                                                       std::to_string(statistics.students()),
                                                       std::to_string(statistics.left_out())})) +
                 "</p>");
  WriteScoreChart(page, statistics, words);
  page.WriteLine("<div class=\"scroll\"><table id=\"labels\"><thead><tr><th>" + HtmlText(words.label) + "</th><th>" +
                 HtmlText(words.judged_heading) + "</th><th>" + HtmlText(words.answered) + "</th><th>" +
                 HtmlText(words.accepted) + "</th><th>" + HtmlText(words.most_common_reason) +
                 "</th></tr></thead><tbody>");
  for (const ClassStatistics::Label& label : statistics.Labels()) {
    std::string reason = HtmlText(label.most_common_reason);
    if (label.most_common_times != 0) reason += " (" + std::to_string(label.most_common_times) + ")";
    page.WriteLine("<tr><td>" + HtmlText(label.label) + "</td><td class=\"number\">" + std::to_string(label.judged) +
                   "</td><td class=\"number\">" + std::to_string(label.answered) + "</td><td class=\"number\">" +
                   std::to_string(label.accepted) + "</td><td>" + reason + "</td></tr>");
  }
  page.WriteLine("</tbody></table></div></section>");
}

}  // namespace zorbi
