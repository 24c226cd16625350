#include "common/trimmed_text.h"

namespace zorbi {

std::string_view TrimmedText(std::string_view text, std::string_view blanks) {
  // Byte by byte: most texts have a blank or none at an end, and the set is
  // mostly the one blank, so asking the set of each byte costs more than it finds.
  const auto is_blank = [blanks](char c) {
    return blanks.size() == 1 ? c == blanks[0] : blanks.find(c) != std::string_view::npos;
  };
  std::size_t begin = 0;
  while (begin < text.size() && is_blank(text[begin])) ++begin;
  if (begin == text.size()) return {};
  std::size_t end = text.size();
  while (is_blank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

}  // namespace zorbi
