// One grading of a class: the engine behind `zorbi-class grade`, for one
// student or for all. The caller holds the class lock exclusive from before
// the grading is made to after it is committed or taken back.
//
// 1. Prepare: an earlier grading left unfinished is rolled forward or back,
//    sheets kept in the earlier layout are moved.
// 2. Begin: the grading's files are made beside their places.
// 3. AcceptReturnedFile for each sheet given: kept for the student it names.
// 4. GradeStudent for each student in the order of the record:
//    his protocol, his rows of the tables and his part of the report,
//    written beside their places. A sheet in his folder that is another
//    student's is kept for that one; where that one was graded already,
//    NeedsAnotherPass says so, and after BeginAnotherPass every student is
//    graded once more (each sheet is read once in the usual case).
// 5. Commit: every file of the grading takes its place as one change; or
//    TakeBack: none does.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "class/class_folder.h"
#include "class/class_lock.h"
#include "class/class_record.h"
#include "class/class_statistics.h"
#include "class/grade_report.h"
#include "class/given_values.h"
#include "class/grading_change.h"
#include "class/kept_sheets.h"
#include "class/mark_scale.h"
#include "class/own_files.h"
#include "class/page_words.h"
#include "class/sheet_matching.h"
#include "class/student_grading.h"
#include "class/table_format.h"
#include "common/platform.h"
#include "common/text_file.h"

namespace zorbi {

// What grading one student gave.
struct StudentOutcome {
  GradeRow row;
  bool judged = false;
  std::string left_out;  // what was left out and why, for the teacher; empty when nothing was
  std::string note;      // what the teacher is told beside it (which of his sheets was judged)
};

// What Prepare found.
struct Preparation {
  EarlierGrading earlier = EarlierGrading::kNone;
  int sheets_moved = 0;  // kept sheets moved from the earlier layout
};

class ClassGrading {
 public:
  // The class whose lock `lock` holds exclusive, and its record.
  ClassGrading(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record);

  ~ClassGrading();
  ClassGrading(const ClassGrading&) = delete;
  ClassGrading& operator=(const ClassGrading&) = delete;

  Preparation Prepare();

  // The language of the tables, the report and the feedback (English unless
  // set before Begin).
  void SetLanguage(PageLanguage language);
  // How the tables are written and the marks given (commas, no marks,
  // unless set before Begin).
  void SetTables(const TableFormat& format, const MarkScale& scale);
  void Begin();

  // The returned sheet at `path` (shown as `shown`) kept for the student it
  // names; what was left out and why, else empty (it is in the report).
  std::string AcceptReturnedFile(const std::string& path, const std::string& shown);
  // Something given that the report lists as left out.
  void LeaveOut(const std::string& text);

  // The student of the record's row `index`.
  StudentOutcome GradeStudent(std::size_t index);
  // True when a student's folder held the sheet of a student graded before
  // it: that one's grading did not see it.
  bool NeedsAnotherPass() const { return another_pass_; }
  // Takes back what the students' gradings wrote (the returned files stay
  // kept and listed), so that every student is graded once more.
  void BeginAnotherPass();
  void Commit();
  void TakeBack();

  const ClassFolder& folder() const { return folder_; }

 private:
  struct Choice;
  struct InPlace;
  std::string KeepReturnedFile(const std::string& path, const std::string& shown);
  InPlace InspectSheetInPlace(HostFolder student_folder, const Student& student, std::size_t index);
  bool KeepsSheetOfAnother(const Student& student, std::size_t index, std::string* named);
  void BeginStudentPart();
  bool HoldsOwnValues(std::string_view sheet, std::size_t row);
  std::size_t RowOf(std::string_view id) const;
  Choice ChooseSheet(const Student& student, HostFolder student_folder, const InPlace& in_place,
                     const KeptSheets& kept);
  // His row of the tables from the sheet chosen and its grade (the choice's
  // note joins the grade's notes).
  void FillRow(const Student& student, const Choice& choice, StudentGrade& grade, StudentOutcome& outcome);
  void WriteRows(std::size_t index, const StudentOutcome& outcome, const std::string& shown);
  // His feedback, the walk's notes as its status.
  void WriteFeedbackOf(const GradeRow& row, StudentGrade& grade, const Choice& choice);
  void WriteFeedback(const GradeRow& row, StudentGrade& grade, const std::string& status);

  const ClassFolder& folder_;
  HostFolder root_;
  const ClassRecord& record_;
  IdsOfClass ids_;
  GivenValuesIndex given_;
  // By row, for the few whose folder holds another's sheet: whose it is, kept for that one.
  std::map<std::size_t, std::string> sheet_of_other_;
  OwnFiles own_;
  GradingStamp stamp_;
  GradingChange change_;
  TextWriter grades_;
  TextWriter results_;
  TextWriter table_;
  TextWriter left_;           // what was left out of the files given
  TextWriter students_left_;  // and of the students' own, behind it
  TextWriter sections_;
  TextWriter statistics_table_;
  TableFormat format_;
  MarkScale scale_;
  std::optional<ClassStatistics> statistics_;  // from Begin, in the language of the grading
  const PageWords* words_ = &WordsFor(PageLanguage::kEnglish);
  HostFolder feedback_ = kNoFolder;  // CLASSDIR/feedback, held open from Begin
  HostFolder print_ = kNoFolder;     // CLASSDIR/print, held open from Begin where it opens
  HostFolder students_ = kNoFolder;  // CLASSDIR/students, likewise
  bool any_left_out_ = false;
  bool any_given_left_out_ = false;  // among the files given
  bool another_pass_ = false;
  bool any_kept_ = true;  // whether returned/ may hold a student's kept sheets
  StudentGrader grader_;
  std::vector<bool> staged_;  // by row: his protocol of this grading is made (a bit a student)
  // Those with two different sheets in this grading, whose sheets given now
  // are kept for no later grading: withdrawn at the commit.
  std::vector<std::string> withdrawn_;
  std::string line_;   // a row, room kept from row to row
  std::string bytes_;  // a sheet, room kept from sheet to sheet
};

}  // namespace zorbi
