// Which student a returned sheet belongs to.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace zorbi {

// The class's ids by their folded form (IdFolding).
using IdsOfClass = std::map<std::string, std::string>;

// The id of the student whose sheet this is: the id in the name line at its
// top (behind a UTF-8 byte order mark, where an editor put one), else a file name that is the id (with or without an extension, in any
// letter case); empty when neither names a student of the class. A sheet
// is never given to a student by a guess.
std::string MatchReturnedSheet(std::string_view first_line, std::string_view file_name, const IdsOfClass& ids);

}  // namespace zorbi
