#include "class/new_command.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "class/class_folder.h"
#include "class/class_stop.h"
#include "class/file_bytes.h"
#include "class/password_maker.h"
#include "class/line_fan_out.h"
#include "class/print_page.h"
#include "class/template_text.h"
#include "class/roster.h"
#include "class/roster_file.h"
#include "class/student_id.h"
#include "common/command_line.h"
#include "common/program_location.h"
#include "common/platform.h"
#include "generator/assignment.h"
#include "generator/assignment_sheet.h"
#include "generator/solution_key.h"
#include "generator/assignment_key.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class new ROSTER CLASSDIR [--templates DIR] [--encoding NAME]\n"
    "                       [--allow-same-assignment]\n"
    "Makes every student's assignment from ROSTER in CLASSDIR.\n"
    "\n"
    "ROSTER is a CSV with a header naming the columns name (or first and last\n"
    "name; in English, Czech, Slovak or German), id, password and email (optional,\n"
    "any order; other columns are kept), a plain list of names, one a line, or an\n"
    ".xlsx or .ods workbook, whose first sheet is read. A CSV is read as UTF-8, or\n"
    "in the Windows code page its bytes suggest (said in a note).\n"
    "A student without an id gets one made from his name; a student without a\n"
    "password gets a new one, so that no two students share an assignment.\n"
    "\n"
    "Writes, for each student not yet in the class:\n"
    "  CLASSDIR/students/ID/zorbi_s.txt   the sheet to hand out\n"
    "  CLASSDIR/students/ID/zorbi_u.dat   its solution key\n"
    "  CLASSDIR/print/ID.txt              the print copy\n"
    "  CLASSDIR/archive/zorbi_z.txt, zorbi_v.dat   every sheet and key, appended\n"
    "  CLASSDIR/roster.csv                id, name, password, key, variant\n"
    "and then CLASSDIR/print.html, every sheet on its own printed page.\n"
    "Running it again makes only the students added to ROSTER; the others stay as\n"
    "they are.\n"
    "\n"
    "  --templates DIR           read zorbi_z1.txt..zorbi_z3.txt from DIR (default:\n"
    "                            CLASSDIR/templates/ when it exists, else the\n"
    "                            installed samples)\n"
    "  --encoding NAME           read a CSV roster as utf-8, windows-1250 or\n"
    "                            windows-1252 instead of telling it from its bytes\n"
    "  --allow-same-assignment   let a given password through whose assignment\n"
    "                            another student has, with a warning\n"
    "  --help                    show this text\n"
    "  --version                 show the version\n";

struct NewOptions {
  std::string roster;
  std::string class_dir;
  std::string templates;
  std::optional<TextEncoding> encoding;  // told from the roster's bytes when not given
  bool allow_same_assignment = false;
};

NewOptions ParseNewOptions(const std::vector<std::string>& arguments) {
  NewOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      WriteOutput(kUsage);
      FinishOutput();
      std::exit(0);
    } else if (argument == "--allow-same-assignment") {
      options.allow_same_assignment = true;
    } else if (argument == "--templates") {
      if (i + 1 == arguments.size()) StopUsage("new", "--templates needs a folder");
      options.templates = arguments[++i];
    } else if (argument.rfind("--templates=", 0) == 0) {
      options.templates = argument.substr(12);
    } else if (argument == "--encoding" || argument.starts_with("--encoding=")) {
      if (argument == "--encoding" && i + 1 == arguments.size()) StopUsage("new", "--encoding needs a name");
      std::string name = argument == "--encoding" ? arguments[++i] : argument.substr(11);
      options.encoding = TextEncodingNamed(name);
      if (!options.encoding) StopUsage("new", "--encoding takes utf-8, windows-1250 or windows-1252, not " + name);
    } else if (argument.size() > 1 && argument[0] == '-') {
      StopUsage("new", "unknown option " + argument);
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() > 2) StopUsage("new", "takes one ROSTER and one CLASSDIR; what is \"" + positional[2] + "\"?");
  if (positional.size() != 2) StopUsage("new", "needs a ROSTER and a CLASSDIR");
  options.roster = positional[0];
  options.class_dir = positional[1];
  return options;
}

