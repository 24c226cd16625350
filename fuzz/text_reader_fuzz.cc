// The line reader on arbitrary bytes: it must end, keep at most 255
// characters of a line, never hand out a CR, an LF or a Ctrl-Z inside a line, and
// find the same lines as a plain walk over the bytes by the line rules.
//
// Input: byte 0 chooses how far the data is pushed towards the end of the
// reader's 64 KiB buffer behind a long first line (so line ends straddle a
// refill); the rest is the file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text_file.h"

namespace {

constexpr std::size_t kBlock = 64 * 1024;

// The line rules, byte by byte: a line ends at CR LF, CR or LF, Ctrl-Z or
// the physical end ends the file. Left out
// of the coverage: the fuzzer is to explore the reader, not this walk.
__attribute__((no_sanitize("coverage"))) std::vector<std::string> ExpectedLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < bytes.size() && bytes[i] != zorbi::kCtrlZ) {
    std::string line;
    while (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != zorbi::kCtrlZ) {
      if (line.size() < zorbi::kMaxLineLength) line += bytes[i];
      ++i;
    }
    if (i < bytes.size() && bytes[i] == '\r') {
      ++i;
      if (i < bytes.size() && bytes[i] == '\n') ++i;
    } else if (i < bytes.size() && bytes[i] == '\n') {
      ++i;
    }
    lines.push_back(line);
  }
  return lines;
}

// The file lives in memory; the reader opens it by its /proc path.
int MemoryFile() {
  static int fd = [] {
    int created = ::memfd_create("zorbi-fuzz", 0);
    if (created < 0) std::abort();
    return created;
  }();
  return fd;
}

void Store(const std::string& bytes) {
  int fd = MemoryFile();
  if (::ftruncate(fd, 0) != 0) std::abort();
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes;
  if (data[0] & 0x80) {
    // One long first line that ends a few bytes before the block boundary.
    bytes.assign(kBlock - (data[0] & 0x1F), 'x');
  }
  bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  Store(bytes);

  zorbi::TextReader reader("/proc/self/fd/" + std::to_string(MemoryFile()), 0x0001);
  reader.Open();
  std::vector<std::string> lines;
  // Every line but possibly the last consumes at least one byte.
  const std::size_t line_bound = bytes.size() + 1;
  while (!reader.AtEnd()) {
    if (lines.size() > line_bound) std::abort();  // the reader does not advance
    lines.push_back(reader.ReadLine());
    const std::string& line = lines.back();
    if (line.size() > zorbi::kMaxLineLength) std::abort();
    if (line.find('\r') != std::string::npos) std::abort();
    if (line.find('\n') != std::string::npos) std::abort();
    if (line.find(zorbi::kCtrlZ) != std::string::npos) std::abort();
  }
  reader.Close();
  if (lines != ExpectedLines(bytes)) std::abort();
  return 0;
}
