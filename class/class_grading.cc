#include "class/class_grading.h"

#include <algorithm>

#include "checker/checker_files.h"
#include "class/class_stop.h"
#include "class/csv.h"
#include "class/file_bytes.h"
#include "class/sheet_hash.h"
#include "class/student_id.h"
#include "class/utf8_text.h"
#include "generator/variant_line_table.h"

namespace zorbi {
namespace {

constexpr std::string_view kUtf16 =
    "saved as UTF-16 text, which is read as bytes and cannot be judged; save it as UTF-8 (or plain text)";

// A student's folder held open while he is graded: by its name in the
// students' folder where that is held open, else by its path.
class StudentFolder {
 public:
  StudentFolder(const ClassFolder& folder, HostFolder students, const std::string& id) {
    error_ = students != kNoFolder ? OpenFolder(students, id, &folder_) : OpenFolder(folder.student(id), &folder_);
  }
  ~StudentFolder() {
    if (folder_ != kNoFolder) CloseFolder(folder_);
  }
  StudentFolder(const StudentFolder&) = delete;
  StudentFolder& operator=(const StudentFolder&) = delete;
  bool open() const { return error_ == 0; }
  HostFolder get() const { return error_ == 0 ? folder_ : kNoFolder; }

 private:
  HostFolder folder_ = kNoFolder;
  int error_ = 0;
};

// A sheet named as `named`'s that holds the given values of `owner`.
std::string CopyOf(std::string_view named, std::string_view owner) {
  const std::string whose(owner);
  return "named as " + std::string(named) + "'s, its given values are " + whose + "'s: a copy of " + whose +
         "'s sheet, judged for no one";
}

// `part` behind `text`, `separator` between them where `text` holds something.
void AppendJoined(std::string& text, std::string_view separator, std::string_view part) {
  if (!text.empty()) text.append(separator);
  text.append(part);
}

// The first bytes of a file, where its name line is.
constexpr std::size_t kNameLineBytes = 1024;

// The path of the file `name` of the class folder.
std::string InClass(const ClassFolder& folder, const std::string& name) { return folder.root() + "/" + name; }

// The name in the class folder of a file of the grading's own.
std::string StagedName(const TextWriter& writer) { return writer.path().substr(writer.path().rfind('/') + 1); }

// A file of the grading's own in the class folder, new.
void CreateStaged(TextWriter& writer, HostFolder root) {
  if (int error = writer.TryCreateNew(root, StagedName(writer)))
    StopOnHostError(error, writer.path(), {kReportPartFile, kOpCreate});
}

// The same, closed and removed again.
void RemoveStaged(TextWriter& writer, HostFolder root) {
  writer.Close();
  if (int error = RemoveFile(root, StagedName(writer))) StopOnHostError(error, writer.path(), {kReportPartFile, kOpClose});
}

}  // namespace

struct ClassGrading::InPlace {
  bool handed_in = false;  // a sheet other than the one handed out
  std::string unusable;    // why it cannot be judged; empty when it can
};

// Which sheet of a student's is judged, or why none is.
struct ClassGrading::Choice {
  SheetPlace sheet;    // empty name: none judged
  std::string shown;   // where the judged sheet came from, for grades.csv
  std::string status;  // without a sheet: a short word
  std::string detail;  // and why
  std::string left_out;
  std::string note;
  bool withdraw = false;  // the sheets given in this grading are kept for no later one
};

ClassGrading::ClassGrading(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record)
    : folder_(folder),
      root_(lock.folder()),
      record_(record),
      given_(record),
      own_(folder, lock),
      stamp_(StampOfThisGrading()),
      change_(folder, root_, stamp_.grading),
      grades_(InClass(folder, change_.Staged("grades.csv")), kGradesFile),
      results_(InClass(folder, change_.Staged("results.csv")), kResultsFile),
      table_(InClass(folder, change_.Staged("report.html.table")), kReportTablePartFile),
      left_(InClass(folder, change_.Staged("report.html.left")), kLeftOutPartFile),
      students_left_(InClass(folder, change_.Staged("report.html.left-students")), kLeftOutPartFile),
      sections_(InClass(folder, change_.Staged("report.html.sections")), kReportPartFile),
      statistics_table_(InClass(folder, change_.Staged("statistics.csv")), kStatisticsFile),
      grader_(results_, sections_),
      staged_(record.size(), false) {
  std::vector<std::string_view> ids(record.size());
  for (std::size_t i = 0; i < record.size(); ++i) ids[i] = record.row(i).id;
  ids_ = IdsOfClass(std::move(ids));
}

ClassGrading::~ClassGrading() {
  if (feedback_ != kNoFolder) CloseFolder(feedback_);
  if (print_ != kNoFolder) CloseFolder(print_);
  if (students_ != kNoFolder) CloseFolder(students_);
}

void ClassGrading::SetLanguage(PageLanguage language) {
  words_ = &WordsFor(language);
  grader_.SetWords(*words_);
}

void ClassGrading::SetTables(const TableFormat& format, const MarkScale& scale) {
  format_ = format;
  scale_ = scale;
  grader_.SetFormat(format);
}

Preparation ClassGrading::Prepare() {
  Preparation preparation;
  preparation.earlier = FinishEarlierGrading(folder_, root_, record_);
  preparation.sheets_moved = MoveSheetsOfTheEarlierLayout(folder_, ids_);
  // Without returned/ no student has a sheet kept: nobody's is looked for.
  any_kept_ = IsDirectory(folder_.returned());
  return preparation;
}

std::string ClassGrading::AcceptReturnedFile(const std::string& path, const std::string& shown) {
  std::string why = KeepReturnedFile(path, shown);
  if (!why.empty()) LeaveOut(why);
  return why;
}

std::string ClassGrading::KeepReturnedFile(const std::string& path, const std::string& shown) {
  FileIdentity identity;
  if (int error = ReadRegularFile(kNoFolder, path, kLargestSheet, bytes_, &identity))
    return shown + ": " + UnusableFileText(error);
  if (!own_.Which(identity).empty()) return shown + ": " + own_.Refusal(identity);
  const std::string_view first_line = FirstLineOf(bytes_);
  if (StartsAsUtf16(first_line)) return shown + ": " + std::string(kUtf16);
  const std::size_t slash = shown.find_last_of("/\\");
  std::string id = MatchReturnedSheet(first_line, slash == std::string::npos ? shown : shown.substr(slash + 1), ids_);
  if (id.empty()) {
    // No name: the one student whose given values it holds.
    id = given_.OwnerOf(bytes_);
    if (id.empty()) return shown + ": matches no student (neither its first line nor its file name names an id)";
  } else if (!HoldsOwnValues(bytes_, RowOf(id))) {
    if (const std::string_view owner = given_.OwnerOf(bytes_); !owner.empty()) return shown + ": " + CopyOf(id, owner);
  }
  KeepReturnedSheet(folder_, id, bytes_, shown, stamp_);
  any_kept_ = true;
  return {};
}

void ClassGrading::LeaveOut(const std::string& text) {
  WriteLeftOutItem(left_, text);
  any_left_out_ = any_given_left_out_ = true;
}

void ClassGrading::Begin() {
  change_.Begin();
  CreateStaged(left_, root_);
  const std::string feedback = folder_.feedback();
  if (int error = MakeFolder(root_, "feedback")) StopOnHostError(error, feedback, {kFeedbackFile, kOpCreate});
  if (int error = OpenFolder(feedback, &feedback_)) StopOnHostError(error, feedback, {kFeedbackFile, kOpOpen});
  // The print copies are asked of by their names in it; without it, by their paths.
  if (OpenFolder(folder_.print(), &print_) != 0) print_ = kNoFolder;
  // The students' folders likewise, by their names in students/.
  if (OpenFolder(root_, "students", &students_) != 0) students_ = kNoFolder;
  BeginStudentPart();
}

// The files that the students' gradings write into, begun.
void ClassGrading::BeginStudentPart() {
  for (TextWriter* writer : {&grades_, &results_, &table_, &students_left_, &sections_}) CreateStaged(*writer, root_);
  statistics_.emplace(*words_);
  // The byte-order mark in front of the header: a spreadsheet opened by a
  // double-click then reads UTF-8.
  const auto& g = words_->grades_columns;
  TableLine({g[0], g[1], g[2], g[3], g[4], g[5], g[6], g[7], g[8], g[9], g[10]}, format_, line_);
  // The record's kept columns (email, the school's student number) behind
  // the grading's own.
  // (The web pages' access codes stay in the record: they are secrets.)
  for (const std::string& heading : record_.kept_headings())
    if (!IsAccessCodeHeading(heading)) AppendTableCell(line_.append(1, format_.separator), heading, format_);
  grades_.WriteLine(std::string(kByteOrderMark) + line_);
  const auto& r = words_->results_columns;
  TableLine({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]}, format_, line_);
  results_.WriteLine(std::string(kByteOrderMark) + line_);
}

