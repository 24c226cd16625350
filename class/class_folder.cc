/*
 * Derives a student's key and variant from his password and checks the class's paths:
 * EnsureClassFolder examines a path only after making the folder failed, so that a refusal can
 * name the cause.
 */
#include "class/class_folder.h"

#include <filesystem>
#include <system_error>

#include "class/class_stop.h"
#include "common/platform.h"
#include "common/host_path.h"
#include "common/upper_case_text.h"
#include "generator/assignment_key.h"
#include "generator/random_source.h"

namespace zorbi {
namespace {

// Paths append "/name" to the root: "a//" becomes "a", while a lone "/" stays.
std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

ClassFolder::ClassFolder(std::string root) : root_(WithoutTrailingSlashes(std::move(root))) {}

bool KeyFromPassword(Student& student) {
  std::optional<uint16_t> key = FoldPassword(UpperCaseText(student.password));
  // A password that forms no key leaves the student unchanged.
  if (!key) return false;
  student.key = *key;
  RandomSource random;
  student.variant = ChooseProblemVariant(*key, random);
  return true;
}

void RefuseAllButFolder(const std::string& path) {
  const PathKind kind = StatusOfPath(path).kind;
  if (kind == PathKind::kSymbolicLink)
    StopRefused(path + " is a symbolic link; the files of a class stay inside its folder");
  if (kind != PathKind::kMissing && kind != PathKind::kFolder) StopRefused(path + " is a file where a folder belongs");
}

void EnsureClassFolder(const std::string& path, FailureSite site) {
  const int error = MakeFolder(kNoFolder, path);
  if (error == 0) return;
  // Returns for a missing path or a real folder, leaving those to the host error below.
  RefuseAllButFolder(path);
  StopOnHostError(error, path, site);
}

bool IsRegularFile(const std::string& path) {
  // Through links, as the teacher named it.
  std::error_code error;
  // A status that cannot be read counts as not regular instead of throwing.
  return std::filesystem::is_regular_file(std::filesystem::status(HostPath(path), error));
}

}  // namespace zorbi
