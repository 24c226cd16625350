#include "class/student_making.h"

#include <algorithm>
#include <tuple>

#include "class/line_fan_out.h"
#include "class/replaced_file.h"
#include "class/roster.h"
#include "generator/assignment.h"
#include "generator/assignment_sheet.h"
#include "generator/output_file_set.h"
#include "generator/solution_key.h"

namespace zorbi {
namespace {

constexpr const char* kSheetName = "zorbi_s.txt";
constexpr const char* kKeyName = "zorbi_u.dat";
// An archive larger than this is not read back to look for entries.
constexpr std::size_t kLargestArchive = std::size_t{1} << 30;

HostFolder OpenClassFolder(const std::string& path, uint16_t segment) {
  HostFolder folder = kNoFolder;
  if (int error = OpenFolder(path, &folder)) StopWithClassFileError({error, path, {segment, kOpOpen}});
  return folder;
}

ClassFileError Replaced(HostFolder folder, const std::string& name, const std::string& path,
                        const std::string& bytes, uint16_t segment) {
  const ReplaceOutcome outcome = ReplaceFileIn(folder, name, bytes, /*store_on_disk=*/false);
  if (outcome.error != 0) return {outcome.error, path, {segment, outcome.operation}};
  return {};
}

}  // namespace

StudentMaker::StudentMaker(const ClassFolder& folder, std::string templates)
    : folder_(folder),
      templates_(std::move(templates)),
      archive_sheets_(folder.archive() + "/zorbi_z.txt", kSheetZFile),
      archive_keys_(folder.archive() + "/zorbi_v.dat", kSolutionVFile) {
  students_ = OpenClassFolder(folder.students(), kSheetSFile);
  print_ = OpenClassFolder(folder.print(), kSheetStFile);
}

StudentMaker::~StudentMaker() {
  if (students_ != kNoFolder) CloseFolder(students_);
  if (print_ != kNoFolder) CloseFolder(print_);
}

void StudentMaker::OpenArchive() {
  if (archive_open_) return;
  archive_sheets_.OpenAppendOrCreate();
  archive_keys_.OpenAppendOrCreate();
  archive_open_ = true;
}

ClassFileError StudentMaker::OpenOwnFolder(const std::string& id, HostFolder* own) {
  const std::string path = folder_.student(id);
  if (int error = MakeFolder(students_, id)) return {error, path, {kSheetSFile, kOpCreate}};
  if (int error = OpenFolder(path, own)) return {error, path, {kSheetSFile, kOpOpen}};
  return {};
}

void StudentMaker::DrawSheetAndKey(const StudentRow& student, LineSink& page) {
  const Assignment assignment = DrawAssignment(student.key);
  std::optional<TemplateText>& template_text = template_texts_[static_cast<int>(assignment.variant) - 1];
  if (!template_text) template_text.emplace(templates_ + "/" + TemplateName(assignment.variant));
  sheet_.bytes.clear();
  key_.bytes.clear();
  LineFanOut sheet_lines{&sheet_, &page};
  template_text->Start();
  WriteSheetLines(sheet_lines, *template_text, NameLine(student.name, student.id), assignment.variant,
                  assignment.inputs, assignment.results);
  WriteKeyLines(key_, assignment.variant, assignment.inputs, assignment.results);
}

void StudentMaker::AddArchiveEntries(const StudentRow& student, bool again) {
  // A student made again may have them already.
  bool sheet_entry = false;
  bool key_entry = false;
  if (again) {
    ReadArchive();
    std::tie(sheet_entry, key_entry) = EntriesBefore(NameLine(student.name, student.id));
  }
  if (!sheet_entry) archive_sheets_.WriteLines(sheet_.bytes);
  if (!key_entry) archive_keys_.WriteLines(key_.bytes);
  // The entries stay from here on, whatever fails later; a failure before
  // takes them back, and the next run makes him again.
  archive_sheets_.KeepEntry(false);
  archive_keys_.KeepEntry(false);
}

MakingOutcome StudentMaker::Make(const StudentRow& student, bool again, LineSink& page) {
  OpenArchive();
  const std::string id(student.id);
  MakingOutcome outcome;
  HostFolder own = kNoFolder;
  outcome.failure = OpenOwnFolder(id, &own);
  if (outcome.failure) return outcome;
  if (again) {
    // What a killed run left beside his files, and beside the print copies.
    RemoveLeftOverReplacements(own);
    if (!print_cleaned_) RemoveLeftOverReplacements(print_);
    print_cleaned_ = true;
  }

  // 1. The sheet and the key, each made once by the generator's writers.
  DrawSheetAndKey(student, page);

  // 2. His sheet and its print copy, each renamed into its place whole.
  const std::string sheet_path = folder_.sheet(id);
  if (!again || MaySheetBeWritten(own, sheet_path, sheet_.bytes)) {
    outcome.failure = Replaced(own, kSheetName, sheet_path, sheet_.bytes, kSheetSFile);
  } else {
    outcome.warning = sheet_path + " is not the sheet made for " + id +
                      " and stays as it is; his key, print copy and archive entry are made again";
  }
  if (!outcome.failure)
    outcome.failure = Replaced(print_, id + ".txt", folder_.print_copy(id), sheet_.bytes, kSheetStFile);

  // 3. His archive entries, once.
  if (!outcome.failure) AddArchiveEntries(student, again);

  // 4. His key last: from now on he is whole.
  if (!outcome.failure) outcome.failure = Replaced(own, kKeyName, folder_.key(id), key_.bytes, kSolutionUFile);
  CloseFolder(own);
  return outcome;
}

void StudentMaker::ReadArchive() {
  if (archive_read_) return;
  archive_read_ = true;
  if (!archive_sheets_.ReadBack(kLargestArchive, archive_sheets_before_) ||
      !archive_keys_.ReadBack(kLargestArchive, archive_keys_before_)) {
    archive_sheets_before_.clear();
    archive_keys_before_.clear();
  }
  const std::string_view sheets = archive_sheets_before_;
  for (std::size_t at = 0; at < sheets.size();) {
    std::size_t end = sheets.find('\n', at);
    end = end == std::string_view::npos ? sheets.size() : end + 1;
    const std::string_view line = sheets.substr(at, end - at);
    if (line.starts_with(kNameLineStart)) {
      name_lines_.emplace(line.substr(0, line.find_first_of("\r\n")), at);
      last_sheet_entry_ = at;
    }
    at = end;
  }
}

namespace {

std::size_t Occurrences(std::string_view text, std::string_view piece) {
  std::size_t count = 0;
  for (std::size_t at = text.find(piece); at != std::string_view::npos; at = text.find(piece, at + piece.size()))
    ++count;
  return count;
}

}  // namespace

// A sheet's entry begins with his name line. Each run appends a student's
// sheet entry, then his key entry, and only then the next student's: a
// sheet entry that is not the last one has its key entry behind it. A
// failure takes back both or neither; a kill may leave the last sheet's
// entry alone. Its key entry is there when the key archive holds his key as
// often as the sheet archive holds his assignment's sheet (students of one
// assignment share both but their name lines).
std::pair<bool, bool> StudentMaker::EntriesBefore(std::string_view name_line) const {
  const auto found = name_lines_.find(name_line);
  if (found == name_lines_.end()) return {false, false};
  const std::string_view sheets = archive_sheets_before_;
  if (sheets.substr(found->second, sheet_.bytes.size()) != sheet_.bytes) return {false, false};
  if (found->second != last_sheet_entry_) return {true, true};
  const std::string_view sheet = sheet_.bytes;
  const std::string_view body = sheet.substr(std::min(sheet.size(), sheet.find('\n') + 1));
  return {true, Occurrences(archive_keys_before_, key_.bytes) >= Occurrences(sheets, body)};
}

void StudentMaker::Close() {
  if (!archive_open_) return;
  archive_sheets_.Close();
  archive_keys_.Close();
  archive_open_ = false;
}

// True when the sheet in the folder of a student made again is missing or
// is the beginning of the one made for him (all a failed run wrote of it).
bool StudentMaker::MaySheetBeWritten(HostFolder student_folder, const std::string& path,
                                     const std::string& sheet) const {
  HostFile file = kNoFile;
  const int error = OpenRegularFileForReading(student_folder, kSheetName, &file, nullptr);
  if (error != 0) return FailureCodeForHostError(error, path) == kFileNotFound;
  std::string found(sheet.size() + 1, '\0');
  std::size_t got = 0;
  const int read_error = ReadFromFileAt(file, 0, found.data(), found.size(), &got);
  CloseFile(file);
  return read_error == 0 && got <= sheet.size() && sheet.compare(0, got, found, 0, got) == 0;
}

}  // namespace zorbi
