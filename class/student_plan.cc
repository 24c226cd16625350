/*
 * Plans a roster against the class record: entries that match a record row keep what they have,
 * the others become new students who get an id, a password and the key formed from it. Planner
 * does this in three passes, whose order matters, since each reads what the one before left in the
 * plan and in the claimed rows. Problems are collected with their roster lines instead of ending
 * the run, and passwords are made up only when there are none. Ids and keys are both tracked by
 * Owner numbers, from which a message can name the holder, be it a record row or a planned
 * student.
 */
#include "class/student_plan.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>

#include "class/password_maker.h"
#include "class/student_id.h"
#include "generator/assignment_key.h"

namespace zorbi {
namespace {

// Why a password cannot be given on zorbi-gen's command line, if it cannot.
std::optional<std::string> NotForCommandLine(const std::string& password) {
  // IdFolding serves here just to ignore letter case, so "xXx" counts too; the two options below
  // are compared exactly.
  if (IdFolding(password) == "xxx") return std::string("is XXX, which asks for the password at the prompt");
  if (password == "--help" || password == "--version") return "is the option " + password;
  if (password.find_first_of(" \t") != std::string::npos) return std::string("holds a blank");
  return std::nullopt;
}

std::string Who(const StudentRow& student) {
  return std::string(student.name) + " (" + std::string(student.id) + ")";
}

std::string Who(const PlannedStudent& student) {
  return std::string(student.name()) + " (" + std::string(student.id) + ")";
}

// The key and variant of the planned student's password; false when it forms none.
bool GiveKey(PlannedStudent& planned) {
  // The planned student is written only after the key was formed, so a password that forms none
  // leaves his key and variant as they were.
  Student student;
  student.password = std::string(planned.password);
  if (!KeyFromPassword(student)) return false;
  planned.key = student.key;
  planned.variant = student.variant;
  return true;
}

// Who holds an id or a key, in one number: a row of the record (0, 1, ...),
// nobody (-1), or a planned student (below), with his roster line where the
// message names it.
using Owner = std::int32_t;
constexpr Owner kNobody = -1;
Owner RecordOwner(std::size_t row) { return static_cast<Owner>(row); }
// Planned owners lie below kNobody, two numbers for each student. Student 3 with his line is -2 -
// 7 = -9; back again, -2 + 9 = 7, where 7 / 2 = 3 is his index and the odd remainder asks for the
// line. PlannedOf and Describe undo exactly this, so the three must change together.
Owner PlannedOwner(std::size_t planned, bool with_line) {
  return -2 - static_cast<Owner>(2 * planned + (with_line ? 1 : 0));
}

// Folded ids and who holds each: a table of one hash and one owner a slot,
// the id itself found again from its owner, so that a class of thousands
// costs a few bytes a student.
class IdTable {
 public:
  // `folded_id_of` gives the folded id that an owner holds.
  IdTable(std::size_t expected, std::function<std::string(Owner)> folded_id_of)
      : folded_id_of_(std::move(folded_id_of)) {
    // The size is a power of two because SlotOf masks the hash instead of dividing, and at least
    // twice `expected`, so that the expected ids fit without growing: 20 ids give 64 slots.
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.assign(size, Slot{0, kNobody});
  }

  Owner Find(const std::string& folded) const { return slots_[SlotOf(folded)].owner; }
  // Gives `folded` to `owner` unless someone holds it; returns who held it
  // (kNobody when it was free).
  Owner Insert(const std::string& folded, Owner owner) {
    // The reference is good only until Grow replaces the slots, which is why growing comes last.
    // The table keeps no copy of `folded`: from here on folded_id_of_ must give this same text for
    // `owner`, or the id is no longer found.
    Slot& slot = slots_[SlotOf(folded)];
    if (slot.owner != kNobody) return slot.owner;
    slot = {Hash(folded), owner};
    // At most half of the slots stay filled, so a probe always meets a free one and ends. With 16
    // slots the ninth id makes it 32.
    if (2 * ++used_ > slots_.size()) Grow();
    return kNobody;
  }
  // As Insert, the last owner of an id replacing the one before.
  void Put(const std::string& folded, Owner owner) {
    Slot& slot = slots_[SlotOf(folded)];
    // Read before the slot is overwritten: replacing an owner fills no further slot and must not
    // count in used_.
    const bool added = slot.owner == kNobody;
    slot = {Hash(folded), owner};
    if (added && 2 * ++used_ > slots_.size()) Grow();
  }

