// The one interface between the programs and the host: everything that
// differs between operating systems sits behind it, one file per host.
#pragma once

#include <cstddef>

namespace zorbi {

// ---- Secure random bytes ----

// Fills `buffer` with `size` bytes from the host's secure random source, for
// secrets such as new passwords. A source that fails stops the program: a
// secret is never made from weaker bytes.
void SecureRandomBytes(void* buffer, std::size_t size);

}  // namespace zorbi
