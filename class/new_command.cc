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
#include "class/student_id.h"
#include "common/command_line.h"
#include "common/write_all.h"
#include "generator/assignment.h"
#include "generator/assignment_sheet.h"
#include "generator/solution_key.h"
#include "generator/assignment_key.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class new ROSTER CLASSDIR [--templates DIR] [--allow-same-assignment]\n"
    "Makes every student's assignment from ROSTER in CLASSDIR.\n"
    "\n"
    "ROSTER is a UTF-8 CSV with a header naming the columns name (required), id and\n"
    "password (optional, any order), or a plain list of names, one a line.\n"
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
    "  --allow-same-assignment   let a given password through whose assignment\n"
    "                            another student has, with a warning\n"
    "  --help                    show this text\n";

struct NewOptions {
  std::string roster;
  std::string class_dir;
  std::string templates;
  bool allow_same_assignment = false;
};

NewOptions ParseNewOptions(const std::vector<std::string>& arguments) {
  NewOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      WriteAll(STDOUT_FILENO, kUsage);
      std::exit(0);
    } else if (argument == "--allow-same-assignment") {
      options.allow_same_assignment = true;
    } else if (argument == "--templates") {
      if (i + 1 == arguments.size()) StopUsage("new", "--templates needs a folder");
      options.templates = arguments[++i];
    } else if (argument.rfind("--templates=", 0) == 0) {
      options.templates = argument.substr(12);
    } else if (argument.size() > 1 && argument[0] == '-') {
      StopUsage("new", "unknown option " + argument);
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() != 2) StopUsage("new", "needs a ROSTER and a CLASSDIR");
  options.roster = positional[0];
  options.class_dir = positional[1];
  return options;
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
    std::vector<bool> claimed(record_.size());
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
      std::string id = base;
      for (int n = 2; taken.count(IdFolding(id)) != 0 || IdProblem(id); ++n) id = base + "-" + std::to_string(n);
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
};

std::string TemplateFolder(const NewOptions& options, const ClassFolder& folder) {
  if (!options.templates.empty()) return options.templates;
  if (IsRealFolder(folder.templates())) return folder.templates();
  // Where this build installs them, else where a package puts them.
  for (const char* installed : {ZORBI_INSTALLED_TEMPLATES, "/usr/share/zorbi", "/usr/local/share/zorbi"})
    if (IsRealFolder(installed)) return installed;
  return ZORBI_INSTALLED_TEMPLATES;
}

std::string TemplatePath(const std::string& folder, ProblemVariant variant) {
  return folder + "/zorbi_z" + std::to_string(static_cast<int>(variant)) + ".txt";
}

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
        record_(folder),
        page_(folder) {}

  void AddMadeBefore(const Student& student) { page_.AddPrintCopy(student); }

  void Make(const Student& student) {
    // The archive is opened, and locked, only when there is something to add.
    if (!archive_open_) {
      archive_sheets_.OpenAppendOrCreate();
      archive_keys_.OpenAppendOrCreate();
      archive_open_ = true;
    }
    std::error_code error;
    if (!std::filesystem::create_directory(folder_.student(student.id), error))
      StopRefused("cannot make the folder " + folder_.student(student.id) + ": " +
                  (error ? error.message() : "it exists already"));
    Assignment assignment = ComposeAssignment(student.key, CommandLine(std::vector<std::string>{}));

    TextWriter sheet(folder_.sheet(student.id), kSheetSFile);
    TextWriter print_copy(folder_.print_copy(student.id), kSheetStFile);
    // The student's folder is new; a link in it could only be another
    // program's, and is never written through.
    sheet.CreateRefusingLink();
    print_copy.Create();
    page_.BeginSheet(student);
    LineFanOut sheets{&sheet, &archive_sheets_, &print_copy, &page_.sheet_lines()};
    std::optional<TemplateText>& template_text = template_texts_[static_cast<int>(assignment.variant) - 1];
    if (!template_text) template_text.emplace(TemplatePath(templates_, assignment.variant));
    template_text->Start();
    WriteSheetLines(sheets, *template_text, NameLine(student.name, student.id), assignment.variant,
                    assignment.inputs, assignment.results);
    page_.EndSheet();
    sheet.Close();
    print_copy.Close();

    TextWriter key(folder_.key(student.id), kSolutionUFile);
    key.CreateRefusingLink();
    LineFanOut keys{&key, &archive_keys_};
    WriteKeyLines(keys, assignment.variant, assignment.inputs, assignment.results);
    key.Close();
    record_.Add(student);
  }

  void Close() {
    if (archive_open_) {
      archive_sheets_.Close();
      archive_keys_.Close();
    }
    record_.Close();
    page_.Close();
  }

 private:
  const ClassFolder& folder_;
  const std::string templates_;
  std::optional<TemplateText> template_texts_[3];  // read when a sheet first needs one
  TextWriter archive_sheets_;
  TextWriter archive_keys_;
  bool archive_open_ = false;
  ClassRecordWriter record_;
  PrintPage page_;
};

}  // namespace

int RunNewCommand(const std::vector<std::string>& arguments) {
  NewOptions options = ParseNewOptions(arguments);
  if (!ExistsAtAll(options.roster))
    StopRefused(options.roster + ": no such roster file");
  Roster roster = ParseRoster(ReadFileWhole(options.roster, 16 << 20, kRosterFile, "roster"));
  if (roster.problems.empty() && roster.entries.empty()) StopRefused(options.roster + ": the roster names no student");
  ClassFolder folder(options.class_dir);
  std::vector<Student> record = ReadClassRecord(folder);
  if (!roster.problems.empty()) {
    for (const RosterProblem& problem : roster.problems)
      Tell(options.roster + ":" + std::to_string(problem.line) + ": " + problem.message);
    StopRefused("nothing was written; correct the roster and run again");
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
  for (int variant = 1; variant <= 3 && new_students > 0; ++variant) {
    if (!IsRegularFile(TemplatePath(templates, ProblemVariant(variant))))
      StopRefused("the template " + TemplatePath(templates, ProblemVariant(variant)) +
                  " is missing; give the folder of zorbi_z1.txt..zorbi_z3.txt with --templates DIR");
  }

  for (const std::string& path : {folder.root(), folder.students(), folder.print(), folder.archive()})
    EnsureClassFolder(path);
  ClassMaker maker(folder, templates);
  for (const Student& student : record) maker.AddMadeBefore(student);
  for (const PlannedStudent& student : planned)
    if (!student.exists) maker.Make(student.student);
  maker.Close();
  const std::size_t class_size = record.size() + new_students;

  WriteAll(STDOUT_FILENO, "zorbi-class: " + std::to_string(new_students) + " new students made in " + folder.root() +
                              " (" + std::to_string(planned.size() - new_students) + " were there already); " +
                              std::to_string(class_size) + " in the class\n");
  return 0;
}

}  // namespace zorbi
