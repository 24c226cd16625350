/*
 * Recognises, names and decodes the three encodings. GuessTextEncoding tries UTF-8 first, then
 * which code page defines all the bytes, and weighs single letters only when both do.
 * DecodeCodePage looks bytes from 0x80 on up in the table HighHalf picks, where 0 marks an
 * undefined byte, and writes the result through AppendUtf8.
 */
#include "class/code_page.h"

#include <array>

#include "class/code_page_tables.h"
#include "class/utf8_text.h"

namespace zorbi {
namespace {

// The table starts at byte 0x80, so callers subtract that first. Anything but Windows-1250 gets
// the Windows-1252 table, so UTF-8 has to be dealt with before.
const char16_t* HighHalf(TextEncoding code_page) {
  return code_page == TextEncoding::kWindows1250 ? kWindows1250High : kWindows1252High;
}

// One to three bytes are enough for a char16_t that is no surrogate. U+0142 takes the middle
// branch and becomes 0xC5 0x82.
void AppendUtf8(std::string& text, char16_t code_point) {
  if (code_point < 0x80) {
    text.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    text.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

// How much a byte speaks for Windows-1250 (above 0) or Windows-1252 (below
// 0) in a list of names: the letter one code page makes of it is common in
// names of its region, the other's is rare there or no letter at all
// (ł against ³, ř against ø, ě against ì; à against ŕ, å against ĺ).
// Bytes that both read alike, or as two rare letters, count nothing.
constexpr auto kLeaning = [] {
  std::array<signed char, 256> leaning{};
  for (unsigned char byte : {0x8C, 0x9C, 0x9F, 0xA3, 0xA5, 0xAA, 0xAF, 0xB3, 0xB9, 0xBA, 0xBC, 0xBE, 0xBF,
                             0xC6, 0xC8, 0xCC, 0xCF, 0xD0, 0xD2, 0xD5, 0xD8, 0xD9, 0xDB, 0xE6, 0xE8, 0xEC,
                             0xEF, 0xF0, 0xF2, 0xF5, 0xF8, 0xF9, 0xFB})
    leaning[byte] = 1;
  for (unsigned char byte : {0xC0, 0xC3, 0xC5, 0xD1, 0xE0, 0xE3, 0xE5, 0xF1, 0xFF}) leaning[byte] = -1;
  return leaning;
}();

// ASCII is defined in both code pages, so only bytes from 0x80 on are looked up.
bool Defines(TextEncoding code_page, std::string_view bytes) {
  const char16_t* high = HighHalf(code_page);
  for (char c : bytes) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 && high[byte - 0x80] == 0) return false;
  }
  return true;
}

std::string SmallAscii(std::string_view text) {
  std::string small(text);
  for (char& c : small)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return small;
}

}  // namespace

std::optional<TextEncoding> TextEncodingNamed(std::string_view name) {
  std::string small = SmallAscii(name);
  // The longer prefix stands before the shorter one it contains: with "windows" first,
  // "windows-1250" would leave "-1250", which matches nothing.
  for (std::string_view prefix : {"windows-", "windows", "cp-", "cp"}) {
    if (small.starts_with(prefix)) {
      small.erase(0, prefix.size());
      break;
    }
  }
  if (small == "utf-8" || small == "utf8") return TextEncoding::kUtf8;
  if (small == "1250") return TextEncoding::kWindows1250;
  if (small == "1252") return TextEncoding::kWindows1252;
  return std::nullopt;
}

std::string_view TextEncodingTitle(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8: return "UTF-8";
    case TextEncoding::kWindows1250: return "Windows-1250 (Central European)";
    case TextEncoding::kWindows1252: return "Windows-1252 (Western)";
  }
  return {};
}

std::string_view TextEncodingOption(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::kUtf8: return "utf-8";
    case TextEncoding::kWindows1250: return "windows-1250";
    case TextEncoding::kWindows1252: return "windows-1252";
  }
  return {};
}

std::optional<TextEncoding> GuessTextEncoding(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return TextEncoding::kUtf8;
  const bool central = Defines(TextEncoding::kWindows1250, bytes);
  const bool western = Defines(TextEncoding::kWindows1252, bytes);
  // Exactly one code page defines all the bytes, so the letters need no weighing.
  if (central != western) return central ? TextEncoding::kWindows1250 : TextEncoding::kWindows1252;
  if (!central) return std::nullopt;
  long leaning = 0;
  for (char c : bytes) leaning += kLeaning[static_cast<unsigned char>(c)];
  // A tie goes to Windows-1250: one 0xB3 (+1) and one 0xE0 (-1) add up to 0.
  return leaning >= 0 ? TextEncoding::kWindows1250 : TextEncoding::kWindows1252;
}

DecodedText DecodeCodePage(std::string_view bytes, TextEncoding code_page) {
  DecodedText decoded;
  // UTF-8 is copied as it is, without a check, and undefined_at stays empty.
  if (code_page == TextEncoding::kUtf8) {
    decoded.utf8.assign(bytes);
    return decoded;
  }
  const char16_t* high = HighHalf(code_page);
  decoded.utf8.reserve(bytes.size() + bytes.size() / 8);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(bytes[i]);
    char16_t code_point = byte < 0x80 ? byte : high[byte - 0x80];
    if (byte >= 0x80 && code_point == 0) {
      // Only the first undefined byte is recorded, as an offset into the input, not into the
      // longer UTF-8 text. Decoding goes on with U+FFFD in its place.
      if (!decoded.undefined_at) decoded.undefined_at = i;
      code_point = 0xFFFD;
    }
    AppendUtf8(decoded.utf8, code_point);
  }
  return decoded;
}

}  // namespace zorbi
