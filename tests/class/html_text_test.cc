/*
 * Checks that text put into a page is shown as text: markup characters become references, bytes
 * that cannot stand there become U+FFFD, and the rest passes unchanged. One table runs through
 * HtmlText, through AppendHtmlText behind text already there, and through the quick test
 * NeedsHtmlEscape. A second test moves single pieces through plain text of many lengths, since
 * code that looks at sixteen bytes at a time can miss one at a block's edge.
 */
#include "class/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace zorbi {
namespace {

struct Case {
  const char* behaviour;
  std::string text;
  std::string html;
};

// Literals are split behind an escape such as "\x01" because a following b would be read as
// another hex digit. The lengths 7 and 3 are given so that a NUL inside does not end the string
// early.
const Case kCases[] = {
    {"plain text stands as it is", "Is= 4.71E-9 A", "Is= 4.71E-9 A"},
    {"the five characters of markup become references", "<a href=\"x\">&'", "&lt;a href=&quot;x&quot;&gt;&amp;&#39;"},
    {"a tab stays", "a\tb", "a\tb"},
    {"a control byte becomes U+FFFD", std::string("a\x01" "b\x1B[2J", 7), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD[2J"},
    {"NUL becomes U+FFFD", std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},
    {"DEL becomes U+FFFD, as NeedsHtmlEscape tells", "a\x7F" "b", "a\xEF\xBF\xBD" "b"},
    {"valid UTF-8 stands as it is", "Nováková", "Nováková"},
    {"a byte that is no UTF-8 becomes U+FFFD", "a\xFF", "a\xEF\xBF\xBD"},
    {"long plain runs around one escape", std::string(40, 'x') + "\x7F" + std::string(40, 'y'),
     std::string(40, 'x') + "\xEF\xBF\xBD" + std::string(40, 'y')},
};

TEST(HtmlText, EachTextStandsInAPageAsTextAndNothingElse) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    EXPECT_EQ(HtmlText(c.text), c.html);
    // Starts with text, to show that appending keeps what is there and does not escape its markup.
    std::string appended = "<td>";
    AppendHtmlText(appended, c.text);
    EXPECT_EQ(appended, "<td>" + c.html);
    // The quick test may send plain text the long way, never the other way round.
    if (c.html != c.text) {
      EXPECT_TRUE(NeedsHtmlEscape(c.text));
    }
  }
}

// A byte to escape is found wherever it stands: at either end, in the first
// block of sixteen, in the padded rest behind it.
TEST(HtmlText, EachByteIsSeenWhereverItStands) {
  const Case kInserted[] = {
      {"markup", "<", "&lt;"},
      {"two references side by side", "<>", "&lt;&gt;"},
      {"a quote", "'", "&#39;"},
      {"a control byte", "\x01", "\xEF\xBF\xBD"},
      {"DEL", "\x7F", "\xEF\xBF\xBD"},
      {"a tab", "\t", "\t"},
      {"a letter beyond ASCII", "\xC3\xA1", "\xC3\xA1"},
      {"no UTF-8", "\xFF", "\xEF\xBF\xBD"},
  };
  for (const Case& c : kInserted) {
    SCOPED_TRACE(c.behaviour);
    // Lengths up to 40 cover no full block, one, and two with eight bytes left over; with each
    // position in each length that makes 861 texts for a case.
    for (std::size_t length = 0; length <= 40; ++length) {
      for (std::size_t at = 0; at <= length; ++at) {
        const std::string before(at, 'x');
        const std::string behind(length - at, 'x');
        EXPECT_EQ(HtmlText(before + c.text + behind), before + c.html + behind) << at << " of " << length;
      }
    }
  }
}

}  // namespace
}  // namespace zorbi
