// Making one student's files from his row of the class record: his folder,
// his sheet, its print copy, his entries in the archive and, last, his key.
// A student whose folder holds his key is whole; one without it was left
// unfinished (a failure, a kill) and is made again, his archive entries
// appended only where they are missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "class/class_file_error.h"
#include "class/class_folder.h"
#include "class/class_record.h"
#include "class/template_text.h"
#include "common/line_sink.h"
#include "common/text_file.h"

namespace zorbi {

// What making one student gave: a failure at one of his files (the run goes
// on with the next student where its caller wants), and a warning for the
// teacher. (Grading one student gives a StudentOutcome of class_grading.h.)
struct MakingOutcome {
  ClassFileError failure;
  std::string warning;
};

class StudentMaker {
 public:
  // `templates` is the folder of zorbi_z1.txt..zorbi_z3.txt. The caller
  // holds the class's lock exclusive, and the class's folders students/,
  // print/ and archive/ exist; students/ and print/ are held open from here
  // on (a failure ends the command).
  StudentMaker(const ClassFolder& folder, std::string templates);
  ~StudentMaker();
  StudentMaker(const StudentMaker&) = delete;
  StudentMaker& operator=(const StudentMaker&) = delete;

  // Opens, and locks, the archive; Make does it when it is not yet open.
  // The archive is opened only when there is someone to make.
  void OpenArchive();
  // Makes the student whole. `again` for a student of the record whose
  // making an earlier run left unfinished: his folder may hold what that run
  // wrote (a sheet that is not the one made for him, a returned one, stays
  // as it is). His sheet's lines also go to `page`.
  MakingOutcome Make(const StudentRow& student, bool again, LineSink& page);
  // Passes the archive entries on and closes the archive.
  void Close();

 private:
  // His folder made when missing and held open in `own`.
  ClassFileError OpenOwnFolder(const std::string& id, HostFolder* own);
  // His sheet into sheet_ (and `page`) and his key into key_.
  void DrawSheetAndKey(const StudentRow& student, LineSink& page);
  // His entries in the archive, where it does not hold them yet.
  void AddArchiveEntries(const StudentRow& student, bool again);
  bool MaySheetBeWritten(HostFolder student_folder, const std::string& path, const std::string& sheet) const;
  void ReadArchive();
  // Whether the archive held, before this run, his sheet's entry and his
  // key's entry.
  std::pair<bool, bool> EntriesBefore(std::string_view name_line) const;

  const ClassFolder& folder_;
  const std::string templates_;
  HostFolder students_ = kNoFolder;
  HostFolder print_ = kNoFolder;
  bool print_cleaned_ = false;
  std::optional<TemplateText> template_texts_[3];  // read when a sheet first needs one
  TextWriter archive_sheets_;
  TextWriter archive_keys_;
  bool archive_open_ = false;
  // What the archive held when opened, read only once a student is made
  // again: his entries may be in it already.
  bool archive_read_ = false;
  std::string archive_sheets_before_;
  std::string archive_keys_before_;
  // Where each name line of archive_sheets_before_ begins.
  std::unordered_map<std::string_view, std::size_t> name_lines_;
  std::size_t last_sheet_entry_ = 0;  // where the last of them begins
  LineBytes sheet_;
  LineBytes key_;
};

}  // namespace zorbi
