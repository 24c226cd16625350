#include "common/text_file.h"

#include <algorithm>
#include <cstring>

#include "common/failure_stop.h"

namespace zorbi {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::int64_t kCtrlZTail = 128;  // how far back OpenAppendOrCreate looks for a Ctrl-Z

}  // namespace

// ---- TextReader ----

TextReader::TextReader(std::string path, uint16_t segment)
    : path_(std::move(path)), segment_(segment), buffer_(new char[kBufferSize]) {}

TextReader::~TextReader() {
  if (file_ != kNoFile) CloseFile(file_);
}

void TextReader::Fail(int error, uint16_t operation) const {
  StopWithError(FailureCodeForHostError(error, path_), {segment_, operation});
}

void TextReader::Open() {
  if (int error = OpenFileForReading(path_, &file_)) Fail(error, kOpOpen);
  begin_ = end_ = 0;
}

bool TextReader::Fill(uint16_t operation) {
  if (begin_ < end_) return true;
  std::size_t got;
  if (int error = ReadFromFile(file_, buffer_.get(), kBufferSize, &got)) Fail(error, operation);
  begin_ = 0;
  end_ = got;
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
  HostFile file = file_;
  file_ = kNoFile;
  if (int error = CloseFile(file)) Fail(error, kOpClose);
}

// ---- TextWriter ----

TextWriter::TextWriter(std::string path, uint16_t segment)
    : path_(std::move(path)), segment_(segment), buffer_(new char[kBufferSize]) {}

TextWriter::~TextWriter() {
  if (file_ != kNoFile) CloseFile(file_);
}

void TextWriter::Fail(int error, uint16_t operation) const {
  StopWithError(FailureCodeForHostError(error, path_), {segment_, operation});
}

void TextWriter::Create() {
  if (int error = CreateFileForWriting(path_, &file_)) Fail(error, kOpCreate);
  used_ = 0;
}

void TextWriter::OpenAppendOrCreate() {
  used_ = 0;
  if (int error = OpenFileForAppending(path_, &file_)) Fail(error, kOpAppendOrCreate);
  std::int64_t end;
  if (int error = FileLength(file_, &end)) Fail(error, kOpAppendOrCreate);
  const std::int64_t tail_start = std::max<std::int64_t>(0, end - kCtrlZTail);
  char tail[kCtrlZTail];
  std::size_t got;
  if (int error = ReadFromFileAt(file_, tail_start, tail, static_cast<std::size_t>(end - tail_start), &got))
    Fail(error, kOpAppendOrCreate);
  const char* ctrl_z = static_cast<const char*>(std::memchr(tail, kCtrlZ, got));
  if (ctrl_z != nullptr) {
    if (int error = TruncateFile(file_, tail_start + (ctrl_z - tail))) Fail(error, kOpAppendOrCreate);
  }
  if (int error = SeekFileToEnd(file_)) Fail(error, kOpAppendOrCreate);
}

void TextWriter::Flush(uint16_t operation) {
  if (int error = WriteToFile(file_, buffer_.get(), used_)) Fail(error, operation);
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
  HostFile file = file_;
  file_ = kNoFile;
  if (int error = CloseFile(file)) Fail(error, kOpClose);
}

}  // namespace zorbi