 private:
  // A slot is free when its owner is kNobody; its hash says nothing then, as 0 is also the hash an
  // id may have.
  struct Slot {
    std::uint32_t hash;
    Owner owner;
  };
  static std::uint32_t Hash(const std::string& folded) {
    return static_cast<std::uint32_t>(std::hash<std::string>{}(folded));
  }
  // The slot that holds `folded`, or the free one where it belongs.
  std::size_t SlotOf(const std::string& folded) const {
    const std::uint32_t hash = Hash(folded);
    std::size_t at = hash & (slots_.size() - 1);
    // Linear probing, wrapping round at the end. The stored hash is compared first, so the owner's
    // id is built and folded only when the hashes agree; that second comparison is still needed,
    // since different ids can share a hash.
    while (slots_[at].owner != kNobody && (slots_[at].hash != hash || folded_id_of_(slots_[at].owner) != folded))
      at = (at + 1) & (slots_.size() - 1);
    return at;
  }
  // The stored hashes are enough to place each slot anew. No ids are compared, because those in
  // the old table already differ from one another, and nothing here asks for an owner's id.
  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.size() * 2, Slot{0, kNobody});
    for (const Slot& slot : old) {
      if (slot.owner == kNobody) continue;
      std::size_t at = slot.hash & (slots_.size() - 1);
      while (slots_[at].owner != kNobody) at = (at + 1) & (slots_.size() - 1);
      slots_[at] = slot;
    }
  }

  std::function<std::string(Owner)> folded_id_of_;
  std::vector<Slot> slots_;
  std::size_t used_ = 0;
};

class Planner {
 public:
  // The lambda is merely stored here and first called in MatchRecord, when all members exist. It
  // holds `this`, so a Planner must not be copied or moved. Roster, record and roster name are
  // held by reference and must outlive it.
  Planner(const Roster& roster, const ClassRecord& record, const PlanOptions& options)
      : roster_(roster), record_(record), roster_name_(options.roster_name),
        allow_same_(options.allow_same_assignment), new_passwords_(options.new_passwords),
        withdrawn_(options.withdrawn_ids), avoided_(options.avoided),
        by_id_(record.size(), [this](Owner owner) { return FoldedIdOf(owner); }),
        key_owner_(kLargestKey + 1, kNobody) {}

  // To be called once, as the plan is moved out at the end. MatchRecord must come first, because
  // it creates the planned students and marks the claimed rows; GivePasswords comes last, because
  // its messages name students by their ids and it makes up passwords only if no pass found a
  // problem.
  StudentPlan Make() {
    MatchRecord();
    GiveIds();
    GivePasswords();
    // The passes each run through the whole roster, so problems come in grouped by pass. Sorting
    // brings them into line order, and the stable sort keeps an id problem in front of a password
    // problem of the same line.
    std::stable_sort(plan_.problems.begin(), plan_.problems.end(),
                     [](auto& a, auto& b) { return a.first < b.first; });
    for (const PlannedStudent& planned : plan_.students) plan_.new_students += planned.is_new() ? 1 : 0;
    return std::move(plan_);
  }

 private:
  void Problem(int line, std::string message) { plan_.problems.emplace_back(line, std::move(message)); }

  // Takes planned owners only. Record rows are not meant, and kNobody would not be noticed: (-2 +
  // 1) / 2 is 0 and would name the first planned student.
  const PlannedStudent& PlannedOf(Owner owner) const {
    return plan_.students[static_cast<std::size_t>((-2 - owner) / 2)];
  }

  std::string FoldedIdOf(Owner owner) const {
    return IdFolding(owner >= 0 ? record_.row(static_cast<std::size_t>(owner)).id : PlannedOf(owner).id);
  }

  std::string Describe(Owner owner) const {
    if (owner >= 0) return Who(record_.row(static_cast<std::size_t>(owner)));
    const PlannedStudent& planned = PlannedOf(owner);
    std::string who = Who(planned);
    if ((-2 - owner) % 2 == 1) who += " on line " + std::to_string(planned.entry->line);
    return who;
  }

