#include "common/text_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "common/byte_scan.h"
#include "common/failure_stop.h"
#include "common/replacement_name.h"

namespace zorbi {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::int64_t kCtrlZTail = 128;  // how far back OpenAppendOrCreate looks for a Ctrl-Z

// A file opened for appending, between its opening and its close: the length
// it had before this run's entry.
struct PendingEntry {
  const TextWriter* writer;
  HostFile file;
  std::int64_t kept_length;
};

std::vector<PendingEntry>& PendingEntries() {
  static std::vector<PendingEntry> pending;
  return pending;
}

void ForgetPendingEntry(const TextWriter* writer) {
  std::erase_if(PendingEntries(), [writer](const PendingEntry& entry) { return entry.writer == writer; });
}

// Takes back the entries begun in files opened for appending, so that a run
// that fails leaves each of them as it found it (behind its Ctrl-Z cut)
// rather than with a torn entry that the next run would continue. Returns a
// note for the line on standard error when one could not be taken back.
std::string TakeBackPendingEntries(const std::string& failed_path) {
  std::string note;
  for (const PendingEntry& entry : PendingEntries()) {
    if (int error = TruncateFile(entry.file, entry.kept_length)) {
      const std::string where = entry.writer->path() == failed_path ? "it" : entry.writer->path();
      note += "; the entry begun in " + where + " could not be taken back (" + HostErrorText(error) +
              ") and is incomplete";
    }
  }
  PendingEntries().clear();
  return note;
}

[[noreturn]] void StopOnFileFailure(int error, const std::string& path, uint16_t segment, uint16_t operation) {
  const int code = FailureCodeForHostError(error, path);
  const std::string note = TakeBackPendingEntries(path);
  StopWithFileError(code, {segment, operation}, path, HostErrorText(error) + note);
}

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The first byte in [p, stop) that ends the text of a line (CR, LF or the
// Ctrl-Z), else stop.
const char* FindEndOfLineText(const char* p, const char* stop) {
  return FindFirstByteOf<false, '\r', '\n', kCtrlZ>(p, stop);
}

}  // namespace

// ---- TextReader ----

TextReader::TextReader(std::string path, uint16_t segment)
    : path_(std::move(path)), segment_(segment), buffer_(new char[kBufferSize]) {}

TextReader::~TextReader() {
  if (file_ != kNoFile) CloseFile(file_);
}

void TextReader::Fail(int error, uint16_t operation) const { StopOnFileFailure(error, path_, segment_, operation); }

void TextReader::Open() {
  if (int error = OpenFileForReading(path_, &file_)) Fail(error, kOpOpen);
  begin_ = end_ = 0;
  unread_ = -1;
}

int TextReader::TryOpen(bool refuse_link) {
  begin_ = end_ = 0;
  unread_ = -1;
  return refuse_link ? OpenFileForReadingRefusingLink(path_, &file_) : OpenFileForReading(path_, &file_);
}

int TextReader::TryOpenRegular(HostFolder folder, const std::string& name, FileIdentity* identity) {
  begin_ = end_ = 0;
  FileIdentity seen;
  const int error = OpenRegularFileForReading(folder, name, &file_, &seen);
  if (identity != nullptr) *identity = seen;
  unread_ = error == 0 ? seen.length : -1;
  return error;
}

bool TextReader::OpenBytes(std::string_view bytes) {
  if (bytes.size() > kBufferSize) return false;
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  begin_ = 0;
  end_ = bytes.size();
  from_bytes_ = true;
  return true;
}

bool TextReader::Fill(uint16_t operation) {
  if (begin_ < end_) return true;
  if (from_bytes_ || unread_ == 0) return false;
  std::size_t got;
  if (int error = ReadFromFile(file_, buffer_.get(), kBufferSize, &got)) Fail(error, operation);
  begin_ = 0;
  end_ = got;
  // A short read that takes the length it had when opened is its end: no
  // read more to be told so. One that grew meanwhile is read on.
  if (unread_ > 0) {
    unread_ -= static_cast<std::int64_t>(got);
    if (unread_ != 0 || got == kBufferSize) unread_ = -1;
  }
  return got > 0;
}

bool TextReader::AtEnd() {
  if (!Fill(kOpAtEnd)) return true;
  return buffer_[begin_] == kCtrlZ;
}

std::string TextReader::ReadLine() {
  std::string line;
  ReadLine(line);
  return line;
}

void TextReader::ReadLine(std::string& line) {
  line.clear();
  while (Fill(kOpReadLine)) {
    const char* start = buffer_.get() + begin_;
    const char* stop = buffer_.get() + end_;
    const char* found = FindEndOfLineText(start, stop);
    std::size_t room = kMaxLineLength - line.size();
    line.append(start, std::min(static_cast<std::size_t>(found - start), room));
    begin_ += static_cast<std::size_t>(found - start);
    if (found == stop) continue;
    if (*found == kCtrlZ) return;  // the Ctrl-Z stays: it ends the file
    ++begin_;
    // CR LF, a CR alone and an LF alone each end a line: files from other
    // systems and editors read as they were meant.
    if (*found == '\r' && Fill(kOpReadLine) && buffer_[begin_] == '\n') ++begin_;
    return;
  }
}

void TextReader::Close() {
  if (from_bytes_) {
    from_bytes_ = false;
    return;
  }
  HostFile file = file_;
  file_ = kNoFile;
  if (int error = CloseFile(file)) Fail(error, kOpClose);
}

// ---- TextWriter ----

TextWriter::TextWriter(std::string path, uint16_t segment)
    : path_(std::move(path)), segment_(segment), buffer_(new char[kBufferSize]) {}

TextWriter::~TextWriter() {
  ForgetPendingEntry(this);
  if (file_ != kNoFile) CloseFile(file_);
}

void TextWriter::Fail(int error, uint16_t operation) const { StopOnFileFailure(error, path_, segment_, operation); }

void TextWriter::Create() {
  if (int error = CreateFileForWriting(path_, &file_)) Fail(error, kOpCreate);
  used_ = 0;
}

void TextWriter::CreateRefusingLink() {
  if (int error = CreateFileRefusingLink(path_, &file_)) Fail(error, kOpCreate);
  used_ = 0;
}

int TextWriter::TryCreateRefusingLink() {
  used_ = 0;
  return CreateFileRefusingLink(path_, &file_);
}

int TextWriter::TryCreateNew(HostFolder folder, const std::string& name) {
  used_ = 0;
  return CreateNewFile(folder, name, &file_);
}

void TextWriter::CreateReplacing() {
  replaced_path_ = path_;
  path_ = ReplacementName(path_);
  CreateRefusingLink();
}

void TextWriter::OpenAppendOrCreate() {
  used_ = 0;
  // From here to the close the file is locked: the end found now is the end
  // that the entry is written at, whatever other runs do meanwhile.
  // A run that holds the lock for long (stopped, suspended at a terminal)
  // would otherwise keep this one waiting without a word.
  const auto say_wait = [this](std::uint64_t holder) {
    NoteOnFile(path_, "another run holds it" +
                          (holder != 0 ? " (process " + std::to_string(holder) + ")" : std::string()) +
                          "; waiting until it lets go");
  };
  if (int error = OpenFileForAppending(path_, &file_, say_wait)) Fail(error, kOpAppendOrCreate);
  std::int64_t end;
  if (int error = FileLength(file_, &end)) Fail(error, kOpAppendOrCreate);
  length_at_open_ = end;
  // The last 128 bytes are searched for a Ctrl-Z; the byte in front of them
  // is read as well, as it is the last one when the cut is at their start.
  const std::int64_t tail_start = std::max<std::int64_t>(0, end - kCtrlZTail);
  const std::int64_t read_start = std::max<std::int64_t>(0, tail_start - 1);
  char tail[kCtrlZTail + 1];
  std::size_t got;
  if (int error = ReadFromFileAt(file_, read_start, tail, static_cast<std::size_t>(end - read_start), &got))
    Fail(error, kOpAppendOrCreate);
  const std::size_t searched_from = std::min(got, static_cast<std::size_t>(tail_start - read_start));
  const char* ctrl_z = static_cast<const char*>(std::memchr(tail + searched_from, kCtrlZ, got - searched_from));
  end = read_start + static_cast<std::int64_t>(ctrl_z != nullptr ? ctrl_z - tail : got);
  if (ctrl_z != nullptr) {
    if (int error = TruncateFile(file_, end)) Fail(error, kOpAppendOrCreate);
  }
  if (int error = SeekFileToEnd(file_)) Fail(error, kOpAppendOrCreate);
  end_ = end;
  PendingEntries().push_back({this, file_, end});
  // A file whose last line has no line end (a run was killed while writing,
  // an editor left it so) gets one, so that the entry starts on a line of its own.
  if (end > read_start && !IsLineEnd(tail[end - read_start - 1])) WriteBytes(kLineEnd);
}

bool TextWriter::ReadBack(std::size_t limit, std::string& bytes) {
  if (end_ < 0 || static_cast<std::uint64_t>(end_) > limit) return false;
  bytes.resize(static_cast<std::size_t>(end_));
  std::size_t got = 0;
  if (int error = ReadFromFileAt(file_, 0, bytes.data(), bytes.size(), &got)) Fail(error, kOpAppendOrCreate);
  bytes.resize(got);
  return true;
}

void TextWriter::KeepEntry(bool store_on_disk) {
  Flush(kOpWriteLine);
  if (store_on_disk) {
    if (int error = FlushFileToDisk(file_)) Fail(error, kOpWriteLine);
  }
  for (PendingEntry& entry : PendingEntries())
    if (entry.writer == this) entry.kept_length = end_;
}

void TextWriter::Flush(uint16_t operation) {
  if (int error = WriteToFile(file_, buffer_.get(), used_)) Fail(error, operation);
  end_ += static_cast<std::int64_t>(used_);
  used_ = 0;
}

void TextWriter::WriteBytes(std::string_view piece) {
  while (!piece.empty()) {
    if (used_ == kBufferSize) Flush(kOpWriteLine);
    std::size_t n = std::min(piece.size(), kBufferSize - used_);
    std::memcpy(buffer_.get() + used_, piece.data(), n);
    used_ += n;
    piece.remove_prefix(n);
  }
}

void TextWriter::WriteLine(std::string_view text) {
  // A line that fits behind the buffered ones is copied in one piece.
  if (text.size() + 2 <= kBufferSize - used_) {
    char* end = buffer_.get() + used_;
    if (!text.empty()) std::memcpy(end, text.data(), text.size());
    end[text.size()] = '\r';
    end[text.size() + 1] = '\n';
    used_ += text.size() + 2;
    return;
  }
  WriteBytes(text);
  WriteBytes(kLineEnd);
}

void TextWriter::Close() {
  Flush(kOpClose);
  // A network folder may report a failed write only at the close, and a
  // closed file can no longer be cut back: an entry is stored first, while
  // it can still be taken back.
  const bool appending = std::any_of(PendingEntries().begin(), PendingEntries().end(),
                                     [this](const PendingEntry& entry) { return entry.writer == this; });
  if (appending) {
    if (int error = FlushFileToDisk(file_)) Fail(error, kOpClose);
  }
  if (int error = CloseFile(file_)) Fail(error, kOpClose);
  file_ = kNoFile;
  ForgetPendingEntry(this);
  if (!replaced_path_.empty()) {
    if (int error = RenameFileOver(path_, replaced_path_)) Fail(error, kOpClose);
    path_ = std::move(replaced_path_);
    replaced_path_.clear();
  }
}

std::string_view FirstLineOf(std::string_view bytes) {
  const char* start = bytes.data();
  const char* end = FindEndOfLineText(start, start + std::min(bytes.size(), kMaxLineLength));
  return {start, static_cast<std::size_t>(end - start)};
}

void StopOnHostError(int error, const std::string& path, FailureSite site) {
  StopOnFileFailure(error, path, site.segment, site.offset);
}

bool IsMissingFileError(int error, const std::string& path) {
  const int code = FailureCodeForHostError(error, path);
  return code == kFileNotFound || code == kPathNotFound;
}

}  // namespace zorbi
