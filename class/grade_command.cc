/*
 * Judges the returned sheets of a class as one change that is either committed whole or taken
 * back. RunGradeCommand refuses bad arguments and a class that is not there before it takes the
 * exclusive lock, settles what earlier runs left, and fixes language, separator and scale before
 * Begin. Between Begin and Commit the given sheets are accepted first and then every student is
 * graded, in a second pass too if the grading asks for one. ClassGrading does the work on the
 * files; the code here chooses what it is given, tells the outcome and keeps the Tally that
 * becomes the exit code.
 */
#include "class/grade_command.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "class/class_folder.h"
#include "class/class_grading.h"
#include "class/class_lock.h"
#include "class/class_record.h"
#include "class/class_settings.h"
#include "class/page_words.h"
#include "class/class_stop.h"
#include "class/mark_scale.h"
#include "class/option_value.h"
#include "class/student_withdrawal.h"
#include "class/table_format.h"
#include "common/failure_stop.h"
#include "common/host_path.h"
#include "common/platform.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class grade CLASSDIR [RETURNED ...]\n"
    "Judges every returned sheet of the class in CLASSDIR against its key.\n"
    "\n"
    "A returned sheet is either in its student's folder (CLASSDIR/students/ID/\n"
    "zorbi_s.txt replaced by the filled-in one), or RETURNED names it: files, and\n"
    "folders whose files are all taken, with any file names. Each is matched to its\n"
    "student by the name line at its top, else by a file name equal to the id\n"
    "(novak-jan.txt). A sheet that matches nobody, or two different sheets for one\n"
    "student, is reported and left out; one file given twice, or the same bytes\n"
    "twice, is one sheet.\n"
    "\n"
    "A sheet given as RETURNED is kept as CLASSDIR/returned/ID/0001.txt, so a later\n"
    "grading judges it without it being given again. A later different sheet is\n"
    "kept beside it (0002.txt, 0003.txt, ...) and judged instead, which is told;\n"
    "the one kept last is judged. returned/ID/arrivals.csv tells when each sheet\n"
    "arrived and from where. A sheet in place that differs from the one kept last\n"
    "is left out until one of the two is removed.\n"
    "\n"
    "Writes, replacing what an earlier grading wrote (a returned sheet never):\n"
    "  CLASSDIR/students/ID/zorbi_p.txt   the protocol, as zorbi-check writes it\n"
    "  CLASSDIR/grades.csv                a row per student\n"
    "  CLASSDIR/results.csv               a row per student and result\n"
    "  CLASSDIR/report.html               the class table and every protocol\n"
    "  CLASSDIR/statistics.csv            a row per result label\n"
    "A grading is one change: the protocols, the tables and the report all take\n"
    "their places once every one is whole, or none does (a failure, Ctrl-C); a\n"
    "grading stopped on the way is finished or taken back by the next run.\n"
    "Another run on the class waits for this one. In a student's folder only\n"
    "regular files are read, none through a symbolic link and none that is one of\n"
    "the class's own files under another name; a student whose files cannot be\n"
    "used is left out with the reason, and so is a RETURNED that is a device or a\n"
    "FIFO, and a symbolic link inside a RETURNED folder.\n"
    "Each judged student's results with the reasons, without the key's values,\n"
    "are written for him to read as CLASSDIR/feedback/ID.html and ID.txt, in the\n"
    "same change.\n"
    "statistics.csv tells per result how many answered, how many were accepted\n"
    "and the most common reason when wrong, the hardest first; the report opens\n"
    "with the same and the spread of the scores. The tables are UTF-8 with a\n"
    "byte-order mark, so that a spreadsheet opens them right; a cell that would\n"
    "read as a formula gets a blank in front.\n"
    "Exit code 0 when every returned sheet was judged, 1 when one was left out.\n"
    "  --lang en|cs  the language of the tables, the report and the feedback\n"
    "                (English at first; remembered by the class)\n"
    "  --csv ,|;     what separates the tables' cells: \";\" writes decimal commas,\n"
    "                for spreadsheets in comma-decimal languages (\",\" at first;\n"
    "                remembered)\n"
    "  --scale MARK:PERCENT,...  marks in grades.csv by the percentage accepted,\n"
    "                e.g. 1:90,2:75,3:60,4:45,5:0 (none at first; remembered;\n"
    "                --scale none forgets it)\n"
    "  --help        show this text\n";

