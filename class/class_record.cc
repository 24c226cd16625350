/*
 * Turns the bytes of a class record into compact rows and back into bytes. Parse keeps the bytes
 * in file_ and copies the text cells into the one string cells_, into which rows_ and kept_ hold
 * offsets. Changes go through AddRow, KeepCell and ColumnOf, which keep kept_ at one span for each
 * row and heading. Bytes then either copies file_ and appends the rows from rows_read_ on, or,
 * once rewritten_ is set, builds the whole file from the rows. Reading comes before adding, since
 * Parse starts the record afresh and sets rows_read_.
 */
#include "class/class_record.h"

#include <algorithm>

#include "class/access_code.h"
#include "class/class_stop.h"
#include "class/csv.h"
#include "class/replaced_file.h"
#include "class/utf8_text.h"
#include "common/text_file.h"
#include "common/trimmed_text.h"
#include "common/upper_case_text.h"

namespace zorbi {
namespace {

// In bytes, 64 MiB. A record within it also keeps its cell offsets well inside the 32 bits that
// Row and CellSpan give them.
constexpr std::size_t kLargestRecord = 64 << 20;
constexpr std::size_t kCells = 5;

// A header cell as a spreadsheet may have written it: blanks around, any case.
std::string HeaderTitle(std::string_view text) {
  return LowerCaseText(std::string(TrimmedText(text, " \t")));
}

// The five columns first; behind them the kept columns, whose headings
// go into `headings` (empty headings a spreadsheet added at the end left out).
bool IsRecordHeader(const std::vector<std::string>& cells, std::vector<std::string>& headings) {
  static const char* const kTitles[kCells] = {"id", "name", "password", "key", "variant"};
  if (cells.size() < kCells) return false;
  for (std::size_t i = 0; i < kCells; ++i)
    if (HeaderTitle(cells[i]) != kTitles[i]) return false;
  // A header of eight cells whose last two are blank gives end = 6, so one kept column remains.
  std::size_t end = cells.size();
  while (end > kCells && HeaderTitle(cells[end - 1]).empty()) --end;
  for (std::size_t i = kCells; i < end; ++i) {
    std::string_view heading = cells[i];
    while (!heading.empty() && (heading.back() == ' ' || heading.back() == '\t')) heading.remove_suffix(1);
    while (!heading.empty() && (heading.front() == ' ' || heading.front() == '\t')) heading.remove_prefix(1);
    // Only blank headings at the end are forgiven. One with a named column behind it is refused,
    // as its cells could not be found by a heading.
    if (heading.empty()) return false;
    headings.emplace_back(heading);
  }
  return true;
}

// Why a row of the record does not read, or empty when it does; `student`
// then holds it. `kept` cells may follow the five.
std::string RowProblem(const std::vector<std::string>& cells, std::size_t kept, Student& student) {
  // A spreadsheet may add empty cells behind a row.
  const std::size_t width = kCells + kept;
  // The min keeps the start iterator inside a short row. With one kept column the width is 6, so a
  // row of eight cells passes when its last two are empty.
  const bool only_empty_behind = std::all_of(cells.begin() + static_cast<long>(std::min(cells.size(), width)),
                                             cells.end(), [](const std::string& cell) { return cell.empty(); });
  // A row may have fewer cells than the header names, as long as it has the five; Parse leaves its
  // missing kept cells empty.
  if (cells.size() < kCells || !only_empty_behind)
    return kept == 0 ? "a row needs five cells" : "a row has more cells than the header names";
  student.id = cells[0];
  student.name = cells[1];
  student.password = cells[2];
  if (!KeyFromPassword(student)) return "the password forms no key";
  // The comparison is of text, so a key cell must be written just as to_string writes it: "007"
  // does not match the key 7.
  if (std::to_string(student.key) != cells[3]) return "the key is not the password's key";
  return {};
}

ClassFileError ReadWhole(HostFile file, const std::string& path, std::string& bytes) {
  std::int64_t length = 0;
  // The length only sizes the reservation, capped at the limit. The loop reads until no bytes
  // come, so a wrong length does no harm.
  if (int error = FileLength(file, &length)) return {error, path, {kClassRecordFile, kOpOpen}};
  bytes.clear();
  bytes.reserve(static_cast<std::size_t>(std::min<std::int64_t>(length, kLargestRecord)) + 1);
  char buffer[1 << 16];
  for (;;) {
    std::size_t got = 0;
    if (int error = ReadFromFile(file, buffer, sizeof buffer, &got)) return {error, path, {kClassRecordFile, kOpReadLine}};
    if (got == 0) return {};
    bytes.append(buffer, got);
    // Going over the limit is no failure here: reading stops with at most one buffer too much, and
    // ReadRecordFile refuses the record by its size.
    if (bytes.size() > kLargestRecord) return {};
  }
}

}  // namespace

// The cells stand in cells_ without separators, each ending where the next begins: id "7", name
// "Ann" and password "xy" at the start give the offsets 0, 1, 4 and 6. The views point into
// cells_, so adding a row or setting a cell may invalidate them.
StudentRow ClassRecord::row(std::size_t i) const {
  const Row& r = rows_[i];
  const std::string_view cells = cells_;
  const std::size_t code = code_column();
  return {cells.substr(r.begin, r.name_begin - r.begin), cells.substr(r.name_begin, r.password_begin - r.name_begin),
          cells.substr(r.password_begin, r.end - r.password_begin), r.key, ProblemVariant(r.variant),
          code == std::string_view::npos ? std::string_view() : kept(i, code)};
}

// Copies the cells into strings of their own, which stay valid when the record changes or goes.
Student ClassRecord::student(std::size_t i) const {
  const StudentRow r = row(i);
  return {std::string(r.id), std::string(r.name), std::string(r.password), r.key, r.variant, std::string(r.code)};
}

// AddRow must run first: it makes the new row's empty kept cells, one of which then takes the
// code. For the third row, with two headings and the code in column 1, that is kept_[(3 - 1) * 2 +
// 1], the last of six.
void ClassRecord::Add(const Student& student) {
  AddRow(student.id, student.name, student.password, student.key, student.variant);
  // A class with codes gives a new student his at once.
  if (const std::size_t code = code_column(); code != std::string_view::npos)
    kept_[(rows_.size() - 1) * headings_.size() + code] = KeepCell(student.code.empty() ? NewAccessCode() : student.code);
}

void ClassRecord::Add(std::string_view id, std::string_view name, std::string_view password, uint16_t key,
                      ProblemVariant variant) {
  AddRow(id, name, password, key, variant);
  if (const std::size_t code = code_column(); code != std::string_view::npos)
    kept_[(rows_.size() - 1) * headings_.size() + code] = KeepCell(NewAccessCode());
}

int ClassRecord::GiveCodes() {
  // Adds the column first where it is missing, so that the loop finds an empty cell in every row.
  // Even a record without rows gains the column, though the count returned is then 0.
  const std::size_t code = ColumnOf("code");
  int given = 0;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    if (!kept(i, code).empty()) continue;
    SetKept(i, "code", NewAccessCode());
    ++given;
  }
  return given;
}

