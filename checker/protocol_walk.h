// The protocol of one run: the key's head, then one line per result pair.
#pragma once

#include <string>

#include "checker/answer_comparison.h"
#include "checker/line_value.h"
#include "checker/protocol_line.h"

namespace zorbi {

// Which of the four tests ended the result walk.
enum class WalkEnd { kKeyAtEnd, kKeyMarker, kSheetAtEnd, kSheetMarker };

// How the result walk went: the pairs it judged and the test that ended it.
// With files of one assignment it ends at the key's end or its closing
// marker; an end on the sheet's side means the sheet's result section was
// the shorter one.
struct ProtocolOutcome {
  int pairs_judged = 0;
  WalkEnd end = WalkEnd::kKeyAtEnd;
};

// One pair of the result walk: both lines, what was read from them (the key's
// first), the verdict and the line written. Valid during the call only.
struct JudgedPair {
  const std::string& key_line;
  const std::string& sheet_line;
  const LineReading& key;
  const LineReading& sheet;
  bool accepted;
  const std::string& protocol_line;
};

// Reads `key` and `sheet` and writes `protocol`. A line source offers
// AtEnd() and ReadLine(), a line sink WriteLine(); TextReader and TextWriter
// are the ones of a run, and any in-memory pair will do as well. After each
// pair's protocol line is written, `on_pair` sees the pair as it was judged,
// for whoever wants more than the protocol tells.
namespace protocol_walk_detail {

// The next line of `source` into `line`: through ReadLine(line) where the
// source has it, so that the room of the line is kept from line to line.
template <typename LineSource>
void ReadInto(LineSource& source, std::string& line) {
  if constexpr (requires { source.ReadLine(line); }) {
    source.ReadLine(line);
  } else {
    line = source.ReadLine();
  }
}

}  // namespace protocol_walk_detail

template <typename KeySource, typename SheetSource, typename LineSink, typename PairObserver>
ProtocolOutcome WriteProtocol(KeySource& key, SheetSource& sheet, LineSink& protocol, PairObserver&& on_pair) {
  using protocol_walk_detail::ReadInto;
  std::string key_line;
  std::string sheet_line;
  std::string protocol_line;

  // Head copy: the key up to and including its first marker line.
  bool key_marker_seen = false;
  while (!key.AtEnd() && !key_marker_seen) {
    ReadInto(key, key_line);
    protocol.WriteLine(key_line);
    key_marker_seen = ContainsMarkerProbe(key_line);
  }

  // Sheet skip: the sheet up to and including its first marker line.
  bool sheet_marker_seen = false;
  while (!sheet.AtEnd() && !sheet_marker_seen) {
    ReadInto(sheet, sheet_line);
    sheet_marker_seen = ContainsMarkerProbe(sheet_line);
  }

  // Result walk: pairs by position, until either file ends or either line
  // of the last pair was a marker line. The four tests keep their order.
  sheet_marker_seen = false;
  key_marker_seen = false;
  ProtocolOutcome outcome;
  while (true) {
    if (key.AtEnd()) {
      outcome.end = WalkEnd::kKeyAtEnd;
      return outcome;
    }
    if (key_marker_seen) {
      outcome.end = WalkEnd::kKeyMarker;
      return outcome;
    }
    if (sheet.AtEnd()) {
      outcome.end = WalkEnd::kSheetAtEnd;
      return outcome;
    }
    if (sheet_marker_seen) {
      outcome.end = WalkEnd::kSheetMarker;
      return outcome;
    }
    ReadInto(sheet, sheet_line);
    sheet_marker_seen = ContainsMarkerProbe(sheet_line);
    ReadInto(key, key_line);
    key_marker_seen = ContainsMarkerProbe(key_line);
    LineReading key_reading = read_line_value(key_line);
    LineReading sheet_reading = read_line_value(sheet_line);
    bool accepted = values_accepted(key_reading.value, sheet_reading.value);
    ProtocolLineFor(sheet_line, accepted, protocol_line);
    protocol.WriteLine(protocol_line);
    ++outcome.pairs_judged;
    on_pair(JudgedPair{key_line, sheet_line, key_reading, sheet_reading, accepted, protocol_line});
  }
}

template <typename LineSource, typename LineSink>
ProtocolOutcome WriteProtocol(LineSource& key, LineSource& sheet, LineSink& protocol) {
  return WriteProtocol(key, sheet, protocol, [](const JudgedPair&) {});
}

}  // namespace zorbi
