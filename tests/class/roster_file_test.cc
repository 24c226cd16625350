// Rosters as schools keep them, from the file's bytes to the students: CSV
// in UTF-8 or a Windows code page, headings in four languages, workbooks
// (.xlsx and .ods, as the office suite writes them), and files that are no
// roster at all.
#include "class/roster_file.h"

#include <gtest/gtest.h>

#if __has_include(<iconv.h>)
#include <iconv.h>
#endif

#include <optional>
#include <string>
#include <vector>

#include "class/code_page.h"
#include "class/code_page_tables.h"
#include "class/spreadsheet_cells.h"
#include "tests/support/test_support.h"

namespace zorbi::testing {
namespace {

// What one roster entry must come out as. A field left empty is compared too: the reader must give
// nothing there.
struct Student {
  // The line in the file, or the row in the sheet, counted from 1 with headings, titles and blank
  // lines included.
  int line;
  std::string name, id, password, email;
  std::string kept;  // "heading=value" of the kept columns, "|" between
};

// One roster and its outcome. No students means that the file must be refused or have a problem;
// with students it must have neither, though notes are allowed.
struct Case {
  const char* behaviour;
  std::string bytes;          // the file; or, with `workbook`, its name in tests/class/data
  bool workbook;
  // With nullopt the reader finds the encoding itself; a value is what the user asked for.
  std::optional<TextEncoding> encoding;
  std::vector<Student> students;
  std::string message;  // part of a note, a problem or the refusal; empty for none
};

// The length is given because the bytes hold zeros: without it the string would end after the
// first 8. It stands above kCases, which copies it at start-up, in the order of definition.
const std::string kPng("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);

// Some literals are split, as in "T\xF8\xED" "da": a hex escape takes in every hex digit that
// follows, so the "d" would become part of it. The three readable workbooks expect the same
// students on rows 2, 4 and 5, so the forms are held to one result.
const Case kCases[] = {
    {"UTF-8 with a BOM, English headings, an unknown column kept",
     "\xEF\xBB\xBFname,id,email,Class\r\nJana Nováková,jn,jana@example.org,3A\r\n", false, std::nullopt,
     {{2, "Jana Nováková", "jn", "", "jana@example.org", "Class=3A"}}, ""},
    {"Windows-1250 from a Czech spreadsheet: surname and first name give First Last",
     "P\xF8\xEDjmen\xED;Jm\xE9no;T\xF8\xED" "da\r\nDvo\xF8\xE1k;Ond\xF8" "ej;3.A\r\n\x8D" "apek;Lud\xECk;3.B\r\n", false,
     std::nullopt,
     {{2, "Ondřej Dvořák", "", "", "", "Třída=3.A"}, {3, "Luděk Ťapek", "", "", "", "Třída=3.B"}},
     "not UTF-8, read as Windows-1250 (Central European); if the names look wrong, give --encoding windows-1252"},
    {"Windows-1252 from a German spreadsheet, taken by its Nordic letters",
     "Nachname;Vorname;E-Mail\r\nM\xFC" "ller;J\xF6rg;jm@example.org\r\n\xC5str\xF6m;\xC5sa;\r\n", false, std::nullopt,
     {{2, "Jörg Müller", "", "", "jm@example.org", ""}, {3, "Åsa Åström", "", "", "", ""}},
     "read as Windows-1252 (Western)"},
    {"a code page asked for reads the letters it has: è, which alone leans to č",
     "name\nH\xE9l\xE8ne Dupont\n", false, TextEncoding::kWindows1252, {{2, "Hélène Dupont", "", "", "", ""}}, ""},
    {"a title line above the headings is left out, and said so",
     "Seznam žáků 3.A\r\n\r\nPříjmení;Jméno\r\nNováková;Jana\r\n", false, std::nullopt,
     {{4, "Jana Nováková", "", "", "", ""}}, "3: the headings are read from this line; the line above, a title, left out"},
        {"German Name beside Vorname is the last name",
     "Name;Vorname\nMüller;Jörg\n", false, std::nullopt, {{2, "Jörg Müller", "", "", "", ""}}, ""},
    {"Slovak headings in capitals and without accents, a password",
     "MENO;PRIEZVISKO;HESLO;LOGIN\nĽubica;Kováčová;tajne1;lk\n", false, std::nullopt,
     {{2, "Ľubica Kováčová", "lk", "tajne1", "", ""}}, ""},
    {"a letter lost by the spreadsheet's code page is noted",
     "name\nOnd?ej Dvo?ák\n", false, std::nullopt, {{2, "Ond?ej Dvo?ák", "", "", "", ""}},
     "holds a \"?\", perhaps for a letter"},
    {"a byte the asked code page lacks", "name\nAnna\nB\x81\n", false, TextEncoding::kWindows1250, {},
     "3: the byte 0x81 is no character of Windows-1250"},
    {"bytes neither UTF-8 nor a Windows code page", "name\nA\x81\x90\n", false, std::nullopt, {},
     "2: the roster is neither UTF-8 text nor in a Windows code page"},
    {"UTF-8 asked for, a code page given", "name\nNov\xE1k\n", false, TextEncoding::kUtf8, {}, "2: the name is not UTF-8"},
    {"a first name without a last name", "Vorname;Klasse\nJörg;3A\n", false, std::nullopt, {},
     "1: a column of first names, but none of last names"},
    {"two columns for the name", "name;Jméno\nA;B\n", false, std::nullopt, {},
     "1: the columns \"name\" and \"Jméno\" say the same"},
    {"a picture", kPng, false, std::nullopt, {}, "a PNG picture, not a roster; give a CSV file"},
    {"a PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n", false, std::nullopt, {}, "a PDF document, not a roster"},
    {"a short file that begins as a picture would (once read past its end)", "RIFF", false, std::nullopt,
     {{1, "RIFF", "", "", "", ""}}, ""},
    {"text in UTF-16", std::string("\xFF\xFEn\0a\0", 6), false, std::nullopt, {}, "text in UTF-16"},
    {"an .xlsx: the first sheet, cells by reference, rich text, 00123 and a date as shown",
     "roster.xlsx", true, std::nullopt,
     {{2, "Jana Nováková", "00123", "", "jana@example.org", "Poznámka=výborná|Narozen=2010-09-01"},
      {4, "Ondřej Dvořák", "", "", "", "Poznámka=nový|Narozen="},
      {5, "Jörg Müller", "00007", "", "", "Poznámka=|Narozen=2009-02-28"}},
     "the first sheet, \"Třída 3.A\", is the roster"},
    {"an .xlsx with an inline string, a cell without its reference, the first sheet in sheet2.xml",
     "roster_inline.xlsx", true, std::nullopt,
     {{2, "Jana Nováková", "00123", "", "jana@example.org", "Poznámka=výborná|Narozen=2010-09-01"},
      {4, "Ondřej Dvořák", "", "", "", "Poznámka=nový|Narozen="},
      {5, "Jörg Müller", "00007", "", "", "Poznámka=|Narozen=2009-02-28"}},
     ""},
    {"an .ods: spans, repeated empty cells, the shown number",
     "roster.ods", true, std::nullopt,
     {{2, "Jana Nováková", "00123", "", "jana@example.org", "Poznámka=výborná|Narozen=2010-09-01"},
      {4, "Ondřej Dvořák", "", "", "", "Poznámka=nový|Narozen="},
      {5, "Jörg Müller", "00007", "", "", "Poznámka=|Narozen=2009-02-28"}},
     "the first sheet, \"Třída 3.A\", is the roster"},
    {"a zip archive that is no workbook", "notes.zip", true, std::nullopt, {}, "a zip archive, not a roster"},
};

// Pairs headings and values by position, so the entry needs a value for each kept heading. An
// empty value still shows its heading, as in "Poznámka=|Narozen=2009-02-28"; a column dropped or
// shifted therefore changes the text.
std::string Kept(const Roster& roster, const RosterEntry& entry) {
  std::string kept;
  for (std::size_t i = 0; i < roster.kept_headings.size(); ++i) {
    kept += kept.empty() ? "" : "|";
    kept.append(roster.kept_headings[i]).append("=").append(roster.kept(entry)[i]);
  }
  return kept;
}

// Joins all that the reader said into one text, so a case can look for its message without telling
// where it was reported. Problems and notes begin with their line number, which lets a case ask
// for "3: ..." as well.
std::string Told(const RosterFile& file) {
  std::string told = file.refusal + "\n";
  for (const RosterProblem& problem : file.roster.problems)
    told += std::to_string(problem.line) + ": " + problem.message + "\n";
  for (const RosterProblem& note : file.notes) told += std::to_string(note.line) + ": " + note.message + "\n";
  return told;
}

// Runs each case from bytes to entries: first the message, then either the failure or every field
// of every student.
TEST(RosterFile, EachFormGivesItsStudentsOrSaysWhatItIs) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.behaviour);
    std::string bytes = c.workbook ? ReadFileBytes(std::string(kSourceDir) + "/tests/class/data/" + c.bytes) : c.bytes;
    RosterFile file = ReadRosterFile(bytes, c.encoding);
    std::string told = Told(file);
    // A build without workbook support must say so for each workbook case, even the zip archive
    // that is none; the other expectations cannot hold there and are passed over.
    if (c.workbook && !ReadsSpreadsheets()) {
      EXPECT_NE(told.find("this build reads no .xlsx or .ods files"), std::string::npos) << told;
      continue;
    }
    // An empty message is found in any text, so cases without one pass here.
    EXPECT_NE(told.find(c.message), std::string::npos) << told;
    if (c.students.empty()) {
      EXPECT_TRUE(!file.refusal.empty() || !file.roster.problems.empty()) << told;
      continue;
    }
    EXPECT_TRUE(file.refusal.empty() && file.roster.problems.empty()) << told;
    // Asserted, since the loop below indexes the entries by the number of students expected.
    ASSERT_EQ(file.roster.entries.size(), c.students.size()) << told;
    for (std::size_t i = 0; i < c.students.size(); ++i) {
      const RosterEntry& got = file.roster.entries[i];
      const Student& want = c.students[i];
      EXPECT_EQ(got.line, want.line);
      EXPECT_EQ(got.name, want.name);
      EXPECT_EQ(got.id, want.id);
      EXPECT_EQ(got.password, want.password);
      EXPECT_EQ(got.email, want.email);
      EXPECT_EQ(Kept(file.roster, got), want.kept);
    }
  }
}

