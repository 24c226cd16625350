#include "tests/fault_injection/fault_prediction.h"

#include <fcntl.h>

#include <cerrno>
#include <stdexcept>

namespace zorbi::testing {
namespace {

// The operation part of a failure line, written out here rather than taken
// from the programs: these numbers are part of what a report shows the user.
constexpr uint16_t kOpen = 0x0010;
constexpr uint16_t kCreate = 0x0020;
constexpr uint16_t kAppendOrCreate = 0x0030;
constexpr uint16_t kReadLine = 0x0040;
constexpr uint16_t kAtEnd = 0x0050;
constexpr uint16_t kWriteLine = 0x0060;
constexpr uint16_t kClose = 0x0070;

bool OpenedForReading(const LoggedOperation& operation) { return (operation.open_flags & O_ACCMODE) == O_RDONLY; }

// The reads of `path` since its last open: how many, the bytes they
// returned, and whether the last one found the end of the file.
struct ReadsSinceOpen {
  int count = 0;
  long consumed = 0;
  bool last_at_end = false;
};

ReadsSinceOpen ReadsOf(const std::string& path, const std::vector<LoggedOperation>& before) {
  ReadsSinceOpen reads;
  for (const LoggedOperation& operation : before) {
    if (operation.path != path) continue;
    if (operation.kind == "open") reads = {};
    if (operation.kind != "read") continue;
    ++reads.count;
    reads.last_at_end = operation.result == 0;
    if (operation.result > 0) reads.consumed += operation.result;
  }
  return reads;
}

bool Changes(const LoggedOperation& operation) {
  if (operation.result < 0) return false;
  if (operation.kind == "open") return (operation.open_flags & (O_CREAT | O_TRUNC)) != 0;
  if (operation.kind == "ftruncate") return true;
  return operation.kind == "write" && operation.result > 0;
}

long BytesWritten(const std::string& path, const std::vector<LoggedOperation>& operations) {
  long written = 0;
  for (const LoggedOperation& operation : operations)
    if (operation.path == path && operation.kind == "write" && operation.result > 0) written += operation.result;
  return written;
}

bool ClosedIn(const std::string& path, const std::vector<LoggedOperation>& operations) {
  for (const LoggedOperation& operation : operations)
    if (operation.path == path && operation.kind == "close" && operation.result == 0) return true;
  return false;
}

}  // namespace

uint16_t ExpectedOperationOffset(const std::vector<LoggedOperation>& log, std::size_t index,
                                 const RunLayout& layout, const std::map<std::string, std::string>& inputs) {
  const LoggedOperation& failed = log.at(index);
  const std::vector<LoggedOperation> before(log.begin(), log.begin() + static_cast<long>(index));
  const bool append = layout.append_files.count(failed.path) != 0;
  const std::string& kind = failed.kind;
  if (kind == "open") return OpenedForReading(failed) ? kOpen : append ? kAppendOrCreate : kCreate;
  // A created file is looked at, emptied and set to block again within its
  // creation; an appended one within its opening.
  if (kind == "fstat") return OpenedForReading(failed) ? kOpen : append ? kAppendOrCreate : kCreate;
  if (kind == "ftruncate" || kind == "fcntl") return append ? kAppendOrCreate : kCreate;
  if (kind == "pread" || kind == "lseek") return kAppendOrCreate;
  if (kind == "close" || kind == "fdatasync") return kClose;
  if (kind == "write") {
    for (std::size_t next = index + 1; next < log.size(); ++next) {
      if (log[next].path != failed.path) continue;
      if (log[next].kind == "write") return kWriteLine;
      break;
    }
    return kClose;
  }
  if (kind == "read") {
    // A line read that used up the buffer inside a line, or right behind a
    // CR, reads on; every other read is the next end-of-file test's. (The
    // reader keeps no note of the end, so each test there reads again.)
    const ReadsSinceOpen reads = ReadsOf(failed.path, before);
    if (reads.count == 0 || reads.last_at_end) return kAtEnd;
    const std::string& bytes = inputs.at(failed.path);
    const auto consumed = static_cast<std::size_t>(reads.consumed);
    if (consumed >= 1 && bytes[consumed - 1] == '\n') return kAtEnd;
    return kReadLine;
  }
  throw std::runtime_error("no rule for the operation " + Describe(failed));
}

bool IsTakeBackAfterFailure(const LoggedOperation& next, const RunLayout& layout) {
  return next.kind == "ftruncate" && layout.append_files.count(next.path) != 0 && next.result == 0;
}

std::map<std::string, std::string> ExpectedFolderAfterStop(const std::map<std::string, std::string>& setup,
                                                           const std::map<std::string, std::string>& clean,
                                                           const std::vector<LoggedOperation>& clean_log,
                                                           const std::vector<LoggedOperation>& before,
                                                           const RunLayout& layout) {
  std::map<std::string, std::string> expected = setup;
  std::set<std::string> changed;
  for (const LoggedOperation& operation : before) {
    // An opening that creates a missing file without emptying an existing
    // one leaves a file that was there as it was.
    const bool opens_existing_as_it_is = operation.kind == "open" && (operation.open_flags & O_TRUNC) == 0 &&
                                         setup.count(operation.path) != 0;
    if (Changes(operation) && !opens_existing_as_it_is) changed.insert(operation.path);
  }
  for (const std::string& path : changed) {
    const std::string& final_bytes = clean.at(path);
    const long kept = static_cast<long>(final_bytes.size()) - BytesWritten(path, clean_log);
    // An appended file still open loses the entry begun; it keeps what the
    // run left of its old content: all of it, or the part in front of the
    // Ctrl-Z once cut.
    const bool taken_back = layout.append_files.count(path) != 0 && !ClosedIn(path, before);
    const long written = taken_back ? 0 : BytesWritten(path, before);
    expected[path] = final_bytes.substr(0, static_cast<std::size_t>(kept + written));
  }
  return expected;
}

}  // namespace zorbi::testing
