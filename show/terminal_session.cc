#include "show/terminal_session.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "common/write_all.h"

namespace zorbi {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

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
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);  // delivered when the handler returns
  errno = saved_errno;
}

void SetHandler(int signal_number, void (*handler)(int));

void OnStop(int) {
  int saved_errno = errno;
  if (state.active != 0) LeaveCharacterMode();
  ::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);  // stops here until SIGCONT
  SetHandler(SIGTSTP, OnStop);
  if (state.active != 0) {
    EnterCharacterMode();
    state.redraw_requested = 1;
  }
  errno = saved_errno;
}

// Every handler runs with the others blocked, so that a restore is never
// interrupted by another.
void SetHandler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int other : kEndingSignals) sigaddset(&action.sa_mask, other);
  sigaddset(&action.sa_mask, SIGTSTP);
  ::sigaction(signal_number, &action, nullptr);
}

// What each signal did before the session, put back when it ends. A signal
// the caller ignores (nohup, a background job) stays ignored.
constexpr int kHandledSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
struct sigaction actions_before[std::size(kHandledSignals)];
bool handlers_installed = false;

void InstallHandlers() {
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i) {
    const int signal_number = kHandledSignals[i];
    ::sigaction(signal_number, nullptr, &actions_before[i]);
    if (actions_before[i].sa_handler == SIG_IGN) continue;
    SetHandler(signal_number, signal_number == SIGTSTP ? OnStop : OnEndingSignal);
  }
  handlers_installed = true;
}

void RemoveHandlers() {
  if (!handlers_installed) return;
  handlers_installed = false;
  for (std::size_t i = 0; i < std::size(kHandledSignals); ++i)
    ::sigaction(kHandledSignals[i], &actions_before[i], nullptr);
}

}  // namespace

TerminalSession::TerminalSession(int input, int output, bool keep_screen) {
  state.input = input;
  state.output = output;
  state.keep_screen = keep_screen;
  if (::tcgetattr(input, &state.saved) != 0) return;
  InstallHandlers();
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
  RemoveHandlers();
}

bool TerminalSession::TakeRedrawRequest() {
  if (state.redraw_requested == 0) return false;
  state.redraw_requested = 0;
  return true;
}

}  // namespace zorbi