bool IsAccessCodeHeading(std::string_view heading) { return HeaderTitle(heading) == "code"; }

// Both sides are normalised, so " Code" finds "code". Where two headings are alike, the first one
// wins.
std::size_t ClassRecord::kept_column(std::string_view heading) const {
  const std::string title = HeaderTitle(heading);
  for (std::size_t i = 0; i < headings_.size(); ++i)
    if (HeaderTitle(headings_[i]) == title) return i;
  return std::string_view::npos;
}

// Text is only ever appended to cells_. A cell that is replaced leaves its old bytes there unused,
// and the spans of the other cells stay right.
ClassRecord::CellSpan ClassRecord::KeepCell(std::string_view text) {
  CellSpan span{static_cast<std::uint32_t>(cells_.size()), 0};
  cells_.append(text);
  span.end = static_cast<std::uint32_t>(cells_.size());
  return span;
}

std::size_t ClassRecord::ColumnOf(std::string_view heading) {
  if (const std::size_t column = kept_column(heading); column != std::string_view::npos) return column;
  // A new column: every row gains an empty cell in it.
  const std::size_t width = headings_.size();
  std::vector<CellSpan> wider;
  // Counts by the capacity of rows_, so that room taken earlier with Reserve also holds for the
  // wider rows.
  wider.reserve(rows_.capacity() * (width + 1));
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    // kept_ lies row by row, so a new column moves the cells of every row but the first. Going
    // from two columns to three, row 1 moves from places 2 and 3 to 3 and 4, with its new empty
    // cell at 5.
    wider.insert(wider.end(), kept_.begin() + static_cast<long>(r * width),
                 kept_.begin() + static_cast<long>((r + 1) * width));
    wider.push_back({});
  }
  kept_ = std::move(wider);
  // The heading count is the row width by which kept() finds a cell, so it must grow together with
  // kept_.
  headings_.emplace_back(heading);
  rewritten_ = true;
  return width;
}

