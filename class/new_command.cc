#include "class/new_command.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "class/class_file_error.h"
#include "class/class_folder.h"
#include "class/class_lock.h"
#include "class/class_record.h"
#include "class/class_stop.h"
#include "class/file_bytes.h"
#include "class/key_avoidance.h"
#include "class/option_value.h"
#include "class/print_page.h"
#include "class/replaced_file.h"
#include "class/roster.h"
#include "class/roster_changes.h"
#include "class/roster_file.h"
#include "class/student_making.h"
#include "class/student_plan.h"
#include "class/student_withdrawal.h"
#include "common/failure_stop.h"
#include "class/template_location.h"
#include "common/platform.h"
#include "generator/output_file_set.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class new ROSTER CLASSDIR [--templates DIR] [--encoding NAME]\n"
    "                       [--allow-same-assignment] [--avoid DIR...]\n"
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
    "they are. Students of the class whom ROSTER no longer names, and new names\n"
    "close to theirs, are warned of (zorbi-class remove withdraws a student).\n"
    "\n"
    "  --templates DIR           read zorbi_z1.txt..zorbi_z3.txt from DIR (default:\n"
    "                            CLASSDIR/templates/ when it exists, else the\n"
    "                            installed samples)\n"
    "  --encoding NAME           read a CSV roster as utf-8, windows-1250 or\n"
    "                            windows-1252 instead of telling it from its bytes\n"
    "  --allow-same-assignment   let a given password through whose assignment\n"
    "                            another student has, with a warning\n"
    "  --avoid DIR...            give no new student an assignment that a class in\n"
    "                            DIR has (class folders, or folders of classes; up\n"
    "                            to the next option); their records are read\n"
    "                            without waiting for their locks\n"
    "  --help                    show this text\n"
    "  --version                 show the version\n";

struct NewOptions {
  std::string roster;
  std::string class_dir;
  std::string templates;
  std::optional<TextEncoding> encoding;  // told from the roster's bytes when not given
  bool allow_same_assignment = false;
  std::vector<std::string> avoid;  // classes whose keys no new student gets
};

