// The pages of the server as HTML: one layout, every text escaped through
// HtmlText, no script, styles from the server's own sheet only.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// `text` as page text (the one escaping helper of the pages).
std::string Text(std::string_view text);

// A whole page: `title` (text) and `body` (HTML made from escaped parts).
std::string Page(std::string_view title, std::string_view body);

// A form's hidden CSRF field.
std::string CsrfField(std::string_view token);

// The server's style sheet.
std::string_view StyleSheet();

}  // namespace zorbi
