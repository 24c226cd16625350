// A roster file as a teacher brings it, from its bytes to the roster: a
// CSV or plain list in UTF-8 or a Windows code page, or a spreadsheet file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "class/code_page.h"
#include "class/roster.h"

namespace zorbi {

struct RosterFile {
  Roster roster;
  // What the teacher is told when the roster is taken: the code page or the
  // sheet that was read, names that may have lost a letter. Line 0 is about
  // the whole file.
  std::vector<RosterProblem> notes;
  // Why the file is no roster at all ("a PNG picture, not a roster; ..."),
  // else empty.
  std::string refusal;
};

// `bytes`, the whole file. Its form is told from the bytes, never from its
// name or the host: a zip archive is read as a spreadsheet (.xlsx, .ods),
// text in `encoding` where one is asked for, else in UTF-8 when it is
// well-formed UTF-8, else in the Windows code page its letters suggest.
RosterFile ReadRosterFile(std::string_view bytes, std::optional<TextEncoding> encoding);

}  // namespace zorbi
