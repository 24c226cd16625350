#include "class/class_folder.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "class/access_code.h"
#include "class/class_stop.h"
#include "class/csv.h"
#include "class/file_bytes.h"
#include "common/host_path.h"
#include "common/upper_case_text.h"
#include "generator/assignment_key.h"
#include "generator/random_source.h"

namespace zorbi {
namespace {

constexpr std::size_t kLargestRecord = 64 << 20;
const std::vector<std::string> kRecordHeader = {"id", "name", "password", "key", "variant"};

std::string SmallTrimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  std::size_t begin = text.find_first_not_of(" \t");
  text.erase(0, begin == std::string::npos ? text.size() : begin);
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

ClassFolder::ClassFolder(std::string root) : root_(WithoutTrailingSlashes(std::move(root))) {}

bool KeyFromPassword(Student& student) {
  std::optional<uint16_t> key = FoldPassword(UpperCaseText(student.password));
  if (!key) return false;
  student.key = *key;
  RandomSource random;
  student.variant = ChooseProblemVariant(*key, random);
  return true;
}

namespace {
std::vector<Student> ParseClassRecord(const ClassFolder& folder, std::string_view bytes, char* separator,
                                      bool* has_codes = nullptr);
}  // namespace

std::vector<Student> ReadClassRecord(const ClassFolder& folder) {
  if (!ExistsAtAll(folder.record())) return {};
  return ParseClassRecord(folder, ReadFileWhole(folder.record(), kLargestRecord, kClassRecordFile, "class record"),
                          nullptr);
}

namespace {

std::vector<Student> ParseClassRecord(const ClassFolder& folder, std::string_view bytes, char* separator,
                                      bool* has_codes) {
  std::vector<Student> students;
  std::string_view text = bytes;
  // A spreadsheet that saved the record as UTF-8 put a BOM in front.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  const char used_separator = GuessCsvSeparator(text);
  if (separator != nullptr) *separator = used_separator;
  CsvParse csv = ParseCsv(text, used_separator);
  auto refuse = [&](int line, const std::string& why) {
    StopRefused(folder.record() + ":" + std::to_string(line) + ": " + why +
                " (this file is the class record that zorbi-class new writes)");
  };
  if (csv.unclosed_quote_line != 0) refuse(csv.unclosed_quote_line, "a quote never closes");
  if (csv.records.empty()) return students;
  std::vector<std::string> header = csv.records.front().fields;
  for (std::string& title : header) title = SmallTrimmed(title);
  // The access codes of the web pages are a sixth column, added by
  // `zorbi-class codes`; a row made before may lack its code.
  const bool codes = header.size() == kRecordHeader.size() + 1 && header.back() == "code";
  if (codes) header.pop_back();
  if (has_codes != nullptr) *has_codes = codes;
  if (header != kRecordHeader) refuse(csv.records.front().line, "the header is not id,name,password,key,variant");
  const std::size_t cells = kRecordHeader.size() + (codes ? 1 : 0);
  for (std::size_t i = 1; i < csv.records.size(); ++i) {
    const CsvRecord& record = csv.records[i];
    // A spreadsheet may add empty cells behind a row.
    const bool only_empty_behind = std::all_of(record.fields.begin() + std::min(record.fields.size(), cells),
                                               record.fields.end(), [](const std::string& f) { return f.empty(); });
    if (record.fields.size() < kRecordHeader.size() || !only_empty_behind) refuse(record.line, "a row needs five cells");
    Student student{record.fields[0], record.fields[1], record.fields[2]};
    if (!KeyFromPassword(student)) refuse(record.line, "the password forms no key");
    if (std::to_string(student.key) != record.fields[3]) refuse(record.line, "the key is not the password's key");
    if (codes && record.fields.size() > kRecordHeader.size()) student.code = record.fields[kRecordHeader.size()];
    students.push_back(std::move(student));
  }
  return students;
}

}  // namespace

ClassRecordWriter::ClassRecordWriter(const ClassFolder& folder)
    : folder_(folder), record_(folder.record(), kClassRecordFile) {
  record_.OpenAppendOrCreate();
  if (record_.length_at_open() == 0) record_.WriteLine(CsvLine({"id", "name", "password", "key", "variant"}));
}

std::vector<Student> ClassRecordWriter::ReadStudents() {
  std::string bytes;
  if (!record_.ReadBack(kLargestRecord, bytes))
    StopRefused(folder_.record() + ": the class record is larger than " + std::to_string(kLargestRecord >> 20) +
                " MiB; is it the right file?");
  return ParseClassRecord(folder_, bytes, &separator_, &has_codes_);
}

void ClassRecordWriter::Add(const Student& student) {
  const std::string key = std::to_string(student.key);
  const std::string variant = std::to_string(static_cast<int>(student.variant));
  if (has_codes_) {
    const std::string code = student.code.empty() ? NewAccessCode() : student.code;
    record_.WriteLine(CsvLine({student.id, student.name, student.password, key, variant, code}, separator_));
  } else {
    record_.WriteLine(CsvLine({student.id, student.name, student.password, key, variant}, separator_));
  }
}

void EnsureClassFolder(const std::string& path) {
  std::error_code error;
  if (std::filesystem::create_directory(HostPath(path), error)) return;
  if (IsRealFolder(path)) return;
  if (IsSymbolicLink(path)) StopRefused(path + " is a symbolic link; the files of a class stay inside its folder");
  if (ExistsAtAll(path)) StopRefused(path + " is a file where a folder belongs");
  StopRefused("cannot make the folder " + path + ": " + error.message());
}

FileKind KindOfFile(const std::string& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::symlink_status(HostPath(path), error);
  if (std::filesystem::is_symlink(status)) return FileKind::kSymbolicLink;
  if (std::filesystem::is_regular_file(status)) return FileKind::kRegular;
  if (std::filesystem::is_directory(status)) return FileKind::kFolder;
  return std::filesystem::exists(status) ? FileKind::kOther : FileKind::kMissing;
}

bool IsRealFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::symlink_status(HostPath(path), error));
}

bool ExistsAtAll(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(HostPath(path), error));
}

bool IsSymbolicLink(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(HostPath(path), error));
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::status(HostPath(path), error));
}

}  // namespace zorbi
