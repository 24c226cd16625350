// The prompt and the picture's console on a Windows console, with key
// presses put into the console's input as a keyboard would. They need a
// console: under wine one that runs on a terminal (CI starts them under
// `script`); without one they are skipped.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "common/failure_stop.h"
#include "common/platform.h"
#include "common/utf16_windows.h"
#include "generator/password_prompt.h"
#include "tests/generator/typed_passwords.h"

namespace zorbi {
namespace {

struct Key {
  WORD virtual_key;
  wchar_t character;  // 0 for a key that stands for no character
  WORD repeat = 1;
};

std::vector<Key> Characters(const std::wstring& text) {
  std::vector<Key> keys;
  for (wchar_t c : text) keys.push_back({c == L'\r' ? static_cast<WORD>(VK_RETURN) : static_cast<WORD>(0), c});
  return keys;
}

// The console behind standard input and output, its modes as they were
// before a test, and a way to type at it.
class WindowsConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    input_ = GetStdHandle(STD_INPUT_HANDLE);
    output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(input_, &input_mode_) || !GetConsoleMode(output_, &output_mode_)) {
      GTEST_SKIP() << "no console here (under wine: start the tests on a terminal)";
    }
    code_page_ = GetConsoleOutputCP();
    // Whatever the terminal sent before the test (under `script`, the end of
    // its own input arrives as a Ctrl-D key) is read away first.
    INPUT_RECORD stray;
    DWORD count = 0;
    while (WaitForSingleObject(input_, 100) == WAIT_OBJECT_0 && ReadConsoleInputW(input_, &stray, 1, &count)) {
    }
  }

  // Each key pressed and released, all at once, as fast typing arrives.
  void Type(const std::vector<Key>& keys) {
    std::vector<INPUT_RECORD> records;
    for (const Key& key : keys) {
      for (BOOL down : {TRUE, FALSE}) {
        INPUT_RECORD record{};
        record.EventType = KEY_EVENT;
        record.Event.KeyEvent.bKeyDown = down;
        record.Event.KeyEvent.wRepeatCount = key.repeat;
        record.Event.KeyEvent.wVirtualKeyCode = key.virtual_key;
        record.Event.KeyEvent.uChar.UnicodeChar = key.character;
        records.push_back(record);
      }
    }
    DWORD written = 0;
    ASSERT_TRUE(WriteConsoleInputW(input_, records.data(), static_cast<DWORD>(records.size()), &written));
    ASSERT_EQ(written, records.size());
  }

  void ExpectModesAsBefore() {
    DWORD input_mode = 0, output_mode = 0;
    GetConsoleMode(input_, &input_mode);
    GetConsoleMode(output_, &output_mode);
    EXPECT_EQ(input_mode, input_mode_);
    EXPECT_EQ(output_mode, output_mode_);
    EXPECT_EQ(GetConsoleOutputCP(), code_page_);
  }

  HANDLE input_ = INVALID_HANDLE_VALUE;
  HANDLE output_ = INVALID_HANDLE_VALUE;
  DWORD input_mode_ = 0;
  DWORD output_mode_ = 0;
  UINT code_page_ = 0;
};

TEST_F(WindowsConsole, PromptTypingRules) {
  const Key kLeft = {VK_LEFT, 0}, kShift = {VK_SHIFT, 0};
  const Key kBackspace = {VK_BACK, L'\b'}, kEscape = {VK_ESCAPE, 0x1B};
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string password;
  };
  auto keys = [](std::initializer_list<std::vector<Key>> pieces) {
    std::vector<Key> all;
    for (const std::vector<Key>& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
  };
  const Case kCases[] = {
      {"plain line", Characters(L"heslo\r"), "heslo"},
      {"Backspace and Ctrl-S", keys({Characters(L"abcd"), {kBackspace, kBackspace}, Characters(L"x\x13yz\r")}), "abyz"},
      {"Esc clears", keys({Characters(L"abc"), {kEscape}, Characters(L"de\r")}), "de"},
      {"Ctrl-A clears", Characters(L"abc\x01" L"de\r"), "de"},
      {"keys without a character are ignored", keys({Characters(L"ab"), {kLeft, kShift}, Characters(L"c\r")}), "abc"},
      {"a held key repeats", keys({{{0, L'q', 3}}, Characters(L"\r")}), "qqq"},
      {"blanks and letters beyond ASCII as UTF-8", Characters(L"a b\u00E1\r"), "a b\xC3\xA1"},
      {"at most 126 characters", keys({{{0, L'q', 130}}, Characters(L"\r")}), std::string(126, 'q')},
      {"empty line", Characters(L"\r"), ""},
  };
  for (const Case& c : kCases) {
    Type(c.keys);
    EXPECT_EQ(ReadPasswordAtPrompt(0, 1), c.password) << c.name;
    ExpectModesAsBefore();
  }
}

