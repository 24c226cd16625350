// Files that are read whole or copied, beside the line files of the sheets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/platform.h"
#include "common/text_file.h"

namespace zorbi {

// The error of ReadRegularFile for a file larger than its limit; no host
// error number on any platform.
inline constexpr int kErrorTooLarge = -100;

// The bytes of the regular file `name` of `folder` (kNoFolder: `name` is a
// path), opened as OpenRegularFileForReading opens it: no symbolic link
// followed, a FIFO or a device refused at once. Returns 0, else the error
// (kErrorTooLarge beyond `limit` bytes); whatever fails is a value, for a
// file that someone else put there. `identity` (may be null) receives which
// file it is.
int ReadRegularFile(HostFolder folder, const std::string& name, std::size_t limit, std::string& bytes,
                    FileIdentity* identity = nullptr);

// Why a file that someone else put there cannot be used, in words.
std::string UnusableFileText(int error);

// The bytes of the class's own file at `path`. A file larger than `limit` is
// refused with `what` named in the message; a failed operation stops with
// `segment`.
std::string ReadFileWhole(const std::string& path, std::size_t limit, uint16_t segment, const char* what);

// Every line of a file that this program wrote (CR LF behind each, lines of
// any length) passed on to `out`, so `out` receives the same bytes.
void CopyLinesInto(const std::string& path, TextWriter& out, uint16_t segment);

}  // namespace zorbi