TEST(RosterFile, AWorkbookCutShortIsRefused) {
  if (!ReadsSpreadsheets()) GTEST_SKIP() << "this build reads no workbooks";
  std::string bytes = ReadFileBytes(std::string(kSourceDir) + "/tests/class/data/roster.xlsx");
  // An .xlsx is a zip archive, whose directory of members stands at the end. The first half still
  // begins like a workbook but has lost that directory.
  RosterFile file = ReadRosterFile(bytes.substr(0, bytes.size() / 2), std::nullopt);
  EXPECT_NE(file.refusal.find("cannot be opened"), std::string::npos) << file.refusal;
}

// Without headings, a table is taken for names if a single column is filled, even when it is not
// the first. The comma in "Müller, Jörg" stays, and the entries keep the row numbers 3 and 5. With
// two filled columns nothing says which holds the names, so that is a problem.
TEST(RosterFile, ASheetWithoutHeadingsIsAListOfNamesInOneColumnOnly) {
  Roster list = RosterFromTable({{3, {"", "Müller, Jörg"}}, {5, {"", "Jana"}}});
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_EQ(list.entries[0].name, "Müller, Jörg");
  EXPECT_EQ(list.entries[1].line, 5);
  Roster columns = RosterFromTable({{1, {"Jana", "3A"}}, {2, {"Petr", "3B"}}});
  ASSERT_EQ(columns.problems.size(), 1u);
  EXPECT_NE(columns.problems[0].message.find("none is named \"name\""), std::string::npos);
}

