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

// Where the writers put the five files of a key.
enum class DigestRoute {
  // Each file into a line sink of its own in memory, its lines ended with
  // CR LF as a text file's: seconds for the whole key space.
  kInMemory,
  // Through the host's files, as a run writes them: into a fresh folder under
  // the system's temporary directory, read back from there.
  kThroughFiles,
};

// The templates "zorbi_z1.txt" to "zorbi_z3.txt" are those of
// `template_folder`. For each key the run's five files are written as a
// fresh run writes them (no collection before it) and `key_digest` is called
// with the key and the digest of its files. Returns the digest of all keys:
// SHA-256 over the key digests in key order. Both routes give the same
// digests. A file that cannot be read, written or read back stops the
// program.
Sha256::Digest DigestKeySpace(const std::string& template_folder, DigestRoute route,
                              const std::function<void(uint16_t, const Sha256::Digest&)>& key_digest);

}  // namespace zorbi
