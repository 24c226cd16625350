#include "class/sheet_hash.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

// The published test values of 64-bit FNV-1a.
struct Case {
  const char* bytes;
  const char* hash;
};

const Case kCases[] = {
    {"", "cbf29ce484222325"},
    {"a", "af63dc4c8601ec8c"},
    {"foobar", "85944171f73967e8"},
};

TEST(SheetHash, IsFnv1a64) {
  for (const Case& c : kCases) EXPECT_EQ(SheetHash(c.bytes), c.hash) << c.bytes;
  EXPECT_NE(SheetHash("\xFF" "a"), SheetHash("a")) << "bytes above 0x7F count as themselves";
}

}  // namespace
}  // namespace zorbi
