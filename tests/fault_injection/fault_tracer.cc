#include "tests/fault_injection/fault_tracer.h"

#if !defined(__x86_64__) || !defined(__linux__)
#error "the fault tracer decodes the system calls of Linux on x86-64"
#endif

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorbi::testing {
namespace {

constexpr std::size_t kMaxPathLength = 4096;

// What the kernel returns at the exit stop of a call that a signal
// interrupted and that it will make again: the call is counted once, when it
// is made again.
bool WillBeRestarted(long result) { return result <= -512 && result >= -516; }

[[noreturn]] void Fail(const std::string& what) {
  throw std::runtime_error("fault tracer: " + what + ": " + std::strerror(errno));
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) Fail("waitpid");
  }
  return status;
}

user_regs_struct Registers(pid_t pid) {
  user_regs_struct registers;
  if (::ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0) Fail("PTRACE_GETREGS");
  return registers;
}

void SetRegisters(pid_t pid, const user_regs_struct& registers) {
  if (::ptrace(PTRACE_SETREGS, pid, nullptr, &registers) != 0) Fail("PTRACE_SETREGS");
}

// The NUL-terminated string at `address` in the tracee, read in aligned words
// so that no read reaches into the page behind the string.
std::optional<std::string> PeekString(pid_t pid, unsigned long long address) {
  std::string text;
  unsigned long long word_address = address & ~7ULL;
  std::size_t skip = address - word_address;
  while (text.size() < kMaxPathLength) {
    errno = 0;
    long word = ::ptrace(PTRACE_PEEKDATA, pid, word_address, nullptr);
    if (errno != 0) return std::nullopt;
    char bytes[sizeof word];
    std::memcpy(bytes, &word, sizeof word);
    for (std::size_t i = skip; i < sizeof word; ++i) {
      if (bytes[i] == '\0') return text;
      text += bytes[i];
    }
    skip = 0;
    word_address += sizeof word;
  }
  return std::nullopt;
}

struct OpenFile {
  std::string path;
  int flags;
};

// A counted operation between its entry stop and its exit stop.
struct Operation {
  long number = 0;
  const char* kind = "";
  std::string path;
  int flags = 0;
  int fd = -1;  // the descriptor it works on; -1 for an open
  bool injected = false;
};

class FaultTracer {
 public:
  FaultTracer(const std::string& working_directory, long fail_at, const TracerPause& pause)
      : own_folder_(working_directory.ends_with('/') ? working_directory : working_directory + "/"),
        fail_at_(fail_at),
        pause_(pause) {}

  // Follows the child, stopped before its execve, to its end; returns its
  // wait status.
  int Follow(pid_t pid);
  const std::vector<LoggedOperation>& operations() const { return operations_; }

 private:
  void AtEntry(pid_t pid);
  void AtExit(pid_t pid);
  std::optional<Operation> Decode(pid_t pid, const user_regs_struct& registers);
  std::optional<Operation> OpenOf(pid_t pid, unsigned long long path_address, unsigned long long flags);
  std::optional<Operation> OperationOn(const char* kind, unsigned long long fd);
  std::optional<Operation> StatOf(pid_t pid, unsigned long long fd, unsigned long long path_address,
                                  unsigned long long flags);
  bool IsOwnPath(const std::string& path) const {
    return path.empty() || path.front() != '/' || path.starts_with(own_folder_);
  }
  void Log(const Operation& operation, long result);

  const std::string own_folder_;
  const long fail_at_;
  const TracerPause& pause_;
  long count_ = 0;
  std::map<int, OpenFile> open_files_;
  std::optional<Operation> pending_;
  bool foreign_open_pending_ = false;  // an open of a file that is not the run's
  std::vector<LoggedOperation> operations_;
};

int FaultTracer::Follow(pid_t pid) {
  int status = WaitFor(pid);  // the stop the child raised before its execve
  if (!WIFSTOPPED(status)) return status;
  if (::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) != 0)
    Fail("PTRACE_SETOPTIONS");
  bool started = false;  // past the execve of the program
  bool in_call = false;
  int forwarded_signal = 0;
  while (true) {
    if (::ptrace(PTRACE_SYSCALL, pid, nullptr, forwarded_signal) != 0 && errno != ESRCH) Fail("PTRACE_SYSCALL");
    forwarded_signal = 0;
    status = WaitFor(pid);
    if (WIFEXITED(status) || WIFSIGNALED(status)) return status;
    const int stop = WSTOPSIG(status);
    const int event = status >> 16;
    if (stop == (SIGTRAP | 0x80)) {
      in_call = !in_call;
      if (!started) continue;
      if (in_call) {
        AtEntry(pid);
      } else {
        AtExit(pid);
      }
    } else if (event == PTRACE_EVENT_EXEC) {
      started = true;
    } else if (event == 0) {
      // A signal on its way to the program goes on to it; a stop of the
      // whole group (no signal information) is not a signal to pass on.
      siginfo_t info;
      if (::ptrace(PTRACE_GETSIGINFO, pid, nullptr, &info) == 0) forwarded_signal = stop;
    }
  }
}

void FaultTracer::AtEntry(pid_t pid) {
  user_regs_struct registers = Registers(pid);
  pending_ = Decode(pid, registers);
  if (!pending_) return;
  pending_->number = ++count_;
  // The program stays stopped in front of the call while the test acts.
  if (pending_->number == pause_.at && pause_.while_held) pause_.while_held();
  if (pending_->number != fail_at_) return;
  pending_->injected = true;
  registers.orig_rax = static_cast<unsigned long long>(-1);  // no such call: the kernel skips it
  SetRegisters(pid, registers);
}

