#include "class/html_text.h"

#include <array>

#include "class/utf8_text.h"

namespace zorbi {

namespace {

// The bytes that stand in a page as they are.
constexpr auto kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (int byte = 0x20; byte <= 0x7E; ++byte) plain[byte] = true;
  for (char c : {'&', '<', '>', '"', '\''}) plain[static_cast<unsigned char>(c)] = false;
  return plain;
}();

}  // namespace

bool NeedsHtmlEscape(std::string_view text) {
  for (char c : text)
    if (!kPlainBytes[static_cast<unsigned char>(c)]) return true;
  return false;
}

std::string HtmlText(std::string_view text) {
  // Most lines are plain ASCII with nothing to escape.
  if (!NeedsHtmlEscape(text)) return std::string(text);
  std::string html;
  for (char c : ValidUtf8(text)) {
    switch (c) {
      case '&': html.append("&amp;"); break;
      case '<': html.append("&lt;"); break;
      case '>': html.append("&gt;"); break;
      case '"': html.append("&quot;"); break;
      case '\'': html.append("&#39;"); break;
      default:
        // Control characters other than the tab would make the page invalid.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') {
          html.append("\xEF\xBF\xBD");
        } else {
          html.push_back(c);
        }
    }
  }
  return html;
}

}  // namespace zorbi
