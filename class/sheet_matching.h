// Which student a returned sheet belongs to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorbi {

// The ids of a class, found in any letter case (IdFolding): a sorted index
// of views into the class record, a few bytes a student.
class IdsOfClass {
 public:
  IdsOfClass() = default;
  // The views must outlive the index.
  explicit IdsOfClass(std::vector<std::string_view> ids);
  // The id of the class that `id` names in any letter case; empty when none.
  std::string_view Find(std::string_view id) const;

 private:
  std::vector<std::string_view> ids_;  // by their folded form
};

// The id of the student whose sheet this is: the id in the name line at its
// top (behind a UTF-8 byte order mark, where an editor put one), else a file
// name that is the id (with or without an extension, in any letter case);
// empty when neither names a student of the class. A sheet is never given to
// a student by a guess.
std::string MatchReturnedSheet(std::string_view first_line, std::string_view file_name, const IdsOfClass& ids);

}  // namespace zorbi