  // Each roster entry that the class record already holds: by id when the
  // roster gives one, else by name, the n-th of a name to the n-th of it.
  void MatchRecord() {
    // When two rows fold to the same id, Put leaves the later one to be found.
    for (std::size_t i = 0; i < record_.size(); ++i) by_id_.Put(IdFolding(record_.row(i).id), RecordOwner(i));
    // The record's rows by name, those of one name in the record's order;
    // `next` says where the unclaimed ones of a name begin.
    std::vector<std::uint32_t> by_name(record_.size());
    for (std::size_t i = 0; i < by_name.size(); ++i) by_name[i] = static_cast<std::uint32_t>(i);
    // Row numbers are sorted, not the rows. Names B, A, A in rows 0, 1, 2 give by_name 1, 2, 0;
    // the stable sort keeps the two As in record order, which pairs the n-th with the n-th.
    std::stable_sort(by_name.begin(), by_name.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return record_.row(a).name < record_.row(b).name; });
    std::vector<std::uint32_t> next(by_name.size());
    for (std::size_t i = 0; i < next.size(); ++i) next[i] = static_cast<std::uint32_t>(i);
    claimed_.assign(record_.size(), false);
    plan_.students.reserve(roster_.entries.size());
    for (const RosterEntry& entry : roster_.entries) {
      std::optional<std::size_t> match;
      if (!entry.id.empty()) {
        const Owner found = by_id_.Find(IdFolding(entry.id));
        // by_id_ holds record rows alone, so an owner that is not kNobody is a valid row number.
        // An entry whose row is already claimed finds no match and goes on as new; GiveIds then
        // reports its id, so a repeated id is not passed over.
        if (found != kNobody && !claimed_[static_cast<std::size_t>(found)]) match = static_cast<std::size_t>(found);
      } else {
        const auto same = std::lower_bound(by_name.begin(), by_name.end(), entry.name,
                                           [&](std::uint32_t row, std::string_view name) {
                                             return record_.row(row).name < name;
                                           });
        const std::size_t first = static_cast<std::size_t>(same - by_name.begin());
        if (first < by_name.size() && record_.row(by_name[first]).name == entry.name) {
          // Only the cell at the start of a name's run is used, and it moves forward only, since a
          // claimed row stays claimed. With As in rows 1 and 2, the first A takes row 1, the
          // second row 2, and a third runs into the next name and becomes new. Rows claimed
          // through an id are skipped as well.
          std::uint32_t& at = next[first];
          while (at < by_name.size() && record_.row(by_name[at]).name == entry.name && claimed_[by_name[at]]) ++at;
          if (at < by_name.size() && record_.row(by_name[at]).name == entry.name) match = by_name[at];
        }
      }
      if (match) {
        claimed_[*match] = true;
        // Id, password and key stay empty for a matched student: those in the record row hold, and
        // the later passes skip him.
        plan_.students.push_back({&entry, static_cast<std::uint32_t>(*match), {}, {}, 0, {}});
        const StudentRow row = record_.row(*match);
        if (!entry.password.empty() && entry.password != row.password)
          Problem(entry.line, "the password of " + Who(row) +
                                  " differs from the one in the class record roster.csv; a student keeps "
                                  "his password (leave the cell empty to keep it)");
      } else {
        plan_.students.push_back({&entry, PlannedStudent::kNew, entry.id, entry.password, 0, {}});
      }
    }
  }

  // Ids written in the roster are entered before any is made from a name, so a made id gives way
  // to a given one even if that stands on a later line. Record ids go in first of all, including
  // those of students the roster no longer names.
  void GiveIds() {
    // Who has each folded id.
    IdTable taken(record_.size() + plan_.students.size(), [this](Owner owner) { return FoldedIdOf(owner); });
    for (std::size_t i = 0; i < record_.size(); ++i) taken.Put(IdFolding(record_.row(i).id), RecordOwner(i));
    for (std::size_t p = 0; p < plan_.students.size(); ++p) {
      PlannedStudent& planned = plan_.students[p];
      if (!planned.is_new() || planned.entry->id.empty()) continue;
      if (std::optional<std::string> problem = IdProblem(planned.id)) {
        Problem(planned.entry->line, *problem + ": \"" + std::string(planned.id) + "\"");
        continue;
      }
      if (IsWithdrawn(IdFolding(planned.id))) {
        Problem(planned.entry->line, "the id \"" + std::string(planned.id) + "\" of " + std::string(planned.name()) +
                                         " is that of a student withdrawn from the class (withdrawn/" +
                                         std::string(planned.id) + "/); take the line out of the roster, or give "
                                         "another id");
        continue;
      }
      // The id was set in MatchRecord, so the table can already ask for it. On a clash the earlier
      // holder stays in the table, and each further entry with this id is reported against him.
      const Owner holder = taken.Insert(IdFolding(planned.id), PlannedOwner(p, true));
      if (holder != kNobody)
        Problem(planned.entry->line, "the id \"" + std::string(planned.id) + "\" of " + std::string(planned.name()) +
                                         " is already that of " + Describe(holder));
    }
    for (std::size_t p = 0; p < plan_.students.size(); ++p) {
      PlannedStudent& planned = plan_.students[p];
      if (!planned.is_new() || !planned.entry->id.empty()) continue;
      std::string base = IdFromName(planned.name());
      if (base.empty()) {
        Problem(planned.entry->line, "no id can be made from the name \"" + std::string(planned.name()) +
                                         "\"; give one in an id column");
        continue;
      }
      // A record student whom the roster no longer names, with the id this
      // name gives: most likely the same student with his name spelt anew.
      if (const Owner same = by_id_.Find(IdFolding(base));
          same != kNobody && !claimed_[static_cast<std::size_t>(same)]) {
        // The entry is not dropped here: it still goes through the checks below, while the
        // recorded problem already keeps passwords from being made up.
        Problem(planned.entry->line, std::string(planned.name()) + " would be a new student, but the id \"" + base +
                                         "\" made from the name is that of " +
                                         Who(record_.row(static_cast<std::size_t>(same))) +
                                         " in the class record, whom the roster no longer names; if it is the "
                                         "same student, write the name as roster.csv does, else give an id");
      }
      if (IsWithdrawn(IdFolding(base))) {
        Problem(planned.entry->line, std::string(planned.name()) + " would be a new student, but the id \"" + base +
                                         "\" made from the name is that of a student withdrawn from the class "
                                         "(withdrawn/" + base + "/); take the line out of the roster, or, if it is "
                                         "another student, give an id");
        continue;
      }
      std::string id = base;
      for (int n = 2; taken.Find(IdFolding(id)) != kNobody || IdProblem(id) || IsWithdrawn(IdFolding(id)); ++n)
        id = base + "-" + std::to_string(n);
      // A withdrawn base has left the loop above, so the reason told is either that someone holds
      // it or what IdProblem says of it, as for "con" made from the name Con.
      if (id != base)
        plan_.notes.push_back("note: " + roster_name_ + ":" + std::to_string(planned.entry->line) + ": " +
                         std::string(planned.name()) + " gets the id " + id + ", since " +
                         (taken.Find(IdFolding(base)) != kNobody ? base + " is taken" : IdProblem(base).value_or(base)) +
                         "; give an id column to choose others");
      // Must be set before the Insert below, because the table finds an id again through its
      // owner, and FoldedIdOf reads it from here.
      planned.id = plan_.made.Keep(id);
      taken.Insert(IdFolding(id), PlannedOwner(p, false));
    }
  }

  // Expects a student to whom GiveKey gave a key. Holders in this class are looked up before the
  // avoided keys, so a key found in both gives one message, naming the classmate. Unless sharing
  // is allowed, a clash returns early and leaves the key with its earlier holder.
  void TakeKey(std::size_t p) {
    const PlannedStudent& planned = plan_.students[p];
    const PlannedStudent& student = planned;
    const int line = planned.entry->line;
    if (key_owner_[student.key] != kNobody) {
      std::string message = "the password of " + Who(student) + " gives the same assignment (key " +
                            std::to_string(student.key) + ") as that of " + Describe(key_owner_[student.key]);
      if (!allow_same_) {
        Problem(line, message + "; choose another password, or let it through with --allow-same-assignment");
        return;
      }
      plan_.warnings.push_back("warning: " + roster_name_ + ":" + std::to_string(line) + ": " + message);
    } else if (avoided_ != nullptr && avoided_->Has(student.key)) {
      std::string message = "the password of " + Who(student) + " gives the same assignment (key " +
                            std::to_string(student.key) + ") as that of " + avoided_->Holder(student.key);
      if (!allow_same_) {
        Problem(line, message + "; choose another password, or let it through with --allow-same-assignment");
        return;
      }
      plan_.warnings.push_back("warning: " + roster_name_ + ":" + std::to_string(line) + ": " + message);
    }
    // Where sharing is allowed the newest holder replaces the one before, so a third student with
    // this key is told of the second. An entry without a positive line number is later named
    // without a line.
    key_owner_[student.key] = PlannedOwner(p, line > 0);
  }

  // The withdrawn ids are compared as they stand, so the list must hold them folded already. No
  // list means that nobody is withdrawn.
  bool IsWithdrawn(const std::string& folded) const {
    return withdrawn_ != nullptr && std::find(withdrawn_->begin(), withdrawn_->end(), folded) != withdrawn_->end();
  }

  void GivePasswords() {
    // Two views of the keys: `taken` marks those that a made-up password is to keep clear of,
    // avoided ones included, while key_owner_ knows who in this class has one, for the messages.
    std::vector<bool> taken = avoided_ != nullptr ? avoided_->Taken() : std::vector<bool>(kLargestKey + 1);
    for (std::size_t i = 0; i < record_.size(); ++i) {
      const uint16_t key = record_.row(i).key;
      // Of several record rows with one key, the first stays its owner.
      if (key_owner_[key] == kNobody) key_owner_[key] = RecordOwner(i);
      taken[key] = true;
    }
    for (std::size_t p = 0; p < plan_.students.size(); ++p) {
      PlannedStudent& planned = plan_.students[p];
      if (!planned.is_new() || planned.password.empty()) continue;
      const std::string password(planned.password);
      // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61 there and
      // pass for a control character.
      if (std::any_of(password.begin(), password.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        Problem(planned.entry->line, "the password of " + Who(planned) + " holds a control character");
      } else if (!GiveKey(planned)) {
        Problem(planned.entry->line, "the password of " + Who(planned) +
                                         " is too long to form a key (up to 24 characters always fit)");
      } else {
        TakeKey(p);
        taken[planned.key] = true;
        // This is a note and not a problem, so the password is kept and the plan goes on.
        if (std::optional<std::string> why = NotForCommandLine(password))
          plan_.notes.push_back("warning: " + roster_name_ + ":" + std::to_string(planned.entry->line) +
                           ": the password of " + Who(planned) + " " + *why +
                           ", so zorbi-gen takes it only at its prompt (give XXX)");
      }
    }
    // The given passwords have all been gone through by now, so `taken` holds their keys before
    // the first one is made up. When this returns, new students without a password keep an empty
    // one, and their key of 0 means nothing.
    if (!plan_.problems.empty() || !new_passwords_) return;
    for (PlannedStudent& planned : plan_.students) {
      if (!planned.is_new() || !planned.password.empty()) continue;
      planned.password = plan_.made.Keep(NewPassword(taken));
      GiveKey(planned);
      // Marked at once, so that the next draw sees this key as taken. key_owner_ is left alone, as
      // no message asks for an owner after this point.
      taken[planned.key] = true;
    }
  }

  const Roster& roster_;
  const ClassRecord& record_;
  const std::string& roster_name_;
  const bool allow_same_;
  const bool new_passwords_;
  const std::vector<std::string>* withdrawn_;
  const AvoidedKeys* avoided_;
  StudentPlan plan_;
  IdTable by_id_;                  // the record's folded ids
  std::vector<Owner> key_owner_;  // who has each key
  std::vector<bool> claimed_;                 // the record students that the roster names
};

}  // namespace

// Each planned student points to his entry in `roster`, so the roster must outlive the plan and
// its entries must stay where they are.
StudentPlan PlanNewStudents(const Roster& roster, const ClassRecord& record, const PlanOptions& options) {
  return Planner(roster, record, options).Make();
}

}  // namespace zorbi
