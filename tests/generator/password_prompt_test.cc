// The password prompt, driven through a pseudo-terminal as a user would type.
#include "generator/password_prompt.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <utmp.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/support/terminal_modes.h"

namespace zorbi {
namespace {

using Clock = std::chrono::steady_clock;

// Only a guard against a prompt that hangs; no case needs nearly as long.
constexpr std::chrono::seconds kHangGuard{20};

struct PromptRun {
  std::string password;      // what the prompt returned
  std::string screen;        // everything the child wrote to the terminal
  std::string error_output;  // what it wrote to standard error, a pipe of its own
  int exit_code = -1;
  int signal = 0;
  bool modes_restored = false;
};

using zorbi::testing::SameModes;

// Starts the prompt in a child on a new pseudo-terminal, types `keys` once the
// prompt is shown, optionally sends `signal_number` and types `keys_after`,
// and collects the outcome. `ignored_signal` is a signal the child ignores from its
// start, as under nohup; the child exits 3 when it is no longer ignored after
// the prompt. With `hang_up` the terminal goes away after `keys`, as when its
// window is closed.
PromptRun RunPrompt(const std::vector<std::string>& keys, int signal_number = 0,
                    const std::vector<std::string>& keys_after = {}, int ignored_signal = 0,
                    bool hang_up = false) {
  int result_pipe[2], error_pipe[2];
  EXPECT_EQ(::pipe(result_pipe), 0);
  EXPECT_EQ(::pipe(error_pipe), 0);
  // The modes are read before the child exists: read after the fork, they
  // could already be the prompt's raw modes.
  int master = -1, slave = -1;
  EXPECT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios before;
  ::tcgetattr(slave, &before);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(master);
    if (::login_tty(slave) != 0) ::_exit(126);
    ::dup2(error_pipe[1], STDERR_FILENO);
    ::close(error_pipe[0]);
    ::close(error_pipe[1]);
    ::close(result_pipe[0]);
    if (ignored_signal != 0) ::signal(ignored_signal, SIG_IGN);
    std::string password = ReadPasswordAtPrompt(STDIN_FILENO, STDOUT_FILENO);
    ssize_t ignored = ::write(result_pipe[1], password.data(), password.size());
    (void)ignored;
    struct sigaction after;
    ::sigaction(ignored_signal != 0 ? ignored_signal : SIGHUP, nullptr, &after);
    ::_exit(ignored_signal != 0 && after.sa_handler != SIG_IGN ? 3 : 0);
  }
  ::close(result_pipe[1]);
  ::close(error_pipe[1]);
  ::close(slave);

