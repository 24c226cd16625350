#include "common/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/failure_stop.h"
#include "common/host_error.h"

namespace zorbi {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr off_t kCtrlZTail = 128;  // how far back OpenAppendOrCreate looks for a Ctrl-Z
constexpr mode_t kNewFileMode = 0666;  // narrowed by the user's umask

int OpenRetrying(const char* path, int flags) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, kNewFileMode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

// ---- TextReader ----

TextReader::TextReader(std::string path, uint16_t segment)
    : path_(std::move(path)), segment_(segment), buffer_(new char[kBufferSize]) {}

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

void TextReader::Fail(int error, uint16_t operation) const {
  StopWithError(FailureCodeForHostError(error, path_), {segment_, operation});
}

void TextReader::Open() {
  fd_ = OpenRetrying(path_.c_str(), O_RDONLY);
  if (fd_ < 0) Fail(errno, kOpOpen);
  struct stat info;
  if (::fstat(fd_, &info) != 0) Fail(errno, kOpOpen);
  if (S_ISDIR(info.st_mode)) Fail(EISDIR, kOpOpen);
  begin_ = end_ = 0;
}

bool TextReader::Fill(uint16_t operation) {
  if (begin_ < end_) return true;
  ssize_t got;
  do {
    got = ::read(fd_, buffer_.get(), kBufferSize);
  } while (got < 0 && errno == EINTR);
  if (got < 0) Fail(errno, operation);
  begin_ = 0;
  end_ = static_cast<std::size_t>(got);
  return got > 0;
}

bool TextReader::AtEnd() {
  if (!Fill(kOpAtEnd)) return true;
  return buffer_[begin_] == kCtrlZ;
}

std::string TextReader::ReadLine() {
  std::string line;
  while (Fill(kOpReadLine)) {
    const char* start = buffer_.get() + begin_;
    const char* stop = buffer_.get() + end_;
    const char* found = std::find_if(start, stop, [](char c) { return c == '\r' || c == kCtrlZ; });
    std::size_t room = kMaxLineLength - line.size();
    line.append(start, std::min(static_cast<std::size_t>(found - start), room));
    begin_ += static_cast<std::size_t>(found - start);
    if (found == stop) continue;
    if (*found == kCtrlZ) return line;  // the Ctrl-Z stays: it ends the file
    ++begin_;                           // the CR
    // The LF right after a CR belongs to the line end.
    if (Fill(kOpReadLine) && buffer_[begin_] == '\n') ++begin_;
    return line;
  }
  return line;
}

void TextReader::Close() {
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, kOpClose);
}

// ---- TextWriter ----

TextWriter::TextWriter(std::string path, uint16_t segment)
    : path_(std::move(path)), segment_(segment), buffer_(new char[kBufferSize]) {}

TextWriter::~TextWriter() {
  if (fd_ >= 0) ::close(fd_);
}

void TextWriter::Fail(int error, uint16_t operation) const {
  StopWithError(FailureCodeForHostError(error, path_), {segment_, operation});
}

void TextWriter::Create() {
  fd_ = OpenRetrying(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
  if (fd_ < 0) Fail(errno, kOpCreate);
  used_ = 0;
}

void TextWriter::OpenAppendOrCreate() {
  fd_ = OpenRetrying(path_.c_str(), O_RDWR);
  if (fd_ < 0) {
    // The file is made anew. A missing file has nothing to lose; a file that
    // exists but would not open (a fault of the device, a file that may be
    // written but not read) keeps its content, and the first failure is the
    // outcome.
    int open_error = errno;
    if (open_error == ENOENT) {
      fd_ = OpenRetrying(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
      if (fd_ < 0) Fail(errno, kOpAppendOrCreate);
    } else {
      fd_ = OpenRetrying(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL);
      if (fd_ < 0) Fail(errno == EEXIST ? open_error : errno, kOpAppendOrCreate);
    }
    used_ = 0;
    return;
  }
  struct stat info;
  if (::fstat(fd_, &info) != 0) Fail(errno, kOpAppendOrCreate);
  off_t end = S_ISREG(info.st_mode) ? info.st_size : 0;
  off_t tail_start = std::max<off_t>(0, end - kCtrlZTail);
  char tail[kCtrlZTail];
  std::size_t tail_length = static_cast<std::size_t>(end - tail_start);
  std::size_t got = 0;
  while (got < tail_length) {
    ssize_t n = ::pread(fd_, tail + got, tail_length - got, tail_start + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno, kOpAppendOrCreate);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  const char* ctrl_z = static_cast<const char*>(std::memchr(tail, kCtrlZ, got));
  if (ctrl_z != nullptr) {
    end = tail_start + (ctrl_z - tail);
    if (::ftruncate(fd_, end) != 0) Fail(errno, kOpAppendOrCreate);
  }
  if (::lseek(fd_, 0, SEEK_END) < 0 && S_ISREG(info.st_mode)) Fail(errno, kOpAppendOrCreate);
  used_ = 0;
}

void TextWriter::Flush(uint16_t operation) {
  std::size_t done = 0;
  while (done < used_) {
    ssize_t n = ::write(fd_, buffer_.get() + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail(errno, operation);
    // A write that stores nothing is a full disk.
    if (n == 0) Fail(ENOSPC, operation);
    done += static_cast<std::size_t>(n);
  }
  used_ = 0;
}

void TextWriter::WriteLine(std::string_view text) {
  static constexpr std::string_view kLineEnd = "\r\n";
  for (std::string_view piece : {text, kLineEnd}) {
    while (!piece.empty()) {
      if (used_ == kBufferSize) Flush(kOpWriteLine);
      std::size_t n = std::min(piece.size(), kBufferSize - used_);
      std::memcpy(buffer_.get() + used_, piece.data(), n);
      used_ += n;
      piece.remove_prefix(n);
    }
  }
}

void TextWriter::Close() {
  Flush(kOpClose);
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, kOpClose);
}

}  // namespace zorbi