// The options, or nullopt when --help was answered.
std::optional<NewOptions> ParseNewOptions(const std::vector<std::string>& arguments) {
  NewOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      WriteOutput(kUsage);
      FinishOutput();
      return std::nullopt;
    } else if (argument == "--allow-same-assignment") {
      options.allow_same_assignment = true;
    } else if (auto templates = OptionValue(arguments, i, "--templates", "new", "--templates needs a folder")) {
      options.templates = std::move(*templates);
    } else if (argument == "--avoid" || argument.starts_with("--avoid=")) {
      if (argument != "--avoid") options.avoid.push_back(argument.substr(8));
      while (i + 1 < arguments.size() && !arguments[i + 1].starts_with("-")) options.avoid.push_back(arguments[++i]);
      if (options.avoid.empty()) StopUsage("new", "--avoid needs a class folder");
    } else if (auto name = OptionValue(arguments, i, "--encoding", "new", "--encoding needs a name")) {
      options.encoding = TextEncodingNamed(*name);
      if (!options.encoding) StopUsage("new", "--encoding takes utf-8, windows-1250 or windows-1252, not " + *name);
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


// ---- The steps of a run ----

Roster ReadRoster(const std::string& path, std::optional<TextEncoding> encoding) {
  if (StatusOfPath(path).kind == PathKind::kMissing) StopRefused(path + ": no such roster file");
  RosterFile file = ReadRosterFile(ReadFileWhole(path, 16 << 20, kRosterFile, "roster"), encoding);
  if (!file.refusal.empty()) StopRefused(path + ": " + file.refusal);
  for (const RosterProblem& note : file.notes) {
    std::string where = path;
    if (note.line > 0) where.append(":").append(std::to_string(note.line));
    Tell("note: " + where + ": " + note.message);
  }
  Roster roster = std::move(file.roster);
  if (roster.problems.empty() && roster.entries.empty()) StopRefused(path + ": the roster names no student");
  if (!roster.problems.empty()) {
    for (const RosterProblem& problem : roster.problems)
      Tell(path + ":" + std::to_string(problem.line) + ": " + problem.message);
    StopRefused("nothing was written; correct the roster and run again");
  }
  return roster;
}

// A column of the roster kept in the record, under its heading there.
struct KeptColumn {
  std::string heading;
  std::size_t in_roster = kEmail;  // among the roster's kept headings
  static constexpr std::size_t kEmail = static_cast<std::size_t>(-1);
};

std::string SmallAsciiTrimmed(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  std::string small(text);
  for (char& c : small)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return small;
}

// The roster's kept columns as the record names them: "email" where the
// roster has emails, then the others in the roster's order. A heading that
// the record has for a column of its own (the five, the web pages' access
// code) or that a column before it has is left out, with a note.
std::vector<KeptColumn> KeptColumnsOf(const Roster& roster, const std::string& roster_name) {
  std::vector<KeptColumn> kept;
  if (roster.email_column) kept.push_back({"email"});
  std::vector<std::string> taken = {"id", "name", "password", "key", "variant", "code", "email"};
  constexpr long kRecordOwn = 7;
  for (std::size_t i = 0; i < roster.kept_headings.size(); ++i) {
    std::string small = SmallAsciiTrimmed(roster.kept_headings[i]);
    if (auto at = std::find(taken.begin(), taken.end(), small); at != taken.end()) {
      Tell("note: " + roster_name + ": the column \"" + std::string(roster.kept_headings[i]) + "\" is not kept, " +
           (at - taken.begin() < kRecordOwn ? "the class record has a column of that name"
                                            : "a column before it has that name"));
      continue;
    }
    taken.push_back(std::move(small));
    kept.push_back({std::string(roster.kept_headings[i]), i});
  }
  return kept;
}

std::string_view KeptCell(const Roster& roster, const PlannedStudent& planned, const KeptColumn& column) {
  return column.in_roster == KeptColumn::kEmail ? planned.entry->email : roster.kept(*planned.entry)[column.in_roster];
}

// The plan, its warnings and notes told; a plan with problems refuses the
// run. `quiet` only looks for problems: a plan made again later tells the
// rest and gives the new passwords.
StudentPlan PlanOrStop(const NewOptions& options, const Roster& roster, const ClassRecord& record,
                       const AvoidedKeys* avoided, const std::vector<std::string>* withdrawn, bool quiet = false) {
  StudentPlan plan =
      PlanNewStudents(roster, record, {options.roster, options.allow_same_assignment, !quiet, withdrawn, avoided});
  if (!plan.problems.empty()) {
    for (const std::string& warning : plan.warnings) Tell(warning);
    for (auto& [line, message] : plan.problems) Tell(options.roster + ":" + std::to_string(line) + ": " + message);
    StopRefused("nothing was written; correct the roster and run again");
  }
  if (!quiet) {
    for (const std::string& warning : plan.warnings) Tell(warning);
    for (const std::string& note : plan.notes) Tell(note);
  }
  return plan;
}

std::string TemplatePath(const std::string& folder, ProblemVariant variant) {
  return folder + "/" + TemplateName(variant);
}

std::string TemplateFolder(const NewOptions& options, const ClassFolder& folder) {
  if (!options.templates.empty()) return options.templates;
  if (StatusOfPath(folder.templates()).kind == PathKind::kFolder) return folder.templates();
  return InstalledTemplateFolder().value_or("");  // empty: none found
}

// A folder of the class that cannot be made or used stops the run before
// any of them is made.
void CheckClassFolders(const ClassFolder& folder) {
  for (const std::string& path : {folder.root(), folder.students(), folder.print(), folder.archive()})
    RefuseAllButFolder(path);
}

// The students of the record whose making an earlier run left unfinished:
// no folder, or a folder without his key. A link in place of a student's
// folder is left as it is, never followed.
std::vector<bool> UnfinishedStudents(const ClassFolder& folder, const ClassRecord& record) {
  std::vector<bool> unfinished(record.size());
  for (std::size_t i = 0; i < record.size(); ++i) {
    const std::string id(record.row(i).id);
    const PathKind student_folder = StatusOfPath(folder.student(id)).kind;
    unfinished[i] = student_folder == PathKind::kMissing ||
                    (student_folder == PathKind::kFolder && StatusOfPath(folder.key(id)).kind == PathKind::kMissing);
  }
  return unfinished;
}

// Everything is checked before the first file is written: a folder made
// before this run may hold what the record does not know, and every
// template that a sheet needs must be there.
void CheckBeforeWriting(const ClassFolder& folder, const StudentPlan& plan, const std::string& templates,
                        std::size_t made_again) {
  const bool had_folders = StatusOfPath(folder.students()).kind != PathKind::kMissing ||
                           StatusOfPath(folder.print()).kind != PathKind::kMissing;
  for (const PlannedStudent& planned : plan.students) {
    if (!planned.is_new() || !had_folders) continue;
    const std::string id(planned.id);
    for (const std::string& path : {folder.student(id), folder.print_copy(id)}) {
      if (StatusOfPath(path).kind != PathKind::kMissing)
        StopRefused(path + " exists, but the class record roster.csv does not list " + id +
                    "; nothing was written (move it away, or add the student to roster.csv)");
    }
  }
  if (templates.empty() && plan.new_students + made_again > 0)
    StopRefused(NoInstalledTemplatesMessage(folder.templates()));
  for (int variant = 1; variant <= 3 && plan.new_students + made_again > 0; ++variant) {
    const std::string path = TemplatePath(templates, ProblemVariant(variant));
    const PathKind kind = StatusOfPath(path).kind;
    if (kind == PathKind::kFolder)
      StopRefused("the template " + path + " is a folder, not a file; give the folder of "
                  "zorbi_z1.txt..zorbi_z3.txt with --templates DIR");
    if (!IsRegularFile(path))
      StopRefused("the template " + path + " is missing; give the folder of zorbi_z1.txt..zorbi_z3.txt with "
                  "--templates DIR");
  }
  CheckClassFolders(folder);
}

void MakeClassFolders(const ClassFolder& folder, const ClassLock& lock) {
  for (const char* name : {"students", "print", "archive"}) {
    if (int error = MakeFolder(lock.folder(), name))
      StopWithClassFileError({error, folder.root() + "/" + name, {kClassRecordFile, kOpCreate}});
  }
}

// The students made, whole; `interrupted` when an interrupt ended the
// making between two students.
struct Making {
  std::size_t made_again = 0;
  bool interrupted = false;
};

// The print page in the record's order: the students made before as their
// print copies say, the others as they are made. An interrupt is honoured
// between two students: the ones made so far are whole, and the rest are in
// the record for the next run to make.
Making MakeStudents(const ClassFolder& folder, const std::string& templates,
                    const ClassRecord& record, const std::vector<bool>& unfinished) {
  Making making;
  std::vector<std::string> missing_print_copies;
  {
    StudentMaker maker(folder, templates);
    // The archive's lock is waited for before the page is begun, so that an
    // interrupt of the wait leaves nothing behind.
    if (record.size() > unfinished.size() || std::find(unfinished.begin(), unfinished.end(), true) != unfinished.end())
      maker.OpenArchive();
    PrintPage page(folder);
    for (std::size_t i = 0; i < record.size(); ++i) {
      const StudentRow row = record.row(i);
      const bool made_before = i < unfinished.size() && !unfinished[i];
      if (made_before) {
        if (!page.AddPrintCopy(record.student(i))) missing_print_copies.push_back(folder.print_copy(std::string(row.id)));
        continue;
      }
      if (InterruptRequested()) {
        making.interrupted = true;
        break;
      }
      page.BeginSheet(record.student(i));
      MakingOutcome outcome = maker.Make(row, i < unfinished.size(), page.sheet_lines());
      page.EndSheet();
      if (!outcome.warning.empty()) Tell("warning: " + outcome.warning);
      if (outcome.failure) StopWithClassFileError(outcome.failure);
      if (i < unfinished.size()) ++making.made_again;
    }
    maker.Close();
    page.Close();
  }
  for (const std::string& path : missing_print_copies)
    Tell("warning: " + path + " is missing; print.html has a page saying so in its place");
  return making;
}

// Students made before whose keys an avoided class has: their passwords and
// assignments never change, so it is only told.
void TellKeysMadeBefore(const ClassRecord& record, const AvoidedKeys& avoided) {
  std::size_t shared = 0;
  std::string first;
  for (std::size_t i = 0; i < record.size(); ++i) {
    const StudentRow row = record.row(i);
    if (!avoided.Has(row.key)) continue;
    if (++shared == 1) first = std::string(row.name) + " (" + std::string(row.id) + ") with " + avoided.Holder(row.key);
  }
  if (shared > 0)
    Tell("note: " + std::to_string(shared) + " students made before share an assignment with a class avoided (" +
         first + (shared > 1 ? ", ..." : "") + "); made before, they keep it");
}

// How many students the roster gave and how many of them are new.
struct Planned {
  std::size_t roster_size = 0;
  std::size_t new_students = 0;
};

// The plan: who is there, who is new, with which id and password. Its new
// students go into the record, which is all that is kept of them.
Planned PlanIntoRecord(const NewOptions& options, const Roster& roster, const ClassFolder& folder,
                       const std::string& templates, const std::vector<bool>& unfinished, ClassRecord& record,
                       const AvoidedKeys& avoided, const std::vector<std::string>& withdrawn) {
  const StudentPlan plan = PlanOrStop(options, roster, record, &avoided, &withdrawn);
  for (const std::string& warning : RosterChangeWarnings(plan, record, options.roster, folder.root())) Tell(warning);
  const auto unfinished_count = static_cast<std::size_t>(std::count(unfinished.begin(), unfinished.end(), true));
  CheckBeforeWriting(folder, plan, templates, unfinished_count);
  const std::vector<KeptColumn> kept = KeptColumnsOf(roster, options.roster);
  std::size_t cell_bytes = 0;
  for (const PlannedStudent& planned : plan.students) {
    if (planned.is_new()) cell_bytes += planned.id.size() + planned.name().size() + planned.password.size();
    for (const KeptColumn& column : kept) cell_bytes += KeptCell(roster, planned, column).size();
  }
  record.Reserve(plan.new_students, cell_bytes);
  // The kept columns follow the roster in every run; the other cells of a
  // student in the record never change.
  std::size_t updated = 0;
  for (const PlannedStudent& planned : plan.students) {
    std::size_t row = planned.in_record;
    if (planned.is_new()) {
      row = record.size();
      record.Add(planned.id, planned.name(), planned.password, planned.key, planned.variant);
    }
    bool changed = false;
    for (const KeptColumn& column : kept)
      changed = record.SetKept(row, column.heading, KeptCell(roster, planned, column)) || changed;
    if (changed && !planned.is_new()) ++updated;
  }
  if (updated > 0)
    Tell("note: " + folder.record() + ": the kept columns of " + std::to_string(updated) +
         (updated == 1 ? " student" : " students") + " taken anew from the roster");
  return {plan.students.size(), plan.new_students};
}

// The line that tells the teacher what the run made.
std::string MadeSummary(const ClassFolder& folder, const Planned& planned, const Making& making, std::size_t in_class) {
  std::string said = "zorbi-class: " + std::to_string(planned.new_students) +
                     (planned.new_students == 1 ? " new student made in " : " new students made in ") + folder.root() +
                     " (" + std::to_string(planned.roster_size - planned.new_students) + " were there already";
  if (making.made_again > 0)
    said += ", " + std::to_string(making.made_again) + " left unfinished by an earlier run made whole";
  return said + "); " + std::to_string(in_class) + " in the class\n";
}

}  // namespace

