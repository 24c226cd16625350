// The character sets a roster comes in: UTF-8, or the code page a
// spreadsheet writes its "CSV" in on Windows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorbi {

enum class TextEncoding { kUtf8, kWindows1250, kWindows1252 };

// The encoding a teacher names on the command line: "utf-8", "windows-1250",
// "cp1250", "1250" and the like, in any letter case; nothing for another name.
std::optional<TextEncoding> TextEncodingNamed(std::string_view name);

// "UTF-8", "Windows-1250 (Central European)", "Windows-1252 (Western)".
std::string_view TextEncodingTitle(TextEncoding encoding);
// The name --encoding takes for it: "utf-8", "windows-1250", "windows-1252".
std::string_view TextEncodingOption(TextEncoding encoding);

// What a file's bytes alone say it is written in, never the host's code page:
// UTF-8 when they are well-formed UTF-8; else the code page in which they are
// likelier names, Windows-1250 when nothing tells the two apart; nothing
// when neither code page defines every byte.
std::optional<TextEncoding> GuessTextEncoding(std::string_view bytes);

struct DecodedText {
  std::string utf8;
  // The offset of the first byte that the code page leaves undefined, if
  // there is one; the text is then not the code page's.
  std::optional<std::size_t> undefined_at;
};

// `bytes` of a Windows code page as UTF-8 text; line ends stay where they are.
DecodedText DecodeCodePage(std::string_view bytes, TextEncoding code_page);

}  // namespace zorbi
