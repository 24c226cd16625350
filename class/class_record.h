// The class record roster.csv (id, name, password, key, variant, then the
// kept columns, named by the header): every student in the order he was
// made. It is read whole under the class's lock into compact rows, the only
// memory a run holds for each student, and written whole: the new record
// beside the old one, renamed in once whole, so that a kill never leaves
// half a row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "class/class_file_error.h"
#include "class/class_folder.h"
#include "class/class_lock.h"

namespace zorbi {

inline constexpr const char* kClassRecordName = "roster.csv";

// One student as the record holds him; the views live as long as the record.
struct StudentRow {
  std::string_view id;
  std::string_view name;
  std::string_view password;
  uint16_t key = 0;
  ProblemVariant variant{};
  std::string_view code;  // empty where the record has no codes
};

// True for the heading of the web pages' access codes ("code", blanks and
// ASCII letter case aside): a secret, kept in the record and no table.
bool IsAccessCodeHeading(std::string_view heading);

class ClassRecord {
 public:
  std::size_t size() const { return rows_.size(); }
  StudentRow row(std::size_t i) const;
  Student student(std::size_t i) const;
  // True when the class folder held a record.
  bool found() const { return found_; }
  // The line of a torn last row that a kill left in a record of an earlier
  // version (it lacks its line end and does not read): left out of the rows,
  // and of the record that Write makes. 0 when there is none.
  int torn_line() const { return torn_line_; }
  // Rows added behind those read, written by WriteClassRecord. Reserve
  // makes room for `rows` more rows of `cell_bytes` in all, taken once.
  void Reserve(std::size_t rows, std::size_t cell_bytes) {
    rows_.reserve(rows_.size() + rows);
    cells_.reserve(cells_.size() + cell_bytes);
    kept_.reserve(kept_.size() + rows * headings_.size());
  }
  void Add(const Student& student);
  void Add(std::string_view id, std::string_view name, std::string_view password, uint16_t key,
           ProblemVariant variant);
  // The access codes of the web pages: the column `code` (see access_code.h),
  // one of the kept columns.
  bool has_codes() const { return code_column() != std::string_view::npos; }
  // Every student without a code gets one, and a record without the column
  // gains it; returns how many got one. WriteClassRecord then writes it.
  int GiveCodes();
  std::size_t added() const { return rows_.size() - rows_read_; }

  // The columns behind the five, as the header names them: what the roster
  // gave beside the name, id and password (email, a class, the school's
  // student number) and what other commands add. A record without them
  // has none; a reader finds a column by its heading.
  const std::vector<std::string>& kept_headings() const { return headings_; }
  // The column of `heading` (blanks around and ASCII letter case aside),
  // or npos.
  std::size_t kept_column(std::string_view heading) const;
  // Row `row`'s cell in kept column `column`.
  std::string_view kept(std::size_t row, std::size_t column) const {
    const CellSpan span = kept_[row * headings_.size() + column];
    return std::string_view(cells_).substr(span.begin, span.end - span.begin);
  }
  // Row `row`'s cell under `heading` becomes `value`; a record without the
  // column gains it, empty in the other rows. True when the cell changed.
  bool SetKept(std::size_t row, std::string_view heading, std::string_view value);
  // True when a row that was read changed, or a column was added: the
  // record is then written anew from its rows.
  bool rewritten() const { return rewritten_; }

 private:
  friend struct ClassRecordAccess;
  struct Row {
    std::uint32_t begin;          // the id's first byte in cells_
    std::uint32_t name_begin;
    std::uint32_t password_begin;
    std::uint32_t end;
    std::uint16_t key;
    std::uint8_t variant;
  };
  struct CellSpan {
    std::uint32_t begin = 0;  // in cells_
    std::uint32_t end = 0;
  };
  void AddRow(std::string_view id, std::string_view name, std::string_view password, uint16_t key,
              ProblemVariant variant);
  CellSpan KeepCell(std::string_view text);
  std::size_t code_column() const { return kept_column("code"); }
  // The column of `heading`, added (empty in every row) where there is none.
  std::size_t ColumnOf(std::string_view heading);

  std::string file_;   // the record's bytes as read, up to a torn last row
  std::string cells_;  // each row's id, name and password, one after another, and the kept cells
  std::vector<Row> rows_;
  std::vector<std::string> headings_;  // of the kept columns
  std::vector<CellSpan> kept_;         // each row's kept cells, one for each heading
  bool rewritten_ = false;
  std::size_t rows_read_ = 0;
  char separator_ = ',';
  bool found_ = false;
  int torn_line_ = 0;
};

// What reading the record gave beside the record: a failure of its file, or
// a record that does not read (`refusal` says where and why).
struct ClassRecordProblem {
  ClassFileError failure;
  std::string refusal;
  explicit operator bool() const { return failure || !refusal.empty(); }
};

// Reads the record of the class whose folder `lock` holds; a missing record
// is an empty one. A symbolic link, a FIFO or a device in its place is a
// failure, never followed or waited on. A spreadsheet's saving (a BOM, ";"
// between the cells, empty cells behind a row) reads as well.
ClassRecordProblem ReadClassRecord(const ClassFolder& folder, const ClassLock& lock, ClassRecord* record);
// The same for a command: a problem ends it (the failure stop, or the
// refusal told and kExitRefused).
ClassRecord ReadClassRecordOrStop(const ClassFolder& folder, const ClassLock& lock);

// Writes the record whole, the rows added behind those read, the bytes read
// kept as they were (a record without one gets its header first). Needs the
// lock exclusive. The new record is on the disk before it takes the name.
ClassFileError WriteClassRecord(const ClassFolder& folder, const ClassLock& lock, const ClassRecord& record);

// The record of another class, read without its lock: a record is replaced
// whole, so a reader sees an old one or a new one, never half. For keys to
// keep clear of, never for a change.
ClassRecordProblem ReadClassRecordUnlocked(const ClassFolder& folder, ClassRecord* record);

// The record's bytes without the row `row` (one that was read), every
// other byte as read; and the header with that row alone, as it stands in
// the record (so that it can be put back by hand).
std::string ClassRecordBytesWithout(const ClassRecord& record, std::size_t row);
std::string ClassRecordBytesOfRow(const ClassRecord& record, std::size_t row);

}  // namespace zorbi
