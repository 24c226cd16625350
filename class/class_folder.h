// The class folder: where every file of a class lies, and the class record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/failure_stop.h"
#include "common/text_file.h"
#include "generator/problem_variant.h"

namespace zorbi {

// Failure-site segments of the files that zorbi-class itself reads and
// writes, all in this one table so that no two files share one.
enum ClassFile : uint16_t {
  kRosterFile = 0x0021,
  kClassRecordFile = 0x0022,
  kPrintPageFile = 0x0023,
  kGradesFile = 0x0024,
  kResultsFile = 0x0025,
  kReportFile = 0x0026,
  kReportPartFile = 0x0027,
  kReturnedFile = 0x0028,
  kShownProtocolFile = 0x0029,
  kStandardOutput = kStandardOutputSegment,
  kKeptSheetFile = 0x002B,
  kClassLockFile = 0x002C,
  kClassSettingsFile = 0x002D,
  kFeedbackFile = 0x002E,
  // The files of a grading beside the tables.
  kArrivalsFile = 0x0030,
  kGradingJournalFile = 0x0031,
  kReportTablePartFile = 0x0032,
  kLeftOutPartFile = 0x0033,
  kStatisticsFile = 0x0034,
  kExportFile = 0x0035,
};

struct Student {
  std::string id;
  std::string name;
  std::string password;
  uint16_t key = 0;
  ProblemVariant variant{};
  std::string code{};  // the access code of the class's web pages; empty before it has one
};

class ClassFolder {
 public:
  explicit ClassFolder(std::string root);

  const std::string& root() const { return root_; }
  std::string students() const { return root_ + "/students"; }
  std::string student(const std::string& id) const { return students() + "/" + id; }
  std::string sheet(const std::string& id) const { return student(id) + "/zorbi_s.txt"; }
  std::string key(const std::string& id) const { return student(id) + "/zorbi_u.dat"; }
  std::string protocol(const std::string& id) const { return student(id) + "/zorbi_p.txt"; }
  std::string print() const { return root_ + "/print"; }
  std::string print_copy(const std::string& id) const { return print() + "/" + id + ".txt"; }
  // Returned sheets that were given as files, kept for later gradings:
  // returned/<id>/0001.txt, a later different one 0002.txt, and so on
  // (kept_sheets.h tells the rest).
  std::string returned() const { return root_ + "/returned"; }
  std::string kept_sheets(const std::string& id) const { return returned() + "/" + id; }
  std::string kept_sheet(const std::string& id, int number) const {
    std::string digits = std::to_string(number);
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return kept_sheets(id) + "/" + digits + ".txt";
  }
  std::string archive() const { return root_ + "/archive"; }
  std::string templates() const { return root_ + "/templates"; }
  std::string record() const { return root_ + "/roster.csv"; }
  std::string print_page() const { return root_ + "/print.html"; }
  std::string grades() const { return root_ + "/grades.csv"; }
  std::string results() const { return root_ + "/results.csv"; }
  std::string report() const { return root_ + "/report.html"; }
  // Each graded student's feedback, to hand out: feedback/<id>.html and .txt.
  std::string feedback() const { return root_ + "/feedback"; }

 private:
  std::string root_;
};

// The student's key and variant from his password; false when the password
// forms no key (too long).
bool KeyFromPassword(Student& student);

// Refuses `path` when a symbolic link or a file stands where a folder of
// the class belongs: every file of the class stays inside its folder, and a
// missing folder is made later.
void RefuseAllButFolder(const std::string& path);
// A folder of the class, made when it is missing and refused as above when
// something else stands there; a failure to make it ends at `site`.
void EnsureClassFolder(const std::string& path, FailureSite site);

// True when `path` is a regular file (through links).
bool IsRegularFile(const std::string& path);

}  // namespace zorbi