void FaultTracer::AtExit(pid_t pid) {
  if (foreign_open_pending_) {
    foreign_open_pending_ = false;
    // Whatever the number named before, it is not one of the run's files now.
    const long fd = static_cast<long>(Registers(pid).rax);
    if (fd >= 0) open_files_.erase(static_cast<int>(fd));
    return;
  }
  if (!pending_) return;
  const Operation operation = *pending_;
  pending_.reset();
  user_regs_struct registers = Registers(pid);
  long result = static_cast<long>(registers.rax);
  if (operation.injected) {
    result = -EIO;
    registers.rax = static_cast<unsigned long long>(result);
    SetRegisters(pid, registers);
  } else if (WillBeRestarted(result)) {
    --count_;
    return;
  }
  Log(operation, result);
  if (operation.fd < 0) {
    if (result >= 0) open_files_[static_cast<int>(result)] = {operation.path, operation.flags};
  } else if (std::strcmp(operation.kind, "close") == 0 && !operation.injected) {
    open_files_.erase(operation.fd);
  }
}

std::optional<Operation> FaultTracer::Decode(pid_t pid, const user_regs_struct& registers) {
  switch (static_cast<long>(registers.orig_rax)) {
    case SYS_open:
      return OpenOf(pid, registers.rdi, registers.rsi);
    case SYS_openat:
      return OpenOf(pid, registers.rsi, registers.rdx);
    case SYS_read:
      return OperationOn("read", registers.rdi);
    case SYS_pread64:
      return OperationOn("pread", registers.rdi);
    case SYS_write:
      return OperationOn("write", registers.rdi);
    case SYS_close:
      return OperationOn("close", registers.rdi);
    case SYS_fstat:
      return OperationOn("fstat", registers.rdi);
    case SYS_newfstatat:
      return StatOf(pid, registers.rdi, registers.rsi, registers.r10);
    case SYS_statx:
      return StatOf(pid, registers.rdi, registers.rsi, registers.rdx);
    case SYS_ftruncate:
      return OperationOn("ftruncate", registers.rdi);
    case SYS_lseek:
      return OperationOn("lseek", registers.rdi);
    case SYS_fcntl:
      return OperationOn("fcntl", registers.rdi);
    case SYS_fdatasync:
      return OperationOn("fdatasync", registers.rdi);
    default:
      return std::nullopt;
  }
}

std::optional<Operation> FaultTracer::OpenOf(pid_t pid, unsigned long long path_address, unsigned long long flags) {
  std::optional<std::string> path = PeekString(pid, path_address);
  if (!path || !IsOwnPath(*path)) {
    foreign_open_pending_ = true;
    return std::nullopt;
  }
  Operation operation;
  operation.kind = "open";
  operation.path = *path;
  operation.flags = static_cast<int>(flags);
  return operation;
}

std::optional<Operation> FaultTracer::OperationOn(const char* kind, unsigned long long fd) {
  auto file = open_files_.find(static_cast<int>(fd));
  if (file == open_files_.end()) return std::nullopt;
  Operation operation;
  operation.kind = kind;
  operation.path = file->second.path;
  operation.flags = file->second.flags;
  operation.fd = file->first;
  return operation;
}

// fstat(fd) as newfstatat(fd, "", buffer, AT_EMPTY_PATH) or the statx form.
std::optional<Operation> FaultTracer::StatOf(pid_t pid, unsigned long long fd, unsigned long long path_address,
                                             unsigned long long flags) {
  if ((flags & AT_EMPTY_PATH) == 0 || !open_files_.contains(static_cast<int>(fd))) return std::nullopt;
  std::optional<std::string> path = PeekString(pid, path_address);
  if (!path || !path->empty()) return std::nullopt;
  return OperationOn("fstat", fd);
}

void FaultTracer::Log(const Operation& operation, long result) {
  operations_.push_back({operation.number, operation.kind, operation.path, operation.flags, result, operation.injected});
}

// The options of a traced run: the sanitizer's leak check stops the world
// with ptrace at the exit, which a process traced already cannot do.
RunOptions TracedOptions(RunOptions options) {
  std::string asan_options;
  if (const char* inherited = std::getenv("ASAN_OPTIONS")) asan_options = inherited;
  for (const std::string& entry : options.environment)
    if (entry.starts_with("ASAN_OPTIONS=")) asan_options = entry.substr(std::strlen("ASAN_OPTIONS="));
  std::erase_if(options.environment, [](const std::string& entry) { return entry.starts_with("ASAN_OPTIONS="); });
  options.environment.push_back("ASAN_OPTIONS=" + asan_options + (asan_options.empty() ? "" : ":") +
                                "detect_leaks=0");
  return options;
}

}  // namespace

std::optional<std::string> FaultTracerUnavailable() { return std::nullopt; }

TracedRun RunTraced(const std::string& program, const std::vector<std::string>& arguments, const RunOptions& options,
                    long fail_at, const TracerPause& pause) {
  const std::string folder =
      options.working_directory.empty() ? std::filesystem::current_path().string() : options.working_directory;
  FaultTracer tracer(folder, fail_at, pause);
  ChildControl control;
  control.before_exec = [] {
    // Stopped here, the child waits for the tracer to set its options.
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(125);
    ::raise(SIGSTOP);
  };
  control.wait = [&tracer](pid_t pid) {
    try {
      return tracer.Follow(pid);
    } catch (...) {
      ::kill(pid, SIGKILL);
      int status = 0;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      throw;
    }
  };
  TracedRun run;
  run.result = RunProgram(program, arguments, TracedOptions(options), control);
  run.operations = tracer.operations();
  return run;
}

}  // namespace zorbi::testing
