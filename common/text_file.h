// Text files under the system's line rules, every operation checked.
//
// Reading: a line ends at CR LF, at a CR alone and at an LF alone, so that
// files saved on any system read alike. A Ctrl-Z (0x1A) or the physical end
// ends the file. Only the first 255 characters of a line are kept; the rest of
// that line is skipped. Writing: every line ends with CR LF; no end mark.
//
// Each operation tests its outcome at once and ends the program through
// StopWithError on failure, with the failure site <segment>:<operation>.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/failure_stop.h"
#include "common/line_sink.h"
#include "common/platform.h"

namespace zorbi {

inline constexpr std::size_t kMaxLineLength = 255;
inline constexpr char kCtrlZ = 0x1A;
// What every written line ends with.
inline constexpr std::string_view kLineEnd = "\r\n";

// The offsets of the failure site: which operation failed.
enum FileOperation : uint16_t {
  kOpOpen = 0x0010,
  kOpCreate = 0x0020,
  kOpAppendOrCreate = 0x0030,
  kOpReadLine = 0x0040,
  kOpAtEnd = 0x0050,
  kOpWriteLine = 0x0060,
  kOpClose = 0x0070,
};

// A text file opened for reading.
class TextReader {
 public:
  // `segment` identifies the file in failure reports.
  TextReader(std::string path, uint16_t segment);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // Opens the existing file. A directory in its place counts as access denied.
  void Open();
  // Opens the existing file and returns 0, else the host's error without
  // stopping. With `refuse_link`, a symbolic link in the file's place is
  // refused (kErrorSymbolicLink) and not followed: for files that someone
  // else put there.
  int TryOpen(bool refuse_link);
  // Opens the file `name` of `folder` when it is a regular file, as
  // OpenRegularFileForReading does (no link followed, never blocking), and
  // returns 0, else the error without stopping; `identity` (may be null)
  // receives which file it is.
  int TryOpenRegular(HostFolder folder, const std::string& name, FileIdentity* identity);
  // Reads `bytes`, a file's content read before, by the same rules instead
  // of a file; false (nothing changed) when they are more than one buffer.
  bool OpenBytes(std::string_view bytes);
  // True at the physical end and in front of a Ctrl-Z.
  bool AtEnd();
  // Reads one line (its first 255 characters); at the end of the file an empty line.
  std::string ReadLine();
  // The same into `line`, whose room is kept from line to line.
  void ReadLine(std::string& line);
  void Close();

 private:
  // Makes at least one unread byte available; false at the physical end.
  bool Fill(uint16_t operation);
  [[noreturn]] void Fail(int error, uint16_t operation) const;

  std::string path_;
  uint16_t segment_;
  HostFile file_ = kNoFile;
  std::unique_ptr<char[]> buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool from_bytes_ = false;  // OpenBytes: the buffer holds the whole content
  std::int64_t unread_ = -1;  // TryOpenRegular: what its length leaves to read; -1 not known
};

// A text file opened for writing. Output is buffered; a failed write stops the
// program at the check of the line or the close that passes it to the host.
class TextWriter final : public LineSink {
 public:
  TextWriter(std::string path, uint16_t segment);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // A new, empty file; an existing file of that name loses its content.
  void Create();
  // As Create, but a symbolic link in the file's place is refused (access
  // denied) and what it points to is not touched.
  void CreateRefusingLink();
  // As CreateRefusingLink, but returns 0, else the host's error
  // (kErrorSymbolicLink for the link) without stopping.
  int TryCreateRefusingLink();
  // A new file `name` in `folder` (CreateNewFile: an existing one is an
  // error, nothing followed); returns 0, else the error without stopping.
  int TryCreateNew(HostFolder folder, const std::string& name);
  // A new file beside the file's place, under ReplacementName (a symbolic
  // link there refused), that Close renames into the place: until then a file of that
  // name stays as it was, and a run that fails leaves it so.
  void CreateReplacing();
  // Opens an existing file for writing at its end, cut first at the first
  // Ctrl-Z among its last 128 bytes, or creates a missing one. The file stays
  // locked until Close, so runs that append to one file at once write one
  // after the other. A file whose last line lacks its line end gets CR LF
  // first. Any failure of the program before Close cuts the file back to
  // its length before this writer's entry; Close has the entry stored on
  // the disk before it closes the file, so that it is in when Close returns.
  void OpenAppendOrCreate();
  // For a file opened by OpenAppendOrCreate: passes the lines written so far
  // to the host (and, with `store_on_disk`, has them stored on the disk); a
  // later failure of the program takes the file back only to here.
  void KeepEntry(bool store_on_disk);
  // For a file opened by OpenAppendOrCreate: the bytes it holds (what this
  // writer has not yet passed to the host left out), through the open file,
  // so that its lock stays; false when there are more than `limit`.
  bool ReadBack(std::size_t limit, std::string& bytes);
  // The length the file had when OpenAppendOrCreate opened it.
  std::int64_t length_at_open() const { return length_at_open_; }
  // Writes `text` and CR LF.
  void WriteLine(std::string_view text) override;
  // Writes `lines` as they are, their line ends included.
  void WriteLines(std::string_view lines) { WriteBytes(lines); }
  // Passes the buffered lines to the host and closes the file (and renames
  // it into its place after CreateReplacing).
  void Close();

  const std::string& path() const { return path_; }

 private:
  void WriteBytes(std::string_view bytes);
  void Flush(uint16_t operation);
  [[noreturn]] void Fail(int error, uint16_t operation) const;

  std::string path_;
  std::string replaced_path_;  // where Close renames the file to; empty when it is in its place
  uint16_t segment_;
  HostFile file_ = kNoFile;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::int64_t length_at_open_ = 0;
  std::int64_t end_ = 0;  // where the passed lines end in a file opened for appending
};

// The failure stop for a failed operation on `path`, with the host's error
// in words and the entries begun in files opened for appending taken back,
// as for a failure of a TextReader or TextWriter.
[[noreturn]] void StopOnHostError(int error, const std::string& path, FailureSite site);

// True when `error`, the host's error at `path`, says that the file or a
// folder on its way is not there.
bool IsMissingFileError(int error, const std::string& path);

// The first line of `bytes`, a file's start, as ReadLine reads it.
std::string_view FirstLineOf(std::string_view bytes);

// Lines collected as the bytes a TextWriter writes for them, for a caller
// that writes them to several places or compares them.
class LineBytes final : public LineSink {
 public:
  void WriteLine(std::string_view text) override {
    bytes.append(text);
    bytes.append(kLineEnd);
  }
  std::string bytes;
};

}  // namespace zorbi
