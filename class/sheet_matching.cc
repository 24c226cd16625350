#include "class/sheet_matching.h"

#include "class/roster.h"
#include "class/student_id.h"
#include "class/utf8_text.h"

namespace zorbi {
namespace {

std::string Find(const IdsOfClass& ids, std::string_view id) {
  if (id.empty()) return {};
  auto found = ids.find(IdFolding(id));
  return found == ids.end() ? std::string() : found->second;
}

}  // namespace

std::string MatchReturnedSheet(std::string_view first_line, std::string_view file_name, const IdsOfClass& ids) {
  if (std::string id = Find(ids, IdInNameLine(WithoutByteOrderMark(first_line))); !id.empty()) return id;
  if (std::string id = Find(ids, file_name); !id.empty()) return id;
  std::size_t dot = file_name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) return Find(ids, file_name.substr(0, dot));
  return {};
}

}  // namespace zorbi
