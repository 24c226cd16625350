#include "class/grade_command.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>

#include "class/class_folder.h"
#include "class/class_stop.h"
#include "class/csv.h"
#include "class/file_bytes.h"
#include "class/grade_report.h"
#include "class/sheet_matching.h"
#include "class/student_grading.h"
#include "class/student_id.h"
#include "class/utf8_text.h"
#include "common/failure_stop.h"
#include "common/host_path.h"
#include "common/platform.h"
#include "common/text_file.h"
#include "common/write_all.h"
#include "generator/variant_line_table.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class grade CLASSDIR [RETURNED ...]\n"
    "Judges every returned sheet of the class in CLASSDIR against its key.\n"
    "\n"
    "A returned sheet is either in its student's folder (CLASSDIR/students/ID/\n"
    "zorbi_s.txt replaced by the filled-in one), or RETURNED names it: files, and\n"
    "folders whose files are all taken, with any file names. Each is matched to its\n"
    "student by the name line at its top, else by a file name equal to the id\n"
    "(novak-jan.txt). A sheet that matches nobody, or two different sheets for one\n"
    "student, is reported and left out; one file given twice, or the same bytes\n"
    "twice, is one sheet.\n"
    "\n"
    "A sheet given as RETURNED is kept as CLASSDIR/returned/ID.txt, so a later\n"
    "grading judges it without it being given again. A later different sheet is\n"
    "kept beside it (ID.2.txt, ID.3.txt, ...) and judged instead, which is told;\n"
    "the one kept last is judged. A sheet in place that differs from the one kept\n"
    "last is left out until one of the two is removed.\n"
    "\n"
    "Writes, replacing what an earlier grading wrote (a returned sheet never):\n"
    "  CLASSDIR/students/ID/zorbi_p.txt   the protocol, as zorbi-check writes it\n"
    "  CLASSDIR/grades.csv                a row per student\n"
    "  CLASSDIR/results.csv               a row per student and result\n"
    "  CLASSDIR/report.html               the class table and every protocol\n"
    "The tables and the report replace the earlier ones only once they are whole.\n"
    "Nothing in a student's folder is read or written through a symbolic link; a\n"
    "student whose files cannot be used is left out with the reason.\n"
    "Exit code 0 when every returned sheet was judged, 1 when one was left out.\n"
    "  --help     show this text\n";

// A sheet kept is never larger: a sheet is a few kilobytes.
constexpr std::int64_t kLargestKeptSheet = 1 << 20;

std::vector<std::string> ReturnedFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (IsRegularFile(argument)) {
      files.push_back(argument);
      continue;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(HostPath(argument), error))
      StopRefused(argument + ": no such file or folder of returned sheets");
    std::vector<std::string> inside;
    for (auto it = std::filesystem::recursive_directory_iterator(HostPath(argument), error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      std::string name = it->path().filename().string();
      if (!name.empty() && name.front() == '.') {
        if (it->is_directory(error)) it.disable_recursion_pending();
        continue;
      }
      if (IsRegularFile(it->path().string())) inside.push_back(it->path().string());
    }
    if (error) StopRefused(argument + ": cannot read the folder: " + error.message());
    std::sort(inside.begin(), inside.end());
    files.insert(files.end(), inside.begin(), inside.end());
  }
  return files;
}

// The first line of a file, or why it cannot be read (the host's error).
struct FirstLine {
  std::string line;
  int error = 0;
};

FirstLine ReadFirstLine(const std::string& path, bool refuse_link) {
  // One small read: the name line is near the start, and only its first
  // 255 characters count, as for any line.
  FirstLine first;
  HostFile file = kNoFile;
  first.error = refuse_link ? OpenFileForReadingRefusingLink(path, &file) : OpenFileForReading(path, &file);
  if (first.error != 0) {
    if (file != kNoFile) CloseFile(file);
    return first;
  }
  char start[kMaxLineLength + 1];
  std::size_t got = 0;
  if (int error = ReadFromFileAt(file, 0, start, sizeof start, &got))
    StopWithError(FailureCodeForHostError(error, path), {kReturnedFile, kOpReadLine});
  if (int error = CloseFile(file)) StopWithError(FailureCodeForHostError(error, path), {kReturnedFile, kOpClose});
  const std::string_view bytes(start, got);
  first.line = bytes.substr(0, std::min(bytes.find_first_of(std::string_view("\r\n\x1A", 3)), kMaxLineLength));
  return first;
}

