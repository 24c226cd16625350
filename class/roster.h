// The teacher's list of students as zorbi-class new reads it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "class/csv.h"
#include "class/text_blocks.h"

namespace zorbi {

// One student of the roster; the views live as long as the roster.
struct RosterEntry {
  int line;                   // where the student stands in the file, from 1
  std::string_view name;      // blanks at both ends removed
  std::string_view id;        // empty when the roster gives none
  std::string_view password;  // empty when the roster gives none
  std::string_view email = {};  // empty when the roster gives none
  std::uint32_t kept_at = 0;    // his first cell among the roster's kept cells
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
  std::vector<RosterProblem> notes = {};  // what the teacher is told when it is used
  // The columns that zorbi-class does not use itself (a class, the school's
  // student number), kept with each student: their headings as the header
  // writes them, in its order.
  std::vector<std::string_view> kept_headings;
  bool email_column = false;  // whether the header names a column of emails

  // The cells of `entry` under kept_headings, one each.
  std::span<const std::string_view> kept(const RosterEntry& entry) const {
    return std::span<const std::string_view>(kept_cells_).subspan(entry.kept_at, kept_headings.size());
  }
  std::string_view Keep(std::string_view text) { return cells_.Keep(text); }
  // An entry, its texts copied; `kept` holds a cell for each kept heading.
  void Add(int line, std::string_view name, std::string_view id, std::string_view password,
           std::string_view email = {}, std::span<const std::string_view> kept = {});

 private:
  TextBlocks cells_;
  std::vector<std::string_view> kept_cells_;
};

// A UTF-8 CSV with a header naming its columns, or a plain list of names,
// one a line. The headings are read in English, Czech, Slovak and German, in
// any letter case, with or without accents: the name ("name", "jméno",
// "meno"), or a first and a last name ("příjmení", "priezvisko",
// "Nachname", "surname" beside "jméno", "Vorname", "first name"; German
// "Name" beside "Vorname" is the last name), which give "First Last"; "id"
// ("login", "číslo"), "password" ("heslo", "Passwort") and "email"
// ("e-mail"); any other column is kept with the student. A BOM at the start
// is dropped; lines end in CR LF, LF or CR. Up to four title lines of one
// cell each above the header are left out, with a note. Names must be UTF-8 without
// control characters; an entry without a name is a problem of its line.
Roster ParseRoster(std::string_view bytes);

// The same from the rows of a spreadsheet's sheet (UTF-8 cells, each row's
// `line` its number in the sheet): a header row as above, or one column of
// names.
Roster RosterFromTable(const std::vector<CsvRecord>& rows);

inline constexpr std::string_view kNameLineStart = "Student: ";

// The first line of a student's sheet, in front of the template text:
// "Student: <name> (<id>)". It must stay one line of at most 255 characters
// and hold no run of 13 plus signs, which would open the checker's pairing.
std::string NameLine(std::string_view name, std::string_view id);

// The id in a sheet's first line when it is a name line, else empty.
std::string IdInNameLine(std::string_view line);

}  // namespace zorbi
