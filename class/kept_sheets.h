// The returned sheets that grade was given as files, kept in the class folder
// so that later gradings judge them without their being given again:
//
//   returned/<id>/0001.txt, 0002.txt, ...  each different sheet, numbered in
//                                          the order it arrived
//   returned/<id>/arrivals.csv             a row for every arrival: number,
//                                          arrived (UTC), the bytes' hash
//                                          (sheet_hash.h), the grading,
//                                          where from
//
// Every student has a folder of his own, so no id is ever read as another's
// number. A sheet given again with the same bytes is not kept twice: its
// arrival gets a row with the number it has. The highest number counts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_folder.h"
#include "class/sheet_matching.h"

namespace zorbi {

// The largest sheet kept: a sheet is a few kilobytes.
inline constexpr std::size_t kLargestSheet = 1 << 20;

// One grading: when it began (UTC, "2026-12-24T03:18:00Z") and a name for it
// that no other grading has.
struct GradingStamp {
  std::string arrived;
  std::string grading;
};
GradingStamp StampOfThisGrading();

// What one student's kept sheets tell a grading.
struct KeptSheets {
  // The sheet that counts is the one of the highest number, the last kept:
  // that number (0 when none is kept) and its hash as arrivals.csv gives it.
  int highest = 0;
  std::string highest_hash;
  // The sheets that arrived in this grading.
  int different_now = 0;  // how many different ones
  int number_now = 0;     // the number of the first
  bool new_now = false;   // the first was kept by this grading, not before
  std::string source_now;   // where the first came from
  std::string sources_now;  // where each came from, ", " between
  std::vector<int> numbers_now;          // of each
  std::vector<std::string> hashes_now;  // of each
};

// True when the kept sheet `number` of `id` holds `bytes`: for two sheets
// of one hash.
bool KeptSheetHolds(const ClassFolder& folder, const std::string& id, int number, std::string_view bytes);

// The kept sheets of `id` as `grading` finds them.
KeptSheets KeptSheetsOf(const ClassFolder& folder, const std::string& id, const GradingStamp& grading);

// Keeps `bytes`, a sheet of `id` given as `source`, unless a kept sheet has
// the same bytes; either way the arrival is noted.
void KeepReturnedSheet(const ClassFolder& folder, const std::string& id, std::string_view bytes,
                       const std::string& source, const GradingStamp& grading);

// Takes back what `grading` kept for `id`: the sheets it kept first and the
// rows of their arrivals, so that sheets that were left out (two different
// ones in one grading) are not judged later.
void WithdrawArrivals(const ClassFolder& folder, const std::string& id, const GradingStamp& grading);

// Moves the sheets kept in the earlier layout (returned/<id>.txt, a later
// one returned/<id>.N.txt) into the folders of their students, in their
// order; a name that two ids could own goes to the one its name line names.
// Returns how many were moved.
int MoveSheetsOfTheEarlierLayout(const ClassFolder& folder, const IdsOfClass& ids);

}  // namespace zorbi