// Setting an empty value under a new heading adds the column but returns false, since the cell was
// already empty.
bool ClassRecord::SetKept(std::size_t row, std::string_view heading, std::string_view value) {
  const std::size_t column = ColumnOf(heading);
  if (kept(row, column) == value) return false;
  kept_[row * headings_.size() + column] = KeepCell(value);
  // A row added since reading is written from its cells in any case; only a row that also stands
  // in file_ forces the whole record to be written anew.
  if (row < rows_read_) rewritten_ = true;
  return true;
}

void ClassRecord::AddRow(std::string_view id, std::string_view name, std::string_view password, uint16_t key,
                         ProblemVariant variant) {
  Row r{};
  r.begin = static_cast<std::uint32_t>(cells_.size());
  cells_.append(id);
  r.name_begin = static_cast<std::uint32_t>(cells_.size());
  cells_.append(name);
  r.password_begin = static_cast<std::uint32_t>(cells_.size());
  cells_.append(password);
  r.end = static_cast<std::uint32_t>(cells_.size());
  r.key = key;
  r.variant = static_cast<std::uint8_t>(variant);
  rows_.push_back(r);
  // Gives the row one empty span for each heading, so that kept_ stays at rows times headings.
  kept_.resize(kept_.size() + headings_.size());
}

// What reading and writing reach inside a record.
struct ClassRecordAccess {
  static ClassRecordProblem Parse(const ClassFolder& folder, std::string bytes, ClassRecord& record) {
    // The bytes move into the record before any view of them is taken, because the reader works on
    // file_ itself.
    record = ClassRecord();
    record.found_ = true;
    record.file_ = std::move(bytes);
    std::string_view text = record.file_;
    // A spreadsheet that saved the record as UTF-8 put a BOM in front.
    text = WithoutByteOrderMark(text);
    record.separator_ = GuessCsvSeparator(text);
    auto refuse = [&](int line, const std::string& why) {
      return ClassRecordProblem{{}, folder.record() + ":" + std::to_string(line) + ": " + why +
                                        " (this file is the class record that zorbi-class new writes)"};
    };
    CsvReader reader(text, record.separator_);
    CsvRecord cells;
    if (!reader.Next(cells)) return {};
    if (!IsRecordHeader(cells.fields, record.headings_))
      return refuse(cells.line, "the header is not id,name,password,key,variant (and named columns behind them)");
    const std::size_t kept = record.headings_.size();
    Student student;
    while (reader.Next(cells)) {
      // A quote that never closes took the rest of the record into this row.
      const int quote_line = reader.unclosed_quote_line();
      std::string problem = quote_line != 0 ? "a quote never closes" : RowProblem(cells.fields, kept, student);
      if (!problem.empty()) {
        // The last row, without its line end: where a kill stopped an
        // earlier version that wrote the record in pieces. A row over more
        // lines (a quote that never closes) is no torn row.
        const std::size_t start = RowStart(text, cells.line);
        if (reader.last_without_line_end() && text.find_first_of("\r\n", start) == std::string_view::npos) {
          record.torn_line_ = cells.line;
          // Counts the torn row from the end, which holds with or without a BOM: for 100 bytes
          // with a BOM of 3, text has 97, and a row starting at 90 takes 7 off, leaving 93. The
          // file then ends behind the row before, where added rows can follow.
          record.file_.resize(record.file_.size() - (text.size() - start));
          break;
        }
        return refuse(quote_line != 0 ? quote_line : cells.line, problem);
      }
      record.AddRow(student.id, student.name, student.password, student.key, student.variant);
      for (std::size_t i = 0; i < kept && kCells + i < cells.fields.size(); ++i)
        record.kept_[(record.rows_.size() - 1) * kept + i] = record.KeepCell(cells.fields[kCells + i]);
    }
    // Catches an open quote that no row in the loop reported, such as one in a kept heading. A
    // torn row may have one, as it has already been cut off.
    if (reader.unclosed_quote_line() != 0 && record.torn_line_ == 0)
      return refuse(reader.unclosed_quote_line(), "a quote never closes");
    // Rows below this index stand in file_, and those added later do not; Bytes, SetKept and
    // added() rely on that boundary.
    record.rows_read_ = record.rows_.size();
    // Shrinking may move the bytes, so it waits until the reader and its views are no longer used.
    record.file_.shrink_to_fit();
    record.cells_.shrink_to_fit();
    record.rows_.shrink_to_fit();
    record.kept_.shrink_to_fit();
    return {};
  }

