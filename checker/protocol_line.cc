#include "checker/protocol_line.h"

#include "checker/answer_comparison.h"
#include "common/text_file.h"

namespace zorbi {

bool ContainsMarkerProbe(std::string_view line) { return line.find(marker_probe) != std::string_view::npos; }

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