// Why a password cannot be given on zorbi-gen's command line, if it cannot.
std::optional<std::string> NotForCommandLine(const std::string& password) {
  if (IdFolding(password) == "xxx") return std::string("is XXX, which asks for the password at the prompt");
  if (password == "--help" || password == "--version") return "is the option " + password;
  if (password.find_first_of(" \t") != std::string::npos) return std::string("holds a blank");
  return std::nullopt;
}

// A student of the roster as this run sees him: already in the class, or new.
struct PlannedStudent {
  const RosterEntry* entry;
  Student student;
  bool exists;
};

class Plan {
 public:
  Plan(const NewOptions& options, const Roster& roster, const std::vector<Student>& record)
      : options_(options), roster_(roster), record_(record), key_owner_(kLargestKey + 1) {}

  std::vector<PlannedStudent> Make() {
    MatchRecord();
    GiveIds();
    GivePasswords();
    if (!problems_.empty()) {
      std::sort(problems_.begin(), problems_.end(), [](auto& a, auto& b) { return a.first < b.first; });
      for (auto& [line, message] : problems_) Tell(options_.roster + ":" + std::to_string(line) + ": " + message);
      StopRefused("nothing was written; correct the roster and run again");
    }
    for (const std::string& note : notes_) Tell(note);
    return std::move(planned_);
  }

 private:
  void Problem(int line, std::string message) { problems_.emplace_back(line, std::move(message)); }

  static std::string Who(const Student& student) { return student.name + " (" + student.id + ")"; }

  // Each roster entry that the class record already holds: by id when the
  // roster gives one, else by name, the n-th of a name to the n-th of it.
  void MatchRecord() {
    std::map<std::string, std::size_t> by_id;
    std::map<std::string, std::vector<std::size_t>> by_name;
    for (std::size_t i = 0; i < record_.size(); ++i) {
      by_id[IdFolding(record_[i].id)] = i;
      by_name[record_[i].name].push_back(i);
    }
    std::vector<bool>& claimed = claimed_;
    claimed.assign(record_.size(), false);
    for (const RosterEntry& entry : roster_.entries) {
      std::optional<std::size_t> match;
      if (!entry.id.empty()) {
        auto found = by_id.find(IdFolding(entry.id));
        if (found != by_id.end() && !claimed[found->second]) match = found->second;
      } else {
        std::vector<std::size_t>& same_name = by_name[entry.name];
        while (!same_name.empty() && claimed[same_name.front()]) same_name.erase(same_name.begin());
        if (!same_name.empty()) match = same_name.front();
      }
      if (match) {
        claimed[*match] = true;
        planned_.push_back({&entry, record_[*match], true});
        if (!entry.password.empty() && entry.password != record_[*match].password)
          Problem(entry.line, "the password of " + Who(record_[*match]) +
                                  " differs from the one in the class record roster.csv; a student keeps "
                                  "his password (leave the cell empty to keep it)");
      } else {
        planned_.push_back({&entry, Student{entry.id, entry.name, entry.password}, false});
      }
    }
  }

