// What a class remembers of the options its teacher gave once (the language
// of the pages, for one): CLASSDIR/settings.txt, one `key=value` line each,
// replaced whole (written beside and renamed in) under the class's lock.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "class/class_file_error.h"
#include "class/class_folder.h"
#include "class/class_lock.h"

namespace zorbi {

inline constexpr const char* kClassSettingsName = "settings.txt";

class ClassSettings {
 public:
  // The value of `key`, or `otherwise` when the class has none.
  std::string Get(std::string_view key, std::string_view otherwise = {}) const;
  // False when `key` or `value` cannot be kept on one line of the file (a
  // line end, a `=` in the key, an empty key): nothing is changed then.
  bool Set(std::string_view key, std::string_view value);
  bool empty() const { return values_.empty(); }

  // The file's bytes: the keys sorted, LF behind each line.
  std::string Bytes() const;
  // The settings in `bytes`; a line without `=` is skipped, so a file that
  // a newer program wrote still reads.
  static ClassSettings FromBytes(std::string_view bytes);

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The class's settings; none when the file is missing. `lock` is held (any
// mode). A file that cannot be read ends the command in the failure stop.
ClassSettings ReadClassSettings(const ClassFolder& folder, const ClassLock& lock);

// Writes `settings` as the class's file; `lock` is held exclusive.
ClassFileError WriteClassSettings(const ClassFolder& folder, const ClassLock& lock, const ClassSettings& settings);

}  // namespace zorbi
