/*
 * Names the kind of a file from its leading bytes by trying fixed signatures first, then the WebP,
 * web page and XML forms, and last a search for zero bytes; the first match decides.
 */
#include "class/file_signature.h"

namespace zorbi {
namespace {

struct Signature {
  std::string_view start;
  std::string_view what;
};

// Entries holding a zero byte need an explicit length, as a plain literal would end at the zero:
// "II*\0" would shrink to three bytes. "\x7F" stands apart from "ELF" because the hex escape would
// otherwise take in the E.
constexpr Signature kSignatures[] = {
    {"\x89PNG\r\n\x1A\n", "a PNG picture"},
    {"\xFF\xD8\xFF", "a JPEG picture"},
    {"GIF87a", "a GIF picture"},
    {"GIF89a", "a GIF picture"},
    {"%PDF-", "a PDF document"},
    {"PK\x03\x04", "a zip archive"},
    {"PK\x05\x06", "an empty zip archive"},
    // Also the form of a workbook saved with a password.
    {std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8),
     "a file of the old binary office form (.xls or .doc) or a workbook locked with a password"},
    {"\x1F\x8B", "a gzip-compressed file"},
    {"7z\xBC\xAF\x27\x1C", "a 7z archive"},
    {"Rar!\x1A\x07", "a RAR archive"},
    {"\x7F" "ELF", "a program"},
    {"{\\rtf", "an RTF document"},
    {std::string_view("II*\0", 4), "a TIFF picture"},
    {std::string_view("MM\0*", 4), "a TIFF picture"},
};

// Only the text is lowered, and only A to Z, so start must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view start) {
  if (text.size() < start.size()) return false;
  for (std::size_t i = 0; i < start.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != start[i]) return false;
  }
  return true;
}

}  // namespace

std::string FileSignature(std::string_view start) {
  for (const Signature& signature : kSignatures)
    if (start.starts_with(signature.start)) return std::string(signature.what);
  // WebP has its mark in two places, bytes 0 to 3 and 8 to 11, which a plain prefix in the table
  // cannot express.
  if (start.size() >= 12 && start.starts_with("RIFF") && start.substr(8, 4) == "WEBP") return "a WebP picture";
  // The searches below stop after 4096 bytes; a shorter text is taken whole.
  std::string_view head = start.substr(0, 1 << 12);
  if (StartsWithNoCase(head, "<!doctype html") || StartsWithNoCase(head, "<html")) return "a web page";
  if (head.starts_with("<?xml") || head.starts_with("<svg"))
    return head.find("<svg") != std::string_view::npos ? "an SVG picture" : "an XML file";
  if (head.find('\0') != std::string_view::npos)
    return "a file of binary data (or text in UTF-16)";
  return {};
}

}  // namespace zorbi
