// How a sheet or key file is opened.
#pragma once

#include "common/text_file.h"

namespace zorbi {

enum class OpenMode {
  Create,          // a new, empty file; an existing one loses its content
  AppendOrCreate,  // written at the end of the existing file, else created
};

inline void OpenInMode(TextWriter& file, OpenMode mode) {
  if (mode == OpenMode::Create) {
    file.Create();
  } else {
    file.OpenAppendOrCreate();
  }
}

}  // namespace zorbi