  PromptRun run;
  // One read of what the child wrote: 1 for some bytes, 0 when nothing came
  // within `timeout_ms`, -1 once the child's side of the terminal is closed
  // and every byte it wrote has been read.
  auto read_screen = [&](int timeout_ms) {
    if (master < 0) return -1;
    struct pollfd ready = {master, POLLIN, 0};
    if (::poll(&ready, 1, timeout_ms) <= 0) return 0;
    char chunk[256];
    ssize_t n = ::read(master, chunk, sizeof chunk);
    if (n <= 0) return -1;
    run.screen.append(chunk, static_cast<std::size_t>(n));
    return 1;
  };
  auto give_up = Clock::now() + kHangGuard;
  while (run.screen.find("Zadej heslo: ") == std::string::npos && Clock::now() < give_up) {
    if (read_screen(50) < 0) break;
  }
  EXPECT_NE(run.screen.find("Zadej heslo: "), std::string::npos) << "the prompt was never shown";
  // The raw modes are set before the prompt is shown, so what is typed now
  // reaches the program key by key. Each chunk is written at once, as a
  // terminal sends one key press; the typing rules give the same line
  // whether the chunks reach the program together or apart.
  for (const std::string& chunk : keys) {
    ssize_t ignored = ::write(master, chunk.data(), chunk.size());
    (void)ignored;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (hang_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::close(master);
    master = -1;
  }
  if (signal_number != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ::kill(pid, signal_number);
  }
  for (const std::string& chunk : keys_after) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ssize_t ignored_size = ::write(master, chunk.data(), chunk.size());
    (void)ignored_size;
  }
  int status = 0;
  bool ended = false;
  give_up = Clock::now() + kHangGuard;
  while (!(ended = ::waitpid(pid, &status, WNOHANG) == pid) && Clock::now() < give_up) read_screen(20);
  if (!ended) {
    ADD_FAILURE() << "the prompt did not end";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
  }
  while (read_screen(1000) > 0) {
  }
  termios after;
  run.modes_restored = master >= 0 && ::tcgetattr(master, &after) == 0 && SameModes(before, after);
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  char chunk[256];
  ssize_t n;
  while ((n = ::read(result_pipe[0], chunk, sizeof chunk)) > 0) run.password.append(chunk, static_cast<std::size_t>(n));
  ::close(result_pipe[0]);
  while ((n = ::read(error_pipe[0], chunk, sizeof chunk)) > 0) run.error_output.append(chunk, static_cast<std::size_t>(n));
  ::close(error_pipe[0]);
  if (master >= 0) ::close(master);
  return run;
}

TEST(PasswordPrompt, TypingRulesOnATerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string password;
  };
  const Case kCases[] = {
      {"plain line ended by CR", {"heslo\r"}, "heslo"},
      {"ended by LF", {"heslo\n"}, "heslo"},
      {"Backspace as DEL and as 0x08, Ctrl-S", {"abcd\x7f\x08x\x13yz\r"}, "abyz"},
      {"Backspace on nothing", {"\x7f\x7f" "a\r"}, "a"},
      {"Esc clears", {"abc", "\x1b", "de\r"}, "de"},
      {"a key typed right after Esc", {"abc\x1b" "d\r"}, "d"},
      {"Ctrl-A clears", {"abc\x01" "de\r"}, "de"},
      {"cursor keys are ignored", {"ab", "\x1b[D", "c", "\x1bOA", "\x1b[15~", "\r"}, "abc"},
      {"blanks and high bytes are taken", {"a b\xE1\r"}, "a b\xE1"},
      {"other control characters ignored", {"a\x02\x07\tb\r"}, "ab"},
      {"XXX typed is the password itself", {"XXX\r"}, "XXX"},
      {"empty line", {"\r"}, ""},
      {"at most 126 characters", {std::string(130, 'q'), "\r"}, std::string(126, 'q')},
  };
  for (const Case& c : kCases) {
    PromptRun run = RunPrompt(c.keys);
    EXPECT_EQ(run.exit_code, 0) << c.name;
    EXPECT_EQ(run.password, c.password) << c.name;
    EXPECT_TRUE(run.modes_restored) << c.name;
    // Screen cleared, prompt shown, nothing typed echoed, screen cleared again.
    EXPECT_EQ(run.screen, "\x1b[2J\x1b[HZadej heslo: \x1b[2J\x1b[H") << c.name;
  }
}

TEST(PasswordPrompt, CtrlCShowsCaretCAndEndsWith255) {
  PromptRun run = RunPrompt({"ab", "\x03"});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.screen, "\x1b[2J\x1b[HZadej heslo: ^C\r\n");
  EXPECT_TRUE(run.modes_restored);
  EXPECT_EQ(run.password, "");
}

TEST(PasswordPrompt, EndingSignalsRestoreTheTerminal) {
  struct Case {
    const char* name;
    int signal_number;
    int ignored_signal;
    std::vector<std::string> keys_after;
    int exit_code;  // -1: ended by the signal itself
    std::string password;
  };
  const Case kCases[] = {
      {"SIGTERM", SIGTERM, 0, {}, -1, ""},
      // A closed terminal ends the prompt as Ctrl-C does: 255, nothing written.
      {"SIGHUP", SIGHUP, 0, {}, 255, ""},
      // A hang-up that the caller ignores (nohup) stays ignored.
      {"SIGHUP under nohup", SIGHUP, SIGHUP, {"c\r"}, 0, "abc"},
      {"SIGINT", SIGINT, 0, {}, 255, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PromptRun run = RunPrompt({"ab"}, c.signal_number, c.keys_after, c.ignored_signal);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.signal, c.exit_code == -1 ? c.signal_number : 0);
    EXPECT_EQ(run.password, c.password);
    EXPECT_TRUE(run.modes_restored);
  }
}

