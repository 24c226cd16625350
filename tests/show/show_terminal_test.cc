// The display program on a pseudo-terminal: what ends it, and that the
// terminal has its old modes back afterwards, however it ended.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/show/show_program_path.h"
#include "tests/support/terminal_modes.h"

namespace zorbi::testing {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// Only a guard against a hanging program; no case needs nearly as long.
constexpr seconds kHangGuard{20};

termios CookedModes() {
  int master = -1, slave = -1;
  termios modes{};
  if (::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
    ::tcgetattr(slave, &modes);
    ::close(master);
    ::close(slave);
  }
  modes.c_lflag |= ICANON | ECHO | ISIG;
  return modes;
}

// The program on its own pseudo-terminal, with the slave side kept open
// here as well so that its modes can be read after the program has gone.
// Once it has gone, those modes are kept and the slave side is closed, so
// that every byte the program wrote can be read to the end.
class PtyRun {
 public:
  explicit PtyRun(const std::vector<std::string>& arguments) : before_(CookedModes()) {
    winsize size{24, 80, 0, 0};
    termios modes = before_;
    pid_ = ::forkpty(&master_, nullptr, &modes, &size);
    if (pid_ == 0) {
      ::unsetenv("LC_ALL");
      ::unsetenv("LC_CTYPE");
      ::setenv("LANG", "C.UTF-8", 1);
      ::setenv("TERM", "xterm", 1);
      std::vector<std::string> strings{kShowPath};
      strings.insert(strings.end(), arguments.begin(), arguments.end());
      std::vector<char*> argv;
      for (std::string& s : strings) argv.push_back(s.data());
      argv.push_back(nullptr);
      ::execv(kShowPath.c_str(), argv.data());
      ::_exit(127);
    }
    if (pid_ > 0) slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
  }
  ~PtyRun() {
    if (pid_ > 0 && !status_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
  }

  bool started() const { return pid_ > 0 && slave_ >= 0; }
  const termios& before() const { return before_; }
  // The slave side's modes; once the program has ended, the ones it left.
  termios now() const {
    if (slave_ < 0) return after_;
    termios modes{};
    ::tcgetattr(slave_, &modes);
    return modes;
  }
  const std::string& output() const { return output_; }
  pid_t pid() const { return pid_; }

  void Type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }

  // Collects output until it holds `text` at or behind offset `from`; false
  // when the program ended or the guard ran out first.
  bool WaitForOutput(const std::string& text, std::size_t from = 0) {
    auto give_up = Clock::now() + kHangGuard;
    while (output_.find(text, from) == std::string::npos) {
      if (Clock::now() > give_up || Ended()) return output_.find(text, from) != std::string::npos;
      Drain(50);
    }
    return true;
  }

  // Waits for the end of the program; nullopt when it still runs after `limit`.
  std::optional<int> WaitForEnd(Clock::duration limit = kHangGuard) {
    auto give_up = Clock::now() + limit;
    while (!Ended() && Clock::now() < give_up) Drain(20);
    if (Ended() && slave_ >= 0) ReadToTheEnd();
    return status_;
  }

 private:
  bool Ended() {
    if (status_) return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
    return status_.has_value();
  }
  void Drain(int wait_ms) {
    pollfd ready{master_, POLLIN, 0};
    while (::poll(&ready, 1, wait_ms) > 0 && (ready.revents & POLLIN) != 0) {
      char bytes[4096];
      ssize_t count = ::read(master_, bytes, sizeof bytes);
      if (count <= 0) return;
      output_.append(bytes, static_cast<std::size_t>(count));
      wait_ms = 0;
    }
  }
  // What the program wrote just before its end can still be on its way
  // through the terminal's buffers when its end is reported. With no slave
  // side open any more, the master reads every byte still pending and then
  // ends with an error.
  void ReadToTheEnd() {
    ::tcgetattr(slave_, &after_);
    ::close(slave_);
    slave_ = -1;
    auto give_up = Clock::now() + kHangGuard;
    pollfd ready{master_, POLLIN, 0};
    while (Clock::now() < give_up) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(give_up - Clock::now());
      if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return;
      char bytes[4096];
      ssize_t count = ::read(master_, bytes, sizeof bytes);
      if (count <= 0) return;
      output_.append(bytes, static_cast<std::size_t>(count));
    }
  }

  termios before_;
  termios after_{};
  int master_ = -1;
  int slave_ = -1;
  pid_t pid_ = -1;
  std::optional<int> status_;
  std::string output_;
};

enum class Ending { kType, kSigterm, kSighup, kNothing };