std::string Unreadable(int error) {
  return error == kErrorSymbolicLink ? "a symbolic link, not followed" : HostErrorText(error);
}

constexpr std::string_view kUtf16 =
    "saved as UTF-16 text, which is read as bytes and cannot be judged; save it as UTF-8 (or plain text)";

// The numbers of the sheets kept for each student in returned/, the highest.
std::map<std::string, int> KeptSheets(const ClassFolder& folder, const IdsOfClass& ids) {
  std::map<std::string, int> newest;
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(HostPath(folder.returned()), error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".txt") != 0) continue;
    name.resize(name.size() - 4);
    int number = 1;
    if (std::size_t dot = name.find('.'); dot != std::string::npos) {
      const std::string digits = name.substr(dot + 1);
      if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
      number = std::stoi(digits);
      if (number < 2) continue;
      name.resize(dot);
    }
    auto id = ids.find(IdFolding(name));
    if (id == ids.end() || id->second != name) continue;
    newest[name] = std::max(newest[name], number);
  }
  return newest;
}

// Copies the returned sheet at `from` into the class folder as `to`, a new
// name; the reason when it cannot.
std::string KeepSheet(const std::string& from, std::int64_t length, const std::string& to) {
  if (length > kLargestKeptSheet) return from + ": larger than 1 MiB; is it a sheet?";
  std::string bytes = ReadFileWhole(from, static_cast<std::size_t>(kLargestKeptSheet), kReturnedFile, "returned sheet");
  TextWriter kept(to, kKeptSheetFile);
  if (int error = kept.TryCreateRefusingLink()) return to + ": " + Unreadable(error);
  kept.WriteLines(bytes);
  kept.Close();
  return {};
}

// True when the two paths are one file (the same device and file number),
// or two files of the same bytes.
bool SameSheet(const std::string& first, const std::string& second) {
  std::error_code error;
  if (std::filesystem::equivalent(HostPath(first), HostPath(second), error) && !error) return true;
  return SameFileBytes(first, second);
}

std::string Joined(const std::vector<std::string>& parts, std::string_view between) {
  std::string text;
  for (const std::string& part : parts) {
    if (!text.empty()) text.append(between);
    text.append(part);
  }
  return text;
}

}  // namespace