std::size_t ClassGrading::RowOf(std::string_view id) const {
  for (std::size_t i = 0; i < record_.size(); ++i)
    if (record_.row(i).id == id) return i;
  return record_.size();
}

// True when `sheet` holds the given values of the assignment of the record's
// row `row`, or holds no set of given values at all (no result section):
// nothing to tell then.
bool ClassGrading::HoldsOwnValues(std::string_view sheet, std::size_t row) {
  if (row == record_.size()) return true;
  return HoldsGivenValuesOfKey(sheet, record_.row(row).key);
}

void ClassGrading::BeginAnotherPass() {
  for (TextWriter* writer : {&grades_, &results_, &table_, &students_left_, &sections_}) RemoveStaged(*writer, root_);
  change_.TakeBackStudentFiles(record_, staged_);
  std::fill(staged_.begin(), staged_.end(), false);
  withdrawn_.clear();
  any_left_out_ = any_given_left_out_;
  another_pass_ = false;
  BeginStudentPart();
}

// True when the sheet in his folder (its bytes at hand) names and holds the
// assignment of another student, or holds it without a name line: it is
// kept for that one. `named` receives whom its name line names.
bool ClassGrading::KeepsSheetOfAnother(const Student& student, std::size_t index, std::string* named) {
  const std::string_view first_line = FirstLineOf(std::string_view(bytes_).substr(0, kNameLineBytes));
  if (StartsAsUtf16(first_line)) return false;
  *named = MatchReturnedSheet(first_line, "", ids_);
  if (*named == student.id) return false;
  const std::string_view owner = given_.OwnerOf(bytes_);
  if (owner.empty() || owner == student.id || (!named->empty() && owner != *named)) return false;
  KeepReturnedSheet(folder_, std::string(owner), bytes_, folder_.sheet(student.id), stamp_);
  any_kept_ = true;
  sheet_of_other_[index] = std::string(owner);
  // That one is graded already, without it: the students go once more.
  if (RowOf(owner) < index) another_pass_ = true;
  return true;
}