  void GiveIds() {
    std::map<std::string, std::string> taken;  // folded id -> who has it
    for (const Student& student : record_) taken[IdFolding(student.id)] = Who(student);
    for (PlannedStudent& planned : planned_) {
      if (planned.exists || planned.entry->id.empty()) continue;
      if (std::optional<std::string> problem = IdProblem(planned.student.id)) {
        Problem(planned.entry->line, *problem + ": \"" + planned.student.id + "\"");
        continue;
      }
      auto [place, added] = taken.emplace(IdFolding(planned.student.id), Who(planned.student));
      if (!added)
        Problem(planned.entry->line, "the id \"" + planned.student.id + "\" of " + planned.student.name +
                                         " is already that of " + place->second);
      else
        place->second += " on line " + std::to_string(planned.entry->line);
    }
    for (PlannedStudent& planned : planned_) {
      if (planned.exists || !planned.entry->id.empty()) continue;
      std::string base = IdFromName(planned.student.name);
      if (base.empty()) {
        Problem(planned.entry->line, "no id can be made from the name \"" + planned.student.name +
                                         "\"; give one in an id column");
        continue;
      }
      // A record student whom the roster no longer names, with the id this
      // name gives: most likely the same student with his name spelt anew.
      for (std::size_t i = 0; i < record_.size(); ++i) {
        if (!claimed_[i] && IdFolding(record_[i].id) == IdFolding(base)) {
          Problem(planned.entry->line, planned.student.name + " would be a new student, but the id \"" + base +
                                           "\" made from the name is that of " + Who(record_[i]) +
                                           " in the class record, whom the roster no longer names; if it is the "
                                           "same student, write the name as roster.csv does, else give an id");
        }
      }
      std::string id = base;
      for (int n = 2; taken.count(IdFolding(id)) != 0 || IdProblem(id); ++n) id = base + "-" + std::to_string(n);
      if (id != base)
        notes_.push_back("note: " + options_.roster + ":" + std::to_string(planned.entry->line) + ": " +
                         planned.student.name + " gets the id " + id + ", since " +
                         (taken.count(IdFolding(base)) != 0 ? base + " is taken" : IdProblem(base).value_or(base)) +
                         "; give an id column to choose others");
      planned.student.id = id;
      taken.emplace(IdFolding(id), Who(planned.student));
    }
  }

  void TakeKey(const Student& student, int line) {
    if (!key_owner_[student.key].empty()) {
      std::string message = "the password of " + Who(student) + " gives the same assignment (key " +
                            std::to_string(student.key) + ") as that of " + key_owner_[student.key];
      if (!options_.allow_same_assignment) {
        Problem(line, message + "; choose another password, or let it through with --allow-same-assignment");
        return;
      }
      Tell("warning: " + options_.roster + ":" + std::to_string(line) + ": " + message);
    }
    key_owner_[student.key] = Who(student);
    if (line > 0) key_owner_[student.key] += " on line " + std::to_string(line);
  }

  void GivePasswords() {
    std::vector<bool> taken(kLargestKey + 1);
    for (const Student& student : record_) {
      if (key_owner_[student.key].empty()) key_owner_[student.key] = Who(student);
      taken[student.key] = true;
    }
    for (PlannedStudent& planned : planned_) {
      if (planned.exists || planned.student.password.empty()) continue;
      const std::string& password = planned.student.password;
      if (std::any_of(password.begin(), password.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        Problem(planned.entry->line, "the password of " + Who(planned.student) + " holds a control character");
      } else if (!KeyFromPassword(planned.student)) {
        Problem(planned.entry->line, "the password of " + Who(planned.student) +
                                         " is too long to form a key (up to 24 characters always fit)");
      } else {
        TakeKey(planned.student, planned.entry->line);
        taken[planned.student.key] = true;
        if (std::optional<std::string> why = NotForCommandLine(password))
          notes_.push_back("warning: " + options_.roster + ":" + std::to_string(planned.entry->line) +
                           ": the password of " + Who(planned.student) + " " + *why +
                           ", so zorbi-gen takes it only at its prompt (give XXX)");
      }
    }
    if (!problems_.empty()) return;
    for (PlannedStudent& planned : planned_) {
      if (planned.exists || !planned.student.password.empty()) continue;
      planned.student.password = NewPassword(taken);
      KeyFromPassword(planned.student);
      taken[planned.student.key] = true;
    }
  }

  const NewOptions& options_;
  const Roster& roster_;
  const std::vector<Student>& record_;
  std::vector<PlannedStudent> planned_;
  std::vector<std::pair<int, std::string>> problems_;
  std::vector<std::string> key_owner_;  // who has each key, empty when nobody
  std::vector<bool> claimed_;            // the record students that the roster names
  std::vector<std::string> notes_;       // told once the roster is taken
};

std::string TemplatePath(const std::string& folder, ProblemVariant variant) {
  return folder + "/zorbi_z" + std::to_string(static_cast<int>(variant)) + ".txt";
}

std::string TemplateFolder(const NewOptions& options, const ClassFolder& folder) {
  if (!options.templates.empty()) return options.templates;
  if (IsRealFolder(folder.templates())) return folder.templates();
  // Where an installation of this program has them: share/zorbi beside its
  // bin/ (an install of any prefix, the static archives), the folder of the
  // program itself (the Windows archive), where this build installs them,
  // where a package puts them.
  std::vector<std::string> installed;
  if (std::optional<std::string> program = ProgramFolder()) {
    installed.push_back(*program + "/../share/zorbi");
    installed.push_back(*program);
  }
  for (const char* place : {ZORBI_INSTALLED_TEMPLATES, "/usr/share/zorbi", "/usr/local/share/zorbi"})
    installed.push_back(place);
  for (const std::string& place : installed)
    if (IsRegularFile(TemplatePath(place, ProblemVariant(1)))) return place;
  return ZORBI_INSTALLED_TEMPLATES;
}

// Lines collected as the bytes a TextWriter would write for them.
class LineBytes final : public LineSink {
 public:
  void WriteLine(std::string_view text) override {
    bytes.append(text);
    bytes.append("\r\n");
  }
  std::string bytes;
};

// The key is written under this name and put in place last: a student whose
// folder holds zorbi_u.dat is made whole, one without it is made again.
std::string KeyInMaking(const ClassFolder& folder, const std::string& id) { return folder.key(id) + ".part"; }

// The files of the students being made, and those they all share. Each sheet
// and key is written once by the generator's writers and goes to every file
// that holds it.
class ClassMaker {
 public:
  ClassMaker(const ClassFolder& folder, const std::string& templates)
      : folder_(folder),
        templates_(templates),
        archive_sheets_(folder.archive() + "/zorbi_z.txt", kSheetZFile),
        archive_keys_(folder.archive() + "/zorbi_v.dat", kSolutionVFile),
        page_(folder) {}

