/*
 * Ties a returned sheet to one id of the class, or to none. IdsOfClass sorts its views once by
 * their folded bytes and answers by binary search; MatchReturnedSheet asks it about the name line
 * before the file name. The result is spelled as in the class's own ids, not as on the sheet.
 */
#include "class/sheet_matching.h"

#include <algorithm>

#include "class/roster.h"
#include "class/student_id.h"
#include "class/utf8_text.h"
#include "common/upper_case_text.h"

namespace zorbi {
namespace {

// The folded forms of two ids compared as strings compare, without making them.
unsigned char Folded(char c) { return static_cast<unsigned char>(LowerCaseLetter(c)); }
bool FoldedLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}
bool FoldedEqual(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return Folded(x) == Folded(y); });
}

std::string Find(const IdsOfClass& ids, std::string_view id) {
  if (id.empty()) return {};
  return std::string(ids.Find(id));
}

}  // namespace

IdsOfClass::IdsOfClass(std::vector<std::string_view> ids) : ids_(std::move(ids)) {
  std::sort(ids_.begin(), ids_.end(), FoldedLess);
}

std::string_view IdsOfClass::Find(std::string_view id) const {
  // lower_bound gives the first id not below `id`, which may be another one: among "a1" and "a3",
  // "a2" lands on "a3". It needs the same order as the constructor's sort.
  auto found = std::lower_bound(ids_.begin(), ids_.end(), id, FoldedLess);
  if (found == ids_.end() || !FoldedEqual(*found, id)) return {};
  return *found;
}

std::string MatchReturnedSheet(std::string_view first_line, std::string_view file_name, const IdsOfClass& ids) {
  if (std::string id = Find(ids, IdInNameLine(WithoutByteOrderMark(first_line))); !id.empty()) return id;
  if (std::string id = Find(ids, file_name); !id.empty()) return id;
  std::size_t dot = file_name.rfind('.');
  // A name such as ".txt" is not cut down to nothing.
  if (dot != std::string_view::npos && dot > 0) return Find(ids, file_name.substr(0, dot));
  return {};
}

}  // namespace zorbi
