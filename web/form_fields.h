// The fields of a submitted form and the cookies of a request, as plain values.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zorbi {

// The fields of an application/x-www-form-urlencoded text (a form's body or
// a URL's query): "+" is a blank, %XX the byte XX. A field given twice keeps
// its first value; nullopt when an escape is broken.
std::optional<std::map<std::string, std::string>> FormFields(std::string_view encoded);

// The value of the cookie `name` in a Cookie header; empty when it is not there.
std::string CookieValue(std::string_view header, std::string_view name);

}  // namespace zorbi
