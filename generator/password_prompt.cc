#include "generator/password_prompt.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "common/failure_stop.h"
#include "common/signal_handlers.h"
#include "common/write_all.h"

namespace zorbi {
namespace {

constexpr char kBackspace = 0x08;
constexpr char kDelete = 0x7F;
constexpr char kCtrlA = 0x01;
constexpr char kCtrlC = 0x03;
constexpr char kCtrlS = 0x13;
constexpr char kEscape = 0x1B;
constexpr int kLongestKeySequence = 16;

constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";
constexpr std::string_view kPrompt = "Zadej heslo: ";
constexpr std::string_view kInterrupted = "^C\r\n";

// The terminal as it was before the prompt, for the signal handlers.
struct termios saved_modes;
volatile sig_atomic_t terminal_fd = -1;
volatile sig_atomic_t screen_fd = -1;

void RestoreTerminal() {
  if (terminal_fd >= 0) ::tcsetattr(terminal_fd, TCSAFLUSH, &saved_modes);
}

[[noreturn]] void EndInterrupted() {
  if (screen_fd >= 0) WriteAll(screen_fd, kInterrupted);
  RestoreTerminal();
  ::_exit(kUserInterrupt);
}

void OnInterrupt(int) { EndInterrupted(); }

// Any other ending signal: restore the terminal, then die of the signal as usual.
void OnEndingSignal(int signal_number) {
  RestoreTerminal();
  EndBySignal(signal_number);
}

// The signals that end the program while the prompt is up.
constexpr SignalHandler kPromptSignals[] = {
    {SIGINT, OnInterrupt},
    {SIGTERM, OnEndingSignal},
    {SIGHUP, OnEndingSignal},
    {SIGQUIT, OnEndingSignal},
};
SignalHandlers prompt_handlers;

// One byte of input; false at the end of input (or when the input fails,
// which for a keyboard is the same).
bool ReadByte(int fd, char& c) {
  for (;;) {
    ssize_t n = ::read(fd, &c, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

// Reads the key presses of one line. Cursor and function keys arrive as
// Esc [ ... or Esc O ... at once; they are swallowed whole so that their tail
// does not become part of the password. Any other Esc clears the line.
class KeyReader {
 public:
  KeyReader(int fd, bool from_terminal) : fd_(fd), from_terminal_(from_terminal) {}

  std::string ReadLine() {
    std::string line;
    char c;
    while (Next(c)) {
      if (c == '\r' || c == '\n') break;
      if (from_terminal_ && c == kCtrlC) EndInterrupted();
      // A terminal's Backspace key sends DEL; from a pipe DEL is a character.
      if (c == kBackspace || (c == kDelete && from_terminal_) || c == kCtrlS) {
        if (!line.empty()) line.pop_back();
      } else if (c == kEscape) {
        if (!SkipKeySequence()) line.clear();
      } else if (c == kCtrlA) {
        line.clear();
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        if (line.size() < kMaxPromptLength) line.push_back(c);
      }
    }
    return line;
  }

 private:
  bool Next(char& c) {
    if (has_pending_) {
      has_pending_ = false;
      c = pending_;
      return true;
    }
    return ReadByte(fd_, c);
  }

  // True when an Esc began a key sequence, which is then skipped.
  bool SkipKeySequence() {
    if (!from_terminal_) return false;
    struct pollfd ready = {fd_, POLLIN, 0};
    if (::poll(&ready, 1, 30) <= 0) return false;
    char c;
    if (!ReadByte(fd_, c)) return false;
    if (c != '[' && c != 'O') {
      pending_ = c;  // an ordinary key typed right after Esc
      has_pending_ = true;
      return false;
    }
    // The rest of the sequence arrives at once too; a broken one ends at the
    // first pause or after a length no key sends.
    for (int length = 0; length < kLongestKeySequence && ::poll(&ready, 1, 30) > 0 && ReadByte(fd_, c); ++length) {
      if (c >= 0x40 && c <= 0x7E && c != '[') break;  // the final byte of the sequence
    }
    return true;
  }

  int fd_;
  bool from_terminal_;
  char pending_ = 0;
  bool has_pending_ = false;
};

}  // namespace

std::string ReadPasswordAtPrompt(int input_fd, int output_fd) {
  struct termios modes;
  if (::tcgetattr(input_fd, &modes) != 0) {
    // Not a terminal: one line from the pipe or file, no screen control.
    return KeyReader(input_fd, false).ReadLine();
  }
  saved_modes = modes;
  terminal_fd = input_fd;
  screen_fd = output_fd;
  prompt_handlers.Install(kPromptSignals);
  auto leave_prompt = [] {
    prompt_handlers.Restore();
    terminal_fd = -1;
    screen_fd = -1;
  };

  // Every key press reaches the program as it is: no echo, no line editing,
  // no signals from Ctrl-C, no flow control (Ctrl-S is an editing key), CR kept.
  struct termios raw = modes;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // the bytes written are the bytes shown
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(input_fd, TCSAFLUSH, &raw) != 0) {
    // A terminal that refuses new modes stays as it was, echo and line
    // editing included: the line is read as from a pipe.
    RestoreTerminal();
    leave_prompt();
    return KeyReader(input_fd, false).ReadLine();
  }

  WriteAll(output_fd, kClearScreen);
  WriteAll(output_fd, kPrompt);
  std::string line = KeyReader(input_fd, true).ReadLine();
  RestoreTerminal();
  WriteAll(output_fd, kClearScreen);

  leave_prompt();
  return line;
}

}  // namespace zorbi
