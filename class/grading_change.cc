#include "class/grading_change.h"

#include <string_view>
#include <utility>
#include <vector>

#include "checker/checker_files.h"
#include "class/class_stop.h"
#include "class/file_bytes.h"
#include "class/kept_sheets.h"
#include "class/replaced_file.h"
#include "common/failure_stop.h"
#include "common/text_file.h"

namespace zorbi {
namespace {

constexpr std::string_view kJournalHead = "zorbi-class grading ";
constexpr std::string_view kWhole = "whole";

// The class's own files of a grading, in the class folder, beside the protocols.
constexpr const char* kTableNames[] = {"grades.csv", "results.csv", "statistics.csv", "report.html"};
// The parts the report is put together from; never renamed in.
constexpr const char* kReportParts[] = {"report.html.table", "report.html.left", "report.html.left-students",
                                        "report.html.sections"};

void Remove(HostFolder folder, const std::string& name, const std::string& path) {
  if (int error = RemoveFile(folder, name)) StopOnHostError(error, path, {kGradingJournalFile, kOpClose});
}

// Renames the staged file in; one that is not there was never made.
void PutInPlace(const std::string& staged, const std::string& path) {
  if (int error = RenameFileOver(staged, path); error != 0 && !IsMissingFileError(error, staged))
    StopOnHostError(error, path, {kGradingJournalFile, kOpClose});
}

// Every student's file of the grading (protocol, feedback) put in place
// (`forward`) or removed; `staged` (when not null) tells which students have
// them, else each is tried.
void ForEachStudentFile(const ClassFolder& folder, const ClassRecord& record, const std::string& suffix,
                        bool forward, HostFolder root, const std::vector<bool>* staged) {
  // The feedback held open, its files renamed by their names in it; where it
  // cannot be opened (a class graded before it had feedback), by their paths.
  HostFolder feedback = kNoFolder;
  const bool feedback_open = OpenFolder(folder.feedback(), &feedback) == 0;
  const std::string feedback_prefix = feedback_open ? std::string() : folder.feedback() + "/";
  // The protocols by their names under students/ held open, likewise.
  HostFolder students = kNoFolder;
  const bool students_open = OpenFolder(root, "students", &students) == 0;
  const std::string students_prefix = students_open ? std::string() : folder.students() + "/";
  std::string staged_name;
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (staged != nullptr && !(*staged)[i]) continue;
    const std::string id(record.row(i).id);
    const std::pair<HostFolder, std::string> files[] = {
        {students, students_prefix + id + "/" + kProtocolFileName},
        {feedback, feedback_prefix + id + ".html"},
        {feedback, feedback_prefix + id + ".txt"}};
    for (const auto& [in, name] : files) {
      // The file's path, for what a failure tells.
      const auto path = [&, &in = in, &name = name] {
        return in == kNoFolder ? name
               : in == students ? folder.students() + "/" + name
                                : folder.feedback() + "/" + name;
      };
      staged_name.assign(name).append(suffix);
      if (forward) {
        const int error = RenameInFolder(in, staged_name, name);
        if (error != 0 && !IsMissingFileError(error, path() + suffix))
          StopOnHostError(error, path(), {kGradingJournalFile, kOpClose});
      } else if (int error = RemoveFile(in, staged_name); error != 0 && !IsMissingFileError(error, path())) {
        StopOnHostError(error, path() + suffix, {kGradingJournalFile, kOpClose});
      }
    }
  }
  if (feedback_open) CloseFolder(feedback);
  if (students_open) CloseFolder(students);
}

// Every file of the grading put in place (`forward`) or removed; `staged`
// (when not null) tells which students have a protocol of it, else each is
// tried.
void ForEachFile(const ClassFolder& folder, const ClassRecord& record, const std::string& grading,
                 bool forward, HostFolder root, const std::vector<bool>* staged = nullptr) {
  const std::string suffix = "." + grading + ".part";
  ForEachStudentFile(folder, record, suffix, forward, root, staged);
  for (const char* name : kTableNames) {
    if (forward)
      PutInPlace(folder.root() + "/" + name + suffix, folder.root() + "/" + name);
    else
      Remove(root, name + suffix, folder.root() + "/" + name + suffix);
  }
  for (const char* name : kReportParts) Remove(root, name + suffix, folder.root() + "/" + name + suffix);
}

std::string JournalPath(const ClassFolder& folder) { return folder.root() + "/" + kGradingJournalName; }

// Removes the journals that never took their place (grading.journal.*):
// their gradings were not begun, or not whole.
void RemoveJournalsBeside(const ClassFolder& folder, HostFolder root) {
  std::vector<FolderEntry> entries;
  if (int error = ListFolder(folder.root(), &entries)) StopOnHostError(error, folder.root(), {kGradingJournalFile, kOpOpen});
  const std::string prefix = std::string(kGradingJournalName) + ".";
  for (const FolderEntry& entry : entries)
    if (entry.name.starts_with(prefix)) Remove(root, entry.name, folder.root() + "/" + entry.name);
}

}  // namespace

