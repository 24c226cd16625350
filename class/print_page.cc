#include "class/print_page.h"

#include "class/html_text.h"
#include "common/text_file.h"

namespace zorbi {

void WritePrintPage(const ClassFolder& folder, const std::vector<Student>& students) {
  TextWriter page(folder.print_page(), kPrintPageFile);
  page.Create();
  page.WriteLine("<!DOCTYPE html>");
  page.WriteLine("<html lang=\"cs\"><head><meta charset=\"utf-8\">");
  page.WriteLine("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">");
  page.WriteLine("<title>Zadani: " + HtmlText(folder.root()) + "</title>");
  page.WriteLine(
      "<style>body{margin:0 1em}pre{font-family:monospace;font-size:10pt;white-space:pre-wrap;"
      "overflow-wrap:anywhere;margin:1em 0}section{break-after:page;page-break-after:always}"
      "section:last-child{break-after:auto;page-break-after:auto}@page{margin:15mm}</style>");
  page.WriteLine("</head><body>");
  for (const Student& student : students) {
    page.WriteLine("<section id=\"" + HtmlText(student.id) + "\"><pre>");
    if (IsRegularFile(folder.print_copy(student.id))) {
      TextReader copy(folder.print_copy(student.id), kPrintPageFile);
      copy.Open();
      while (!copy.AtEnd()) page.WriteLine(HtmlText(copy.ReadLine()));
      copy.Close();
    } else {
      page.WriteLine(HtmlText(student.name + " (" + student.id + "): print/" + student.id + ".txt is missing"));
    }
    page.WriteLine("</pre></section>");
  }
  page.WriteLine("</body></html>");
  page.Close();
}

}  // namespace zorbi
