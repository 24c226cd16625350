// Helpers shared by the tests: temporary folders, whole files, child processes.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zorbi::testing {

inline constexpr const char* kGeneratorPath = ZORBI_GEN_PATH;
inline constexpr const char* kCheckerPath = ZORBI_CHECK_PATH;
inline constexpr const char* kSourceDir = ZORBI_SOURCE_DIR;

// A fresh folder under the system's temporary directory, removed with its
// content when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Each line with CR LF behind it, and back: the lines that end in CR LF
// (bytes behind the last CR LF are no line).
std::string JoinLines(const std::vector<std::string>& lines);
std::vector<std::string> SplitLines(const std::string& bytes);

// The bytes of a shipped sample template ("zorbi_z1.txt" ...) in the source tree.
std::string ShippedTemplate(const std::string& name);
// The three shipped sample templates, copied into `folder`.
void CopyShippedTemplatesInto(const std::string& folder);

// Makes `folders` below `root`, then writes `files` there (path relative to
// `root` -> bytes).
void SetUpFolder(const TempDir& root, const std::vector<std::string>& folders,
                 const std::map<std::string, std::string>& files);

// Every regular file below `folder`, by path relative to it, with its bytes.
std::map<std::string, std::string> SnapshotFolder(const std::string& folder);

struct RunOptions {
  std::string working_directory;          // empty: the test's own
  std::optional<std::string> standard_input;  // nullopt: /dev/null
  std::optional<long> open_file_limit;    // RLIMIT_NOFILE for the child
  std::optional<long> file_size_limit;    // RLIMIT_FSIZE for the child, in bytes
  std::vector<std::string> environment;   // NAME=VALUE entries, over the inherited ones
};

struct RunResult {
  int exit_code = -1;   // -1 when the child died from a signal
  int signal = 0;
  std::string standard_output;
  std::string standard_error;
};

// The line a failed file operation ends a program with:
// "Runtime error CCC at SSSS:OOOO." and CR LF.
std::string FailureLine(int code, uint16_t segment, uint16_t offset);

// Runs `program` with `arguments` (argv[1]...) and waits for it.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options = {});

// The two places where a run needs more than fork, exec and wait, such as a
// run under ptrace.
struct ChildControl {
  // In the child right before execve, its descriptors, folder and limits set.
  std::function<void()> before_exec;
  // In the parent, in the thread that forked, while another thread feeds the
  // input and collects the output: waits for the child's end and returns its
  // wait status. It must reap the child before it throws.
  std::function<int(pid_t)> wait;
};

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options, const ChildControl& control);

// Runs `body` in a forked child (with the working directory and open-file
// limit of `options`) and collects what it writes; the child exits 0 when
// `body` returns and kBodyThrew when it throws. For code that ends the
// process, such as StopWithError.
inline constexpr int kBodyThrew = 125;
RunResult RunInChild(const std::function<void()>& body, const RunOptions& options = {});

}  // namespace zorbi::testing
