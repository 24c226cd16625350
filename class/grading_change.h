// A grading is one change of the class: every protocol, grades.csv,
// results.csv and report.html come from one grading, or all from the one
// before.
//
// Each is written beside its place under the grading's own name
// (<file>.<grading>.part) and renamed in at the commit. The journal
// CLASSDIR/grading.journal names the grading while its files are written
// and, once every one is whole, says so (it is replaced by one rename). The
// next run that holds the class exclusive finishes a grading whose journal
// says it is whole (forward) and removes the files of one that is not
// (back), and tells which.
#pragma once

#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/class_record.h"
#include "common/platform.h"

namespace zorbi {

inline constexpr const char* kGradingJournalName = "grading.journal";

// What FinishEarlierGrading did.
enum class EarlierGrading { kNone, kFinished, kTakenBack };

// Rolls the grading an earlier run left unfinished forward or back.
// `root` is the class folder, held open.
EarlierGrading FinishEarlierGrading(const ClassFolder& folder, HostFolder root, const ClassRecord& record);

class GradingChange {
 public:
  GradingChange(const ClassFolder& folder, HostFolder root, std::string grading);

  // Writes the journal: from here the grading's files may be made.
  void Begin();
  // The name beside the file `name` (of any folder) that this grading writes it under.
  std::string Staged(const std::string& name) const { return name + "." + grading_ + ".part"; }
  // The journal says the grading is whole, then every file takes its place;
  // `staged` tells (by the record's rows) who has a protocol of the grading.
  void Commit(const ClassRecord& record, const std::vector<bool>& staged);
  // The protocols and feedback of the students in `staged` removed, for a
  // grading that goes over the students once more.
  void TakeBackStudentFiles(const ClassRecord& record, const std::vector<bool>& staged);
  // Every file of the grading removed, the journal last.
  void TakeBack(const ClassRecord& record, const std::vector<bool>& staged);

 private:
  void WriteJournal(bool whole);

  const ClassFolder& folder_;
  HostFolder root_;
  std::string grading_;
};

}  // namespace zorbi