ClassGrading::InPlace ClassGrading::InspectSheetInPlace(HostFolder student_folder, const Student& student,
                                                        std::size_t index) {
  InPlace in_place;
  // Another's sheet, kept for him: this student's state is his own.
  if (sheet_of_other_.contains(index)) return in_place;
  const std::string path = folder_.sheet(student.id);
  FileIdentity identity;
  if (int error = ReadRegularFile(student_folder, kSheetFileName, kLargestSheet, bytes_, &identity)) {
    if (IsMissingFileError(error, path)) return in_place;
    in_place.unusable = path + ": " + UnusableFileText(error);
    return in_place;
  }
  if (!own_.Which(identity).empty()) {
    in_place.unusable = path + ": " + own_.Refusal(identity);
    return in_place;
  }
  std::string named_in_head;
  if (KeepsSheetOfAnother(student, index, &named_in_head)) return in_place;
  // Not handed in here while it holds the print copy's bytes.
  const PathStatus print_copy = print_ != kNoFolder ? StatusInFolder(print_, std::string(student.id) + ".txt")
                                                    : StatusOfPath(folder_.print_copy(student.id));
  if (print_copy.kind == PathKind::kRegular && print_copy.length == static_cast<std::int64_t>(bytes_.size())) {
    std::string handed_out;
    if (ReadRegularFile(kNoFolder, folder_.print_copy(student.id), kLargestSheet, handed_out) == 0 &&
        handed_out == bytes_)
      return in_place;
  }
  const std::string_view first_line = FirstLineOf(bytes_);
  if (StartsAsUtf16(first_line)) {
    in_place.unusable = path + ": " + std::string(kUtf16);
  } else if (std::string named = first_line.size() < kNameLineBytes - 1 ? named_in_head
                                                                         : MatchReturnedSheet(first_line, "", ids_);
             !named.empty() && named != student.id) {
    if (given_.OwnerOf(bytes_) == student.id)
      in_place.unusable = path + ": " + CopyOf(named, student.id);
    else
      in_place.unusable = path + ": its first line names " + named + ": a sheet in the wrong folder?";
  } else if (!named.empty() && !HoldsOwnValues(bytes_, index)) {
    if (const std::string_view owner = given_.OwnerOf(bytes_); !owner.empty())
      in_place.unusable = path + ": " + CopyOf(student.id, owner);
  }
  in_place.handed_in = in_place.unusable.empty();
  return in_place;
}

