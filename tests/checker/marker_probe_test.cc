// The marker probe looks at one byte in 13 and at the run of plus signs
// around it; it must find exactly what a search for the 13 plus signs finds.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "checker/protocol_line.h"

namespace zorbi {
namespace {

bool FoundBySearch(std::string_view line) { return line.find(marker_probe) != std::string_view::npos; }

TEST(MarkerProbe, FindsWhatTheSearchFinds) {
  EXPECT_FALSE(ContainsMarkerProbe(""));
  EXPECT_FALSE(ContainsMarkerProbe("++++++++++++"));
  EXPECT_TRUE(ContainsMarkerProbe("+++++++++++++"));
  EXPECT_TRUE(ContainsMarkerProbe("++++++++++++++++++++++++++++"));
  EXPECT_FALSE(ContainsMarkerProbe("Pozor ++++++++++++ konec"));
  EXPECT_TRUE(ContainsMarkerProbe("Pozor +++++++++++++ konec"));
  EXPECT_FALSE(ContainsMarkerProbe(" Is= 6.13E+0009 A"));
  // Every place of a run of 12, 13 and 14 in lines of every length up to 60.
  for (std::size_t size = 0; size <= 60; ++size) {
    for (std::size_t run = 12; run <= 14; ++run) {
      for (std::size_t at = 0; at + run <= size; ++at) {
        std::string line(size, 'x');
        line.replace(at, run, run, '+');
        EXPECT_EQ(ContainsMarkerProbe(line), FoundBySearch(line)) << '"' << line << '"';
      }
    }
  }
  // Random lines mostly of plus signs, in runs of every length.
  std::mt19937_64 random(1313);
  int failures = 0;
  for (int i = 0; i < 200000 && failures < 20; ++i) {
    std::string line(random() % 80, '+');
    const unsigned gaps = static_cast<unsigned>(random() % 8);
    for (unsigned g = 0; g < gaps && !line.empty(); ++g) line[random() % line.size()] = g % 2 ? '=' : ' ';
    const bool same = ContainsMarkerProbe(line) == FoundBySearch(line);
    if (!same) ++failures;
    EXPECT_TRUE(same) << '"' << line << '"';
  }
}

}  // namespace
}  // namespace zorbi
