#include "class/html_text.h"

#include "class/utf8_text.h"

namespace zorbi {

std::string HtmlText(std::string_view text) {
  // Most lines are plain ASCII with nothing to escape.
  bool plain = true;
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'') {
      plain = false;
      break;
    }
  }
  if (plain) return std::string(text);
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
