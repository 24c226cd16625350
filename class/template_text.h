// A variant's template, read once for all the sheets of a class.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text_file.h"

namespace zorbi {

// The lines of one template under the line rules of the sheet writer. A
// template up to kKeptTemplateBytes is read once and kept; a larger one is
// read again for every sheet, so that memory stays bounded whatever it holds.
class TemplateText {
 public:
  static constexpr std::size_t kKeptTemplateBytes = 1 << 20;

  explicit TemplateText(std::string path);

  // Starts the lines over for the next sheet.
  void Start();
  // The line source of the sheet writer.
  bool AtEnd();
  // Valid until the next call.
  std::string_view ReadLine();

 private:
  std::string path_;
  bool kept_ = false;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  std::unique_ptr<TextReader> reader_;
  std::string line_;  // the line read last when the template is read again
};

}  // namespace zorbi
