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
    "(novak-jan.txt). A sheet that matches nobody, or a second sheet for one\n"
    "student, is reported and left out.\n"
    "\n"
    "Writes, replacing what an earlier grading wrote (a returned sheet never):\n"
    "  CLASSDIR/students/ID/zorbi_p.txt   the protocol, as zorbi-check writes it\n"
    "  CLASSDIR/grades.csv                a row per student\n"
    "  CLASSDIR/results.csv               a row per student and result\n"
    "  CLASSDIR/report.html               the class table and every protocol\n"
    "Exit code 0 when every returned sheet was judged, 1 when one was left out.\n"
    "  --help     show this text\n";

struct ReturnedSheet {
  std::string path;
  std::string matched_id;
};

std::vector<std::string> ReturnedFiles(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  for (const std::string& argument : arguments) {
    if (IsRegularFile(argument)) {
      files.push_back(argument);
      continue;
    }
    std::error_code error;
    if (!std::filesystem::is_directory(argument, error))
      StopRefused(argument + ": no such file or folder of returned sheets");
    std::vector<std::string> inside;
    for (auto it = std::filesystem::recursive_directory_iterator(argument, error);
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

std::string FirstLine(const std::string& path) {
  TextReader file(path, kReturnedFile);
  file.Open();
  std::string line = file.AtEnd() ? std::string() : file.ReadLine();
  file.Close();
  return line;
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
  if (!ExistsAtAll(folder.record()))
    StopRefused(folder.root() + " holds no class record roster.csv; make the class with zorbi-class new first");
  std::vector<Student> students = ReadClassRecord(folder);

  // 1. Which sheet is whose.
  IdsOfClass ids;
  for (const Student& student : students) ids[IdFolding(student.id)] = student.id;
  std::map<std::string, std::vector<std::string>> sheets_of;  // id -> returned sheets
  std::vector<std::string> left_out;
  // The class's own files are no returned sheets: a folder given as RETURNED
  // may hold the class (the sheets in place are taken from there anyway).
  std::vector<std::filesystem::path> own_folders;
  for (const std::string& own : {folder.students(), folder.print(), folder.archive()}) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(own, error);
    if (!error) own_folders.push_back(canonical);
  }
  auto is_own = [&](const std::string& path) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) return false;
    for (const std::filesystem::path& own : own_folders) {
      auto [own_end, unused] = std::mismatch(own.begin(), own.end(), canonical.begin(), canonical.end());
      if (own_end == own.end()) return true;
    }
    return canonical.parent_path() == std::filesystem::weakly_canonical(folder.root(), error);
  };
  for (const std::string& path : ReturnedFiles(positional)) {
    if (is_own(path)) continue;
    std::string id = MatchReturnedSheet(FirstLine(path), std::filesystem::path(path).filename().string(), ids);
    if (id.empty()) {
      left_out.push_back(path + ": matches no student (neither its first line nor its file name names an id)");
    } else {
      sheets_of[id].push_back(path);
    }
  }
  for (const Student& student : students) {
    const std::string sheet = folder.sheet(student.id);
    const PathStatus status = StatusOfPath(sheet);
    if (status.kind == PathKind::kSymbolicLink) {
      left_out.push_back(sheet + ": a symbolic link, not read");
    } else if (status.kind == PathKind::kRegular &&
               !SameFileBytes(sheet, status.length, folder.print_copy(student.id))) {
      // Replaced by the filled-in one: it differs from the print copy.
      sheets_of[student.id].insert(sheets_of[student.id].begin(), sheet);
    }
  }

  // The students' folders that are folders, not links, from one listing.
  std::set<std::string> real_folders;
  {
    std::error_code error;
    for (auto it = std::filesystem::directory_iterator(folder.students(), error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) real_folders.insert(it->path().filename().string());
    }
  }

  // 2. Each student in the order of the class record.
  const std::string part_path = folder.report() + ".part";
  TextWriter part(part_path, kReportPartFile);
  TextWriter grades(folder.grades(), kGradesFile);
  TextWriter results(folder.results(), kResultsFile);
  part.Create();
  grades.Create();
  results.Create();
  grades.WriteLine(CsvLine({"id", "name", "variant", "accepted", "total", "status", "wrong results", "sheet"}));
  results.WriteLine(CsvLine({"id", "label", "key value", "student text", "value read", "deviation %", "accepted",
                             "reason"}));
  std::vector<GradeRow> rows;
  rows.reserve(students.size());
  StudentGrader grader(results, part);
  int graded = 0;
  const std::string kLinkInPlace = "left out: a symbolic link in place of the student's folder or of his protocol";
  for (const Student& student : students) {
    GradeRow row;
    row.student = student;
    const std::vector<std::string>& sheets = sheets_of[student.id];
    std::string sheet_path;
    if (sheets.empty()) {
      row.status = "no sheet returned";
    } else if (sheets.size() > 1) {
      row.status = "left out: " + std::to_string(sheets.size()) + " sheets returned (" + Joined(sheets, ", ") + ")";
      left_out.push_back(student.id + ": " + std::to_string(sheets.size()) + " sheets, none judged: " +
                         Joined(sheets, ", "));
    } else if (real_folders.count(student.id) == 0) {
      row.status = kLinkInPlace;
      left_out.push_back(folder.student(student.id) + ": " + row.status);
    } else {
      sheet_path = sheets.front();
    }
    std::optional<StudentGrade> judged;
    if (!sheet_path.empty()) {
      judged = grader.Grade(folder, student, sheet_path);
      if (!judged) {  // a link in the place of the protocol: nothing was written
        row.status = kLinkInPlace;
        left_out.push_back(folder.student(student.id) + ": " + row.status);
      }
    }
    if (!judged) {
      row.total = static_cast<int>(LineTableFor(student.variant).output_rows.size());
      grades.WriteLine(CsvLine({student.id, student.name, std::to_string(static_cast<int>(student.variant)), "0",
                                std::to_string(row.total), row.status, "", ""}));
      rows.push_back(std::move(row));
      continue;
    }

    const StudentGrade& grade = *judged;
    ++graded;
    row.graded = true;
    row.accepted = grade.accepted;
    row.total = grade.total;
    row.status = grade.notes.empty() ? "judged" : Joined(grade.notes, "; ");
    row.wrong = Joined(grade.wrong_labels, " ");
    grades.WriteLine(CsvLine({student.id, student.name, std::to_string(static_cast<int>(student.variant)),
                              std::to_string(row.accepted), std::to_string(row.total), row.status, row.wrong,
                              sheet_path}));
    EndReportSection(part, row);
    rows.push_back(std::move(row));
  }
  part.Close();
  grades.Close();
  results.Close();
  WriteReport(folder, rows, left_out, part_path);
  std::error_code error;
  std::filesystem::remove(part_path, error);

  for (const std::string& text : left_out) Tell("left out: " + text);
  WriteAll(STDOUT_FILENO, "zorbi-class: " + std::to_string(graded) + " of " + std::to_string(students.size()) +
                              " students judged; " + folder.report() + "\n");
  return left_out.empty() ? 0 : kExitRefused;
}

}  // namespace zorbi
