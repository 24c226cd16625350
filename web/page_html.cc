/*
 * Builds the HTML shared by the server's pages. Page wraps a body in the common layout and escapes
 * the title itself, but puts the body in as it stands, so callers escape each text with Text
 * before they join it into markup. CsrfField makes the hidden input that a form carries back with
 * its session's token.
 */
#include "web/page_html.h"

#include "class/html_text.h"

namespace zorbi {

std::string Text(std::string_view text) { return HtmlText(text); }

std::string Page(std::string_view title, std::string_view body) {
  std::string page =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
      "<link rel=\"stylesheet\" href=\"/style.css\"><title>";
  page += Text(title);
  page += "</title></head><body><main>\n<h1>";
  // The title is used twice, in the head and as the heading, and is escaped in both places.
  page += Text(title);
  page += "</h1>\n";
  page += body;
  page += "\n</main></body></html>\n";
  return page;
}

std::string CsrfField(std::string_view token) {
  return "<input type=\"hidden\" name=\"csrf\" value=\"" + Text(token) + "\">";
}

// One literal with static storage, so the returned view stays valid for the whole run.
std::string_view StyleSheet() {
  return "body{font-family:sans-serif;margin:0;padding:0 1em;line-height:1.4}"
         "main{max-width:52em;margin:auto}"
         "pre{white-space:pre-wrap;overflow-wrap:anywhere;background:#f6f6f6;padding:.5em;font-size:.9em}"
         "img{max-width:100%;height:auto}"
         "label{display:block;margin:.4em 0}"
         "input[type=text],input[type=password]{font-size:1em;padding:.3em;max-width:100%}"
         "button{font-size:1em;padding:.4em 1em;margin:.5em 0}"
         "table{border-collapse:collapse}td,th{border:1px solid #ccc;padding:.2em .5em;text-align:left}"
         ".wrong{color:#a00}.right{color:#070}.note{background:#ffd;padding:.5em;border:1px solid #cc9}"
         ".result-row{display:flex;flex-wrap:wrap;gap:.5em;align-items:center}"
         ".result-row span.label{min-width:6em;font-family:monospace}\n";
}

}  // namespace zorbi
