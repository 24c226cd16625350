// Files that are read whole or copied, beside the line files of the sheets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "common/text_file.h"

namespace zorbi {

// The bytes of the file at `path`. A file larger than `limit` is refused with
// `what` named in the message; a failed operation stops with `segment`.
std::string ReadFileWhole(const std::string& path, std::size_t limit, uint16_t segment, const char* what);

// Every line of a file that this program wrote (CR LF behind each, lines of
// any length) passed on to `out`, so `out` receives the same bytes.
void CopyLinesInto(const std::string& path, TextWriter& out, uint16_t segment);

// True when the two files hold the same bytes; false too when either cannot
// be opened (a failed read stops). Reads both in pieces, so any size passes
// in constant memory.
bool SameFileBytes(const std::string& first, const std::string& second);
// The same for a `first` known to be a regular file of `first_length` bytes.
bool SameFileBytes(const std::string& first, std::int64_t first_length, const std::string& second);

}  // namespace zorbi