  void AddMadeBefore(const Student& student) {
    if (!page_.AddPrintCopy(student)) missing_print_copies_.push_back(folder_.print_copy(student.id));
  }

  // A student in full: his folder, sheet, print copy, key and archive entry.
  // `again` for a student of the class record whose making an earlier run
  // left unfinished: his folder may exist, and a sheet in it that is not the
  // one made for him (a returned one) stays as it is.
  void Make(const Student& student, bool again) {
    // The archive is opened, and locked, only when there is something to add.
    if (!archive_open_) {
      archive_sheets_.OpenAppendOrCreate();
      archive_keys_.OpenAppendOrCreate();
      archive_open_ = true;
    }
    std::error_code error;
    if (again) {
      EnsureClassFolder(folder_.student(student.id));
    } else if (!std::filesystem::create_directory(folder_.student(student.id), error)) {
      StopRefused("cannot make the folder " + folder_.student(student.id) + ": " +
                  (error ? error.message() : "it exists already"));
    }
    Assignment assignment = ComposeAssignment(student.key, CommandLine(std::vector<std::string>{}));
    std::optional<TemplateText>& template_text = template_texts_[static_cast<int>(assignment.variant) - 1];
    if (!template_text) template_text.emplace(TemplatePath(templates_, assignment.variant));
    const std::string name_line = NameLine(student.name, student.id);
    const bool write_sheet = !again || MaySheetBeWritten(student, assignment, *template_text, name_line);

    TextWriter sheet(folder_.sheet(student.id), kSheetSFile);
    TextWriter print_copy(folder_.print_copy(student.id), kSheetStFile);
    // A link in the student's folder or in print/ is never written through.
    if (write_sheet) sheet.CreateRefusingLink();
    print_copy.CreateRefusingLink();
    page_.BeginSheet(student);
    LineFanOut all_sheets{&sheet, &archive_sheets_, &print_copy, &page_.sheet_lines()};
    LineFanOut copies{&archive_sheets_, &print_copy, &page_.sheet_lines()};
    template_text->Start();
    WriteSheetLines(write_sheet ? static_cast<LineSink&>(all_sheets) : copies, *template_text, name_line,
                    assignment.variant, assignment.inputs, assignment.results);
    page_.EndSheet();
    if (write_sheet) sheet.Close();
    print_copy.Close();

    TextWriter key(KeyInMaking(folder_, student.id), kSolutionUFile);
    key.CreateRefusingLink();
    LineFanOut keys{&key, &archive_keys_};
    WriteKeyLines(keys, assignment.variant, assignment.inputs, assignment.results);
    key.Close();
    // The student's archive entries stay from here on, whatever fails later;
    // a failure before takes them back, and the next run makes him again.
    archive_sheets_.KeepEntry(false);
    archive_keys_.KeepEntry(false);
    std::filesystem::rename(KeyInMaking(folder_, student.id), folder_.key(student.id), error);
    if (error) StopRefused("cannot put the key " + folder_.key(student.id) + " in place: " + error.message());
  }