ClassGrading::Choice ClassGrading::ChooseSheet(const Student& student, HostFolder student_folder,
                                               const InPlace& in_place, const KeptSheets& kept) {
  Choice choice;
  auto leave_out = [&](const std::string& where, const std::string& why) {
    choice.status = words_->left_out;
    choice.detail = why;
    choice.left_out = where + ": " + why;
  };
  if (!in_place.unusable.empty()) {
    choice.status = words_->left_out;
    choice.detail = in_place.unusable;
    choice.left_out = in_place.unusable;
    return choice;
  }
  // The sheets of this grading: those given, and the one in place where it
  // is none of them.
  // The sheet in place (its bytes at hand) is hashed only where a kept one is there to compare.
  const std::string hash =
      in_place.handed_in && (kept.highest != 0 || !kept.hashes_now.empty()) ? SheetHash(bytes_) : std::string();
  bool in_place_also = in_place.handed_in;
  for (std::size_t i = 0; i < kept.hashes_now.size() && in_place_also; ++i)
    if (kept.hashes_now[i] == hash && KeptSheetHolds(folder_, student.id, kept.numbers_now[i], bytes_))
      in_place_also = false;
  const int sheets = kept.different_now + (in_place_also ? 1 : 0);
  if (sheets > 1) {
    std::string list = in_place_also ? folder_.sheet(student.id) : std::string();
    if (!list.empty() && !kept.sources_now.empty()) list += ", ";
    leave_out(student.id, std::to_string(sheets) + " sheets returned, none judged (" + list + kept.sources_now + ")");
    choice.withdraw = kept.different_now != 0;
    return choice;
  }
  if (student_folder == kNoFolder) {
    leave_out(folder_.student(student.id), "a symbolic link or no folder in place of the student's folder");
    return choice;
  }
  const std::string newest = kept.highest == 0 ? std::string() : folder_.kept_sheet(student.id, kept.highest);
  if (in_place.handed_in) {
    // A sheet in place beside one kept from an earlier grading: the two
    // must be the same, else it is not told which one counts.
    if (kept.highest == 0 ||
        (hash == kept.highest_hash && KeptSheetHolds(folder_, student.id, kept.highest, bytes_))) {
      // Its bytes are at hand from its inspection.
      choice.sheet = {student_folder, kSheetFileName, folder_.sheet(student.id), &bytes_};
      choice.shown = choice.sheet.path;
    } else {
      leave_out(student.id, "2 sheets returned, none judged (" + folder_.sheet(student.id) + ", " + newest +
                                " kept from an earlier grading); remove the one that does not count");
    }
    return choice;
  }
  if (kept.highest == 0) {
    choice.status = words_->no_sheet_returned;
    return choice;
  }
  choice.sheet = {kNoFolder, newest, newest};
  choice.shown = newest;
  if (kept.different_now == 0) return choice;
  if (kept.number_now == kept.highest) {
    choice.shown = kept.source_now;
    if (kept.new_now && kept.highest > 1)
      choice.note = "a newer sheet than " + folder_.kept_sheet(student.id, kept.highest - 1) +
                    " (kept): " + kept.source_now + " is judged";
  } else {
    choice.note = kept.source_now + " is the earlier sheet " + folder_.kept_sheet(student.id, kept.number_now) +
                  "; the newer " + newest + " is judged";
  }
  return choice;
}

