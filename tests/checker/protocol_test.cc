// The protocol as the real checker writes it, on small keys and sheets.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/checker/checker_fixtures.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

// Each case writes a key and a sheet into a folder, runs the checker there and compares the
// protocol byte for byte. The key is copied up to and including its first marker line, the sheet
// is skipped up to and including its own, and the lines behind are paired by position, not by
// label. The protocol takes the sheet's line of each pair, with kWrongMark in front when its value
// does not fit the key's. Pairing stops once either side ends or has given a marker line. The
// second test fixes where the protocol is written.
TEST(CheckerProtocol, WholeFiles) {
  const std::string filled_is = " Proud Is= 1.03E+0002 A";
  const std::string filled_q = " Q01= 0 C";
  const std::string wrong_w = " Energie W= 0.6 J";  // 20 % off
  // 23 characters and 255 more make 278, so the case cuts this line to 255 for the sheet. The
  // value is wrong, and the mark takes one of the 255 places in the protocol line.
  const std::string long_is = " Proud Is= 9.99E+0002 A" + std::string(255, 'x');
  // 9 + 300 = 309 characters, which go into the sheet uncut. The 54 past the limit must vanish
  // rather than become a line of their own, or wrong_w would no longer meet its key line.
  const std::string long_q = " Q01= 0 C" + std::string(300, 'y');
  struct Case {
    const char* what;
    std::string key;
    std::string sheet;
    std::string protocol;
  };
  // With 13 plus signs in the template, the four key lines behind the marker meet the sheet's
  // head. The empty line meets Is and is marked, "Zadani cislo :1" reads as 0 and fits the zero of
  // Q01, "Vstupni hodnoty:" is marked against W, and the star line fits the key's plus line, since
  // both read as 0. For the same reason an extra " Navic= 0 X" passes there and " Navic= 5 X" does
  // not.
  const Case kCases[] = {
      {"equal result sections", kKey, kTemplate + kHead + kKeyResults, kKey},
      {"all fields empty: marked but for zero keys and the closing plus line", kKey, kBlankSheet,
       kBlankProtocol},
      {"filled sheet", kKey, kTemplate + kHead + Lines({filled_is, filled_q, wrong_w, kPlusLine}),
       kHead + Lines({filled_is, filled_q, kWrongMark + wrong_w, kPlusLine})},
      {"12 plus signs in the template are no marker", kKey,
       Lines({"Pozor ++++++++++++ konec"}) + kTemplate + kHead + Lines({filled_is, filled_q, wrong_w, kPlusLine}),
       kHead + Lines({filled_is, filled_q, kWrongMark + wrong_w, kPlusLine})},
      // The sheet skip ends in the template; the pairs shift onto the sheet's head.
      {"13 plus signs in the template", kKey,
       Lines({"Pozor +++++++++++++ konec"}) + kHead + Lines({filled_is, filled_q, wrong_w, kPlusLine}),
       kHead + Lines({kWrongMark, "Zadani cislo :1", kWrongMark + "Vstupni hodnoty:", kStarLine})},
      {"shorter sheet: its closing plus line meets a key value", kKey,
       kTemplate + kHead + Lines({filled_is, filled_q, kPlusLine}),
       kHead + Lines({filled_is, filled_q, kWrongMark + kPlusLine})},
      {"longer sheet: an extra line meets the key's closing plus line", kKey,
       kTemplate + kHead + Lines({filled_is, filled_q, " Energie W= 5.1E-1 J", " Navic= 5 X", kPlusLine, "konec"}),
       kHead + Lines({filled_is, filled_q, " Energie W= 5.1E-1 J", kWrongMark + " Navic= 5 X"})},
      {"longer sheet: an extra zero is accepted", kKey,
       kTemplate + kHead + Lines({filled_is, filled_q, " Energie W= 5.1E-1 J", " Navic= 0 X", kPlusLine}),
       kHead + Lines({filled_is, filled_q, " Energie W= 5.1E-1 J", " Navic= 0 X"})},
      // A wrong line of 255 characters keeps 254 behind the mark; an accepted
      // one keeps all 255 the reader took of its 309.
      {"lines of 255 characters", kKey,
       kTemplate + kHead + Lines({long_is.substr(0, 255), long_q, wrong_w, kPlusLine}),
       kHead + Lines({kWrongMark + long_is.substr(0, 254), long_q.substr(0, 255), kWrongMark + wrong_w, kPlusLine})},
      {"sheet's last line without CR LF", kKey, kTemplate + kHead + Lines({filled_is, filled_q}) + " Energie W= 9 J",
       kHead + Lines({filled_is, filled_q, kWrongMark + " Energie W= 9 J"})},
      {"key's last line without CR LF", kHead + Lines({" Proud Is= 1.00E+0002 A"}) + " Q01= 0.00E+0000 C",
       kTemplate + kHead + Lines({filled_is, filled_q, wrong_w, kPlusLine}), kHead + Lines({filled_is, filled_q})},
      {"a Ctrl-Z ends the sheet", kKey,
       kTemplate + kHead + Lines({filled_is}) + "\x1A" + Lines({filled_q, wrong_w, kPlusLine}),
       kHead + Lines({filled_is})},
      {"empty key", "", kBlankSheet, ""},
      {"key without a marker line", Lines({"", "Zadani cislo :1", "Vstupni hodnoty:"}), kBlankSheet,
       Lines({"", "Zadani cislo :1", "Vstupni hodnoty:"})},
      {"sheet without a marker line", kKey, kTemplate, kHead},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case, so a protocol left by an earlier case cannot pass for this
    // one's.
    TempDir folder;
    WriteFileBytes(folder / "zorbi_u.dat", c.key);
    WriteFileBytes(folder / "zorbi_s.txt", c.sheet);
    RunResult run = RunCheckerIn(folder);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.standard_output, "");
    EXPECT_EQ(ReadFileBytes(folder / "zorbi_p.txt"), c.protocol);
  }
}

