#include "class/html_text.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: below 0x20 or from 0x80 on (negative as signed
  // bytes), DEL, and the five characters that HtmlText writes as references.
  const __m128i space = _mm_set1_epi8(0x20);
  for (; i + 16 <= text.size(); i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    __m128i found = _mm_cmplt_epi8(bytes, space);
    for (char c : {'\x7F', '&', '<', '>', '"', '\''}) found = _mm_or_si128(found, _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)));
    if (_mm_movemask_epi8(found) != 0) return true;
  }
#endif
  for (; i < text.size(); ++i)
    if (!kPlainBytes[static_cast<unsigned char>(text[i])]) return true;
  return false;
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
