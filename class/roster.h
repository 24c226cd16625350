// The teacher's list of students as zorbi-class new reads it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "class/csv.h"

namespace zorbi {

// A column of the roster that zorbi-class does not use itself (a class, a
// student number of the school), kept with the student.
struct RosterCell {
  std::string heading;  // as the roster's header writes it
  std::string value;
};

struct RosterEntry {
  int line;              // where the student stands in the file, from 1
  std::string name;      // blanks at both ends removed
  std::string id;        // empty when the roster gives none
  std::string password;  // empty when the roster gives none
  std::string email = {};                // empty when the roster gives none
  std::vector<RosterCell> kept = {};     // the other columns, in the roster's order
};

struct RosterProblem {
  int line;
  std::string message;
};

struct Roster {
  std::vector<RosterEntry> entries;
  std::vector<RosterProblem> problems;  // the roster is used only when there are none
  std::vector<RosterProblem> notes = {};  // what the teacher is told when it is used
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

// The first line of a student's sheet, in front of the template text:
// "Student: <name> (<id>)". It must stay one line of at most 255 characters
// and hold no run of 13 plus signs, which would open the checker's pairing.
std::string NameLine(std::string_view name, std::string_view id);

// The id in a sheet's first line when it is a name line, else empty.
std::string IdInNameLine(std::string_view line);

}  // namespace zorbi
