// The order of the file operations of one protocol, seen through in-memory files.
#include "checker/protocol_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/checker/checker_fixtures.h"

namespace zorbi {
namespace {

using testing::kPlusLine;
using Trace = std::vector<std::string>;

// Stands in for the key or the sheet and logs each call before answering it. Both sources and the
// sink hold a reference to the same Trace, so their calls land in one list in the order
// WriteProtocol makes them, which is what the test compares. The trace must outlive all three.
class RecordingSource {
 public:
  RecordingSource(std::string name, std::vector<std::string> lines, Trace& trace)
      : name_(std::move(name)), lines_(std::move(lines)), trace_(trace) {}
  bool AtEnd() {
    trace_.push_back(name_ + ".AtEnd");
    return next_ == lines_.size();
  }
  std::string ReadLine() {
    trace_.push_back(name_ + ".ReadLine");
    // at() throws when the walk reads past the last line, so a missing end test fails the test
    // instead of reading out of range.
    return lines_.at(next_++);
  }

 private:
  std::string name_;
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
  Trace& trace_;
};

struct RecordingSink {
  void WriteLine(std::string_view line) {
    trace.push_back("protocol.WriteLine");
    // Copies the text, so the view needs to be valid only during the call.
    lines.emplace_back(line);
  }
  Trace& trace;
  std::vector<std::string> lines;
};

// Each end test comes before the lines of a pair are read, the key's first;
// the sheet's line of a pair is read before the key's.
TEST(ProtocolWalk, EndTestsComeFirstInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<std::string> key;
    std::vector<std::string> sheet;
    Trace trace;
  };
  // A marker line ends a loop only after one more AtEnd on its own side. In the first case the
  // key's second plus line is followed by key.AtEnd and nothing else. In the second the sheet's
  // plus line is paired with " a= 1", then key.AtEnd and sheet.AtEnd follow, and the walk stops
  // although both sides still have lines.
  const Case kCases[] = {
      {"the key's marker line ends the walk; the sheet is not asked",
       {kPlusLine, " a= 1", kPlusLine, "rest"},
       {kPlusLine, " a= 1", " b= 2", kPlusLine},
       {"key.AtEnd", "key.ReadLine", "protocol.WriteLine", "key.AtEnd",          // head copy
        "sheet.AtEnd", "sheet.ReadLine", "sheet.AtEnd",                          // sheet skip
        "key.AtEnd", "sheet.AtEnd", "sheet.ReadLine", "key.ReadLine", "protocol.WriteLine",
        "key.AtEnd", "sheet.AtEnd", "sheet.ReadLine", "key.ReadLine", "protocol.WriteLine",
        "key.AtEnd"}},
      {"the sheet's marker line ends the walk",
       {kPlusLine, " a= 1", " b= 2", "rest"},
       {kPlusLine, kPlusLine, "rest"},
       {"key.AtEnd", "key.ReadLine", "protocol.WriteLine", "key.AtEnd",
        "sheet.AtEnd", "sheet.ReadLine", "sheet.AtEnd",
        "key.AtEnd", "sheet.AtEnd", "sheet.ReadLine", "key.ReadLine", "protocol.WriteLine",
        "key.AtEnd", "sheet.AtEnd"}},
      {"a key without a marker line is copied; the walk asks the key only",
       {"x", "y"},
       {kPlusLine},
       {"key.AtEnd", "key.ReadLine", "protocol.WriteLine", "key.AtEnd", "key.ReadLine", "protocol.WriteLine",
        "key.AtEnd", "sheet.AtEnd", "sheet.ReadLine", "sheet.AtEnd", "key.AtEnd"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Trace trace;
    RecordingSource key("key", c.key, trace);
    RecordingSource sheet("sheet", c.sheet, trace);
    // The reference member comes first in the aggregate, so it binds to this case's trace and the
    // line list starts empty.
    RecordingSink protocol{trace, {}};
    WriteProtocol(key, sheet, protocol);
    EXPECT_EQ(trace, c.trace);
  }
}

}  // namespace
}  // namespace zorbi
