// Whose assignment a sheet holds, by its given values: every key gives
// values of its own, so the whole set of them names one student, however
// the name line was edited.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_record.h"

namespace zorbi {

// The given values of a key as one text (a line "label=number" each, the
// number as the checker reads it), comparable as a whole; the key's lines
// are made by the generator's own writer.
std::string GivenValuesOfKey(uint16_t key);

// The same of a sheet: the last `count` lines with "=" in front of its first
// line of plus signs, where a key's given values stand; empty when it has
// fewer.
std::string GivenValuesOfSheet(std::string_view sheet, std::size_t count);

// True when `sheet` holds the given values of the assignment of `key`, or
// holds no set of given values at all (no result section): nothing to tell
// then. The same as comparing GivenValuesOfSheet with GivenValuesOfKey.
bool HoldsGivenValuesOfKey(std::string_view sheet, uint16_t key);

// The number of given-value lines of a key's text from GivenValuesOfKey.
std::size_t CountOfGivenValues(std::string_view given_values);

// The given values of every student of a class, made at the first sheet
// that asks: a sheet with the name line of a student usually holds his own.
class GivenValuesIndex {
 public:
  // The record must outlive the index.
  explicit GivenValuesIndex(const ClassRecord& record)
      : record_(record) {}
  // The id of the one student whose assignment `sheet` holds; empty when
  // none does, or more than one (two students of one key).
  std::string_view OwnerOf(std::string_view sheet);

 private:
  void Build();

  const ClassRecord& record_;
  bool built_ = false;
  std::vector<std::string> by_row_;  // the given values of each row, once built
  std::map<std::string_view, std::vector<std::size_t>, std::less<>> rows_;  // rows by their given values
  std::vector<std::size_t> counts_;                             // the counts of given values among the variants
};

}  // namespace zorbi
