// The digest of every assignment key's files: the five files that one
// generator run writes, for each key from 0 to 32767, written by the
// generator's own writers. Two builds that print the same digests write the
// same bytes for every assignment.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "tools/sha256.h"

namespace zorbi {

// Copies the templates "zorbi_z1.txt" to "zorbi_z3.txt" from `template_folder`
// into a fresh folder under the system's temporary directory, then for each
// key writes the run's five files there as a fresh run does (no collection
// there before it), reads them back and calls `key_digest` with the key and
// the digest of its files. Returns the digest of all keys: SHA-256 over the
// key digests in key order. The folder is removed at the end. A file that
// cannot be written or read back stops the program.
Sha256::Digest DigestKeySpace(const std::string& template_folder,
                              const std::function<void(uint16_t, const Sha256::Digest&)>& key_digest);

}  // namespace zorbi
