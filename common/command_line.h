// The command line as both programs read it.
#pragma once

#include <string>
#include <vector>

namespace zorbi {

// The words of the command line: characters with codes up to 0x20 separate
// them, and there is no quoting, so an argument handed over with a blank or a
// tab inside is split there. Only the first four words are kept.
class CommandLine {
 public:
  static constexpr int kKeptArguments = 4;

  CommandLine(int argc, const char* const* argv);
  explicit CommandLine(const std::vector<std::string>& arguments);

  // Argument `position` (1-based); the empty text when it is missing.
  std::string Argument(int position) const;
  // True when the command line had words beyond the fourth (which are ignored).
  bool HasMoreWords() const { return more_words_; }

 private:
  void AddWords(const std::string& text);

  std::vector<std::string> words_;
  bool more_words_ = false;
};

}  // namespace zorbi