  // Where line `line` (from 1) of `text` begins.
  static std::size_t RowStart(std::string_view text, int line) {
    std::size_t at = 0;
    for (int n = 1; n < line && at < text.size(); ++at) {
      if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      if (text[at] == '\n' || text[at] == '\r') ++n;
    }
    return at;
  }

  // Where the row `row` (one that was read) begins and ends in the record's
  // bytes, and where the rows begin: the rows are the records behind the
  // header, in their order.
  struct RowSpan {
    std::size_t rows_begin = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
  };
  // Reads the bytes again, since the rows keep no place in file_. A row ends where the next record
  // begins, and the last one at the end of the text, which is why the offsets start out as its
  // size.
  static RowSpan SpanOf(const ClassRecord& record, std::size_t row) {
    std::string_view text = record.file_;
    const std::size_t bom = text.size() - WithoutByteOrderMark(text).size();
    text.remove_prefix(bom);
    CsvReader reader(text, record.separator_);
    CsvRecord cells;
    RowSpan span{text.size(), text.size(), text.size()};
    reader.Next(cells);  // the header
    for (std::size_t i = 0; reader.Next(cells); ++i) {
      const std::size_t start = RowStart(text, cells.line);
      if (i == 0) span.rows_begin = start;
      if (i == row) span.begin = start;
      if (i == row + 1) {
        span.end = start;
        break;
      }
    }
    // The offsets so far count from behind the BOM; adding its length makes them offsets into
    // file_.
    span.rows_begin += bom;
    span.begin += bom;
    span.end = std::min(span.end, text.size()) + bom;
    return span;
  }

  static std::string Without(const ClassRecord& record, std::size_t row) {
    const RowSpan span = SpanOf(record, row);
    ClassRecord rest = record;
    // Bytes may work from file_ or from the rows, so the row has to leave both. Its text stays in
    // cells_, where no offset points to it.
    rest.file_ = record.file_.substr(0, span.begin) + record.file_.substr(span.end);
    rest.rows_.erase(rest.rows_.begin() + static_cast<long>(row));
    // The row's kept cells go with it, so that the rows behind keep theirs.
    const std::size_t columns = rest.headings_.size();
    rest.kept_.erase(rest.kept_.begin() + static_cast<long>(row * columns),
                     rest.kept_.begin() + static_cast<long>((row + 1) * columns));
    // The boundary moves down with the rows. Left as it was, Bytes would skip the first added row,
    // or with none added count below zero.
    --rest.rows_read_;
    return Bytes(rest);
  }

  // Takes the row from file_, as it was read, so a cell changed since by SetKept does not show.
  // The part in front of the rows brings the BOM and the header along.
  static std::string OfRow(const ClassRecord& record, std::size_t row) {
    const RowSpan span = SpanOf(record, row);
    std::string bytes = record.file_.substr(0, span.rows_begin);
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes.append(kLineEnd);
    bytes.append(record.file_, span.begin, span.end - span.begin);
    if (!bytes.empty() && bytes.back() != '\n' && bytes.back() != '\r') bytes.append(kLineEnd);
    return bytes;
  }

  // A row's five cells and its kept cells into `line`.
  static void RowLine(const ClassRecord& record, std::size_t i, std::string& line) {
    const StudentRow r = record.row(i);
    // Assigns to the line, so the caller can use one buffer for all rows. CsvLine gets each kept
    // cell alone, and the separators between them are put in here.
    line = CsvLine({r.id, r.name, r.password, std::to_string(r.key), std::to_string(static_cast<int>(r.variant))},
                   record.separator_);
    for (std::size_t column = 0; column < record.headings_.size(); ++column)
      line.append(1, record.separator_).append(CsvLine({record.kept(i, column)}, record.separator_));
    line.append(kLineEnd);
  }

