#include "generator/password_prompt.h"

#include <unistd.h>

#include <string_view>

#include "common/failure_stop.h"
#include "common/platform.h"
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
// The bytes of one key press arrive together; a pause this long ends them.
constexpr std::chrono::milliseconds kKeySequencePause{30};

constexpr std::string_view kClearScreen = "\x1b[2J\x1b[H";
constexpr std::string_view kPrompt = "Zadej heslo: ";
constexpr std::string_view kInterrupted = "^C\r\n";
constexpr std::string_view kEndedBeforeEnter =
    "zorbi-gen: the input ended before Enter at the password prompt; no file was written\n";
constexpr std::string_view kReadFailed =
    "zorbi-gen: the password could not be read (the input failed before Enter); no file was written\n";

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The length of the UTF-8 sequence that `lead` begins; 1 for a byte that
// begins none.
std::size_t SequenceLength(char lead) {
  const unsigned char byte = static_cast<unsigned char>(lead);
  if (byte >= 0xC2 && byte <= 0xDF) return 2;
  if (byte >= 0xE0 && byte <= 0xEF) return 3;
  if (byte >= 0xF0 && byte <= 0xF4) return 4;
  return 1;
}

// Backspace takes the last character typed with all its bytes: the UTF-8
// sequence that ends the text when it is a whole one, else its last byte (a
// character of a single-byte code page, a stray byte).
void RemoveLastCharacter(std::string& text) {
  if (text.empty()) return;
  std::size_t continuation = 0;
  while (continuation < 3 && continuation + 1 < text.size() && IsContinuationByte(text[text.size() - 1 - continuation]))
    ++continuation;
  const std::size_t lead_at = text.size() - 1 - continuation;
  if (continuation > 0 && SequenceLength(text[lead_at]) == continuation + 1) {
    text.resize(lead_at);
  } else {
    text.pop_back();
  }
}

// How a line of the prompt ended.
struct TypedLine {
  std::string text;
  InputOutcome end = InputOutcome::kByte;  // kByte: Enter; kEnd or kError: the input ended first
  bool any_byte = false;                   // whether anything at all came before the end
};

// Reads the key presses of one line, from the raw keyboard or, without one,
// from a stream. Cursor and function keys of a terminal arrive as Esc [ ...
// or Esc O ... at once; they are swallowed whole so that their tail does not
// become part of the password. Any other Esc clears the line.
class KeyReader {
 public:
  explicit KeyReader(RawKeyboard& keyboard) : keyboard_(&keyboard), fd_(-1) {}
  explicit KeyReader(int stream_fd) : keyboard_(nullptr), fd_(stream_fd) {}

  TypedLine ReadLine() {
    TypedLine line;
    char c;
    while (Next(c)) {
      line.any_byte = true;
      if (c == '\r' || c == '\n') return line;
      if (from_terminal() && c == kCtrlC) keyboard_->EndInterrupted();
      // A terminal's Backspace key sends DEL; from a pipe DEL is a character.
      if (c == kBackspace || (c == kDelete && from_terminal()) || c == kCtrlS) {
        RemoveLastCharacter(line.text);
      } else if (c == kEscape) {
        if (!SkipKeySequence()) line.text.clear();
      } else if (c == kCtrlA) {
        line.text.clear();
      } else if (static_cast<unsigned char>(c) >= 0x20) {
        if (line.text.size() < kMaxPromptLength) line.text.push_back(c);
      }
    }
    line.end = end_;
    return line;
  }

 private:
  bool from_terminal() const { return keyboard_ != nullptr; }

  // One byte; false once the input has ended or failed (kept in end_).
  bool Next(char& c) {
    if (has_pending_) {
      has_pending_ = false;
      c = pending_;
      return true;
    }
    if (end_ != InputOutcome::kByte) return false;
    InputOutcome got = from_terminal() ? keyboard_->ReadKey(c) : ReadInputByte(fd_, c);
    if (got == InputOutcome::kByte) return true;
    end_ = got;
    return false;
  }

  // One byte of a key sequence, if it comes right away.
  bool NextInSequence(char& c) {
    InputOutcome got = keyboard_->ReadKey(c, kKeySequencePause);
    if (got == InputOutcome::kByte) return true;
    if (got != InputOutcome::kTimeLimit) end_ = got;
    return false;
  }

  // True when an Esc began a key sequence, which is then skipped.
  bool SkipKeySequence() {
    if (!from_terminal()) return false;
    char c;
    if (!NextInSequence(c)) return false;
    if (c != '[' && c != 'O') {
      pending_ = c;  // an ordinary key typed right after Esc
      has_pending_ = true;
      return false;
    }
    // The rest of the sequence arrives at once too; a broken one ends at the
    // first pause or after a length no key sends.
    for (int length = 0; length < kLongestKeySequence && NextInSequence(c); ++length) {
      if (c >= 0x40 && c <= 0x7E && c != '[') break;  // the final byte of the sequence
    }
    return true;
  }

  RawKeyboard* keyboard_;
  int fd_;
  InputOutcome end_ = InputOutcome::kByte;
  char pending_ = 0;
  bool has_pending_ = false;
};

// No password came: the run ends as an interrupt does, before any file is
// touched, and says why on standard error.
[[noreturn]] void EndWithoutPassword(InputOutcome end) {
  WriteAll(STDERR_FILENO, end == InputOutcome::kError ? kReadFailed : kEndedBeforeEnter);
  EndProgramAtOnce(kUserInterrupt);
}

// Without a terminal: one line from a pipe or a file, no screen control.
// Input that ends after some bytes but without a line end still gives them.
std::string ReadLineFromStream(int input_fd) {
  TypedLine line = KeyReader(input_fd).ReadLine();
  if (line.end == InputOutcome::kError || (line.end == InputOutcome::kEnd && !line.any_byte)) {
    EndWithoutPassword(line.end);
  }
  return line.text;
}

}  // namespace

std::string ReadPasswordAtPrompt(int input_fd, int output_fd) {
  if (!IsTerminal(input_fd)) return ReadLineFromStream(input_fd);
  RawKeyboard keyboard(input_fd, output_fd, kInterrupted);
  // A terminal that refuses new modes stays as it was, echo and line
  // editing included: the line is read as from a pipe.
  if (!keyboard.active()) return ReadLineFromStream(input_fd);

  WriteAll(output_fd, kClearScreen);
  WriteAll(output_fd, kPrompt);
  TypedLine line = KeyReader(keyboard).ReadLine();
  keyboard.Restore();
  if (line.end != InputOutcome::kByte) {
    // The terminal went away before Enter: whatever was typed is no password.
    WriteAll(output_fd, "\r\n");
    EndWithoutPassword(line.end);
  }
  WriteAll(output_fd, kClearScreen);
  return line.text;
}

}  // namespace zorbi
