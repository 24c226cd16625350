#include "class/class_folder.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "class/class_stop.h"
#include "class/csv.h"
#include "class/file_bytes.h"
#include "common/upper_case_text.h"
#include "generator/assignment_key.h"
#include "generator/random_source.h"

namespace zorbi {
namespace {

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

void EnsureClassFolder(const std::string& path) {
  std::error_code error;
  if (std::filesystem::create_directory(path, error)) return;
  if (IsRealFolder(path)) return;
  if (IsSymbolicLink(path)) StopRefused(path + " is a symbolic link; the files of a class stay inside its folder");
  if (ExistsAtAll(path)) StopRefused(path + " is a file where a folder belongs");
  StopRefused("cannot make the folder " + path + ": " + error.message());
}

FileKind KindOfFile(const std::string& path) {
  std::error_code error;
  std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
  if (std::filesystem::is_symlink(status)) return FileKind::kSymbolicLink;
  if (std::filesystem::is_regular_file(status)) return FileKind::kRegular;
  if (std::filesystem::is_directory(status)) return FileKind::kFolder;
  return std::filesystem::exists(status) ? FileKind::kOther : FileKind::kMissing;
}

bool IsRealFolder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(std::filesystem::symlink_status(path, error));
}

bool ExistsAtAll(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool IsSymbolicLink(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_symlink(std::filesystem::symlink_status(path, error));
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(std::filesystem::status(path, error));
}

}  // namespace zorbi
