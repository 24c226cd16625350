// print.html: every student's sheet on its own printed page.
#pragma once

#include <string>

#include "class/class_folder.h"
#include "common/line_sink.h"
#include "common/text_file.h"

namespace zorbi {

class PrintPage {
 public:
  // Creates the page and writes its head.
  explicit PrintPage(const ClassFolder& folder);

  // A student made earlier: his print copy, read back; false when it is
  // missing (a page says so in its place).
  bool AddPrintCopy(const Student& student);
  // A student being made: the lines of his sheet go to sheet_lines() between
  // these two calls.
  void BeginSheet(const Student& student);
  LineSink& sheet_lines() { return escaped_; }
  void EndSheet();
  // Writes the end of the page and closes it.
  void Close();

 private:
  // Each line written as text of the page.
  class EscapedLines final : public LineSink {
   public:
    explicit EscapedLines(TextWriter& page) : page_(page) {}
    void WriteLine(std::string_view text) override;

   private:
    TextWriter& page_;
    std::string line_;  // an escaped line, room kept from line to line
  };

  const ClassFolder& folder_;
  TextWriter page_;
  EscapedLines escaped_{page_};
};

}  // namespace zorbi
