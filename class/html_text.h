// Text inside the pages that zorbi-class writes.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// `text` made valid UTF-8 with &, <, >, " and ' written as references, so it
// stands in an element or an attribute as text and nothing else.
std::string HtmlText(std::string_view text);
// The same behind what `html` holds.
void AppendHtmlText(std::string& html, std::string_view text);

// False when `text` stands in a page as it is: printable ASCII without any
// character that HtmlText writes as a reference.
bool NeedsHtmlEscape(std::string_view text);

}  // namespace zorbi
