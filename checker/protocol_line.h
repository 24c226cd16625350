// The lines of the protocol: marker lines and the mark of a wrong answer.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

// A line holding these 13 characters in a row counts as an output marker line.
inline constexpr std::string_view marker_probe = "+++++++++++++";
// Put in front of a student line that is not accepted (a full block in code page 437).
inline constexpr char wrong_mark = '\xDB';

bool ContainsMarkerProbe(std::string_view line);

// The protocol line for one pair: the student's line as read when accepted,
// else wrong_mark and the student's line, cut to 255 characters in all.
std::string MakeProtocolLine(std::string_view key_line, std::string_view sheet_line);

// The protocol line of a pair whose verdict is known.
std::string ProtocolLineFor(std::string_view sheet_line, bool accepted);
// The same into `line`, whose room is kept from pair to pair.
void ProtocolLineFor(std::string_view sheet_line, bool accepted, std::string& line);

}  // namespace zorbi