EarlierGrading FinishEarlierGrading(const ClassFolder& folder, HostFolder root, const ClassRecord& record) {
  RemoveJournalsBeside(folder, root);
  const std::string path = JournalPath(folder);
  std::string bytes;
  if (int error = ReadRegularFile(root, kGradingJournalName, 1 << 16, bytes)) {
    if (IsMissingFileError(error, path)) return EarlierGrading::kNone;
    if (error < 0) StopRefused(path + ": " + UnusableFileText(error) + "; the grading journal must be a file");
    StopOnHostError(error, path, {kGradingJournalFile, kOpOpen});
  }
  // "zorbi-class grading <name>" CR LF, and "whole" CR LF once it is.
  std::string_view text = bytes;
  const std::size_t end = text.find("\r\n");
  if (!text.starts_with(kJournalHead) || end == std::string_view::npos)
    StopRefused(path + ": not a grading journal of zorbi-class; remove it if nothing else wrote it");
  const std::string grading(text.substr(kJournalHead.size(), end - kJournalHead.size()));
  const bool whole = text.substr(end + 2) == std::string(kWhole) + "\r\n";
  ForEachFile(folder, record, grading, whole, root);
  Remove(root, kGradingJournalName, path);
  return whole ? EarlierGrading::kFinished : EarlierGrading::kTakenBack;
}

GradingChange::GradingChange(const ClassFolder& folder, HostFolder root, std::string grading)
    : folder_(folder), root_(root), grading_(std::move(grading)) {}

void GradingChange::Begin() { WriteJournal(false); }

// The journal written beside its place and renamed in, so that it is whole
// wherever it is found; what a killed run left beside it starts with its
// name and is removed by the next.
void GradingChange::WriteJournal(bool whole) {
  std::string bytes = std::string(kJournalHead) + grading_ + "\r\n";
  if (whole) bytes += std::string(kWhole) + "\r\n";
  const ReplaceOutcome outcome = ReplaceFileIn(root_, kGradingJournalName, bytes, /*store_on_disk=*/false);
  if (outcome.error != 0)
    StopOnHostError(outcome.error, JournalPath(folder_), {kGradingJournalFile, outcome.operation});
}

void GradingChange::Commit(const ClassRecord& record, const std::vector<bool>& staged) {
  // The journal that says "whole" takes the place of the one that does not
  // in one step: a run stopped anywhere from here on is finished by the next.
  WriteJournal(true);
  ForEachFile(folder_, record, grading_, true, root_, &staged);
  Remove(root_, kGradingJournalName, JournalPath(folder_));
}

void GradingChange::TakeBackStudentFiles(const ClassRecord& record, const std::vector<bool>& staged) {
  ForEachStudentFile(folder_, record, "." + grading_ + ".part", false, root_, &staged);
}

void GradingChange::TakeBack(const ClassRecord& record, const std::vector<bool>& staged) {
  ForEachFile(folder_, record, grading_, false, root_, &staged);
  Remove(root_, kGradingJournalName, JournalPath(folder_));
}

}  // namespace zorbi
