/*
 * Makes folder names out of students' names and decides whether an id may serve as one. What
 * IdFromName returns can still be refused by IdProblem: it may be empty, or a device name such as
 * "con" from the name Con. IdFolding gives the form in which ids are compared, and IdProblem uses
 * it so that CON and con are refused alike.
 */
#include "class/student_id.h"

#include "class/utf8_text.h"
#include "common/upper_case_text.h"

namespace zorbi {
namespace {

constexpr std::size_t kLongestId = 64;

bool IsAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string IdFromName(std::string_view name) {
  std::string id;
  bool dash_pending = false;
  for (char c : TransliterateToAscii(name)) {
    if (IsAsciiLetterOrDigit(c)) {
      // The dash waits for the next letter or digit, so neither end of the id gets one: " Ann -
      // Lee!" becomes "ann-lee".
      if (dash_pending && !id.empty()) id.push_back('-');
      dash_pending = false;
      id.push_back(LowerCaseLetter(c));
    } else {
      dash_pending = true;
    }
  }
  // The cut can fall right behind a dash, which the loop below then drops.
  if (id.size() > kLongestId) id.resize(kLongestId);
  while (!id.empty() && id.back() == '-') id.pop_back();
  return id;
}

std::optional<std::string> IdProblem(std::string_view id) {
  if (id.empty()) return "the id is empty";
  if (id.size() > kLongestId) return "the id is longer than 64 characters";
  if (id.front() == '.') return "an id must not begin with \".\"";
  // Names that Windows keeps for devices, with or without an extension.
  std::string stem = IdFolding(id.substr(0, id.find('.')));
  // Appended, not "\"" + std::string(id): GCC 12 at -O3 takes that insertion
  // in front for an overlapping copy (a false -Wrestrict).
  const auto names_device = [id] { return std::string("\"").append(id).append("\" names a device on Windows"); };
  for (const char* device : {"con", "prn", "aux", "nul"})
    if (stem == device) return names_device();
  // "com1.txt" has the stem com1 and is refused, while "com0" and "com10" pass.
  if (stem.size() == 4 && (stem.rfind("com", 0) == 0 || stem.rfind("lpt", 0) == 0) && stem[3] >= '1' && stem[3] <= '9')
    return names_device();
  for (char c : id) {
    if (c == '/' || c == '\\') return "an id must not contain a path separator";
    if (!IsAsciiLetterOrDigit(c) && c != '-' && c != '_' && c != '.')
      return "an id may hold only letters a-z, digits, \"-\", \"_\" and \".\"";
  }
  return std::nullopt;
}

std::string IdFolding(std::string_view id) {
  std::string folded(id);
  for (char& c : folded) c = LowerCaseLetter(c);
  return folded;
}

}  // namespace zorbi
