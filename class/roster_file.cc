/*
 * Turns the raw bytes of a roster file into a parsed roster, choosing the reader by content. Bytes
 * that open with a zip signature go to the workbook reader; UTF-16 text and other recognised
 * formats are then refused, and the rest is decoded to UTF-8 and parsed as text. A refusal
 * concerns the file as a whole, while trouble inside a text becomes a roster problem with its
 * line. Notes on how the file was read come first, then the parser's notes, then those on question
 * marks.
 */
#include "class/roster_file.h"

#include <cstdio>

#include "class/file_signature.h"
#include "class/spreadsheet_cells.h"
#include "class/utf8_text.h"

namespace zorbi {
namespace {

constexpr std::string_view kWhatToGive =
    "give a CSV file, an .xlsx or .ods workbook, or a plain list of names, one a line";

// The line (from 1) of the byte at `offset`, counting CR LF, LF and CR as
// ParseCsv does.
int LineAt(std::string_view bytes, std::size_t offset) {
  int line = 1;
  for (std::size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) ++line;
  }
  return line;
}

std::size_t FirstNotUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    unsigned char lead = static_cast<unsigned char>(bytes[i]);
    // Bytes 0x80 to 0xC1 cannot start a character and get length 0. Leads above 0xF4 get 4 and are
    // left to IsValidUtf8 to reject.
    std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || !IsValidUtf8(bytes.substr(i, length))) return i;
    i += length;
  }
  return i;
}

// A name with "?" where a letter may have been: what a spreadsheet writes
// for a letter its code page lacks (ř in Windows-1252).
void NoteQuestionMarks(RosterFile& file) {
  for (const RosterEntry& entry : file.roster.entries) {
    if (entry.name.find('?') != std::string::npos)
      file.notes.push_back({entry.line, "the name \"" + std::string(entry.name) +
                                            "\" holds a \"?\", perhaps for a letter that the spreadsheet could not "
                                            "write in its code page; save the roster as CSV (UTF-8)"});
  }
}

RosterFile ReadWorkbook(std::string_view bytes) {
  RosterFile file;
  SpreadsheetCells cells = ReadSpreadsheetCells(bytes);
  if (!cells.problem.empty()) {
    file.refusal = cells.problem;
    return file;
  }
  file.roster = RosterFromTable(cells.rows);
  file.notes.push_back({0, "the first sheet, \"" + cells.sheet_name + "\", is the roster"});
  return file;
}

RosterFile ReadText(std::string_view bytes, std::optional<TextEncoding> encoding) {
  RosterFile file;
  // An encoding given by the caller is taken as it is, without a guess or a note about one.
  if (!encoding) {
    encoding = GuessTextEncoding(bytes);
    if (!encoding) {
      file.roster.problems.push_back(
          {LineAt(bytes, FirstNotUtf8(bytes)),
           "the roster is neither UTF-8 text nor in a Windows code page (1250, 1252); save it as CSV (UTF-8)"});
      return file;
    }
    if (*encoding != TextEncoding::kUtf8) {
      TextEncoding other =
          *encoding == TextEncoding::kWindows1250 ? TextEncoding::kWindows1252 : TextEncoding::kWindows1250;
      file.notes.push_back({0, "not UTF-8, read as " + std::string(TextEncodingTitle(*encoding)) +
                                   "; if the names look wrong, give --encoding " +
                                   std::string(TextEncodingOption(other))});
    }
  }
  DecodedText text = DecodeCodePage(bytes, *encoding);
  // The offset counts in the undecoded bytes, so LineAt gives the line in the teacher's file.
  // Nothing is parsed after such a byte.
  if (text.undefined_at) {
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned char>(bytes[*text.undefined_at]));
    file.roster.problems.push_back({LineAt(bytes, *text.undefined_at),
                                    "the byte " + std::string(byte) + " is no character of " +
                                        std::string(TextEncodingTitle(*encoding)) +
                                        "; is the roster in another encoding?"});
    return file;
  }
  // The roster copies the texts it keeps into its own blocks, so its entries outlive `text`.
  file.roster = ParseRoster(text.utf8);
  return file;
}

}  // namespace

RosterFile ReadRosterFile(std::string_view bytes, std::optional<TextEncoding> encoding) {
  if (bytes.starts_with("PK\x03\x04")) {
    RosterFile file = ReadWorkbook(bytes);
    // kWhatToGive recommends workbooks, so it is left off where spreadsheets cannot be read.
    if (!file.refusal.empty() && !ReadsSpreadsheets()) return file;
    if (!file.refusal.empty()) file.refusal += "; " + std::string(kWhatToGive);
    file.notes.insert(file.notes.end(), file.roster.notes.begin(), file.roster.notes.end());
    NoteQuestionMarks(file);
    return file;
  }
  RosterFile file;
  if (StartsAsUtf16(bytes)) {
    file.refusal = "text in UTF-16, not a roster this program reads; save the roster as CSV (UTF-8)";
    return file;
  }
  if (std::string what = FileSignature(bytes); !what.empty()) {
    file.refusal = what + ", not a roster; " + std::string(kWhatToGive);
    return file;
  }
  file = ReadText(bytes, encoding);
  file.notes.insert(file.notes.end(), file.roster.notes.begin(), file.roster.notes.end());
  NoteQuestionMarks(file);
  return file;
}

}  // namespace zorbi
