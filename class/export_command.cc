/*
 * Joins the class record with grades.csv, by student id, into one CSV file for a learning platform
 * or a spreadsheet. RunExportCommand checks the options, takes a shared lock on the class and
 * keeps it to the end. KeptColumnsOf picks the roster columns that may leave the class, ReadGrades
 * indexes the grades by id, and StudentsOf brings both together in the order of the record.
 * MakeExport then forms the bytes, which WriteExportFile puts in place, so a table that cannot be
 * read stops the run before the output is touched.
 */
#include "class/export_command.h"

#include <map>
#include <string_view>
#include <utility>

#include "class/class_folder.h"
#include "class/class_lock.h"
#include "class/class_record.h"
#include "class/option_value.h"
#include "class/class_settings.h"
#include "class/class_stop.h"
#include "class/csv.h"
#include "class/file_bytes.h"
#include "class/grade_export.h"
#include "class/mark_scale.h"
#include "class/replaced_file.h"
#include "class/utf8_text.h"
#include "common/failure_stop.h"
#include "common/platform.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class export CLASSDIR --format moodle|canvas|csv [--out FILE]\n"
    "Writes the grades of the last grading of CLASSDIR as a learning platform\n"
    "imports them; the grade is the percentage of results accepted, and the mark\n"
    "where the class has a scale (grade --scale).\n"
    "  moodle  an identifier column the grade import maps (Email address, from the\n"
    "          roster's kept email column, else ID number) and Grade\n"
    "  canvas  Student, ID, SIS User ID, SIS Login ID, Section and the assignment\n"
    "          (named after the class folder), from the roster's kept columns\n"
    "  csv     id, name, every kept column of the roster, percent and mark, for a\n"
    "          spreadsheet (UTF-8 with a byte-order mark, cells as grade --csv)\n"
    "A student without the identifier the platform needs is named and left out;\n"
    "the exit code is 1 then. A student whose sheet was not judged has no grade.\n"
    "The file is written beside FILE and renamed in once whole (FILE is\n"
    "CLASSDIR/export-FORMAT.csv unless given). Runs beside other readers of the\n"
    "class; a grading waits for it.\n"
    "  --help  show this text\n";

// Far more than any class's tables; a larger file is not ours.
constexpr std::size_t kLargestTable = std::size_t{1} << 30;

// Unless help is set, ParseExportOptions returns this with class_folder and format filled in. An
// empty out means that RunExportCommand chooses the path itself.
struct ExportOptions {
  bool help = false;
  std::string class_folder;
  std::string format;
  std::string out;
};

// Goes from left to right: --help returns at once and leaves what follows it unread, while a
// mistake in front of it still stops the run, so "--bad --help" reports --bad.
ExportOptions ParseExportOptions(const std::vector<std::string>& arguments) {
  ExportOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      options.help = true;
      return options;
    }
    if (auto format = OptionValue(arguments, i, "--format", "export", "--format needs a value")) {
      options.format = std::move(*format);
      continue;
    }
    if (auto out = OptionValue(arguments, i, "--out", "export", "--out needs a value")) {
      options.out = std::move(*out);
      continue;
    }
    // A lone "-" is one character long and passes as a CLASSDIR. A folder whose name begins with a
    // dash has to be given as ./-name.
    if (argument.size() > 1 && argument[0] == '-') StopUsage("export", "unknown option " + argument);
    if (!options.class_folder.empty()) StopUsage("export", "one CLASSDIR only");
    options.class_folder = argument;
  }
  if (options.class_folder.empty()) StopUsage("export", "needs a CLASSDIR");
  if (options.format.empty()) StopUsage("export", "needs --format moodle, canvas or csv");
  return options;
}

// A table of the class's own, read whole; its header is the first record.
std::vector<CsvRecord> ReadTable(const ClassLock& lock, const std::string& root, const std::string& name,
                                 std::uint16_t file) {
  std::string bytes;
  // The file is opened by its name inside the folder that the lock holds; the joined path serves
  // only the messages and the test for a missing file.
  if (int error = ReadRegularFile(lock.folder(), name, kLargestTable, bytes)) {
    const std::string path = root + "/" + name;
    if (IsMissingFileError(error, path))
      StopRefused(path + " is not there; grade the class first");
    StopWithClassFileError({error, path, {file, kOpOpen}});
  }
  // The byte-order mark goes first, or it would stick to the first heading. The separator is
  // guessed from the text and not taken from the settings, which may have changed since the table
  // was written.
  const std::string_view text = WithoutByteOrderMark(bytes);
  return ParseCsv(text, GuessCsvSeparator(text)).records;
}

// The record's columns behind its own five are those kept from the roster;
// the web pages' access codes among them are secrets of the class, which no
// export holds.
constexpr std::size_t kOwnColumns = 5;

// The lists run in parallel: headings[k] names the column at places[k]. StudentsOf fills a
// student's kept cells in the same order, so they line up with the headings given to MakeExport.
struct KeptColumns {
  std::vector<std::string> headings;
  std::vector<std::size_t> places;  // in the record's rows
};

// The record must hold its header, as front() is read unchecked; RunExportCommand refuses an empty
// one first. With eight headings of which the sixth is an access code, i runs from 5 to 7, 5 is
// passed over and places becomes {6, 7}.
KeptColumns KeptColumnsOf(const std::vector<CsvRecord>& record) {
  KeptColumns kept;
  for (std::size_t i = kOwnColumns; i < record.front().fields.size(); ++i) {
    if (IsAccessCodeHeading(record.front().fields[i])) continue;
    kept.headings.push_back(record.front().fields[i]);
    kept.places.push_back(i);
  }
  return kept;
}

using GradesById = std::map<std::string, std::vector<std::string>, std::less<>>;

