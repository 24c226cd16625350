#include "class/print_page.h"

#include "class/html_text.h"

namespace zorbi {

PrintPage::PrintPage(const ClassFolder& folder) : folder_(folder), page_(folder.print_page(), kPrintPageFile) {
  page_.Create();
  page_.WriteLine("<!DOCTYPE html>");
  page_.WriteLine("<html lang=\"cs\"><head><meta charset=\"utf-8\">");
  page_.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  page_.WriteLine("<title>Zadani: " + HtmlText(folder.root()) + "</title>");
  page_.WriteLine(
      "<style>body{margin:0 1em}pre{font-family:monospace;font-size:10pt;white-space:pre-wrap;"
      "overflow-wrap:anywhere;margin:1em 0}section{break-after:page;page-break-after:always}"
      "section:last-child{break-after:auto;page-break-after:auto}@page{margin:15mm}</style>");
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

void PrintPage::AddPrintCopy(const Student& student) {
  BeginSheet(student);
  if (IsRegularFile(folder_.print_copy(student.id))) {
    TextReader copy(folder_.print_copy(student.id), kPrintPageFile);
    copy.Open();
    while (!copy.AtEnd()) escaped_.WriteLine(copy.ReadLine());
    copy.Close();
  } else {
    escaped_.WriteLine(student.name + " (" + student.id + "): print/" + student.id + ".txt is missing");
  }
  EndSheet();
}

void PrintPage::BeginSheet(const Student& student) {
  page_.WriteLine("<section id=\"" + HtmlText(student.id) + "\"><pre>");
}

void PrintPage::EndSheet() { page_.WriteLine("</pre></section>"); }

void PrintPage::Close() {
  page_.WriteLine("</body></html>");
  page_.Close();
}

}  // namespace zorbi