StudentOutcome ClassGrading::GradeStudent(std::size_t index) {
  const Student student = record_.student(index);
  StudentOutcome outcome;
  outcome.row.student = student;
  StudentFolder student_folder(folder_, students_, student.id);
  const InPlace in_place =
      student_folder.open() ? InspectSheetInPlace(student_folder.get(), student, index) : InPlace{};
  const KeptSheets kept = any_kept_ ? KeptSheetsOf(folder_, student.id, stamp_) : KeptSheets{};
  Choice choice = ChooseSheet(student, student_folder.get(), in_place, kept);
  // Two different sheets in one grading: which counts is not told, so none
  // of them is kept for a later grading either.
  if (choice.withdraw) withdrawn_.push_back(student.id);

  StudentGrade grade;
  if (!choice.sheet.name.empty()) {
    // The protocol in place is replaced by a rename, never written through;
    // one that is a link or no file at all is left as it is, and so is the student.
    const PathStatus protocol = student_folder.open() ? StatusInFolder(student_folder.get(), kProtocolFileName)
                                                      : StatusOfPath(folder_.protocol(student.id));
    if (protocol.kind == PathKind::kSymbolicLink || protocol.kind == PathKind::kFolder ||
        protocol.kind == PathKind::kOther) {
      grade.left_out = folder_.protocol(student.id) + ": " +
                       UnusableFileText(protocol.kind == PathKind::kSymbolicLink ? kErrorSymbolicLink
                                                                                 : kErrorNotRegularFile);
    } else {
      grade = grader_.Grade(folder_, student_folder.get(), student, choice.sheet,
                            change_.Staged(kProtocolFileName), own_);
      staged_[index] = grade.left_out.empty();
    }
    if (!grade.left_out.empty()) {
      choice.status = words_->left_out;
      choice.detail = grade.left_out;
      choice.left_out = grade.left_out;
      choice.sheet.name.clear();
      choice.note.clear();
    }
  }

  FillRow(student, choice, grade, outcome);
  WriteRows(index, outcome, choice.shown);
  if (outcome.row.graded) WriteFeedbackOf(outcome.row, grade, choice);
  if (const auto other = sheet_of_other_.find(index); other != sheet_of_other_.end() && outcome.note.empty())
    outcome.note =
        folder_.sheet(student.id) + " holds " + other->second + "'s assignment, judged for " + other->second;
  return outcome;
}

void ClassGrading::FillRow(const Student& student, const Choice& choice, StudentGrade& grade,
                           StudentOutcome& outcome) {
  GradeRow& row = outcome.row;
  outcome.left_out = choice.left_out;
  statistics_->AddStudent();
  if (choice.sheet.name.empty()) {
    row.status = choice.status;
    row.detail = choice.detail;
    row.total = static_cast<int>(LineTableFor(student.variant).output_rows.size());
    if (!choice.left_out.empty()) statistics_->AddLeftOut();
    return;
  }
  if (!choice.note.empty()) grade.notes.push_back(choice.note);
  outcome.judged = row.graded = true;
  outcome.note = choice.note;
  row.accepted = grade.accepted;
  row.total = grade.total;
  for (const std::string& note : grade.notes) AppendJoined(row.detail, "; ", note);
  row.status = words_->judged;
  row.percent = PercentText(row.accepted, row.total);
  row.mark = scale_.MarkOf(row.accepted, row.total);
  statistics_->AddJudged(grade.accepted, grade.total, grade.results);
  for (const std::string& label : grade.wrong_labels) AppendJoined(row.wrong, " ", label);
}

