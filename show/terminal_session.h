// The terminal while the picture is up: characters without echo, no cursor,
// a screen of its own. Whatever way the program leaves, the terminal gets
// back the modes it had.
#pragma once

namespace zorbi {

class TerminalSession {
 public:
  // Saves the modes of `input`, switches to reading single keys without
  // echo, hides the cursor and (unless `keep_screen`) switches `output` to
  // the alternate screen. SIGINT, SIGTERM, SIGHUP and SIGQUIT restore the
  // terminal and then end the program as they would have; SIGTSTP restores
  // it while the program is stopped and takes it up again on SIGCONT.
  TerminalSession(int input, int output, bool keep_screen);
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // True once after the program was stopped and continued: the screen may
  // have been drawn over in between.
  static bool TakeRedrawRequest();
};

}  // namespace zorbi
