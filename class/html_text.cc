#include "class/html_text.h"

#include "common/byte_scan.h"
#include "class/utf8_text.h"

namespace zorbi {

namespace {

// The first byte at or behind `p` that may not stand in a page as it is:
// below 0x20 or from 0x80 on, DEL, and the five characters that HtmlText
// writes as references.
const char* FindFirstToLookAt(const char* p, const char* end) {
  return FindFirstControlHighOrByteOf<'\x7F', '&', '<', '>', '"', '\''>(p, end);
}

std::string_view ReferenceOf(char c) {
  switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\'': return "&#39;";
    // Control characters other than the tab (DEL among them) would make the page invalid.
    default: return "\xEF\xBF\xBD";
  }
}

// `text`, valid UTF-8, behind `html`, from `look` on (the first byte to look at).
void AppendEscaped(std::string& html, std::string_view text, const char* look) {
  const char* run = text.data();
  const char* end = text.data() + text.size();
  // Runs of bytes that stand as they are (the characters of valid UTF-8
  // beyond ASCII among them) are appended whole.
  for (; look != end; look = FindFirstToLookAt(look + 1, end)) {
    const unsigned char byte = static_cast<unsigned char>(*look);
    if (byte >= 0x80 || byte == '\t') continue;
    html.append(run, look).append(ReferenceOf(*look));
    run = look + 1;
  }
  html.append(run, end);
}

}  // namespace

bool NeedsHtmlEscape(std::string_view text) {
  const char* end = text.data() + text.size();
  return FindFirstToLookAt(text.data(), end) != end;
}

std::string HtmlText(std::string_view text) {
  std::string html;
  AppendHtmlText(html, text);
  return html;
}

void AppendHtmlText(std::string& html, std::string_view text) {
  const char* end = text.data() + text.size();
  const char* look = FindFirstToLookAt(text.data(), end);
  // Most lines are plain ASCII with nothing to escape.
  if (look == end) {
    html.append(text);
    return;
  }
  if (IsValidUtf8(std::string_view(look, static_cast<std::size_t>(end - look)))) {
    AppendEscaped(html, text, look);
    return;
  }
  const std::string valid = ValidUtf8(text);
  AppendEscaped(html, valid, FindFirstToLookAt(valid.data(), valid.data() + valid.size()));
}

}  // namespace zorbi
