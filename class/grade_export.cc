/*
 * Builds the bytes of a grade export in memory, for a learning platform or a spreadsheet. The kept
 * headings are searched once for the columns that identify a student, and those places then pick
 * the cells out of each student's row. For moodle and canvas, a student without a usable
 * identifier gets an entry in the missing list instead of a row. The csv branch writes a row for
 * each student and leaves that list empty.
 */
#include "class/grade_export.h"

#include <initializer_list>

#include "class/csv.h"

namespace zorbi {
namespace {

// A heading as it is compared: ASCII letters in lower case, blanks, "_" and
// "-" dropped ("E-mail", "ID number", "sis_user_id").
std::string Folded(std::string_view heading) {
  std::string folded;
  for (char c : heading) {
    if (c == ' ' || c == '_' || c == '-') continue;
    folded.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
  }
  return folded;
}

// The place of the first kept column headed by one of `names` (folded).
int ColumnOf(const std::vector<std::string>& headings, std::initializer_list<std::string_view> names) {
  // The names are tried in order, each over all headings, so an earlier name beats an earlier
  // column: headings "Mail" and "Email" with the names "email", "mail" give 1, not 0.
  for (std::string_view name : names)
    for (std::size_t i = 0; i < headings.size(); ++i)
      if (Folded(headings[i]) == name) return static_cast<int>(i);
  return -1;
}

// A column of -1, or one past the end of a short row, reads as empty. The view points into the
// student's kept cells and must not outlive them.
std::string_view Cell(const ExportStudent& student, int column) {
  return column < 0 || static_cast<std::size_t>(column) >= student.kept.size() ? std::string_view()
                                                                                 : student.kept[column];
}

std::string Named(const ExportStudent& student) { return student.name + " (" + student.id + ")"; }

void Append(std::string& bytes, std::initializer_list<std::string_view> cells, const TableFormat& format) {
  std::string line;
  TableLine(cells, format, line);
  bytes.append(line).append("\r\n");
}

}  // namespace

// The match is exact, so "Moodle" is refused; on false, *format keeps its old value.
bool ExportFormatFromName(std::string_view name, ExportFormat* format) {
  if (name == "moodle") {
    *format = ExportFormat::kMoodle;
  } else if (name == "canvas") {
    *format = ExportFormat::kCanvas;
  } else if (name == "csv") {
    *format = ExportFormat::kCsv;
  } else {
    return false;
  }
  return true;
}

ExportTable MakeExport(ExportFormat format, const std::vector<std::string>& kept_headings,
                       const std::vector<ExportStudent>& students, bool with_mark, std::string_view title,
                       const TableFormat& csv) {
  ExportTable table;
  const TableFormat plain;
  const int email = ColumnOf(kept_headings, {"email", "emailaddress", "mail"});
  const int number = ColumnOf(kept_headings, {"idnumber", "studentnumber", "studentid", "číslostudenta",
                                              "osobníčíslo", "matrikelnummer"});
  if (format == ExportFormat::kMoodle) {
    // One identifier for the whole file, as the import maps one column.
    const bool by_email = email >= 0 || number < 0;
    // With neither column found, by_email is true and column is -1: the file holds just its
    // heading row and each student lands in missing.
    const int column = by_email ? email : number;
    const std::string_view heading = by_email ? "Email address" : "ID number";
    if (with_mark) {
      Append(table.bytes, {heading, "Grade", "Mark"}, plain);
    } else {
      Append(table.bytes, {heading, "Grade"}, plain);
    }
    for (const ExportStudent& student : students) {
      const std::string_view identifier = Cell(student, column);
      // The column is not chosen again per student: where an email column exists, an empty email
      // leaves the student out even if an ID number is kept.
      if (identifier.empty()) {
        table.missing.push_back(Named(student) + ": no " +
                                (email >= 0 ? "email" : number >= 0 ? "ID number" : "email or ID number") +
                                " in the roster's kept columns");
        continue;
      }
      if (with_mark) {
        Append(table.bytes, {identifier, student.percent, student.mark}, plain);
      } else {
        Append(table.bytes, {identifier, student.percent}, plain);
      }
    }
  } else if (format == ExportFormat::kCanvas) {
    const int canvas_id = ColumnOf(kept_headings, {"canvasid", "id"});
    const int sis_user_given = ColumnOf(kept_headings, {"sisuserid"});
    // The student number steps in only when no column is headed as a SIS user ID; an empty cell in
    // such a column is not filled from it.
    const int sis_user = sis_user_given >= 0 ? sis_user_given : number;
    const int sis_login = ColumnOf(kept_headings, {"sisloginid"});
    const int section = ColumnOf(kept_headings, {"section", "class", "třída", "trieda", "klasse"});
    const std::string mark_title = std::string(title) + " mark";
    if (with_mark) {
      Append(table.bytes, {"Student", "ID", "SIS User ID", "SIS Login ID", "Section", title, mark_title}, plain);
    } else {
      Append(table.bytes, {"Student", "ID", "SIS User ID", "SIS Login ID", "Section", title}, plain);
    }
    for (const ExportStudent& student : students) {
      // The import finds a student by one of these; the login falls back to the email.
      const std::string_view login = sis_login >= 0 ? Cell(student, sis_login) : Cell(student, email);
      const std::string_view id = Cell(student, canvas_id);
      const std::string_view user = Cell(student, sis_user);
      // Any one of the three is enough. The email stands in for a missing login column, not for an
      // empty cell in an existing one.
      if (id.empty() && user.empty() && login.empty()) {
        table.missing.push_back(Named(student) + ": no ID, SIS User ID, SIS Login ID or email in the roster's kept columns");
        continue;
      }
      if (with_mark) {
        Append(table.bytes, {student.name, id, user, login, Cell(student, section), student.percent, student.mark},
               plain);
      } else {
        Append(table.bytes, {student.name, id, user, login, Cell(student, section), student.percent}, plain);
      }
    }
  } else {
    table.bytes.append(kByteOrderMark);
    std::string line;
    auto row = [&](std::string_view id, std::string_view name, const std::vector<std::string>& kept,
                   std::string_view percent, std::string_view mark) {
      // The kept columns are as many as the roster has: the row is built cell by cell.
      std::string cells;
      // TableLine takes a list fixed at compile time, so the row is joined from several calls and
      // the separators between them are added by hand. Two kept columns give six cells and five
      // separators.
      TableLine({id, name}, csv, line);
      cells = line;
      for (const std::string& cell : kept) {
        TableLine({cell}, csv, line);
        cells.append(1, csv.separator).append(line);
      }
      TableLine({percent, mark}, csv, line);
      cells.append(1, csv.separator).append(line);
      table.bytes.append(cells).append("\r\n");
    };
    row("id", "name", kept_headings, "percent", "mark");
    // Each student's kept must be as long as the headings, since percent and mark follow right
    // behind it: one cell short would move both a column to the left.
    for (const ExportStudent& student : students)
      row(student.id, student.name, student.kept, NumberCell(student.percent, csv), student.mark);
  }
  return table;
}

}  // namespace zorbi
