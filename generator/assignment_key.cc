#include "generator/assignment_key.h"

#include <unistd.h>

#include <cmath>
#include <string_view>

#include "common/failure_stop.h"
#include "common/platform.h"
#include "common/write_all.h"
#include "generator/password_prompt.h"

namespace zorbi {

int FoldOddStep(int sum) {
  // The product in double with the double nearest 1.234; nearbyint rounds
  // half to even in the default rounding mode. For every sum up to 32767
  // this equals the exact decimal product rounded half to even.
  return static_cast<int>(std::nearbyint(sum * 1.234));
}

std::optional<uint16_t> FoldPassword(const std::string& text) {
  int sum = 0;
  for (std::size_t i = 1; i <= text.size(); ++i) {
    sum += static_cast<unsigned char>(text[i - 1]);
    if (sum > kLargestKey) return std::nullopt;
    if (i % 2 == 1) {
      sum = FoldOddStep(sum);
      if (sum > kLargestKey) return std::nullopt;
    }
  }
  return static_cast<uint16_t>(sum);
}

namespace {

// Not a file failure, so not the "Runtime error" line: the user is told in
// words what to change. It happens before any file is opened.
[[noreturn]] void StopPasswordTooLong() {
  static constexpr std::string_view kMessage =
      "Heslo je prilis dlouhe: tak dlouhe heslo nelze pouzit (spolehlive staci do 24 znaku).\r\n";
  WriteAll(STDOUT_FILENO, kMessage);
  EndProgramAtOnce(kPasswordTooLong);
}

}  // namespace

uint16_t DeriveAssignmentKey(const CommandLine& command_line) {
  std::string text = UpperCaseText(command_line.Argument(1));
  if (text == "XXX") text = ReadPasswordAtPrompt(STDIN_FILENO, STDOUT_FILENO);
  std::optional<uint16_t> key = FoldPassword(UpperCaseText(text));
  if (!key) StopPasswordTooLong();
  return *key;
}

}  // namespace zorbi
