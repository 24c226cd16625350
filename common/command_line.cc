/*
 * Flattens the arguments into one list of words, so the borders between arguments no longer count:
 * "a b" and "c" give three words. Words past the limit only set a flag.
 */
#include "common/command_line.h"

namespace zorbi {
namespace {

// Without the cast, bytes from 0x80 on would be negative where char is signed and would split
// words at accented letters.
bool IsSeparator(char c) { return static_cast<unsigned char>(c) <= 0x20; }

}  // namespace

CommandLine::CommandLine(int argc, const char* const* argv) {
  // Starts at 1 because argv[0] is the program's name.
  for (int i = 1; i < argc; ++i) AddWords(argv[i]);
}

CommandLine::CommandLine(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) AddWords(argument);
}

void CommandLine::AddWords(const std::string& text) {
  std::string::size_type i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    if (i == text.size()) break;
    std::string::size_type start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    if (static_cast<int>(words_.size()) < kKeptArguments) {
      words_.push_back(text.substr(start, i - start));
    } else {
      more_words_ = true;
    }
  }
}

std::string CommandLine::Argument(int position) const {
  if (position < 1 || position > static_cast<int>(words_.size())) return {};
  return words_[static_cast<std::size_t>(position - 1)];
}

}  // namespace zorbi