// Since an empty string stands for an option not given, ParseGradeOptions refuses an empty
// --scale, and the word none is kept as it is until TablesOfGrading turns it into an empty scale.
struct GradeOptions {
  bool help = false;
  std::string language;  // empty: as the class remembers it
  std::string separator;  // empty: as the class remembers it
  std::string scale;      // empty: as the class remembers it; "none": no marks
  std::string class_folder;
  std::vector<std::string> returned;
};

// Options may stand anywhere among the paths, and the order of the paths alone gives their
// meaning: "--lang cs physics a.txt b.txt" makes physics the class folder and a.txt and b.txt the
// returned sheets.
GradeOptions ParseGradeOptions(const std::vector<std::string>& arguments) {
  GradeOptions options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help") {
      options.help = true;
      return options;
    }
    if (auto value = OptionValue(arguments, i, "--lang", "grade", "--lang needs en or cs")) {
      options.language = std::move(*value);
      // Parsed only to refuse a wrong code before the class is touched; the text itself is kept,
      // because the settings remember it in that form. The separator and the scale below are
      // handled alike.
      PageLanguage language;
      if (!PageLanguageFromCode(options.language, &language))
        StopUsage("grade", "--lang " + options.language + ": not en or cs");
      continue;
    }
    if (auto value = OptionValue(arguments, i, "--csv", "grade", "--csv needs , or ;")) {
      options.separator = std::move(*value);
      TableFormat format;
      if (!TableFormatFromText(options.separator, &format))
        StopUsage("grade", "--csv " + options.separator + ": not , or ;");
      continue;
    }
    if (auto value = OptionValue(arguments, i, "--scale", "grade", "--scale needs MARK:PERCENT,...")) {
      options.scale = std::move(*value);
      MarkScale scale;
      std::string why;
      // An empty value is caught before FromText runs, so why is still empty and the general hint
      // is shown; for a scale that FromText rejects, its own reason is shown if it gave one.
      if (options.scale != "none" && (options.scale.empty() || !MarkScale::FromText(options.scale, &scale, &why)))
        StopUsage("grade", "--scale " + options.scale + ": " + (why.empty() ? "needs MARK:PERCENT,..." : why));
      continue;
    }
    if (argument.size() > 1 && argument[0] == '-') StopUsage("grade", "unknown option " + argument);
    positional.push_back(argument);
  }
  if (positional.empty()) StopUsage("grade", "needs a CLASSDIR");
  options.class_folder = positional.front();
  options.returned.assign(positional.begin() + 1, positional.end());
  return options;
}

// The class's folders are its own: none of them a link that leads elsewhere,
// and the record there before anything is locked or made.
void RefuseAClassThatIsNotThere(const ClassFolder& folder) {
  // A folder that does not exist yet passes this test, which asks only about links.
  for (const std::string& own : {folder.root(), folder.students(), folder.returned(), folder.feedback()})
    if (StatusOfPath(own).kind == PathKind::kSymbolicLink)
      StopRefused(own + " is a symbolic link; the files of a class stay inside its folder");
  if (StatusOfPath(folder.record()).kind == PathKind::kMissing)
    StopRefused(folder.root() + " holds no class record roster.csv; make the class with zorbi-class new first");
}

// Every RETURNED is there before any sheet is kept.
void RefuseMissingReturned(const std::vector<std::string>& returned) {
  for (const std::string& path : returned) {
    std::error_code error;
    // exists follows links, so a link to nothing counts as missing. With the error code given, a
    // path that cannot be examined does not throw and is refused in the same way.
    if (!std::filesystem::exists(HostPath(path), error))
      StopRefused(path + ": no such file or folder of returned sheets");
  }
}