  static std::string Bytes(const ClassRecord& record) {
    std::string bytes;
    std::string line;
    // Room for the record at once: each row's cells, its separators and
    // quotes, its key and variant and its line end.
    const std::size_t added = record.rows_.size() - record.rows_read_;
    // The cells of added rows lie behind those read, so their size is what follows the first added
    // row's begin. With none added there is no such row to look at.
    const std::size_t added_cells = added == 0 ? 0 : record.cells_.size() - record.rows_[record.rows_read_].begin;
    const std::size_t kept_separators = record.headings_.size() * (record.rewritten_ ? record.rows_.size() : added);
    if (record.rewritten_) {
      // Written anew from the rows, in the separator the record had, with
      // its BOM where it had one.
      bytes.reserve(record.cells_.size() + 64 + 24 * record.rows_.size() + kept_separators);
      // A UTF-8 BOM is three bytes long, and WithoutByteOrderMark shortens the text only where
      // there is one.
      if (WithoutByteOrderMark(record.file_).size() != record.file_.size()) bytes = record.file_.substr(0, 3);
      bytes += CsvLine({"id", "name", "password", "key", "variant"}, record.separator_);
      for (const std::string& heading : record.headings_)
        bytes.append(1, record.separator_).append(CsvLine({heading}, record.separator_));
      bytes.append(kLineEnd);
      for (std::size_t i = 0; i < record.rows_.size(); ++i) {
        RowLine(record, i, line);
        bytes += line;
      }
      return bytes;
    }
    bytes.reserve(record.file_.size() + 64 + added_cells + 24 * added + kept_separators);
    bytes = record.file_;
    if (bytes.empty()) {
      // The five titles are enough here: a kept column in a record without bytes can only come
      // from ColumnOf, which sets rewritten_ and so takes the branch above.
      bytes = CsvLine({"id", "name", "password", "key", "variant"}, record.separator_);
      bytes.append(kLineEnd);
    } else if (bytes.back() != '\n' && bytes.back() != '\r') {
      // Without this the first added row would run on in the last line read.
      bytes.append(kLineEnd);
    }
    for (std::size_t i = record.rows_read_; i < record.rows_.size(); ++i) {
      RowLine(record, i, line);
      bytes += line;
    }
    return bytes;
  }
};

namespace {

// The record as the file `name` of the folder `in`.
ClassRecordProblem ReadRecordFile(const ClassFolder& folder, HostFolder in, const std::string& name,
                                  ClassRecord* record) {
  *record = ClassRecord();
  const std::string path = folder.record();
  HostFile file = kNoFile;
  if (int error = OpenRegularFileForReading(in, name, &file, nullptr)) {
    const int code = FailureCodeForHostError(error, path);
    // A missing file leaves the record empty with found() false, as only Parse sets found_.
    if (code == kFileNotFound) return {};
    return {{error, path, {kClassRecordFile, kOpOpen}}, {}};
  }
  std::string bytes;
  ClassFileError failure = ReadWhole(file, path, bytes);
  // Closed before the failure is looked at, so that both ways out release the file.
  CloseFile(file);
  if (failure) return {failure, {}};
  if (bytes.size() > kLargestRecord)
    return {{}, path + ": the class record is larger than " + std::to_string(kLargestRecord >> 20) +
                    " MiB; is it the right file?"};
  return ClassRecordAccess::Parse(folder, std::move(bytes), *record);
}

}  // namespace

ClassRecordProblem ReadClassRecord(const ClassFolder& folder, const ClassLock& lock, ClassRecord* record) {
  return ReadRecordFile(folder, lock.folder(), kClassRecordName, record);
}

ClassRecord ReadClassRecordOrStop(const ClassFolder& folder, const ClassLock& lock) {
  ClassRecord record;
  ClassRecordProblem problem = ReadClassRecord(folder, lock, &record);
  if (problem.failure) StopWithClassFileError(problem.failure);
  if (!problem.refusal.empty()) StopRefused(problem.refusal);
  return record;
}

ClassRecordProblem ReadClassRecordUnlocked(const ClassFolder& folder, ClassRecord* record) {
  // No lock means no open folder, so the file is named by its whole path.
  return ReadRecordFile(folder, kNoFolder, folder.record(), record);
}

std::string ClassRecordBytesWithout(const ClassRecord& record, std::size_t row) {
  return ClassRecordAccess::Without(record, row);
}

std::string ClassRecordBytesOfRow(const ClassRecord& record, std::size_t row) {
  return ClassRecordAccess::OfRow(record, row);
}

// The record in memory stays as it was, with added() unchanged. Writing it again gives the same
// bytes and does not double the added rows.
ClassFileError WriteClassRecord(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record) {
  const ReplaceOutcome outcome =
      ReplaceFileIn(lock.folder(), kClassRecordName, ClassRecordAccess::Bytes(record), /*store_on_disk=*/true);
  if (outcome.error != 0) return {outcome.error, folder.record(), {kClassRecordFile, outcome.operation}};
  return {};
}

}  // namespace zorbi
