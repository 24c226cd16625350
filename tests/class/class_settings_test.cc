#include "class/class_settings.h"

#include <gtest/gtest.h>

namespace zorbi {
namespace {

TEST(ClassSettings, KeepsWhatItCannotReadAndRefusesWhatBreaksALine) {
  // A key another program wrote stays; a line without "=" and a CR are
  // what an editor may leave.
  ClassSettings settings = ClassSettings::FromBytes("scale=1:90,5:0\r\nnoise\nlang=cs\n=empty key\n");
  EXPECT_EQ(settings.Get("lang"), "cs");
  EXPECT_EQ(settings.Get("csv", ","), ",");
  EXPECT_FALSE(settings.Set("lang", "en\nscale=x"));
  EXPECT_FALSE(settings.Set("a=b", "c"));
  EXPECT_TRUE(settings.Set("lang", "en"));
  EXPECT_EQ(settings.Bytes(), "lang=en\nscale=1:90,5:0\n");
  EXPECT_EQ(ClassSettings::FromBytes(settings.Bytes()).Bytes(), settings.Bytes());
}

}  // namespace
}  // namespace zorbi
