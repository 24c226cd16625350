#include "class/sheet_matching.h"

#include <algorithm>

#include "class/roster.h"
#include "class/student_id.h"
#include "class/utf8_text.h"

namespace zorbi {
namespace {

bool FoldedLess(std::string_view a, std::string_view b) { return IdFolding(a) < IdFolding(b); }

std::string Find(const IdsOfClass& ids, std::string_view id) {
  if (id.empty()) return {};
  return std::string(ids.Find(id));
}

}  // namespace

IdsOfClass::IdsOfClass(std::vector<std::string_view> ids) : ids_(std::move(ids)) {
  std::sort(ids_.begin(), ids_.end(), FoldedLess);
}

std::string_view IdsOfClass::Find(std::string_view id) const {
  const std::string folded = IdFolding(id);
  auto found = std::lower_bound(ids_.begin(), ids_.end(), folded,
                                [](std::string_view a, const std::string& b) { return IdFolding(a) < b; });
  if (found == ids_.end() || IdFolding(*found) != folded) return {};
  return *found;
}

std::string MatchReturnedSheet(std::string_view first_line, std::string_view file_name, const IdsOfClass& ids) {
  if (std::string id = Find(ids, IdInNameLine(WithoutByteOrderMark(first_line))); !id.empty()) return id;
  if (std::string id = Find(ids, file_name); !id.empty()) return id;
  std::size_t dot = file_name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) return Find(ids, file_name.substr(0, dot));
  return {};
}

}  // namespace zorbi
