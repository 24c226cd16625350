#!/usr/bin/env bash
# Writes class/code_page_tables.h: what iconv makes of each byte 0x80..0xFF
# in the two code pages a spreadsheet writes on Windows. The programs carry
# the tables because a static program cannot load iconv's converters; the
# class tests compare them with iconv byte for byte.
#   scripts/make_code_page_tables.sh > class/code_page_tables.h
set -euo pipefail
export LC_ALL=C

table() {  # iconv's name of the code page
  local byte code
  for byte in $(seq 128 255); do
    if code=$(printf "\\x$(printf %02x "$byte")" | iconv -f "$1" -t UTF-32BE 2>/dev/null | od -An -tx1 | tr -d ' \n'); then
      printf '    0x%s,' "${code:4:4}"
    else
      printf '    0x0000,'
    fi
    if (( byte % 8 == 7 )); then echo; fi
  done
}

cat <<HEADER
// What each byte 0x80..0xFF stands for in the two Windows code pages of
// spreadsheets, as iconv converts it; 0 where the code page leaves the byte
// undefined. Bytes below 0x80 are ASCII in both. Written by
// scripts/make_code_page_tables.sh; do not edit.
#pragma once

namespace zorbi {

// Central European: Czech, Slovak, Polish, Hungarian, Slovene, Croatian.
constexpr char16_t kWindows1250High[128] = {
$(table WINDOWS-1250 | sed 's/,    /, /g; s/^    /    /')
};

// Western European: German, French, Spanish, Nordic and English.
constexpr char16_t kWindows1252High[128] = {
$(table WINDOWS-1252 | sed 's/,    /, /g; s/^    /    /')
};

}  // namespace zorbi
HEADER
