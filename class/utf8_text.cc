/*
 * Checks, repairs and simplifies UTF-8 by walking a text from front to back, one sequence at a
 * time. SequenceAt is the shared decoder: its callers take the returned length off the front and,
 * on 0, give their own answer, which is to refuse the text, to put U+FFFD for one byte, or to pass
 * that byte through. The tests for byte order marks compare leading bytes and decode nothing.
 */
#include "class/utf8_text.h"

#include <cstdint>

namespace zorbi {
namespace {

// The length of the well-formed sequence at the start of `text`, 0 when there
// is none; `code_point` receives its value.
std::size_t SequenceAt(std::string_view text, char32_t& code_point) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  // The text must not be empty, since the lead byte is read before any length check; the callers
  // loop while text is left.
  unsigned char lead = byte(0);
  if (lead < 0x80) {
    code_point = lead;
    return 1;
  }
  std::size_t length;
  char32_t smallest;
  // The lead byte fixes the length and gives the top bits. C0 and C1 could start only overlong
  // forms, and 80 to BF are continuation bytes, so they fall through to 0. For C3 A9 the lead
  // leaves 3, and the loop below makes (3 << 6) | 0x29 = 0xE9, which is é.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, code_point = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, code_point = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, code_point = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code_point = (code_point << 6) | (byte(i) & 0x3F);
  }
  // The lead ranges alone let some bad forms through: E0 80 80 decodes to 0, below 0x800, and F4
  // 90 80 80 to 0x110000, above the last code point.
  if (code_point < smallest || code_point > 0x10FFFF) return 0;
  if (code_point >= 0xD800 && code_point <= 0xDFFF) return 0;
  return length;
}

// One table entry; the replacement is a string because some letters become two, as ß becomes "ss".
struct Letter {
  char32_t code_point;
  const char* ascii;
};

// Latin letters with marks, small and capital; the capital forms become
// small letters with the rest of the name anyway.
constexpr Letter kLetters[] = {
    {U'á', "a"}, {U'Á', "a"}, {U'à', "a"}, {U'À', "a"}, {U'â', "a"}, {U'Â', "a"}, {U'ã', "a"},
    {U'Ã', "a"}, {U'å', "a"}, {U'Å', "a"}, {U'ą', "a"}, {U'Ą', "a"}, {U'ä', "ae"}, {U'Ä', "ae"},
    {U'æ', "ae"}, {U'Æ', "ae"}, {U'č', "c"}, {U'Č', "c"}, {U'ć', "c"}, {U'Ć', "c"}, {U'ç', "c"},
    {U'Ç', "c"}, {U'ď', "d"}, {U'Ď', "d"}, {U'đ', "d"}, {U'Đ', "d"}, {U'é', "e"}, {U'É', "e"},
    {U'ě', "e"}, {U'Ě', "e"}, {U'è', "e"}, {U'È', "e"}, {U'ê', "e"}, {U'Ê', "e"}, {U'ë', "e"},
    {U'Ë', "e"}, {U'ę', "e"}, {U'Ę', "e"}, {U'í', "i"}, {U'Í', "i"}, {U'ì', "i"}, {U'Ì', "i"},
    {U'î', "i"}, {U'Î', "i"}, {U'ï', "i"}, {U'Ï', "i"}, {U'ĺ', "l"}, {U'Ĺ', "l"}, {U'ľ', "l"},
    {U'Ľ', "l"}, {U'ł', "l"}, {U'Ł', "l"}, {U'ň', "n"}, {U'Ň', "n"}, {U'ń', "n"}, {U'Ń', "n"},
    {U'ñ', "n"}, {U'Ñ', "n"}, {U'ó', "o"}, {U'Ó', "o"}, {U'ò', "o"}, {U'Ò', "o"}, {U'ô', "o"},
    {U'Ô', "o"}, {U'õ', "o"}, {U'Õ', "o"}, {U'ő', "o"}, {U'Ő', "o"}, {U'ø', "o"}, {U'Ø', "o"},
    {U'ö', "oe"}, {U'Ö', "oe"}, {U'œ', "oe"}, {U'Œ', "oe"}, {U'ŕ', "r"}, {U'Ŕ', "r"}, {U'ř', "r"},
    {U'Ř', "r"}, {U'š', "s"}, {U'Š', "s"}, {U'ś', "s"}, {U'Ś', "s"}, {U'ß', "ss"}, {U'ť', "t"},
    {U'Ť', "t"}, {U'ú', "u"}, {U'Ú', "u"}, {U'ů', "u"}, {U'Ů', "u"}, {U'ù', "u"}, {U'Ù', "u"},
    {U'û', "u"}, {U'Û', "u"}, {U'ű', "u"}, {U'Ű', "u"}, {U'ü', "ue"}, {U'Ü', "ue"}, {U'ý', "y"},
    {U'Ý', "y"}, {U'ÿ', "y"}, {U'ž', "z"}, {U'Ž', "z"}, {U'ź', "z"}, {U'Ź', "z"}, {U'ż', "z"},
    {U'Ż', "z"},
};

}  // namespace

bool IsValidUtf8(std::string_view text) {
  char32_t code_point;
  while (!text.empty()) {
    std::size_t length = SequenceAt(text, code_point);
    if (length == 0) return false;
    text.remove_prefix(length);
  }
  return true;
}

std::string ValidUtf8(std::string_view text) {
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(text);
  std::string valid;
  // A first guess only: each replaced byte grows to three, so a damaged text can outgrow it.
  valid.reserve(text.size());
  char32_t code_point;
  while (!text.empty()) {
    std::size_t length = SequenceAt(text, code_point);
    if (length == 0) {
      valid.append("\xEF\xBF\xBD");
      // Stepping one byte lets decoding pick up again at the next possible lead. A text ending in
      // the cut-off sequence E2 82 therefore gets two replacement characters.
      length = 1;
    } else {
      valid.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return valid;
}

std::string TransliterateToAscii(std::string_view text) {
  std::string ascii;
  char32_t code_point;
  while (!text.empty()) {
    std::size_t length = SequenceAt(text, code_point);
    // A malformed byte is copied as it is. With length 1 the table lookup is skipped, so a code
    // point that was never fully decoded is not used.
    if (length == 0) length = 1;
    const char* replacement = nullptr;
    if (length > 1) {
      // Letters match as single code points only: an "e" followed by a separate combining accent
      // keeps that accent.
      for (const Letter& letter : kLetters) {
        if (letter.code_point == code_point) replacement = letter.ascii;
      }
    }
    if (replacement != nullptr) {
      ascii.append(replacement);
    } else {
      ascii.append(text.substr(0, length));
    }
    text.remove_prefix(length);
  }
  return ascii;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  // A text shorter than the mark is fine, as substr stops at its end. One mark at most is removed.
  if (text.substr(0, kMark.size()) == kMark) text.remove_prefix(kMark.size());
  return text;
}

bool StartsAsUtf16(std::string_view start) {
  return start.substr(0, 2) == "\xFF\xFE" || start.substr(0, 2) == "\xFE\xFF";
}

}  // namespace zorbi
