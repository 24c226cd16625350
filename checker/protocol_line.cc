#include "checker/protocol_line.h"

#include <cstddef>

#include "checker/answer_comparison.h"
#include "common/text_file.h"

namespace zorbi {

bool ContainsMarkerProbe(std::string_view line) {
  // Every run of 13 bytes holds exactly one of the places 12, 25, 38, ...
  // (one in 13): only where that byte is a plus sign can a run of plus signs
  // be long enough, and the run around it says whether it is. A result line
  // is looked at in two or three places instead of at each of its plus signs.
  constexpr std::size_t kRun = marker_probe.size();
  static_assert(marker_probe == std::string_view("+++++++++++++"), "a probe of one byte repeated");
  const std::size_t size = line.size();
  for (std::size_t i = kRun - 1; i < size; i += kRun) {
    if (line[i] != '+') continue;
    std::size_t begin = i;
    while (begin > 0 && line[begin - 1] == '+' && i - begin < kRun - 1) --begin;
    std::size_t end = i + 1;
    while (end < size && line[end] == '+' && end - begin < kRun) ++end;
    if (end - begin >= kRun) return true;
  }
  return false;
}

std::string MakeProtocolLine(std::string_view key_line, std::string_view sheet_line) {
  return ProtocolLineFor(sheet_line, answer_accepted(key_line, sheet_line));
}

std::string ProtocolLineFor(std::string_view sheet_line, bool accepted) {
  std::string protocol_line;
  ProtocolLineFor(sheet_line, accepted, protocol_line);
  return protocol_line;
}

void ProtocolLineFor(std::string_view sheet_line, bool accepted, std::string& line) {
  if (accepted) {
    line.assign(sheet_line);
    return;
  }
  line.assign(1, wrong_mark);
  line.append(sheet_line.substr(0, kMaxLineLength - 1));
}

}  // namespace zorbi