int RunGradeCommand(const std::vector<std::string>& arguments) {
  std::vector<std::string> positional;
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      WriteAll(STDOUT_FILENO, kUsage);
      return 0;
    }
    if (argument.size() > 1 && argument[0] == '-') StopUsage("grade", "unknown option " + argument);
    positional.push_back(argument);
  }
  if (positional.empty()) StopUsage("grade", "needs a CLASSDIR");
  ClassFolder folder(positional.front());
  positional.erase(positional.begin());
  for (const std::string& own : {folder.root(), folder.students(), folder.returned()})
    if (IsSymbolicLink(own)) StopRefused(own + " is a symbolic link; the files of a class stay inside its folder");
  if (!ExistsAtAll(folder.record()))
    StopRefused(folder.root() + " holds no class record roster.csv; make the class with zorbi-class new first");
  std::vector<Student> students = ReadClassRecord(folder);

  // 1. Which sheet is whose.
  IdsOfClass ids;
  for (const Student& student : students) ids[IdFolding(student.id)] = student.id;
  std::map<std::string, std::vector<std::string>> sheets_of;  // id -> sheets returned in this run
  std::vector<std::string> left_out;
  std::map<std::string, std::string> unusable;  // id -> why his sheet in place cannot be judged
  // The class's own files are no returned sheets: a folder given as RETURNED
  // may hold the class (the sheets in place are taken from there anyway).
  std::vector<std::filesystem::path> own_folders;
  for (const std::string& own : {folder.students(), folder.print(), folder.archive(), folder.returned()}) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(HostPath(own), error);
    if (!error) own_folders.push_back(canonical);
  }
  auto is_own = [&](const std::string& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(HostPath(path), error);
    if (error) return false;
    for (const std::filesystem::path& own : own_folders) {
      auto [own_end, unused] = std::mismatch(own.begin(), own.end(), canonical.begin(), canonical.end());
      if (own_end == own.end()) return true;
    }
    return canonical.parent_path() == std::filesystem::weakly_canonical(HostPath(folder.root()), error);
  };
  for (const std::string& path : ReturnedFiles(positional)) {
    if (is_own(path)) continue;
    FirstLine first = ReadFirstLine(path, false);
    if (first.error != 0) {
      left_out.push_back(path + ": " + Unreadable(first.error));
      continue;
    }
    if (StartsAsUtf16(first.line)) {
      left_out.push_back(path + ": " + std::string(kUtf16));
      continue;
    }
    std::string id = MatchReturnedSheet(first.line, HostPath(path).filename().string(), ids);
    if (id.empty()) {
      left_out.push_back(path + ": matches no student (neither its first line nor its file name names an id)");
      continue;
    }
    std::vector<std::string>& sheets = sheets_of[id];
    // The same file given twice, or the same sheet sent twice, is one sheet.
    if (std::none_of(sheets.begin(), sheets.end(), [&](const std::string& other) { return SameSheet(other, path); }))
      sheets.push_back(path);
  }
  std::set<std::string> in_place;  // students whose sheet in place was replaced by the filled-in one
  for (const Student& student : students) {
    const std::string sheet = folder.sheet(student.id);
    const PathStatus status = StatusOfPath(sheet);
    if (status.kind == PathKind::kSymbolicLink) {
      unusable[student.id] = sheet + ": a symbolic link, not followed";
      continue;
    }
    if (status.kind != PathKind::kRegular || SameFileBytes(sheet, status.length, folder.print_copy(student.id)))
      continue;  // not handed in here: the print copy's bytes
    FirstLine first = ReadFirstLine(sheet, true);
    std::string why;
    if (first.error != 0) {
      why = Unreadable(first.error);
    } else if (StartsAsUtf16(first.line)) {
      why = kUtf16;
    } else if (std::string named = MatchReturnedSheet(first.line, "", ids); !named.empty() && named != student.id) {
      why = "its first line names " + named + ": a sheet in the wrong folder?";
    }
    if (!why.empty()) {
      unusable[student.id] = sheet + ": " + why;
      continue;
    }
    std::vector<std::string>& sheets = sheets_of[student.id];
    std::erase_if(sheets, [&](const std::string& other) { return SameSheet(other, sheet); });
    sheets.insert(sheets.begin(), sheet);
    in_place.insert(student.id);
  }

  // The students' folders that are folders, not links, from one listing.
  std::set<std::string> real_folders;
  {
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(HostPath(folder.students()), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) real_folders.insert(it->path().filename().string());
    }
  }
  std::map<std::string, int> kept = KeptSheets(folder, ids);

  // 2. Each student in the order of the class record. The tables and the
  // report are written beside their places and take them only when whole.
  const std::string part_path = folder.report() + ".part";
  TextWriter part(part_path, kReportPartFile);
  TextWriter grades(folder.grades(), kGradesFile);
  TextWriter results(folder.results(), kResultsFile);
  part.CreateRefusingLink();
  grades.CreateReplacing();
  results.CreateReplacing();
  grades.WriteLine(CsvLine({"id", "name", "variant", "accepted", "total", "status", "wrong results", "sheet"}));
  results.WriteLine(CsvLine({"id", "label", "key value", "student text", "value read", "deviation %", "accepted",
                             "reason"}));
  std::vector<GradeRow> rows;
  rows.reserve(students.size());
  StudentGrader grader(results, part);
  int graded = 0;
  std::vector<std::string> told;  // notes for the teacher that leave nothing out
  for (const Student& student : students) {
    GradeRow row;
    row.student = student;
    const std::vector<std::string>& sheets = sheets_of[student.id];
    const int kept_number = kept.count(student.id) != 0 ? kept[student.id] : 0;
    std::string sheet_path;   // the file judged
    std::string sheet_shown;  // the file named in grades.csv: where the sheet came from
    std::string note;
    auto leave_out = [&](const std::string& where, const std::string& why) {
      row.status = "left out: " + why;
      left_out.push_back(where + ": " + why);
    };
    if (auto found = unusable.find(student.id); found != unusable.end()) {
      row.status = "left out: " + found->second;
      left_out.push_back(found->second);
    } else if (sheets.size() > 1) {
      leave_out(student.id, std::to_string(sheets.size()) + " sheets returned, none judged (" + Joined(sheets, ", ") + ")");
    } else if (real_folders.count(student.id) == 0) {
      leave_out(folder.student(student.id), "a symbolic link or no folder in place of the student's folder");
    } else if (sheets.empty() && kept_number == 0) {
      row.status = "no sheet returned";
    } else if (sheets.empty()) {
      sheet_path = sheet_shown = folder.kept_sheet(student.id, kept_number);
    } else if (in_place.count(student.id) != 0) {
      // A sheet in place beside one kept from an earlier grading: the two
      // must be the same, else it is not told which one counts.
      const std::string& newest = folder.kept_sheet(student.id, kept_number);
      if (kept_number == 0 || SameFileBytes(sheets.front(), newest))
        sheet_path = sheet_shown = sheets.front();
      else
        leave_out(student.id, "2 sheets returned, none judged (" + sheets.front() + ", " + newest +
                                  " kept from an earlier grading); remove the one that does not count");
    } else {
      // A sheet given as a file is kept in the class folder, each different
      // one under a new number; the newest kept is judged.
      const std::string& given = sheets.front();
      int same = 0;
      for (int number = kept_number; number >= 1 && same == 0; --number)
        if (SameFileBytes(given, folder.kept_sheet(student.id, number))) same = number;
      if (same == 0) {
        std::error_code error;
        const std::uintmax_t length = std::filesystem::file_size(HostPath(given), error);
        if (kept_number == 0 || !IsRealFolder(folder.returned())) EnsureClassFolder(folder.returned());
        const std::string keep_as = folder.kept_sheet(student.id, kept_number + 1);
        if (std::string why = KeepSheet(given, error ? 0 : static_cast<std::int64_t>(length), keep_as); !why.empty()) {
          row.status = "left out: " + why;
          left_out.push_back(why);
        } else {
          sheet_path = keep_as;
          sheet_shown = given;
          if (kept_number != 0)
            note = "a newer sheet than " + folder.kept_sheet(student.id, kept_number) + " (kept): " + given + " is judged";
        }
      } else {
        sheet_path = folder.kept_sheet(student.id, kept_number);
        sheet_shown = same == kept_number ? given : sheet_path;
        if (same != kept_number)
          note = given + " is the earlier sheet " + folder.kept_sheet(student.id, same) + "; the newer " + sheet_path +
                 " is judged";
      }
    }
    StudentGrade grade;
    if (!sheet_path.empty()) {
      grade = grader.Grade(folder, student, sheet_path);
      if (!grade.left_out.empty()) {
        row.status = "left out: " + grade.left_out;
        left_out.push_back(grade.left_out);
        sheet_path.clear();
      }
    }
    if (sheet_path.empty()) {
      row.total = static_cast<int>(LineTableFor(student.variant).output_rows.size());
      grades.WriteLine(CsvLine({student.id, student.name, std::to_string(static_cast<int>(student.variant)), "0",
                                std::to_string(row.total), row.status, "", ""}));
      rows.push_back(std::move(row));
      continue;
    }

    ++graded;
    if (!note.empty()) {
      grade.notes.push_back(note);
      told.push_back(student.id + ": " + note);
    }
    row.graded = true;
    row.accepted = grade.accepted;
    row.total = grade.total;
    row.status = grade.notes.empty() ? "judged" : Joined(grade.notes, "; ");
    row.wrong = Joined(grade.wrong_labels, " ");
    grades.WriteLine(CsvLine({student.id, student.name, std::to_string(static_cast<int>(student.variant)),
                              std::to_string(row.accepted), std::to_string(row.total), row.status, row.wrong,
                              sheet_shown}));
    EndReportSection(part, row);
    rows.push_back(std::move(row));
  }
  part.Close();
  WriteReport(folder, rows, left_out, part_path);
  grades.Close();
  results.Close();
  std::error_code error;
  std::filesystem::remove(HostPath(part_path), error);

  for (const std::string& text : told) Tell(text);
  for (const std::string& text : left_out) Tell("left out: " + text);
  WriteAll(STDOUT_FILENO, "zorbi-class: " + std::to_string(graded) + " of " + std::to_string(students.size()) +
                              " students judged; " + folder.report() + "\n");
  return left_out.empty() ? 0 : kExitRefused;
}

}  // namespace zorbi
