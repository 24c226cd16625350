// Secrets of the server: made from the secure random source, compared in
// constant time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorbi {

// `bytes` secure random bytes as lower-case hexadecimal digits.
std::string RandomToken(std::size_t bytes);

// True when the two texts are equal; the time taken depends on their
// lengths only, never on where they first differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace zorbi