// Keeps a folder typed with a slash at its end from getting a second one: "in/" and "a.txt" give
// "in/a.txt".
std::string Joined(const std::string& folder, const std::string& name) {
  return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// The class's own folders, whose files are no returned sheets: a folder
// given as RETURNED may hold the class.
class OwnFolders {
 public:
  // All paths are brought to canonical form once, so that Holds can compare them however the class
  // folder or RETURNED was spelled.
  explicit OwnFolders(const ClassFolder& folder) {
    for (const std::string& own : {folder.students(), folder.print(), folder.archive(), folder.returned(),
                                   folder.root() + "/" + kWithdrawnFolderName})
      folders_.push_back(Canonical(own));
    root_ = Canonical(folder.root());
  }
  bool Holds(const std::filesystem::path& canonical) const {
    // A file directly in the class folder, such as the record or a table, is the class's own.
    // Other subfolders of the root are not covered by this line, only by the list.
    if (canonical.parent_path() == root_) return true;
    return std::any_of(folders_.begin(), folders_.end(), [&](const std::filesystem::path& own) {
      // Compares whole path components: /c/students/x/a.txt lies in /c/students, while
      // /c/students-old/a.txt does not, as a comparison of characters would have it. Both ends are
      // given because canonical may be the shorter path.
      auto [own_end, unused] = std::mismatch(own.begin(), own.end(), canonical.begin(), canonical.end());
      return own_end == own.end();
    });
  }
  static std::filesystem::path Canonical(const std::string& path) {
    std::error_code error;
    // The weak form also accepts a path whose last parts do not exist, which matters for class
    // folders not made yet. If resolving fails, the path is used as it was given.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(HostPath(path), error);
    return error ? HostPath(path) : canonical;
  }

 private:
  std::vector<std::filesystem::path> folders_;
  std::filesystem::path root_;
};

// What the run tells at its end.
struct Tally {
  // Counts students, not sheets, and starts again for a second pass.
  int judged = 0;
  bool left_out = false;
};

// Telling and marking go together here, so that a sheet reported as left out also changes the exit
// code.
void TellLeftOut(const std::string& text, Tally& tally) {
  Tell("left out: " + text);
  tally.left_out = true;
}

// The files of the folder `path` and its subfolders, in the order of their
// names; names beginning with "." are passed over, and a symbolic link is
// handed on as it is, to be refused.
void AcceptFolder(ClassGrading& grading, const OwnFolders& own, const std::string& path,
                  const std::filesystem::path& canonical, Tally& tally) {
  std::vector<FolderEntry> entries;
  if (int error = ListFolder(path, &entries)) {
    // The grading is told as well as the user, and the run goes on with the rest.
    const std::string why = path + ": cannot read the folder: " + HostErrorText(error);
    grading.LeaveOut(why);
    TellLeftOut(why, tally);
    return;
  }
  // The order matters where a folder holds several sheets of one student, as the one kept last is
  // judged; sorting makes it the same whatever order the folder is listed in.
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (const FolderEntry& entry : entries) {
    if (entry.name.starts_with('.')) continue;
    const std::string inside = Joined(path, entry.name);
    // The name is appended without resolving it, so a link in the folder is tested at its own
    // place and not at its target.
    const std::filesystem::path canonical_inside = canonical / HostPath(entry.name);
    // The class's own folders are walked like others; it is their files that Holds then turns
    // away, one by one.
    if (entry.kind == PathKind::kFolder) {
      AcceptFolder(grading, own, inside, canonical_inside, tally);
    } else if (!own.Holds(canonical_inside)) {
      if (std::string why = grading.AcceptReturnedFile(inside, inside); !why.empty()) TellLeftOut(why, tally);
    }
  }
}

// Every sheet that RETURNED names, kept for its student: a file as the
// teacher named it (a link there followed), the files of a folder.
void AcceptReturnedSheets(ClassGrading& grading, const std::vector<std::string>& returned, Tally& tally) {
  const OwnFolders own(grading.folder());
  for (const std::string& path : returned) {
    const std::filesystem::path canonical = OwnFolders::Canonical(path);
    if (IsDirectory(path)) {
      AcceptFolder(grading, own, path, canonical, tally);
    } else if (!own.Holds(canonical)) {
      // The resolved path is the one to read, which is how a link named by the teacher is
      // followed; the second argument stays as typed. AcceptFolder gives the unresolved path for
      // both.
      if (std::string why = grading.AcceptReturnedFile(canonical.string(), path); !why.empty())
        TellLeftOut(why, tally);
    }
  }
}

void TellPreparation(const Preparation& preparation, const ClassFolder& folder) {
  if (preparation.earlier == EarlierGrading::kFinished)
    Tell("the grading that an earlier run left unfinished was whole and is now in place");
  if (preparation.earlier == EarlierGrading::kTakenBack)
    Tell("the grading that an earlier run left unfinished was not whole and is taken back; the class is as before it");
  if (preparation.sheets_moved != 0)
    Tell(std::to_string(preparation.sheets_moved) + " kept sheets moved into the folders of their students in " +
         folder.returned());
}

// The language given, remembered by the class for the next gradings; else
// the one it remembers.
PageLanguage LanguageOfGrading(const ClassFolder& folder, const ClassLock& lock, const std::string& given) {
  ClassSettings settings = ReadClassSettings(folder, lock);
  PageLanguage language = PageLanguage::kEnglish;
  if (given.empty()) {
    const std::string remembered = settings.Get("lang", "en");
    // Only the remembered value can fail here, for instance after the settings were edited by
    // hand, so the message names the settings and not the option.
    if (!PageLanguageFromCode(remembered, &language))
      StopRefused(folder.root() + "/" + kClassSettingsName + ": lang=" + remembered + " is not en or cs");
    return language;
  }
  // The result needs no test, since ParseGradeOptions has already accepted this code.
  PageLanguageFromCode(given, &language);
  // The settings are written only when the value differs, so repeating the same --lang leaves the
  // file alone.
  if (settings.Get("lang") != given) {
    settings.Set("lang", given);
    if (ClassFileError failure = WriteClassSettings(folder, lock, settings)) StopWithClassFileError(failure);
  }
  return language;
}

// The tables' format and the scale given, remembered by the class; else
// those it remembers.
void TablesOfGrading(const ClassFolder& folder, const ClassLock& lock, const GradeOptions& options,
                     ClassGrading& grading) {
  // Read afresh, because LanguageOfGrading may just have written the settings; writing back an
  // older copy would lose the new language.
  ClassSettings settings = ReadClassSettings(folder, lock);
  const std::string where = folder.root() + "/" + kClassSettingsName + ": ";
  const std::string separator = options.separator.empty() ? settings.Get("csv", ",") : options.separator;
  // Three cases: no option takes the remembered scale, "none" gives an empty text, and anything
  // else is used as given. With 1:90,2:50 remembered, --scale none compares "" with it below,
  // differs, and so clears the setting.
  const std::string scale_text =
      options.scale.empty() ? settings.Get("scale") : (options.scale == "none" ? std::string() : options.scale);
  TableFormat format;
  if (!TableFormatFromText(separator, &format)) StopRefused(where + "csv=" + separator + " is not , or ;");
  MarkScale scale;
  std::string why;
  if (!MarkScale::FromText(scale_text, &scale, &why)) StopRefused(where + "scale=" + scale_text + ": " + why);
  // Either difference writes both values in one go, the unchanged one with the value it already
  // had.
  if (settings.Get("csv", ",") != separator || settings.Get("scale") != scale_text) {
    if (!settings.Set("csv", separator) || !settings.Set("scale", scale_text))
      StopUsage("grade", "--scale: a scale is one line");
    if (ClassFileError failure = WriteClassSettings(folder, lock, settings)) StopWithClassFileError(failure);
  }
  grading.SetTables(format, scale);
}

// What was told of each student, as a hash: a second pass over the students
// tells only what differs from the first.
using ToldOfStudents = std::vector<std::size_t>;

// The count and the left-out mark are updated before the hash is compared. In a second pass an
// unchanged outcome is not told again, yet it must still count, because the tally was reset.
void TellOutcome(const StudentOutcome& outcome, std::size_t& told, Tally& tally) {
  if (outcome.judged) ++tally.judged;
  if (outcome.note.empty() && outcome.left_out.empty()) return;
  // The line break between note and reason keeps a text that moves from one to the other from
  // giving the same joined string.
  const std::size_t hash = std::hash<std::string>()(outcome.note + '\n' + outcome.left_out);
  if (!outcome.left_out.empty()) tally.left_out = true;
  if (hash == told) return;
  told = hash;
  if (!outcome.note.empty()) Tell(outcome.row.student.id + ": " + outcome.note);
  if (!outcome.left_out.empty()) TellLeftOut(outcome.left_out, tally);
}

int Interrupted(ClassGrading& grading) {
  // The message is true only once the grading has been taken back, hence this order.
  grading.TakeBack();
  Tell("interrupted; nothing of this grading is in place (the sheets it was given are kept)");
  return kUserInterrupt;
}

// Every student graded in the order of the record; false when interrupted.
bool GradeEveryStudent(ClassGrading& grading, std::size_t students, ToldOfStudents& told, Tally& tally) {
  for (std::size_t i = 0; i < students; ++i) {
    // Asked between students, so one already begun is finished first. The question after the loop
    // catches an interrupt that came during the last student, which would otherwise lead on to the
    // commit.
    if (InterruptRequested()) return false;
    TellOutcome(grading.GradeStudent(i), told[i], tally);
  }
  return !InterruptRequested();
}

}  // namespace

