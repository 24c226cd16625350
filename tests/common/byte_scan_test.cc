#include "common/byte_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace zorbi {
namespace {

// Each sought byte at every place of a run longer than two blocks of
// sixteen, and of one shorter than a word: the wide steps and the byte
// steps must find the same first byte.
TEST(ByteScan, FindsTheFirstSoughtByteWhereverItStands) {
  struct Case {
    const char* name;
    char byte;
    bool line_end;     // sought among the line ends
    bool page_escape;  // sought among the bytes a page escapes
  };
  const Case kCases[] = {
      {"CR", '\r', true, true},     {"LF", '\n', true, true},          {"Ctrl-Z", '\x1A', true, true},
      {"tab", '\t', false, true},   {"DEL", '\x7F', false, true},       {"ampersand", '&', false, true},
      {"quote", '\'', false, true}, {"byte 0x80", '\x80', false, true}, {"byte 0xFF", '\xFF', false, true},
      {"blank", ' ', false, false}, {"tilde", '~', false, false},
  };
  for (const std::size_t length : {std::size_t{5}, std::size_t{40}}) {
    for (const Case& c : kCases) {
      for (std::size_t at = 0; at < length; ++at) {
        std::string text(length, 'a');
        text[at] = c.byte;
        if (at + 1 < length) text[length - 1] = '\r';  // a later one is not the first
        const char* begin = text.data();
        const char* stop = begin + length;
        const char* line_end = FindFirstByteOf<false, '\r', '\n', '\x1A'>(begin, stop);
        const char* escape = FindFirstByteOf<true, '\x7F', '&', '<', '>', '"', '\''>(begin, stop);
        const std::size_t later = at + 1 < length ? length - 1 : length;
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(at) + " of " + std::to_string(length));
        EXPECT_EQ(static_cast<std::size_t>(line_end - begin), c.line_end ? at : later);
        EXPECT_EQ(static_cast<std::size_t>(escape - begin), c.page_escape ? at : later);
      }
    }
  }
}

TEST(ByteScan, GivesTheEndWhenNoneIsThere) {
  const std::string text(37, 'x');
  const char* stop = text.data() + text.size();
  EXPECT_EQ((FindFirstByteOf<false, '\r', '\n'>(text.data(), stop)), stop);
  EXPECT_EQ((FindFirstByteOf<true, '&'>(text.data(), text.data())), text.data());
}

}  // namespace
}  // namespace zorbi