TEST(CheckerProtocol, OnlyArgumentFourIsThePrefix) {
  struct Case {
    std::vector<std::string> arguments;
    const char* protocol_path;
  };
  // The prefix is joined to the file name as it stands: "abc" gives abczorbi_p.txt, and a folder
  // needs its slash.
  const Case kCases[] = {
      {{}, "zorbi_p.txt"},
      {{"PROT/"}, "zorbi_p.txt"},  // arguments 1 to 3 are ignored
      {{"a", "b", "c", "PROT/"}, "PROT/zorbi_p.txt"},
      {{"a", "b", "c", "PROT/", "OTHER/"}, "PROT/zorbi_p.txt"},
      {{"a", "b", "c", "abc"}, "abczorbi_p.txt"},
      {{"a b c PROT/abc"}, "PROT/abczorbi_p.txt"},  // words, not argv entries
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.protocol_path);
    TempDir folder;
    WriteFileBytes(folder / "zorbi_u.dat", kKey);
    WriteFileBytes(folder / "zorbi_s.txt", kBlankSheet);
    std::filesystem::create_directory(folder / "PROT");
    RunResult run = RunCheckerIn(folder, c.arguments);
    EXPECT_EQ(run.exit_code, 0);
    // The snapshot is compared whole, so a second protocol, a stray file or a changed key or sheet
    // fails the case too. PROT is expected even where nothing is written into it.
    std::map<std::string, std::string> expected = {
        {"zorbi_u.dat", kKey}, {"zorbi_s.txt", kBlankSheet}, {"PROT", "<directory>"}};
    expected[c.protocol_path] = kBlankProtocol;
    EXPECT_EQ(SnapshotFolder(folder.path()), expected);
  }
}

}  // namespace
}  // namespace zorbi::testing
