// A student withdrawn from a class: his row gone from the record, his files
// kept where they can be brought back by hand.
//
//   withdrawn/<id>/roster.csv          the record's header and his row
//   withdrawn/<id>/students/<id>/      his folder: sheet, key, protocol
//   withdrawn/<id>/print/<id>.txt      his print copy
//   withdrawn/<id>/returned/<id>/      the sheets kept for him
//   withdrawn/<id>/feedback/<id>.html, .txt   his feedback
//
// Each lies where it lay in the class, under withdrawn/<id>/. His archive
// entries stay in the archive, and his key stays taken in the class.
//
// A withdrawal is one change, whose moment is the record replaced whole:
// 1. his row is kept in withdrawn/<id>/roster.csv (before the record loses it);
// 2. the record is written without him: from here he is withdrawn;
// 3. his files are moved, each by one rename.
// A run stopped before 2 leaves the class as it was (a copy of a row the
// record still holds changes nothing); one stopped after 2 is finished by the
// next run that holds the class exclusive (new, grade, remove), which moves
// what is still in place (FinishWithdrawals).
#pragma once

#include <string>
#include <vector>

#include "class/class_file_error.h"
#include "class/class_folder.h"
#include "class/class_lock.h"
#include "class/class_record.h"
#include "class/key_avoidance.h"

namespace zorbi {

inline constexpr const char* kWithdrawnFolderName = "withdrawn";

// What finishing the withdrawals of earlier runs did.
struct FinishedWithdrawals {
  std::vector<std::string> finished;  // the ids whose files were moved now
  std::vector<std::string> warnings;  // places that could not be moved, and why
  ClassFileError failure;
};

// Finishes the withdrawals that earlier runs left unfinished: each student
// of withdrawn/ whom the record no longer lists has his files still in
// place moved. Needs the lock exclusive.
FinishedWithdrawals FinishWithdrawals(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record);
// The same for a command: what was finished and the warnings told, a failure
// the failure stop.
void FinishWithdrawalsOrStop(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record);

// Why the row `row` cannot be withdrawn now (his files of an earlier
// withdrawal in the way, an id that is no folder's name), or empty.
std::string WithdrawalRefusal(const ClassFolder& folder, const ClassRecord& record, std::size_t row);

// Withdraws the student of the record's row `row` in the three steps above.
// Needs the lock exclusive.
FinishedWithdrawals WithdrawStudent(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record,
                                    std::size_t row);

// The folded ids of the students withdrawn from the class: the folders of
// withdrawn/ that hold a row and whom the record does not list.
std::vector<std::string> WithdrawnIds(const ClassFolder& folder, const ClassRecord& record);

// Adds the keys of the students withdrawn from the class to `keys`: a
// withdrawn student's assignment is never given to a new one. A kept row
// that does not read is passed over (his key then goes unguarded).
void AddWithdrawnKeys(const ClassFolder& folder, const ClassRecord& record, AvoidedKeys& keys);

}  // namespace zorbi
