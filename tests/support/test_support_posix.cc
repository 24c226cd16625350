// Running programs and code in child processes, on POSIX hosts.
#include "tests/support/test_support.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zorbi::testing {

namespace {

// In a forked child: its folder and its descriptor limit.
void ApplyChildOptions(const RunOptions& options) {
  if (!options.working_directory.empty() && ::chdir(options.working_directory.c_str()) != 0) ::_exit(126);
  if (options.open_file_limit) {
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*options.open_file_limit);
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
  if (options.file_size_limit) {
    // Ignored, the signal of a write beyond the limit leaves the write to
    // fail with EFBIG, as a full disk does.
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit;
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(*options.file_size_limit);
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
}

void DecodeStatus(int status, RunResult& result) {
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
}

void DrainInto(int fd, std::string& sink, bool& open) {
  char chunk[4096];
  ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n > 0) {
    sink.append(chunk, static_cast<std::size_t>(n));
  } else if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
    open = false;
  }
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options) {
  return RunProgram(program, arguments, options, ChildControl{});
}

RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const RunOptions& options, const ChildControl& control) {
  int out_pipe[2], err_pipe[2], in_pipe[2];
  if (::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0 || ::pipe(in_pipe) != 0)
    throw std::runtime_error("pipe failed");

  // A name given in the options replaces the inherited entry: the program
  // would see only the first of two.
  std::vector<std::string> env_strings;
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry(*e);
    bool replaced = false;
    for (const std::string& extra : options.environment) replaced = replaced || name_of(extra) == name_of(entry);
    if (!replaced) env_strings.push_back(entry);
  }
  for (const std::string& extra : options.environment) env_strings.push_back(extra);
  std::vector<char*> envp;
  for (std::string& s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);

  std::vector<std::string> argv_strings{program};
  argv_strings.insert(argv_strings.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& s : argv_strings) argv.push_back(s.data());
  argv.push_back(nullptr);

  // A child that stops reading its input must not kill the test with SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    if (options.standard_input) {
      ::dup2(in_pipe[0], STDIN_FILENO);
    } else {
      int null_fd = ::open("/dev/null", O_RDONLY);
      ::dup2(null_fd, STDIN_FILENO);
    }
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1], in_pipe[0], in_pipe[1]}) ::close(fd);
    ApplyChildOptions(options);
    // The program starts with standard input, output and error only, whatever
    // the test runner handed down to this process.
    ::close_range(STDERR_FILENO + 1, ~0U, 0);
    if (control.before_exec) control.before_exec();
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::close(in_pipe[0]);

  RunResult result;
  auto feed_and_collect = [&] {
    if (options.standard_input) {
      const std::string& text = *options.standard_input;
      std::size_t done = 0;
      while (done < text.size()) {
        ssize_t n = ::write(in_pipe[1], text.data() + done, text.size() - done);
        if (n <= 0) break;  // the child may stop reading early
        done += static_cast<std::size_t>(n);
      }
    }
    ::close(in_pipe[1]);
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
      struct pollfd fds[2] = {{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        break;
      }
      if (out_open && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
        DrainInto(out_pipe[0], result.standard_output, out_open);
      if (err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
        DrainInto(err_pipe[0], result.standard_error, err_open);
    }
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
  };

  int status = 0;
  if (control.wait) {
    // A traced child stops at every system call until the waiting thread lets
    // it on, so its output is collected beside that thread.
    std::thread collector(feed_and_collect);
    try {
      status = control.wait(pid);
    } catch (...) {
      collector.join();
      throw;
    }
    collector.join();
  } else {
    feed_and_collect();
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  DecodeStatus(status, result);
  return result;
}

RunResult RunInChild(const std::function<void()>& body, const RunOptions& options) {
  int out_pipe[2];
  if (::pipe(out_pipe) != 0) throw std::runtime_error("pipe failed");
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(out_pipe[1], STDOUT_FILENO);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    ApplyChildOptions(options);
    // An exception must not carry the child back into the test program,
    // which would run the rest of the suite a second time there.
    try {
      body();
    } catch (...) {
      ::_exit(kBodyThrew);
    }
    std::fflush(nullptr);
    ::_exit(0);
  }
  ::close(out_pipe[1]);
  RunResult result;
  bool open = true;
  while (open) DrainInto(out_pipe[0], result.standard_output, open);
  ::close(out_pipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  DecodeStatus(status, result);
  return result;
}

}  // namespace zorbi::testing
