#include "class/student_making.h"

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

StudentOutcome StudentMaker::Make(const StudentRow& student, bool again, LineSink& page) {
  OpenArchive();
  const std::string id(student.id);
  const std::string folder_path = folder_.student(id);
  StudentOutcome outcome;
  if (int error = MakeFolder(students_, id)) {
    outcome.failure = {error, folder_path, {kSheetSFile, kOpCreate}};
    return outcome;
  }
  HostFolder own = kNoFolder;
  if (int error = OpenFolder(folder_path, &own)) {
    outcome.failure = {error, folder_path, {kSheetSFile, kOpOpen}};
    return outcome;
  }
  if (again) {
    // What a killed run left beside his files, and beside the print copies.
    RemoveLeftOverReplacements(own);
    if (!print_cleaned_) RemoveLeftOverReplacements(print_);
    print_cleaned_ = true;
  }

  // 1. The sheet and the key, each made once by the generator's writers.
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

  // 3. His archive entries, once: a student made again may have them
  // already (his sheet's entry carries his name line, and keys are distinct
  // within a class).
  if (!outcome.failure) {
    if (again && !archive_read_) {
      if (!archive_sheets_.ReadBack(kLargestArchive, archive_sheets_before_) ||
          !archive_keys_.ReadBack(kLargestArchive, archive_keys_before_)) {
        archive_sheets_before_.clear();
        archive_keys_before_.clear();
      }
      archive_read_ = true;
    }
    if (!again || archive_sheets_before_.find(sheet_.bytes) == std::string::npos)
      archive_sheets_.WriteLines(sheet_.bytes);
    if (!again || archive_keys_before_.find(key_.bytes) == std::string::npos) archive_keys_.WriteLines(key_.bytes);
    // The entries stay from here on, whatever fails later; a failure before
    // takes them back, and the next run makes him again.
    archive_sheets_.KeepEntry(false);
    archive_keys_.KeepEntry(false);
  }

  // 4. His key last: from now on he is whole.
  if (!outcome.failure) outcome.failure = Replaced(own, kKeyName, folder_.key(id), key_.bytes, kSolutionUFile);
  CloseFolder(own);
  return outcome;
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
