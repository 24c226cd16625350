#include "class/grade_report.h"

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

// A cell of the class table behind the others in `row`; `label` heads it
// where a phone shows the row as a card.
void AppendCell(std::string& row, std::string_view label, std::string_view html, std::string_view cell_class) {
  row.append("<td data-label=\"").append(label).append("\" class=\"").append(cell_class).append("\">");
  row.append(html).append("</td>");
}

}  // namespace

void BeginReportSection(LineSink& part, const Student& student) {
  part.WriteLine("<section id=\"s-" + HtmlText(student.id) + "\">");
  part.WriteLine("<h2>" + HtmlText(student.name) + " <small>(" + HtmlText(student.id) + ")</small></h2>");
  part.WriteLine("<pre>");
}

void WriteReportLine(LineSink& part, std::string_view protocol_line) {
  if (NeedsHtmlEscape(protocol_line)) {
    std::string html;
    AppendHtmlText(html, protocol_line);
    part.WriteLine(html);
  } else {
    part.WriteLine(protocol_line);
  }
}

void WriteMarkedReportLine(LineSink& part, std::string_view protocol_line, const ResultExplanation& why) {
  if (!protocol_line.empty() && protocol_line.front() == wrong_mark) protocol_line.remove_prefix(1);
  // Appended, not "(" + std::string(...): GCC 12 at -O3 takes that insertion
  // in front for an overlapping copy (a false -Wrestrict).
  std::string shown =
      protocol_line.empty() ? std::string("(").append(why.label).append(")") : std::string(protocol_line);
  part.WriteLine("<mark>\xE2\x96\x88" + HtmlText(shown) + "</mark> <span class=\"why\">" + HtmlText(why.reason) +
                 "; key: " + HtmlText(why.key_value) + "</span>");
}

void EndReportSection(LineSink& part, const GradeRow& row) {
  part.WriteLine("</pre>");
  part.WriteLine("<p>" + std::to_string(row.accepted) + " of " + std::to_string(row.total) + " accepted; " +
                 HtmlText(row.status) + "</p>");
  part.WriteLine("</section>");
}

void WriteResultRow(LineSink& results, std::string_view id, const ResultExplanation& why, bool accepted,
                    std::string& row) {
  CsvLine({id, why.label, why.key_value, InertCell(why.student_text), why.value_read, why.deviation,
           accepted ? "yes" : "no", why.reason},
          row);
  results.WriteLine(row);
}

void WriteReport(const ClassFolder& folder, const std::vector<GradeRow>& rows,
                 const std::vector<std::string>& left_out, const std::string& part_path) {
  TextWriter page(folder.report(), kReportFile);
  page.CreateReplacing();
  page.WriteLine("<!DOCTYPE html>");
  page.WriteLine("<html lang=\"cs\"><head><meta charset=\"utf-8\">");
  page.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  page.WriteLine("<title>Vysledky: " + HtmlText(folder.root()) + "</title>");
  page.WriteLine("<style>" + std::string(kStyle) + "</style>");
  page.WriteLine("</head><body>");
  page.WriteLine("<h1>Vysledky <small>" + HtmlText(folder.root()) + "</small></h1>");
  page.WriteLine("<div class=\"scroll\"><table id=\"grades\">");
  page.WriteLine(
      "<thead><tr><th>Name</th><th>id</th><th>Variant</th><th>Accepted</th><th>Total</th><th>Status</th>"
      "<th>Wrong results</th></tr></thead><tbody>");
  std::string line;
  std::string name;
  for (const GradeRow& row : rows) {
    const Student& student = row.student;
    const std::string id = HtmlText(student.id);
    name.clear();
    if (row.graded) name.append("<a href=\"#s-").append(id).append("\">");
    name.append(HtmlText(student.name));
    if (row.graded) name.append("</a>");
    bool complete = row.graded && row.accepted == row.total;
    line.assign("<tr class=\"student").append(complete ? "" : " incomplete").append("\">");
    AppendCell(line, "Name", name, "name");
    AppendCell(line, "id", id, "id");
    AppendCell(line, "Variant", std::to_string(static_cast<int>(student.variant)), "number variant");
    AppendCell(line, "Accepted", std::to_string(row.accepted), "number accepted");
    AppendCell(line, "Total", std::to_string(row.total), "number total");
    AppendCell(line, "Status", HtmlText(row.status), "status");
    AppendCell(line, "Wrong results", HtmlText(row.wrong), "wrong");
    line.append("</tr>");
    page.WriteLine(line);
  }
  page.WriteLine("</tbody></table></div>");
  if (!left_out.empty()) {
    page.WriteLine("<h2>Sheets left out</h2><ul id=\"left-out\">");
    for (const std::string& text : left_out) page.WriteLine("<li>" + HtmlText(text) + "</li>");
    page.WriteLine("</ul>");
  }
  CopyLinesInto(part_path, page, kReportPartFile);
  page.WriteLine("</body></html>");
  page.Close();
}

}  // namespace zorbi