void ClassGrading::WriteFeedbackOf(const GradeRow& row, StudentGrade& grade, const Choice& choice) {
  // The walk's notes: where the teacher's copy of the sheet came from
  // (his paths) is not for the student.
  std::string status;
  const std::size_t walk_notes = grade.notes.size() - (choice.note.empty() ? 0 : 1);
  for (std::size_t i = 0; i < walk_notes; ++i) AppendJoined(status, "; ", grade.notes[i]);
  WriteFeedback(row, grade, status.empty() ? std::string(words_->judged) : status);
}

// His feedback beside its places in feedback/, put in place with his
// protocol; the grade's results are taken over, as nothing needs them after.
void ClassGrading::WriteFeedback(const GradeRow& row, StudentGrade& grade, const std::string& status) {
  StudentFeedback feedback{row.student.id, row.student.name, row.accepted, row.total, status,
                           std::move(grade.results)};
  const std::pair<std::string, std::string> files[] = {
      {row.student.id + ".html", FeedbackPage(feedback, *words_)},
      {row.student.id + ".txt", FeedbackText(feedback, *words_)},
  };
  for (const auto& [name, bytes] : files) {
    const std::string path = folder_.feedback() + "/" + name;
    HostFile file = kNoFile;
    if (int error = CreateNewFile(feedback_, change_.Staged(name), &file))
      StopOnHostError(error, path, {kFeedbackFile, kOpCreate});
    int error = WriteToFile(file, bytes.data(), bytes.size());
    if (int close_error = CloseFile(file); error == 0) error = close_error;
    if (error != 0) StopOnHostError(error, path, {kFeedbackFile, kOpWriteLine});
  }
}

void ClassGrading::WriteRows(std::size_t index, const StudentOutcome& outcome, const std::string& shown) {
  const GradeRow& row = outcome.row;
  const Student& student = row.student;
  TableLine({student.id, student.name, std::to_string(static_cast<int>(student.variant)), std::to_string(row.accepted),
             std::to_string(row.total), NumberCell(row.percent, format_), row.mark, row.status, row.detail, row.wrong,
             row.graded ? std::string_view(shown) : std::string_view()},
            format_, line_);
  for (std::size_t column = 0; column < record_.kept_headings().size(); ++column)
    if (!IsAccessCodeHeading(record_.kept_headings()[column]))
      AppendTableCell(line_.append(1, format_.separator), record_.kept(index, column), format_);
  grades_.WriteLine(line_);
  WriteReportTableRow(table_, row, line_, *words_);
  if (row.graded) EndReportSection(sections_, row, *words_);
  if (!outcome.left_out.empty()) {
    WriteLeftOutItem(students_left_, outcome.left_out);
    any_left_out_ = true;
  }
}

void ClassGrading::Commit() {
  // Withdrawn only now: a second pass over the students finds their sheets
  // as the first did.
  for (const std::string& id : withdrawn_) WithdrawArrivals(folder_, id, stamp_);
  grades_.Close();
  results_.Close();
  table_.Close();
  students_left_.Close();
  CopyLinesInto(students_left_.path(), left_, kLeftOutPartFile);
  left_.Close();
  sections_.Close();
  CreateStaged(statistics_table_, root_);
  WriteStatisticsTable(statistics_table_, *statistics_, *words_, format_);
  statistics_table_.Close();
  TextWriter page(InClass(folder_, change_.Staged("report.html")), kReportFile);
  CreateStaged(page, root_);
  WriteReport(folder_, page, {table_.path(), left_.path(), any_left_out_, sections_.path()}, *statistics_, *words_);
  page.Close();
  change_.Commit(record_, staged_);
}

void ClassGrading::TakeBack() { change_.TakeBack(record_, staged_); }

}  // namespace zorbi