// The name in the code page, byte by byte, through the tables themselves.
std::string InCodePage(std::string_view utf8, TextEncoding code_page) {
  // Each table holds the code points of the bytes 0x80 to 0xFF, so index 0 stands for 0x80. Bytes
  // below that are ASCII in both code pages and are copied above.
  const char16_t* high = code_page == TextEncoding::kWindows1250 ? kWindows1250High : kWindows1252High;
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      bytes.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    // Puts the code point together from two or three bytes: "ř" is C5 99, so 0x05 << 6 | 0x19
    // gives 0x159. Four-byte characters are not handled; the names given here must do without
    // them.
    char16_t code_point = lead < 0xE0 ? ((lead & 0x1F) << 6) | (utf8[i + 1] & 0x3F)
                                      : ((lead & 0x0F) << 12) | ((utf8[i + 1] & 0x3F) << 6) | (utf8[i + 2] & 0x3F);
    i += lead < 0xE0 ? 2 : 3;
    // Searches the table backwards, from character to byte: "ř" is at index 120 of the
    // Windows-1250 table, and 0x80 + 120 is the byte 0xF8. A result of 128 means not found.
    int byte = 0;
    while (byte < 128 && high[byte] != code_point) ++byte;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot stand in a
    // function that returns a string.
    EXPECT_LT(byte, 128) << "not in the code page: " << utf8;
    bytes.push_back(static_cast<char>(0x80 + byte));
  }
  return bytes;
}

