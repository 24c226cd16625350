/*
 * Withdraws one student from a class, in an order that keeps the class whole. The arguments and
 * the folder are checked first, then interrupts are deferred and the exclusive lock is taken, and
 * under it the record is read and changes left by earlier runs are finished. Only then is the id
 * looked up and the withdrawal either refused or carried out. The lock and the record are passed
 * on to each step that may change the class.
 */
#include "class/remove_command.h"

#include <optional>
#include <string_view>

#include "class/class_folder.h"
#include "class/class_lock.h"
#include "class/class_record.h"
#include "class/class_stop.h"
#include "class/grading_change.h"
#include "class/replaced_file.h"
#include "class/student_id.h"
#include "class/student_withdrawal.h"
#include "common/failure_stop.h"
#include "common/platform.h"

namespace zorbi {
namespace {

constexpr std::string_view kUsage =
    "Usage: zorbi-class remove CLASSDIR ID\n"
    "Withdraws the student ID from the class in CLASSDIR.\n"
    "\n"
    "His row leaves the class record roster.csv, so the next grading lists him no\n"
    "more; his files are kept, each at its own place under CLASSDIR/withdrawn/ID/:\n"
    "  withdrawn/ID/roster.csv          the record's header and his row\n"
    "  withdrawn/ID/students/ID/        his sheet, key and protocol\n"
    "  withdrawn/ID/print/ID.txt        his print copy\n"
    "  withdrawn/ID/returned/ID/        the sheets kept for him\n"
    "  withdrawn/ID/feedback/ID.html, ID.txt   his feedback\n"
    "To bring him back, put his row back into roster.csv and his files back in\n"
    "their places. His entries in archive/ stay, and his key stays taken: no new\n"
    "student of the class gets his assignment, nor his id.\n"
    "The change is whole or not made: a run stopped on the way is finished by the\n"
    "next remove, new or grade. Another run on the class waits for this one.\n"
    "  --help     show this text\n";

struct RemoveOptions {
  std::string class_folder;
  std::string id;
};

// The options, or nullopt when --help was answered.
std::optional<RemoveOptions> ParseRemoveOptions(const std::vector<std::string>& arguments) {
  std::vector<std::string> positional;
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      WriteOutput(kUsage);
      FinishOutput();
      return std::nullopt;
    }
    // A lone "-" is not an option and counts as a positional argument.
    if (argument.size() > 1 && argument[0] == '-') StopUsage("remove", "unknown option " + argument);
    positional.push_back(argument);
  }
  if (positional.size() != 2) StopUsage("remove", "needs a CLASSDIR and the ID of one student");
  return RemoveOptions{positional[0], positional[1]};
}

// Called before the lock is taken, so a wrong CLASSDIR is refused before any step that could
// change files.
void RefuseAClassThatIsNotThere(const ClassFolder& folder) {
  if (StatusOfPath(folder.root()).kind == PathKind::kSymbolicLink)
    StopRefused(folder.root() + " is a symbolic link; the files of a class stay inside its folder");
  if (StatusOfPath(folder.record()).kind == PathKind::kMissing)
    StopRefused(folder.root() + " holds no class record roster.csv; make the class with zorbi-class new first");
}

// The class made whole before it is changed: a grading or a withdrawal that
// an earlier run left unfinished.
void FinishEarlierChanges(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record) {
  // Needs the exclusive lock: a replacement that another run is still writing would look just like
  // a left-over one.
  RemoveLeftOverReplacements(lock.folder());
  const EarlierGrading earlier = FinishEarlierGrading(folder, lock.folder(), record);
  if (earlier == EarlierGrading::kFinished)
    Tell("the grading that an earlier run left unfinished was whole and is now in place");
  if (earlier == EarlierGrading::kTakenBack)
    Tell("the grading that an earlier run left unfinished was not whole and is taken back; the class is as before it");
  FinishWithdrawalsOrStop(folder, lock, record);
}

// The record's row whose id is `id` (letter case aside).
std::optional<std::size_t> RowOfId(const ClassRecord& record, const std::string& id) {
  // Both sides are folded, so the typed id need not match the record's letter case. If two rows
  // fold alike, the first is taken.
  const std::string folded = IdFolding(id);
  for (std::size_t i = 0; i < record.size(); ++i)
    if (IdFolding(record.row(i).id) == folded) return i;
  return std::nullopt;
}

}  // namespace

int RunRemoveCommand(const std::vector<std::string>& arguments) {
  const std::optional<RemoveOptions> options = ParseRemoveOptions(arguments);
  if (!options) return 0;
  const ClassFolder folder(options->class_folder);
  RefuseAClassThatIsNotThere(folder);
  // From here an interrupt is only noted, so it cannot cut a change in half; it is asked for once,
  // just before the withdrawal.
  DeferInterrupts();
  const ClassLock lock(folder, LockMode::kExclusive);
  const ClassRecord record = ReadClassRecordOrStop(folder, lock);
  FinishEarlierChanges(folder, lock, record);

  // The id is looked up in the record; only the record's own id names a folder.
  const std::optional<std::size_t> row = RowOfId(record, options->id);
  if (!row) {
    // Asking again for a student already withdrawn is a success with exit code 0, so a repeated
    // command does no harm. The listed ids are compared with the folded id, and the message shows
    // that form.
    for (const std::string& withdrawn : WithdrawnIds(folder, record)) {
      if (withdrawn == IdFolding(options->id)) {
        WriteOutput("zorbi-class: " + withdrawn + " is withdrawn from " + folder.root() + " already\n");
        FinishOutput();
        return 0;
      }
    }
    StopRefused("the class record " + folder.record() + " lists no student with the id \"" + options->id +
                "\"; nothing was changed");
  }
  // Asked before anything of this withdrawal is written, so the message can say that nothing was
  // changed.
  if (const std::string refusal = WithdrawalRefusal(folder, record, *row); !refusal.empty())
    StopRefused(refusal + "; nothing was changed");
  // The last point where an interrupt is heeded. Changes left by earlier runs may have been
  // finished by now, but this withdrawal has not begun.
  if (InterruptRequested()) {
    Tell("interrupted; nothing was changed");
    return kUserInterrupt;
  }

  const Student student = record.student(*row);
  const FinishedWithdrawals withdrawal = WithdrawStudent(folder, lock, record, *row);
  // Warnings are told before the failure is looked at, since a failure ends the run and they would
  // be lost.
  for (const std::string& warning : withdrawal.warnings) Tell("warning: " + warning);
  if (withdrawal.failure) StopWithClassFileError(withdrawal.failure);
  // The record in memory still counts the withdrawn row, hence the minus one: a class of 25
  // reports 24 left.
  WriteOutput("zorbi-class: " + student.name + " (" + student.id + ") withdrawn from " + folder.root() +
              "; his files are in " + folder.root() + "/" + kWithdrawnFolderName + "/" + student.id + "/ (" +
              std::to_string(record.size() - 1) + " left in the class)\n");
  FinishOutput();
  return 0;
}

}  // namespace zorbi