TEST(PasswordPrompt, WithoutATerminalReadsOneLineAndWritesNothing) {
  struct Case {
    std::string input;
    std::string password;
  };
  const Case kCases[] = {
      {"heslo\nrest\n", "heslo"},
      {"heslo", "heslo"},          // input that ends after some bytes still gives them
      {"ab\x08" "c\r\n", "ac"},
      {"ab\x7f" "c\n", "ab\x7f" "c"},  // DEL is Backspace only when a terminal's key sends it
      {"a\x1b" "b\n", "b"},
  };
  for (const Case& c : kCases) {
    int in_pipe[2], out_pipe[2];
    ASSERT_EQ(::pipe(in_pipe), 0);
    ASSERT_EQ(::pipe(out_pipe), 0);
    ASSERT_EQ(::write(in_pipe[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    ::close(in_pipe[1]);
    EXPECT_EQ(ReadPasswordAtPrompt(in_pipe[0], out_pipe[1]), c.password);
    ::close(out_pipe[1]);
    char byte;
    EXPECT_EQ(::read(out_pipe[0], &byte, 1), 0) << "nothing is written without a terminal";
    ::close(in_pipe[0]);
    ::close(out_pipe[0]);
  }
}

// The ways a prompt ends other than by Enter or Ctrl-C: an input that ends or
// fails before Enter gives no password at all and ends the program as Ctrl-C
// does, with a line on standard error.
TEST(PasswordPrompt, EndsOfTheInputBeforeEnter) {
  constexpr const char* kEnded =
      "zorbi-gen: the input ended before Enter at the password prompt; no file was written\n";
  constexpr const char* kFailed =
      "zorbi-gen: the password could not be read (the input failed before Enter); no file was written\n";
  enum class Input { kPipe, kDirectory, kTerminalHangingUp };
  struct Case {
    const char* name;
    Input input;
    std::string bytes;  // piped, or typed before the terminal goes away
    int exit_code;
    std::string password;
    std::string error_output;
  };
  const Case kCases[] = {
      {"empty input", Input::kPipe, "", 255, "", kEnded},
      {"bytes without a line end", Input::kPipe, "nov", 0, "nov", ""},
      {"only erased bytes", Input::kPipe, "n\x08", 0, "", ""},
      {"a read error", Input::kDirectory, "", 255, "", kFailed},
      {"a terminal that goes away after some keys, under nohup", Input::kTerminalHangingUp, "nov", 255, "", kFailed},
  };
  for (const Case& c : kCases) {
    PromptRun run;
    if (c.input == Input::kTerminalHangingUp) {
      // Ignored as under nohup, the hang-up leaves the read to fail.
      run = RunPrompt({c.bytes}, 0, {}, SIGHUP, /*hang_up=*/true);
    } else {
      int result_pipe[2], error_pipe[2], in_pipe[2];
      ASSERT_EQ(::pipe(result_pipe), 0);
      ASSERT_EQ(::pipe(error_pipe), 0);
      ASSERT_EQ(::pipe(in_pipe), 0);
      ASSERT_EQ(::write(in_pipe[1], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
      ::close(in_pipe[1]);
      // A directory opens for reading, but every read of it fails.
      int input = c.input == Input::kDirectory ? ::open("/", O_RDONLY | O_DIRECTORY) : in_pipe[0];
      ASSERT_GE(input, 0);
      pid_t pid = ::fork();
      if (pid == 0) {
        ::dup2(error_pipe[1], STDERR_FILENO);
        std::string password = ReadPasswordAtPrompt(input, result_pipe[1]);
        ssize_t ignored = ::write(result_pipe[1], password.data(), password.size());
        (void)ignored;
        ::_exit(0);
      }
      ::close(result_pipe[1]);
      ::close(error_pipe[1]);
      int status = 0;
      ::waitpid(pid, &status, 0);
      run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      char chunk[256];
      ssize_t n;
      while ((n = ::read(result_pipe[0], chunk, sizeof chunk)) > 0) run.password.append(chunk, static_cast<std::size_t>(n));
      while ((n = ::read(error_pipe[0], chunk, sizeof chunk)) > 0) run.error_output.append(chunk, static_cast<std::size_t>(n));
      for (int fd : {result_pipe[0], error_pipe[0], in_pipe[0]}) ::close(fd);
      if (input != in_pipe[0]) ::close(input);
    }
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(run.password, c.password) << c.name;
    EXPECT_EQ(run.error_output, c.error_output) << c.name;
  }
}

}  // namespace
}  // namespace zorbi
