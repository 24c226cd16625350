#include "show/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/signal_handlers.h"
#include "common/write_all.h"

namespace zorbi {
namespace {

// Everything below is touched from signal handlers, so it is plain data and
// the handlers call only async-signal-safe functions.
struct SessionState {
  int input = -1;
  int output = -1;
  bool keep_screen = false;
  termios saved{};
  volatile sig_atomic_t active = 0;
  volatile sig_atomic_t redraw_requested = 0;
};
SessionState state;

void WriteToTerminal(const char* text) { WriteAll(state.output, text); }

void EnterCharacterMode() {
  termios raw = state.saved;
  // Keys arrive one by one and are not shown; ISIG stays so that Ctrl-C
  // still interrupts. TCSANOW keeps a key that was typed ahead.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(state.input, TCSANOW, &raw);
  WriteToTerminal(state.keep_screen ? "\x1b[?25l" : "\x1b[?1049h\x1b[?25l");
}

void LeaveCharacterMode() {
  WriteToTerminal(state.keep_screen ? "\x1b[?25h" : "\x1b[?25h\x1b[?1049l");
  ::tcsetattr(state.input, TCSANOW, &state.saved);
}

void RestoreOnce() {
  if (state.active == 0) return;
  state.active = 0;
  LeaveCharacterMode();
}

void OnEndingSignal(int signal_number) {
  int saved_errno = errno;
  RestoreOnce();
  EndBySignal(signal_number);
  errno = saved_errno;
}

// Stops as the default action would, with the terminal as it was, and takes
// the terminal up again on SIGCONT.
void OnStop(int) {
  int saved_errno = errno;
  if (state.active != 0) LeaveCharacterMode();
  struct sigaction stop_by_default {};
  stop_by_default.sa_handler = SIG_DFL;
  sigemptyset(&stop_by_default.sa_mask);
  struct sigaction this_handler;
  ::sigaction(SIGTSTP, &stop_by_default, &this_handler);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  ::sigaction(SIGTSTP, &this_handler, nullptr);
  if (state.active != 0) {
    EnterCharacterMode();
    state.redraw_requested = 1;
  }
  errno = saved_errno;
}

constexpr SignalHandler kSessionSignals[] = {
    {SIGINT, OnEndingSignal}, {SIGTERM, OnEndingSignal}, {SIGHUP, OnEndingSignal},
    {SIGQUIT, OnEndingSignal}, {SIGTSTP, OnStop},
};
SignalHandlers session_handlers;

}  // namespace

TerminalSession::TerminalSession(int input, int output, bool keep_screen) {
  state.input = input;
  state.output = output;
  state.keep_screen = keep_screen;
  if (::tcgetattr(input, &state.saved) != 0) return;
  session_handlers.Install(kSessionSignals);
  static bool exit_hook_installed = false;
  if (!exit_hook_installed) {
    std::atexit(RestoreOnce);
    exit_hook_installed = true;
  }
  state.active = 1;  // first, so that a signal right now restores too
  EnterCharacterMode();
}

TerminalSession::~TerminalSession() {
  RestoreOnce();
  session_handlers.Restore();
}

bool TerminalSession::TakeRedrawRequest() {
  if (state.redraw_requested == 0) return false;
  state.redraw_requested = 0;
  return true;
}

}  // namespace zorbi
