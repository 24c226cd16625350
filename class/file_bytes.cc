#include "class/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "class/class_stop.h"
#include "common/failure_stop.h"
#include "common/host_error.h"

namespace zorbi {
namespace {

constexpr std::size_t kPiece = 64 * 1024;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void Fail(const std::string& path, uint16_t segment, uint16_t operation) {
  StopWithError(FailureCodeForHostError(errno, path), {segment, operation});
}

File OpenForReading(const std::string& path, uint16_t segment) {
  errno = 0;
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) Fail(path, segment, kOpOpen);
  return file;
}

void CloseChecked(File file, const std::string& path, uint16_t segment) {
  if (std::fclose(file.release()) != 0) Fail(path, segment, kOpClose);
}

}  // namespace

std::string ReadFileWhole(const std::string& path, std::size_t limit, uint16_t segment, const char* what) {
  File file = OpenForReading(path, segment);
  std::string bytes;
  char piece[kPiece];
  while (true) {
    std::size_t got = std::fread(piece, 1, sizeof piece, file.get());
    if (got == 0 && std::ferror(file.get())) Fail(path, segment, kOpReadLine);
    if (got == 0) break;
    if (bytes.size() + got > limit)
      StopRefused(path + ": the " + what + " is larger than " + std::to_string(limit >> 20) + " MiB; is it the right file?");
    bytes.append(piece, got);
  }
  CloseChecked(std::move(file), path, segment);
  return bytes;
}

void CopyLinesInto(const std::string& path, TextWriter& out, uint16_t segment) {
  File file = OpenForReading(path, segment);
  std::string line;
  char piece[kPiece];
  while (true) {
    std::size_t got = std::fread(piece, 1, sizeof piece, file.get());
    if (got == 0 && std::ferror(file.get())) Fail(path, segment, kOpReadLine);
    if (got == 0) break;
    line.append(piece, got);
    std::size_t start = 0;
    for (std::size_t end; (end = line.find("\r\n", start)) != std::string::npos; start = end + 2)
      out.WriteLine(std::string_view(line).substr(start, end - start));
    line.erase(0, start);
  }
  CloseChecked(std::move(file), path, segment);
}

bool SameFileBytes(const std::string& first, const std::string& second) {
  File a(std::fopen(first.c_str(), "rb"));
  File b(std::fopen(second.c_str(), "rb"));
  if (!a || !b) return false;
  char piece_a[kPiece], piece_b[kPiece];
  while (true) {
    std::size_t got_a = std::fread(piece_a, 1, kPiece, a.get());
    std::size_t got_b = std::fread(piece_b, 1, kPiece, b.get());
    if (got_a != got_b || std::memcmp(piece_a, piece_b, got_a) != 0) return false;
    if (got_a == 0) return !std::ferror(a.get()) && !std::ferror(b.get());
  }
}

}  // namespace zorbi