  void Close() {
    if (archive_open_) {
      archive_sheets_.Close();
      archive_keys_.Close();
    }
    page_.Close();
    for (const std::string& path : missing_print_copies_)
      Tell("warning: " + path + " is missing; print.html has a page saying so in its place");
  }

 private:
  // True when the sheet in the folder of a student made again is missing or
  // is the beginning of the one made for him (all a failed run wrote of it).
  bool MaySheetBeWritten(const Student& student, const Assignment& assignment, TemplateText& template_text,
                         const std::string& name_line) {
    const std::string path = folder_.sheet(student.id);
    const PathStatus status = StatusOfPath(path);
    if (status.kind == PathKind::kMissing) return true;
    if (status.kind == PathKind::kRegular) {
      LineBytes made;
      template_text.Start();
      WriteSheetLines(made, template_text, name_line, assignment.variant, assignment.inputs, assignment.results);
      if (static_cast<std::size_t>(status.length) <= made.bytes.size() &&
          made.bytes.starts_with(ReadFileWhole(path, made.bytes.size(), kSheetSFile, "sheet")))
        return true;
    }
    Tell("warning: " + path + " is not the sheet made for " + student.id +
         " and stays as it is; his key, print copy and archive entry are made again");
    return false;
  }

  const ClassFolder& folder_;
  const std::string templates_;
  std::optional<TemplateText> template_texts_[3];  // read when a sheet first needs one
  TextWriter archive_sheets_;
  TextWriter archive_keys_;
  bool archive_open_ = false;
  PrintPage page_;
  std::vector<std::string> missing_print_copies_;
};

// A folder of the class that cannot be made or used stops the run before
// any of them is made.
void CheckClassFolders(const ClassFolder& folder) {
  for (const std::string& path : {folder.root(), folder.students(), folder.print(), folder.archive()}) {
    FileKind kind = KindOfFile(path);
    if (kind == FileKind::kSymbolicLink)
      StopRefused(path + " is a symbolic link; the files of a class stay inside its folder");
    if (kind != FileKind::kMissing && kind != FileKind::kFolder)
      StopRefused(path + " is a file where a folder belongs");
  }
}

// One attempt: false when another run made the class between the look for
// its record and the making of it (nothing is made then).
bool TryNew(const NewOptions& options, const Roster& roster) {
  ClassFolder folder(options.class_dir);
  // The class's lock, held to the end of the run: the record of a class
  // that exists is read under it, so a second run waits for the first.
  std::optional<ClassRecordWriter> record_writer;
  std::vector<Student> record;
  if (KindOfFile(folder.record()) == FileKind::kRegular && IsRealFolder(folder.root())) {
    record_writer.emplace(folder);
    record = record_writer->ReadStudents();
  } else {
    record = ReadClassRecord(folder);
  }
  std::vector<PlannedStudent> planned = Plan(options, roster, record).Make();

  // Everything is checked before the first file is written.
  const bool had_folders = ExistsAtAll(folder.students()) || ExistsAtAll(folder.print());
  const std::string templates = TemplateFolder(options, folder);
  std::size_t new_students = 0;
  for (const PlannedStudent& student : planned) {
    if (student.exists) continue;
    ++new_students;
    // A folder made before this run may hold what the record does not know.
    for (const std::string& path : {folder.student(student.student.id), folder.print_copy(student.student.id)}) {
      if (had_folders && ExistsAtAll(path))
        StopRefused(path + " exists, but the class record roster.csv does not list " + student.student.id +
                    "; nothing was written (move it away, or add the student to roster.csv)");
    }
  }
  // Students of the record whose making a failed run left unfinished.
  std::vector<bool> unfinished(record.size());
  std::size_t made_again = 0;
  for (std::size_t i = 0; i < record.size(); ++i) {
    // A link in place of a student's folder is left as it is, never followed.
    const FileKind student_folder = KindOfFile(folder.student(record[i].id));
    unfinished[i] = student_folder == FileKind::kMissing ||
                    (student_folder == FileKind::kFolder && KindOfFile(folder.key(record[i].id)) == FileKind::kMissing);
    made_again += unfinished[i] ? 1 : 0;
  }
  for (int variant = 1; variant <= 3 && new_students + made_again > 0; ++variant) {
    const std::string path = TemplatePath(templates, ProblemVariant(variant));
    if (IsRealFolder(path))
      StopRefused("the template " + path + " is a folder, not a file; give the folder of "
                  "zorbi_z1.txt..zorbi_z3.txt with --templates DIR");
    if (!IsRegularFile(path))
      StopRefused("the template " + path + " is missing; give the folder of zorbi_z1.txt..zorbi_z3.txt with "
                  "--templates DIR");
  }
  CheckClassFolders(folder);

  for (const std::string& path : {folder.root(), folder.students(), folder.print(), folder.archive()})
    EnsureClassFolder(path);
  // A new class: its record is made now, unless another run has made it
  // since it was looked for.
  if (!record_writer) {
    record_writer.emplace(folder);
    if (record_writer->length_at_open() != 0) {
      record_writer->Close();
      return false;
    }
  }
  // The new students' rows are on the disk before any of their files is
  // made: a run that fails later leaves them in the record, their passwords
  // kept, and the next run makes them.
  for (const PlannedStudent& student : planned)
    if (!student.exists) record_writer->Add(student.student);
  record_writer->Keep();

  ClassMaker maker(folder, templates);
  for (std::size_t i = 0; i < record.size(); ++i) {
    if (unfinished[i]) {
      maker.Make(record[i], true);
    } else {
      maker.AddMadeBefore(record[i]);
    }
  }
  for (const PlannedStudent& student : planned)
    if (!student.exists) maker.Make(student.student, false);
  maker.Close();
  record_writer->Close();
  const std::size_t class_size = record.size() + new_students;

  std::string said = "zorbi-class: " + std::to_string(new_students) +
                     (new_students == 1 ? " new student made in " : " new students made in ") + folder.root() + " (" +
                     std::to_string(planned.size() - new_students) + " were there already";
  if (made_again > 0) said += ", " + std::to_string(made_again) + " left unfinished by an earlier run made whole";
  WriteOutput(said + "); " + std::to_string(class_size) + " in the class\n");
  return true;
}

}  // namespace

int RunNewCommand(const std::vector<std::string>& arguments) {
  NewOptions options = ParseNewOptions(arguments);
  if (!ExistsAtAll(options.roster))
    StopRefused(options.roster + ": no such roster file");
  RosterFile file = ReadRosterFile(ReadFileWhole(options.roster, 16 << 20, kRosterFile, "roster"), options.encoding);
  if (!file.refusal.empty()) StopRefused(options.roster + ": " + file.refusal);
  for (const RosterProblem& note : file.notes) {
    std::string where = options.roster;
    if (note.line > 0) where.append(":").append(std::to_string(note.line));
    Tell("note: " + where + ": " + note.message);
  }
  const Roster& roster = file.roster;
  if (roster.problems.empty() && roster.entries.empty()) StopRefused(options.roster + ": the roster names no student");
  if (!roster.problems.empty()) {
    for (const RosterProblem& problem : roster.problems)
      Tell(options.roster + ":" + std::to_string(problem.line) + ": " + problem.message);
    StopRefused("nothing was written; correct the roster and run again");
  }
  // A class that another run made meanwhile is planned again from what that
  // run left.
  while (!TryNew(options, roster)) {
  }
  FinishOutput();
  return 0;
}

}  // namespace zorbi
