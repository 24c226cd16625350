#include "class/file_bytes.h"

#include <algorithm>
#include <memory>

#include "class/class_stop.h"
#include "common/failure_stop.h"

namespace zorbi {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

// A file open for reading, closed unchecked when it is left early.
class ReadFile {
 public:
  ReadFile(const std::string& path, uint16_t segment) : path_(path), segment_(segment) {}
  ~ReadFile() {
    if (file_ != kNoFile) CloseFile(file_);
  }
  ReadFile(const ReadFile&) = delete;
  ReadFile& operator=(const ReadFile&) = delete;

  void Open() {
    if (int error = OpenFileForReading(path_, &file_)) Fail(error, kOpOpen);
  }
  // The next piece; empty at the end.
  std::string_view Read() {
    std::size_t got = 0;
    if (int error = ReadFromFile(file_, piece_.get(), kPiece, &got)) Fail(error, kOpReadLine);
    return {piece_.get(), got};
  }
  void Close() {
    HostFile file = file_;
    file_ = kNoFile;
    if (int error = CloseFile(file)) Fail(error, kOpClose);
  }

 private:
  [[noreturn]] void Fail(int error, uint16_t operation) const { StopOnHostError(error, path_, {segment_, operation}); }

  std::string path_;
  uint16_t segment_;
  HostFile file_ = kNoFile;
  std::unique_ptr<char[]> piece_{new char[kPiece]};
};

}  // namespace

int ReadRegularFile(HostFolder folder, const std::string& name, std::size_t limit, std::string& bytes,
                    FileIdentity* identity) {
  bytes.clear();
  HostFile file = kNoFile;
  FileIdentity seen;
  int error = OpenRegularFileForReading(folder, name, &file, &seen);
  if (identity != nullptr) *identity = seen;
  // Read until the end, in pieces that double from one that holds the file
  // as long as it was when opened and a byte more, so that one read usually
  // finds the end: a file that grows meanwhile is read to its end all the
  // same, up to the limit.
  constexpr std::size_t kFirstPiece = 8192;
  const bool short_enough = seen.length >= 0 && static_cast<std::uint64_t>(seen.length) < limit;
  const std::size_t length = short_enough ? static_cast<std::size_t>(seen.length) : limit;
  std::size_t used = 0;
  while (error == 0) {
    const std::size_t want =
        used == 0 ? length + 1 : std::min(std::max(used, kFirstPiece), limit + 1 - used);
    if (want == 0) {
      error = kErrorTooLarge;
      break;
    }
    bytes.resize(used + want);
    std::size_t got = 0;
    error = ReadFromFile(file, bytes.data() + used, want, &got);
    used += got;
    // Short of what was asked at the length it had: its end.
    if (got == 0 || (got < want && used == length)) break;
  }
  bytes.resize(used);
  if (file != kNoFile) {
    const int close_error = CloseFile(file);
    if (error == 0) error = close_error;
  }
  if (error != 0) bytes.clear();
  return error;
}

std::string UnusableFileText(int error) {
  switch (error) {
    case kErrorSymbolicLink: return "a symbolic link, not followed";
    case kErrorNotRegularFile: return "not a regular file (a FIFO, a device or a folder), not read";
    case kErrorTooLarge: return "larger than 1 MiB; is it a sheet?";
    default: return HostErrorText(error);
  }
}

std::string ReadFileWhole(const std::string& path, std::size_t limit, uint16_t segment, const char* what) {
  ReadFile file(path, segment);
  file.Open();
  std::string bytes;
  for (std::string_view piece; !(piece = file.Read()).empty();) {
    if (bytes.size() + piece.size() > limit)
      StopRefused(path + ": the " + what + " is larger than " + std::to_string(limit >> 20) +
                  " MiB; is it the right file?");
    bytes.append(piece);
  }
  file.Close();
  return bytes;
}

void CopyLinesInto(const std::string& path, TextWriter& out, uint16_t segment) {
  ReadFile file(path, segment);
  file.Open();
  // The file's lines are whole, CR LF behind each: its bytes are the lines.
  for (std::string_view piece; !(piece = file.Read()).empty();) out.WriteLines(piece);
  file.Close();
}

}  // namespace zorbi
