#include "class/file_bytes.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <memory>

#include "class/class_stop.h"
#include "common/failure_stop.h"
#include "common/host_path.h"
#include "common/platform.h"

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

  // False when the file cannot be opened and `must_open` is false.
  bool Open(bool must_open = true) {
    int error = OpenFileForReading(path_, &file_);
    if (error != 0 && must_open) Fail(error, kOpOpen);
    return error == 0;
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
  [[noreturn]] void Fail(int error, uint16_t operation) const {
    StopWithFileError(FailureCodeForHostError(error, path_), {segment_, operation}, path_, HostErrorText(error));
  }

  std::string path_;
  uint16_t segment_;
  HostFile file_ = kNoFile;
  std::unique_ptr<char[]> piece_{new char[kPiece]};
};

}  // namespace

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

bool SameFileBytes(const std::string& first, const std::string& second) {
  std::error_code error;
  std::uintmax_t length = std::filesystem::file_size(HostPath(first), error);
  if (error) return false;
  return SameFileBytes(first, static_cast<std::int64_t>(length), second);
}

bool SameFileBytes(const std::string& first, std::int64_t first_length, const std::string& second) {
  // Files of different lengths differ without a byte read.
  std::error_code error;
  std::uintmax_t second_length = std::filesystem::file_size(HostPath(second), error);
  if (error || static_cast<std::uintmax_t>(first_length) != second_length) return false;
  ReadFile a(first, 0), b(second, 0);
  if (!a.Open(false) || !b.Open(false)) return false;
  // Pieces of a regular file come whole up to its end, so the two line up.
  while (true) {
    std::string_view piece_a = a.Read(), piece_b = b.Read();
    if (piece_a != piece_b) return false;
    if (piece_a.empty()) return true;
  }
}

}  // namespace zorbi
