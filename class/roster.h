// The teacher's list of students as zorbi-class new reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/text_blocks.h"

namespace zorbi {

// One student of the roster; the views live as long as the roster.
struct RosterEntry {
  int line;                   // where the student stands in the file, from 1
  std::string_view name;      // blanks at both ends removed
  std::string_view id;        // empty when the roster gives none
  std::string_view password;  // empty when the roster gives none
};

struct RosterProblem {
  int line;
  std::string message;
};

// The entries hold their cells in the roster's own blocks of text, which
// stay where they are when the roster is moved: the entries are all that is
// kept for each student.
class Roster {
 public:
  std::vector<RosterEntry> entries;
  std::vector<RosterProblem> problems;  // the roster is used only when there are none

  void Add(int line, std::string_view name, std::string_view id, std::string_view password);

 private:
  TextBlocks cells_;
};

// A UTF-8 CSV with a header naming the columns "name" (required), "id" and
// "password" (any order, any letter case; other columns ignored), or a plain
// list of names, one a line. A BOM at the start is dropped; lines end in
// CR LF, LF or CR. Names must be UTF-8 without control characters; an entry
// without a name is a problem of its line.
Roster ParseRoster(std::string_view bytes);

inline constexpr std::string_view kNameLineStart = "Student: ";

// The first line of a student's sheet, in front of the template text:
// "Student: <name> (<id>)". It must stay one line of at most 255 characters
// and hold no run of 13 plus signs, which would open the checker's pairing.
std::string NameLine(std::string_view name, std::string_view id);

// The id in a sheet's first line when it is a name line, else empty.
std::string IdInNameLine(std::string_view line);

}  // namespace zorbi