// A character beyond U+FFFF arrives as two key events, its surrogates.
TEST_F(WindowsConsole, PromptHandsOnLettersBeyondAsciiAsUtf8) {
  for (const testing::TypedPassword& c : testing::kTypedPasswords) {
    std::vector<Key> keys;
    for (wchar_t character : WideFromUtf8(c.typed)) {
      keys.push_back(character == L'\b' ? Key{VK_BACK, L'\b'} : Key{0, character});
    }
    keys.push_back({VK_RETURN, L'\r'});
    Type(keys);
    EXPECT_EQ(ReadPasswordAtPrompt(0, 1), c.password) << c.name;
    ExpectModesAsBefore();
  }
}

TEST_F(WindowsConsole, CtrlCAtThePromptEndsWith255AndPutsTheConsoleBack) {
  // In a child process of its own, which shares this console. Ctrl-C is
  // typed once the prompt has the keyboard: before, the console would take
  // it for an interrupt of every program on it.
  EXPECT_EXIT(
      {
        std::thread typist([this] {
          DWORD mode = ENABLE_PROCESSED_INPUT;
          while (GetConsoleMode(input_, &mode) && (mode & ENABLE_PROCESSED_INPUT) != 0) Sleep(10);
          Type(Characters(L"ab\x03"));
        });
        typist.detach();
        ReadPasswordAtPrompt(0, 1);
      },
      ::testing::ExitedWithCode(kUserInterrupt), "");
  ExpectModesAsBefore();
}

// A program's output reaches the console as UTF-8 with escape sequences
// taken; the console's code page and modes come back on every way out, or
// the shell that shares the console would show its own text wrong after.
TEST_F(WindowsConsole, ProgramsWriteUtf8ToTheConsoleAndPutItBackOnEveryWayOut) {
  constexpr int kNotSwitched = 99;
  struct Case {
    const char* name;
    void (*end)();
    int exit_code;
  };
  const Case kCases[] = {
      {"a failure line (_exit)", [] { StopWithError(kFileNotFound, {0x0001, 0x0002}); }, kFileNotFound},
      {"exit", [] { std::exit(0); }, 0},
  };
  // A code page other than UTF-8 before, so that putting it back shows.
  ASSERT_TRUE(SetConsoleOutputCP(850));
  for (const Case& c : kCases) {
    EXPECT_EXIT(
        {
          EnsureStandardStreams();
          DWORD mode = 0;
          GetConsoleMode(output_, &mode);
          if (GetConsoleOutputCP() != CP_UTF8 || (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0)
            std::exit(kNotSwitched);
          c.end();
        },
        ::testing::ExitedWithCode(c.exit_code), "")
        << c.name;
    EXPECT_EQ(GetConsoleOutputCP(), 850u) << c.name;
    DWORD output_mode = 0;
    GetConsoleMode(output_, &output_mode);
    EXPECT_EQ(output_mode, output_mode_) << c.name;
  }
  SetConsoleOutputCP(code_page_);
}

TEST_F(WindowsConsole, KeyWaitEndsAtTheLimitOrAtAKey) {
  EXPECT_EQ(WaitForKey(0, std::chrono::milliseconds(50)), WaitOutcome::kTimeLimit);
  // Releasing a key and pressing Shift alone are no key presses.
  INPUT_RECORD release{};
  release.EventType = KEY_EVENT;
  release.Event.KeyEvent.wVirtualKeyCode = 'A';
  DWORD written = 0;
  WriteConsoleInputW(input_, &release, 1, &written);
  Type({{VK_SHIFT, 0}});
  EXPECT_EQ(WaitForKey(0, std::chrono::milliseconds(50)), WaitOutcome::kTimeLimit);
  Type({{VK_LEFT, 0}, {0, L'x'}});
  EXPECT_EQ(WaitForKey(0, std::nullopt), WaitOutcome::kKey);
  DWORD left = 1;
  GetNumberOfConsoleInputEvents(input_, &left);
  EXPECT_EQ(left, 0u) << "what came with the key is swallowed with it";
}

TEST_F(WindowsConsole, PictureSessionTakesTerminalSequencesAndUtf8AndPutsTheConsoleBack) {
  {
    TerminalSession session(0, 1, /*keep_screen=*/true);
    DWORD input_mode = 0, output_mode = 0;
    GetConsoleMode(input_, &input_mode);
    GetConsoleMode(output_, &output_mode);
    EXPECT_NE(output_mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING, 0u);
    EXPECT_EQ(input_mode & (ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT), 0u);
    EXPECT_EQ(GetConsoleOutputCP(), static_cast<UINT>(CP_UTF8));
  }
  ExpectModesAsBefore();
}

}  // namespace
}  // namespace zorbi
