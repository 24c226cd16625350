#include "class/html_text.h"

#include <array>

#include "class/utf8_text.h"
#include "common/byte_scan.h"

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
  // Below 0x20 or from 0x80 on, DEL, and the five characters that HtmlText
  // writes as references.
  const char* end = text.data() + text.size();
  return FindFirstByteOf<true, '\x7F', '&', '<', '>', '"', '\''>(text.data(), end) != end;
}

std::string HtmlText(std::string_view text) {
  // Most lines are plain ASCII with nothing to escape.
  if (!NeedsHtmlEscape(text)) return std::string(text);
  std::string html;
  AppendHtmlText(html, text);
  return html;
}

void AppendHtmlText(std::string& html, std::string_view text) {
  std::string valid;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      valid = ValidUtf8(text);
      text = valid;
      break;
    }
  }
  // Runs of bytes that stand as they are (the characters of valid UTF-8
  // beyond ASCII among them) are appended whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const unsigned char byte = static_cast<unsigned char>(c);
    if (kPlainBytes[byte] || byte >= 0x80 || c == '\t') continue;
    html.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case '&': html.append("&amp;"); break;
      case '<': html.append("&lt;"); break;
      case '>': html.append("&gt;"); break;
      case '"': html.append("&quot;"); break;
      case '\'': html.append("&#39;"); break;
      // Control characters other than the tab (DEL among them) would make the page invalid.
      default: html.append("\xEF\xBF\xBD");
    }
  }
  html.append(text.substr(run));
}

}  // namespace zorbi