int RunNewCommand(const std::vector<std::string>& arguments) {
  const std::optional<NewOptions> options = ParseNewOptions(arguments);
  if (!options) return 0;
  Roster roster = ReadRoster(options->roster, options->encoding);
  // From here on an interrupt ends the run at a safe point, never inside a file.
  DeferInterrupts();
  const ClassFolder folder(options->class_dir);
  CheckClassFolders(folder);
  const std::string templates = TemplateFolder(*options, folder);
  // The keys no new student gets beside those of the class: the classes
  // avoided, and (below) the students withdrawn.
  AvoidedKeys avoided = options->avoid.empty() ? AvoidedKeys() : ReadAvoidedKeys(options->avoid, folder);
  const AvoidedKeys* avoided_keys = &avoided;
  // A brand-new class: a roster that cannot be taken leaves no folder behind.
  if (StatusOfPath(folder.root()).kind == PathKind::kMissing)
    CheckBeforeWriting(folder, PlanOrStop(*options, roster, ClassRecord(), avoided_keys, nullptr, /*quiet=*/true),
                       templates, 0);

  // 1. The class's lock, to the end of the run, and the record under it: a
  // second run on the class waits, then sees the students of this one.
  const ClassLock lock(folder, LockMode::kExclusive);
  ClassRecord record = ReadClassRecordOrStop(folder, lock);
  FinishWithdrawalsOrStop(folder, lock, record);
  const std::vector<std::string> withdrawn = WithdrawnIds(folder, record);
  if (!options->avoid.empty()) TellKeysMadeBefore(record, avoided);
  AddWithdrawnKeys(folder, record, avoided);
  if (record.torn_line() != 0)
    Tell("note: " + folder.record() + ":" + std::to_string(record.torn_line()) +
         ": a row cut short by an earlier run is left out; the student it named is made again");

  // 2. The plan: who is there, who is new, with which id and password. Its
  // new students go into the record, which is all that is kept of them.
  const std::vector<bool> unfinished = UnfinishedStudents(folder, record);
  const Planned planned = PlanIntoRecord(*options, roster, folder, templates, unfinished, record, avoided, withdrawn);
  roster = Roster();

  // 3. The record, replaced whole with the new students' rows: a run that
  // fails later leaves them in it, their passwords kept, and the next run
  // makes them.
  MakeClassFolders(folder, lock);
  RemoveLeftOverReplacements(lock.folder());
  if (record.added() > 0 || record.torn_line() != 0 || record.rewritten()) {
    if (ClassFileError failure = WriteClassRecord(folder, lock, record)) StopWithClassFileError(failure);
  }

  // 4. Each student's files, one student at a time, and the print page.
  const Making making = MakeStudents(folder, templates, record, unfinished);
  if (making.interrupted) {
    Tell("interrupted; the students made so far are whole, and the next run of zorbi-class new makes the rest");
    return kUserInterrupt;
  }

  WriteOutput(MadeSummary(folder, planned, making, record.size()));
  FinishOutput();
  return 0;
}

}  // namespace zorbi