// grades.csv by place: id, name, variant, accepted, total, percent, mark.
GradesById ReadGrades(const ClassLock& lock, const ClassFolder& folder) {
  const std::vector<CsvRecord> table = ReadTable(lock, folder.root(), "grades.csv", kGradesFile);
  // An earlier version's table has no percent and no mark.
  constexpr std::size_t kGradesColumns = 11;
  if (table.empty() || table.front().fields.size() < kGradesColumns)
    StopRefused(folder.grades() + " was written by an earlier version; grade the class again first");
  GradesById grades;
  // Starts behind the header. StudentsOf reads places 5 and 6 unchecked, hence the seven fields; a
  // shorter row is dropped and its student has no grade. Of two rows with one id the later stays.
  for (std::size_t i = 1; i < table.size(); ++i)
    if (table[i].fields.size() >= 7) grades[table[i].fields[0]] = table[i].fields;
  return grades;
}

std::vector<ExportStudent> StudentsOf(const std::vector<CsvRecord>& record, const KeptColumns& kept,
                                      const GradesById& grades) {
  std::vector<ExportStudent> students;
  for (std::size_t i = 1; i < record.size(); ++i) {
    const std::vector<std::string>& row = record[i].fields;
    if (row.size() < kOwnColumns) continue;
    ExportStudent student{row[0], row[1], {}, {}, {}};
    // A row may be shorter than the header. An empty cell takes the missing place, or the cells
    // behind it would slip under the wrong headings.
    for (std::size_t place : kept.places) student.kept.push_back(place < row.size() ? row[place] : std::string());
    // A student without a row in the grades, or with an empty percentage, keeps both percent and
    // mark empty but stays in the list.
    if (const auto found = grades.find(student.id); found != grades.end() && !found->second[5].empty()) {
      // The grading wrote the percentage in its own format; ours has a point.
      student.percent = found->second[5];
      for (char& c : student.percent)
        if (c == ',') c = '.';
      student.mark = found->second[6];
    }
    students.push_back(std::move(student));
  }
  return students;
}

// The export file, written beside its place and renamed in.
void WriteExportFile(const std::string& out, const std::string& bytes) {
  const std::size_t slash = out.find_last_of("/\\");
  // The slash stays with the folder, so /a.csv gives the folder "/" and not an empty name;
  // out/a.csv gives "out/" and "a.csv", and a bare a.csv goes to the current folder.
  const std::string out_folder = slash == std::string::npos ? "." : out.substr(0, slash + 1);
  const std::string out_name = slash == std::string::npos ? out : out.substr(slash + 1);
  HostFolder target = kNoFolder;
  if (int error = OpenFolder(out_folder, &target)) StopOnHostError(error, out, {kExportFile, kOpOpen});
  const ReplaceOutcome outcome = ReplaceFileIn(target, out_name, bytes, /*store_on_disk=*/true);
  // Closed before the outcome is looked at, because StopOnHostError does not return.
  CloseFolder(target);
  if (outcome.error != 0) StopOnHostError(outcome.error, out, {kExportFile, outcome.operation});
}

}  // namespace

int RunExportCommand(const std::vector<std::string>& arguments) {
  const ExportOptions options = ParseExportOptions(arguments);
  if (options.help) {
    WriteOutput(kUsage);
    FinishOutput();
    return 0;
  }
  ExportFormat format;
  if (!ExportFormatFromName(options.format, &format))
    StopUsage("export", "--format " + options.format + ": not moodle, canvas or csv");
  const ClassFolder folder(options.class_folder);
  if (StatusOfPath(folder.root()).kind == PathKind::kSymbolicLink)
    StopRefused(folder.root() + " is a symbolic link; the files of a class stay inside its folder");
  // Held until the function returns, so the settings and both tables come from one state of the
  // class: a grading takes the lock exclusively and cannot replace one table between the two
  // reads.
  ClassLock lock(folder, LockMode::kShared);
  if (!lock.held() || StatusOfPath(folder.record()).kind == PathKind::kMissing)
    StopRefused(folder.root() + " holds no class record roster.csv; make the class with zorbi-class new first");
  const ClassSettings settings = ReadClassSettings(folder, lock);
  TableFormat csv;
  TableFormatFromText(settings.Get("csv", ","), &csv);
  MarkScale scale;
  std::string why;
  if (!MarkScale::FromText(settings.Get("scale"), &scale, &why))
    StopRefused(folder.root() + "/" + kClassSettingsName + ": scale: " + why);

  const std::vector<CsvRecord> record = ReadTable(lock, folder.root(), kClassRecordName, kClassRecordFile);
  if (record.empty()) StopRefused(folder.record() + " lists no student");
  const KeptColumns kept = KeptColumnsOf(record);
  const std::vector<ExportStudent> students = StudentsOf(record, kept, ReadGrades(lock, folder));

  const std::string out = options.out.empty() ? folder.root() + "/export-" + options.format + ".csv" : options.out;
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, which takes the whole root.
  // A root that ends in a slash leaves the title empty, and "zorbi" is used below.
  const std::string title = folder.root().substr(folder.root().find_last_of("/\\") + 1);
  const ExportTable table =
      MakeExport(format, kept.headings, students, !scale.empty(), title.empty() ? "zorbi" : title, csv);
  WriteExportFile(out, table.bytes);
  for (const std::string& missing : table.missing) Tell("left out: " + missing);
  // The subtraction needs table.missing to name a student at most once. The file is already in
  // place here, also when the exit code tells that someone was left out.
  WriteOutput("zorbi-class: " + std::to_string(students.size() - table.missing.size()) + " of " +
              std::to_string(students.size()) + " students exported; " + out + "\n");
  FinishOutput();
  return table.missing.empty() ? 0 : kExitRefused;
}

}  // namespace zorbi
