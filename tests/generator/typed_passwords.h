// Passwords beyond ASCII as a user types them at the prompt, corrections
// included. The same rows drive the Linux terminal (which sends their UTF-8
// bytes, Backspace as DEL) and the Windows console (which sends UTF-16 key
// events, Backspace as its key), and both must give the password's UTF-8.
#pragma once

namespace zorbi::testing {

struct TypedPassword {
  const char* name;
  const char* typed;     // UTF-8; '\b' is a press of Backspace, the line ends with Enter
  const char* password;  // the UTF-8 bytes the prompt hands on
};

inline constexpr TypedPassword kTypedPasswords[] = {
    {"Czech", "Dvořák", "Dvořák"},
    {"German", "Größe", "Größe"},
    {"Polish", "Żółć", "Żółć"},
    {"Cyrillic", "Пароль", "Пароль"},
    {"Japanese", "日本語", "日本語"},
    {"Backspace takes a two-byte letter whole", "Kř\brál", "Král"},
    {"Backspace takes a three-byte character whole", "日本x語\b\b語", "日本語"},
    {"Backspace takes a character beyond U+FFFF whole", "a\U0001F600\bb", "ab"},
    {"Backspace over letters back to ASCII", "čaj\b\b\bcaj", "caj"},
};

}  // namespace zorbi::testing