// Encodes each name, lets the reader guess, and compares the decoded text rather than the guess
// itself. "Jörg Müller" has the same bytes in both code pages, so either guess gives the right
// name.
TEST(CodePage, NamesOfEachRegionAreReadInTheirCodePage) {
  struct Name {
    const char* utf8;
    TextEncoding written_in;
  };
  const Name kNames[] = {
      {"Ondřej Dvořák", TextEncoding::kWindows1250},  {"Tomáš Šťastný", TextEncoding::kWindows1250},
      {"Lucie Čermáková", TextEncoding::kWindows1250}, {"Ľubica Kováčová", TextEncoding::kWindows1250},
      {"Łukasz Wałęsa", TextEncoding::kWindows1250},   {"Zoltán Erdős", TextEncoding::kWindows1250},
      {"Åsa Åström", TextEncoding::kWindows1252},      {"José Muñoz", TextEncoding::kWindows1252},
      {"João Gonçalves", TextEncoding::kWindows1252},  {"Jörg Müller", TextEncoding::kWindows1252},
  };
  for (const Name& name : kNames) {
    SCOPED_TRACE(name.utf8);
    std::string bytes = InCodePage(name.utf8, name.written_in);
    std::optional<TextEncoding> guess = GuessTextEncoding(bytes);
    // The guess is dereferenced next, so having none must end the test here.
    ASSERT_TRUE(guess.has_value());
    EXPECT_EQ(DecodeCodePage(bytes, *guess).utf8, name.utf8);
  }
  EXPECT_EQ(GuessTextEncoding("Nováková"), TextEncoding::kUtf8);
}

// Checks the tables against an independent source, byte by byte: both must give the same
// character, or both must have none.
TEST(CodePage, TheTablesAreWhatIconvMakesOfEachByte) {
#if __has_include(<iconv.h>)
  for (auto [name, encoding] : {std::pair{"WINDOWS-1250", TextEncoding::kWindows1250},
                                std::pair{"WINDOWS-1252", TextEncoding::kWindows1252}}) {
    SCOPED_TRACE(name);
    iconv_t converter = iconv_open("UTF-8", name);
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "this host's iconv has no " << name;
    for (int byte = 0; byte < 256; ++byte) {
      // Eight bytes are ample for the one character that a single byte converts to in UTF-8.
      char in = static_cast<char>(byte), out[8];
      char* in_at = &in;
      char* out_at = out;
      std::size_t in_left = 1, out_left = sizeof out;
      // A call without input puts the converter back in its initial state, so that a byte it
      // failed on cannot affect the next.
      iconv(converter, nullptr, nullptr, nullptr, nullptr);
      bool converted = iconv(converter, &in_at, &in_left, &out_at, &out_left) != static_cast<std::size_t>(-1);
      DecodedText ours = DecodeCodePage(std::string(1, in), encoding);
      if (converted) {
        // iconv moves out_at past what it wrote, so the text lies between out and out_at.
        EXPECT_EQ(ours.utf8, std::string(out, out_at)) << "byte " << byte;
        EXPECT_FALSE(ours.undefined_at) << "byte " << byte;
      } else {
        EXPECT_TRUE(ours.undefined_at) << "byte " << byte;
      }
    }
    iconv_close(converter);
  }
#else
  GTEST_SKIP() << "no iconv on this host";
#endif
}

// Capitals, a missing hyphen and the bare number are accepted. A code page the reader does not
// have, or the prefix "windows-" without a number, gives nullopt, not a default.
TEST(CodePage, TheEncodingOptionTakesTheUsualNames) {
  struct Spelling {
    const char* name;
    std::optional<TextEncoding> encoding;
  };
  const Spelling kSpellings[] = {
      {"UTF-8", TextEncoding::kUtf8},          {"utf8", TextEncoding::kUtf8},
      {"windows-1250", TextEncoding::kWindows1250}, {"CP1250", TextEncoding::kWindows1250},
      {"1252", TextEncoding::kWindows1252},    {"latin2", std::nullopt},
      {"windows-", std::nullopt},
  };
  for (const Spelling& spelling : kSpellings) EXPECT_EQ(TextEncodingNamed(spelling.name), spelling.encoding) << spelling.name;
}

}  // namespace
}  // namespace zorbi::testing
