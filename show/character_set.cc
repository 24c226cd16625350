/*
 * Takes the code set from SelectedCodeSet and falls back to the locale names in the environment
 * only when that gives nothing; NamesUtf8 judges both.
 */
#include "show/character_set.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "common/platform.h"
#include "common/upper_case_text.h"

namespace zorbi {

bool NamesUtf8(std::string_view name) {
  std::string folded;
  for (char c : name) {
    if (c != '-' && c != '_') folded += c;
  }
  // "cs_CZ.utf-8" becomes "CSCZ.UTF8", which contains "UTF8".
  return UpperCaseText(folded).find("UTF8") != std::string::npos;
}

CharacterSet DetectCharacterSet() {
  if (std::optional<std::string> codeset = SelectedCodeSet()) {
    return NamesUtf8(*codeset) ? CharacterSet::kUtf8 : CharacterSet::kAscii;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first variable that is not empty decides alone: LC_ALL=C gives ASCII even when LANG
    // names UTF-8.
    if (value != nullptr && *value != '\0') return NamesUtf8(value) ? CharacterSet::kUtf8 : CharacterSet::kAscii;
  }
  return CharacterSet::kAscii;
}

}  // namespace zorbi