int RunGradeCommand(const std::vector<std::string>& arguments) {
  const GradeOptions options = ParseGradeOptions(arguments);
  if (options.help) {
    WriteOutput(kUsage);
    FinishOutput();
    return 0;
  }
  const ClassFolder folder(options.class_folder);
  RefuseAClassThatIsNotThere(folder);
  RefuseMissingReturned(options.returned);
  // Ctrl-C from here on ends the run at the next student, the grading taken back.
  DeferInterrupts();
  ClassLock lock(folder, LockMode::kExclusive);
  const ClassRecord record = ReadClassRecordOrStop(folder, lock);
  FinishWithdrawalsOrStop(folder, lock, record);
  ClassGrading grading(folder, lock, record);
  TellPreparation(grading.Prepare(), folder);
  grading.SetLanguage(LanguageOfGrading(folder, lock, options.language));
  TablesOfGrading(folder, lock, options, grading);

  Tally tally;
  // From here on the grading is open and must end in Commit or TakeBack; an interrupt leaves
  // through Interrupted and a refusal through the handler below.
  grading.Begin();
  try {
    AcceptReturnedSheets(grading, options.returned, tally);
    // One entry per row of the record, shared by both passes, so that the second can tell what has
    // already been said.
    ToldOfStudents told(record.size(), 0);
    // Holds what the given files alone led to. They are accepted once, so a second pass has to
    // start from this and not from zero, or a file left out would no longer affect the exit code.
    const Tally of_files_given = tally;
    if (!GradeEveryStudent(grading, record.size(), told, tally)) return Interrupted(grading);
    if (grading.NeedsAnotherPass()) {
      grading.BeginAnotherPass();
      // Drops the first pass's counts: with 20 students judged in each pass the total would
      // otherwise be 40.
      tally = of_files_given;
      if (!GradeEveryStudent(grading, record.size(), told, tally)) return Interrupted(grading);
    }
  } catch (const Refusal&) {
    // The refusal is passed on after the grading is taken back, so the caller still receives the
    // reason.
    grading.TakeBack();
    throw;
  }
  grading.Commit();

  WriteOutput("zorbi-class: " + std::to_string(tally.judged) + " of " + std::to_string(record.size()) +
              " students judged; " + folder.report() + "\n");
  FinishOutput();
  // Reached after the commit: a sheet left out changes the exit code but does not hold back the
  // grades of the others.
  return tally.left_out ? kExitRefused : 0;
}

}  // namespace zorbi
