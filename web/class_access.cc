#include "web/class_access.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>

#include "class/class_record.h"
#include "class/csv.h"
#include "class/kept_sheets.h"
#include "class/own_files.h"
#include "class/student_grading.h"
#include "class/student_id.h"
#include "common/line_sink.h"
#include "common/own_program.h"
#include "common/platform.h"
#include "common/text_file.h"
#include "generator/variant_line_table.h"

namespace zorbi {
namespace {

constexpr std::size_t kLargestFile = 16 << 20;
// An answer longer than this is no number a sheet asks for.
constexpr std::size_t kLongestAnswer = 40;
constexpr std::string_view kMarker = "+++++++++++++";
constexpr std::string_view kBlankField = "          ";


class CollectedLines final : public LineSink {
 public:
  void WriteLine(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

// The bytes of the regular file `path`; the host's error, else 0.
int ReadWhole(const std::string& path, std::string* bytes) {
  HostFile file = kNoFile;
  if (StatusOfPath(path).kind != PathKind::kRegular) return ENOENT;
  if (int error = OpenFileForReadingRefusingLink(path, &file)) {
    if (file != kNoFile) CloseFile(file);
    return error;
  }
  bytes->clear();
  char buffer[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (int error = ReadFromFile(file, buffer, sizeof buffer, &got)) {
      CloseFile(file);
      return error;
    }
    if (got == 0) break;
    bytes->append(buffer, got);
    if (bytes->size() > kLargestFile) {
      CloseFile(file);
      return EFBIG;
    }
  }
  return CloseFile(file);
}

std::string Problem(int error) { return HostErrorText(error); }

}  // namespace

std::vector<FormRow> FormRows(ProblemVariant variant) {
  std::vector<FormRow> rows;
  for (const LineRow& row : LineTableFor(variant).output_rows)
    if (!row.is_free_text) rows.push_back({std::string(row.label), std::string(row.unit)});
  return rows;
}

FilledSheet FillSheet(std::string_view sheet, ProblemVariant variant, const std::vector<std::string>& answers) {
  const std::vector<FormRow> rows = FormRows(variant);
  if (answers.size() != rows.size()) return {{}, "the form does not fit the sheet; open it again"};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const std::string& answer = answers[i];
    const std::string where = rows[i].label + ": ";
    if (answer.size() > kLongestAnswer) return {{}, where + "the answer is too long"};
    if (answer.find(kMarker) != std::string::npos) return {{}, where + "an answer cannot hold 13 plus signs"};
    for (char c : answer)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        return {{}, where + "an answer cannot hold a line end or a control character"};
  }
  // The sheet's result lines follow its marker line in the rows' order.
  FilledSheet filled;
  std::size_t next = 0;
  bool in_results = false;
  while (!sheet.empty()) {
    std::size_t end = sheet.find('\n');
    std::string_view line = sheet.substr(0, end == std::string_view::npos ? sheet.size() : end + 1);
    sheet.remove_prefix(line.size());
    std::string_view text = line;
    std::string_view ending;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    ending = line.substr(text.size());
    if (in_results && next < rows.size()) {
      const std::string blank = " " + rows[next].label + "=" + std::string(kBlankField) + " " + rows[next].unit;
      if (text == blank) {
        std::string answer = answers[next];
        // Typed over the blanks: a short answer keeps the rest of them.
        if (answer.size() < kBlankField.size()) answer.resize(kBlankField.size(), ' ');
        filled.bytes += " " + rows[next].label + "=" + answer + " " + rows[next].unit;
        filled.bytes += ending;
        ++next;
        continue;
      }
    }
    if (text.find(kMarker) != std::string_view::npos) in_results = true;
    filled.bytes += line;
  }
  if (next != rows.size()) return {{}, "the sheet in the class folder lacks the line of " + rows[next].label};
  return filled;
}

std::vector<Student> ClassAccess::Students() {
  std::shared_lock lock(lock_);
  ClassFileError failure;
  ClassLock held(folder_, LockMode::kShared, &failure);
  ClassRecord record;
  std::vector<Student> students;
  // A record that cannot be read (a teacher's edit gone wrong) signs nobody
  // in until it reads again; the server goes on.
  if (failure || ReadClassRecord(folder_, held, &record)) return students;
  students.reserve(record.size());
  for (std::size_t i = 0; i < record.size(); ++i) students.push_back(record.student(i));
  return students;
}

std::optional<Student> ClassAccess::StudentById(std::string_view id) {
  for (Student& student : Students())
    if (student.id == id) return student;
  return std::nullopt;
}

std::optional<Student> ClassAccess::StudentForSignIn(std::string_view id_or_name) {
  const std::string folded = IdFolding(id_or_name);
  std::vector<Student> students = Students();
  for (Student& student : students)
    if (IdFolding(student.id) == folded) return student;
  std::optional<Student> named;
  for (Student& student : students) {
    if (IdFolding(student.name) != folded) continue;
    if (named) return std::nullopt;  // two of that name: the id tells them apart
    named = student;
  }
  return named;
}

std::optional<std::string> ClassAccess::SheetText(const Student& student, std::string* error) {
  std::string bytes;
  // The print copy is the sheet as handed out, whatever the student's folder holds now.
  if (int failed = ReadWhole(folder_.print_copy(student.id), &bytes)) {
    *error = Problem(failed);
    return std::nullopt;
  }
  return bytes;
}

std::vector<ClassAccess::Arrival> ClassAccess::Arrivals(const Student& student) {
  // The kept sheets' table (kept_sheets.h): number, arrived, ...
  std::vector<Arrival> arrivals;
  std::string bytes;
  if (ReadWhole(folder_.kept_sheets(student.id) + "/arrivals.csv", &bytes) != 0) return arrivals;
  const CsvParse table = ParseCsv(bytes, ',');
  for (std::size_t i = 1; i < table.records.size(); ++i) {
    const std::vector<std::string>& cells = table.records[i].fields;
    if (cells.size() < 2) continue;
    int number = 0;
    for (char c : cells[0]) number = c >= '0' && c <= '9' ? number * 10 + (c - '0') : -1 << 20;
    std::string arrived = cells[1].substr(0, 16);
    if (arrived.size() == 16 && arrived[10] == 'T') arrived[10] = ' ';
    if (number > 0) arrivals.push_back({number, arrived});
  }
  return arrivals;
}

int ClassAccess::KeptCount(const Student& student) {
  std::shared_lock lock(lock_);
  ClassFileError failure;
  ClassLock held(folder_, LockMode::kShared, &failure);
  return static_cast<int>(Arrivals(student).size());
}

std::string ClassAccess::LastArrival(const Student& student) {
  std::shared_lock lock(lock_);
  ClassFileError failure;
  ClassLock held(folder_, LockMode::kShared, &failure);
  const std::vector<Arrival> arrivals = Arrivals(student);
  return arrivals.empty() ? std::string() : arrivals.back().arrived;
}

int ClassAccess::TryRoomFor(std::string_view sheet) {
  int failed = MakeFolder(kNoFolder, folder_.returned());
  static std::atomic<unsigned> counter{0};
  const std::string probe =
      folder_.returned() + "/.web-room-" + std::to_string(ProcessId()) + "-" + std::to_string(++counter);
  HostFile file = kNoFile;
  if (failed == 0) failed = CreateNewFile(kNoFolder, probe, &file);
  // The sheet and a row of its arrival, and the table it joins.
  const std::string room = std::string(sheet) + std::string(4096, ' ');
  if (failed == 0) failed = WriteToFile(file, room.data(), room.size());
  if (failed == 0) failed = FlushFileToDisk(file);
  if (file != kNoFile) CloseFile(file);
  RemoveFile(kNoFolder, probe);
  return failed;
}

bool ClassAccess::Submit(const Student& student, std::string_view sheet, Attempt* attempt, std::string* error) {
  std::shared_lock lock(lock_);
  ClassFileError failure;
  ClassLock held(folder_, LockMode::kExclusive, &failure);
  if (failure) {
    *error = HostErrorText(failure.error);
    return false;
  }
  // The engine's keeping ends the program on a failed write: a full disk is
  // found here first, with a copy of the sheet and the room for its
  // arrival's row, and told as a value.
  if (int failed = TryRoomFor(sheet)) {
    *error = HostErrorText(failed);
    return false;
  }
  // Kept as grade keeps a returned sheet: numbered in its student's folder
  // under returned/, its arrival noted, on the disk before this returns.
  const GradingStamp stamp = StampOfThisGrading();
  KeepReturnedSheet(folder_, student.id, sheet, "web", stamp);
  const KeptSheets kept = KeptSheetsOf(folder_, student.id, stamp);
  // On the disk, not only with the host, before the page says "kept".
  HostFile file = kNoFile;
  int stored = OpenRegularFileForReading(kNoFolder, folder_.kept_sheet(student.id, kept.number_now), &file, nullptr);
  if (stored == 0) stored = FlushFileToDisk(file);
  if (file != kNoFile) CloseFile(file);
  if (stored != 0) {
    *error = HostErrorText(stored);
    return false;
  }
  *attempt = GradeKept(held, student, {kept.number_now, stamp.arrived.substr(0, 16)}, true);
  attempt->arrived[10] = ' ';
  // Every submission is an attempt, also one with the bytes of an earlier one.
  attempt->number = static_cast<int>(Arrivals(student).size());
  return true;
}

Attempt ClassAccess::GradeKept(const ClassLock& lock, const Student& student, const Arrival& arrival,
                               bool keep_protocol) {
  Attempt attempt;
  attempt.number = arrival.number;
  attempt.arrived = arrival.arrived;
  const std::string path = folder_.kept_sheet(student.id, arrival.number);
  HostFolder student_folder = kNoFolder;
  if (int failed = OpenFolder(folder_.student(student.id), &student_folder)) {
    attempt.left_out = folder_.student(student.id) + ": " + HostErrorText(failed);
    return attempt;
  }
  // The protocol is written beside its place and put there when whole.
  static std::atomic<unsigned> counter{0};
  const std::string part = "zorbi_p.txt." + std::to_string(ProcessId()) + "-" + std::to_string(++counter) + ".new";
  CollectedLines results;
  CollectedLines report;
  StudentGrader grader(results, report);
  const OwnFiles own(folder_, lock);
  const StudentGrade grade = grader.Grade(folder_, student_folder, student, {kNoFolder, path, path}, part, own);
  if (keep_protocol && grade.left_out.empty()) RenameInFolder(student_folder, part, "zorbi_p.txt");
  RemoveFile(student_folder, part);
  CloseFolder(student_folder);
  if (!grade.left_out.empty()) {
    attempt.left_out = grade.left_out;
    return attempt;
  }
  attempt.judged = true;
  attempt.accepted = grade.accepted;
  attempt.total = grade.total;
  // The rows of results.csv: id, label, key value, student text, value
  // read, deviation, accepted, reason. Only the label, the verdict and the
  // reason reach the student.
  for (const std::string& line : results.lines) {
    CsvParse row = ParseCsv(line, ',');
    if (row.records.empty() || row.records.front().fields.size() < 8) continue;
    const std::vector<std::string>& cells = row.records.front().fields;
    attempt.marks.push_back({cells[1], cells[6] == "yes", cells[6] == "yes" ? std::string() : cells[7]});
  }
  return attempt;
}

std::vector<Attempt> ClassAccess::Attempts(const Student& student) {
  std::shared_lock lock(lock_);
  // A reader: what each attempt got, its protocol not kept (the newest's is
  // in place since its submission).
  ClassFileError failure;
  ClassLock held(folder_, LockMode::kShared, &failure);
  std::vector<Attempt> attempts;
  if (failure) return attempts;
  for (const Arrival& arrival : Arrivals(student)) {
    attempts.push_back(GradeKept(held, student, arrival, false));
    attempts.back().number = static_cast<int>(attempts.size());
  }
  return attempts;
}

bool ClassAccess::GradeClass(std::string* error) {
  std::unique_lock lock(lock_);
  int exit_code = 0;
  if (int failed = RunOwnProgram({"grade", folder_.root()}, &exit_code)) {
    *error = "cannot start the grading: " + HostErrorText(failed);
    return false;
  }
  // 1: graded, some students left out (the report names them).
  if (exit_code != 0 && exit_code != 1) {
    *error = "the grading failed with exit code " + std::to_string(exit_code) + " (the server's log tells why)";
    return false;
  }
  return true;
}

std::optional<std::string> ClassAccess::ClassFile(const std::string& path, std::string* error) {
  std::shared_lock lock(lock_);
  ClassFileError failure;
  ClassLock held(folder_, LockMode::kShared, &failure);
  std::string bytes;
  if (int failed = ReadWhole(path, &bytes)) {
    *error = Problem(failed);
    return std::nullopt;
  }
  return bytes;
}

}  // namespace zorbi