TEST(ShowTerminal, EveryWayOutRestoresTheTerminal) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    Ending ending;
    std::string keys;  // typed for Ending::kType
    int exit_code;     // -1: ended by `signal`
    int signal;
  };
  // The time limit leaves room to read the modes during the display.
  const Case kCases[] = {
      {"a key", {}, Ending::kType, "x", 0, 0},
      {"Enter", {"/w30"}, Ending::kType, "\r", 0, 0},
      {"a key after the picture is revealed", {"/FAD"}, Ending::kType, "x", 0, 0},
      {"the time limit /W3", {"/W3"}, Ending::kNothing, "", 0, 0},
      {"Ctrl-C", {}, Ending::kType, "\x03", -1, SIGINT},
      {"SIGTERM", {"/W30"}, Ending::kSigterm, "", -1, SIGTERM},
      {"SIGHUP", {}, Ending::kSighup, "", -1, SIGHUP},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PtyRun run(c.arguments);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.WaitForOutput("Stisknete ENTER")) << run.output();
    termios during = run.now();
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u) << "keys are read one by one, unseen";
    switch (c.ending) {
      case Ending::kType: run.Type(c.keys); break;
      case Ending::kSigterm: ::kill(run.pid(), SIGTERM); break;
      case Ending::kSighup: ::kill(run.pid(), SIGHUP); break;
      case Ending::kNothing: break;
    }
    std::optional<int> status = run.WaitForEnd();
    ASSERT_TRUE(status) << "still running";
    if (c.exit_code >= 0) {
      ASSERT_TRUE(WIFEXITED(*status));
      EXPECT_EQ(WEXITSTATUS(*status), c.exit_code);
    } else {
      ASSERT_TRUE(WIFSIGNALED(*status));
      EXPECT_EQ(WTERMSIG(*status), c.signal);
    }
    EXPECT_TRUE(SameModes(run.now(), run.before()));
    // The cursor is shown again and the old screen is back, as the last thing written.
    EXPECT_TRUE(run.output().ends_with("\x1b[?25h\x1b[?1049l")) << run.output().substr(run.output().size() - 20);
  }
}

// A key typed before anything is drawn waits in the terminal's line buffer
// and becomes readable when the program reads keys one by one; during the
// reveal it ends the display after the first row, and the caption, the
// last row, is never drawn.
TEST(ShowTerminal, KeyTypedAheadEndsTheRevealEarly) {
  PtyRun run({"/FAD"});
  ASSERT_TRUE(run.started());
  run.Type("x");
  std::optional<int> status = run.WaitForEnd();
  ASSERT_TRUE(status) << "still running";
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(SameModes(run.now(), run.before()));
  EXPECT_NE(run.output().find("\x1b[?1049h"), std::string::npos) << "the display began";
  EXPECT_EQ(run.output().find("Stisknete ENTER"), std::string::npos) << run.output();
  EXPECT_TRUE(run.output().ends_with("\x1b[?25h\x1b[?1049l")) << run.output();
}

// A stop gives the terminal back and a continue takes it up again with the
// picture redrawn. The program's process group here has no parent in its
// session, so the kernel drops the stop itself; what the handler does around
// it shows all the same, and a second stop finds the handler in place.
TEST(ShowTerminal, StopGivesTheTerminalBackAndTakesItUpAgain) {
  PtyRun run({"/W30"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitForOutput("Stisknete ENTER"));
  // The cursor shown and the old screen back, then the picture's screen again
  // and the picture drawn anew.
  const std::string given_back_and_redrawn = "\x1b[?25h\x1b[?1049l\x1b[?1049h\x1b[?25l\x1b[H\x1b[2J";
  for (int stop = 1; stop <= 2; ++stop) {
    SCOPED_TRACE(stop);
    const std::size_t before_stop = run.output().size();
    ::kill(run.pid(), SIGTSTP);
    ASSERT_TRUE(run.WaitForOutput(given_back_and_redrawn, before_stop))
        << ::testing::PrintToString(run.output().substr(before_stop));
    ASSERT_TRUE(run.WaitForOutput("Stisknete ENTER", before_stop));
    EXPECT_EQ(run.now().c_lflag & (ICANON | ECHO), 0u) << "keys are read one by one again";
  }
  run.Type("x");
  std::optional<int> status = run.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(SameModes(run.now(), run.before()));
}

TEST(ShowTerminal, KeySwitchIgnoresTheTimeLimit) {
  PtyRun run({"/KEY", "/W1"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.WaitForOutput("Stisknete ENTER"));
  EXPECT_FALSE(run.WaitForEnd(seconds(2))) << "ended without a key";
  run.Type(" ");
  std::optional<int> status = run.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_TRUE(SameModes(run.now(), run.before()));
}

TEST(ShowTerminal, DisplayOnlyLeavesThePictureOnTheScreen) {
  PtyRun run({"/DIS"});
  ASSERT_TRUE(run.started());
  std::optional<int> status = run.WaitForEnd();
  ASSERT_TRUE(status) << "waited for a key";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
  EXPECT_NE(run.output().find("Stisknete ENTER"), std::string::npos);
  EXPECT_EQ(run.output().find("\x1b[?1049"), std::string::npos) << "stays on the normal screen";
  EXPECT_TRUE(SameModes(run.now(), run.before()));
}

}  // namespace
}  // namespace zorbi::testing
