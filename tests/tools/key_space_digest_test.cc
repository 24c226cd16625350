// The printed files of every assignment key, held fixed: the digest of all
// five files of all 32768 keys, written from the shipped templates, as this
// build and every other (the x87 and the software Extended, every platform)
// must give it. A change to any byte that the generator writes for any key
// fails here; the per-key lines of zorbi-keyspace-digest say which keys.
#include "tools/key_space_digest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace zorbi {
namespace {

TEST(KeySpaceDigest, EveryKeyWritesTheRecordedFiles) {
  struct Case {
    uint16_t key;
    const char* digest;
  };
  // Key 0 (variant 1, the lower bound of the voltage), 146 (variant 2), 80
  // (variant 3) and the last key.
  const Case kCases[] = {
      {0, "a20a3809535f30d7a9d084b1766e959002d837fd980496b101c650d68fd5e312"},
      {80, "b9f5647f0e07b7a6e219865665e71b93c57fced9ab3c3168c9ad2c0a44067ba1"},
      {146, "00d83677fd79e04e226bc4e65585d96da11a82cff634965d7e126d5a520967ac"},
      {32767, "d7193d6e88c86500ec767ea9de84e36bf2cf710da0a8e1b438a5770e1a7b3916"},
  };
  std::vector<std::string> key_digests(32768);
  const Sha256::Digest all = DigestKeySpace(
      std::string(testing::kSourceDir) + "/templates", DigestRoute::kInMemory,
      [&](uint16_t key, const Sha256::Digest& digest) { key_digests[key] = HexText(digest); });
  for (const Case& c : kCases) EXPECT_EQ(key_digests[c.key], c.digest) << "key " << c.key;
  EXPECT_EQ(HexText(all), "2d69eb4966143d4d1200ac3c8ce4b7c942817b7905dad23ebeffb640e702999d");
}

}  // namespace
}  // namespace zorbi
