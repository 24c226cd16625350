#include "class/print_page.h"

#include "class/html_text.h"
#include "common/host_path.h"

namespace zorbi {

// The page is written beside its place and put there once whole, so that a
// run that fails keeps the page from before.
PrintPage::PrintPage(const ClassFolder& folder) : folder_(folder), page_(folder.print_page(), kPrintPageFile) {
  page_.CreateReplacing();
  page_.WriteLine("<!DOCTYPE html>");
  page_.WriteLine("<html lang=\"cs\"><head><meta charset=\"utf-8\">");
  page_.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  page_.WriteLine("<title>Zadani: " + HtmlText(folder.root()) + "</title>");
  page_.WriteLine(
      // The 74 lines of the longest sample sheet at 8.5pt, 9.8pt apart, fill
      // 723pt: they fit the 734pt that Letter leaves inside its margins (A4
      // leaves 785pt), so every sheet prints on one page of either.
      "<style>body{margin:0}pre{font-family:monospace;font-size:8.5pt;line-height:1.15;white-space:pre-wrap;"
      "overflow-wrap:anywhere;margin:0}section{break-after:page;page-break-after:always;"
      "break-inside:avoid;page-break-inside:avoid}"
      "section:last-child{break-after:auto;page-break-after:auto}@page{margin:10mm}</style>");
  page_.WriteLine("</head><body>");
}

void PrintPage::EscapedLines::WriteLine(std::string_view text) {
  if (NeedsHtmlEscape(text)) {
    line_.clear();
    AppendHtmlText(line_, text);
    page_.WriteLine(line_);
  } else {
    page_.WriteLine(text);
  }
}

bool PrintPage::AddPrintCopy(const Student& student) {
  BeginSheet(student);
  const bool found = IsRegularFile(folder_.print_copy(student.id));
  if (found) {
    TextReader copy(folder_.print_copy(student.id), kPrintPageFile);
    copy.Open();
    while (!copy.AtEnd()) escaped_.WriteLine(copy.ReadLine());
    copy.Close();
  } else {
    escaped_.WriteLine(student.name + " (" + student.id + "): print/" + student.id + ".txt is missing");
  }
  EndSheet();
  return found;
}

void PrintPage::BeginSheet(const Student& student) {
  // The access code of the class's web pages stands outside the sheet's text.
  const std::string code = student.code.empty() ? std::string()
                                                : "<p>" + HtmlText(student.name) + ", access code: <b>" +
                                                      HtmlText(student.code) + "</b></p>";
  page_.WriteLine("<section id=\"" + HtmlText(student.id) + "\">" + code + "<pre>");
}

void PrintPage::EndSheet() { page_.WriteLine("</pre></section>"); }

void PrintPage::Close() {
  page_.WriteLine("</body></html>");
  page_.Close();
}

}  // namespace zorbi
