/*
 * Gives tests real folders and files to work on: a folder lives as long as its TempDir,
 * SetUpFolder fills it through WriteFileBytes, and SnapshotFolder reads it back into a map that
 * can be compared with an earlier one. Files are opened in binary mode, so CR LF line ends pass
 * unchanged. Opening or writing that is seen to fail throws.
 */
#include "tests/support/test_support.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace zorbi::testing {

TempDir::TempDir() {
  // A name nobody else has taken: create_directory says whether it was free.
  std::filesystem::path base = std::filesystem::temp_directory_path();
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "zorbi-test-%08x", static_cast<unsigned>(random()));
    std::filesystem::path candidate = base / name;
    // An existing folder gives false and a new try; other errors throw at once.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  // An empty file only sets the failbit of `bytes`; str() still returns an empty string.
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  // Looks at a link itself, so a dangling link exists; a status that cannot be had gives false.
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::map<std::string, std::string> SnapshotFolder(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // is_regular_file follows links, so links are caught first: one to a file becomes "<other>",
    // one to a folder "<directory>", and the iterator does not enter it.
    if (entry.is_symlink() || !entry.is_regular_file()) {
      files[std::filesystem::relative(entry.path(), folder).generic_string()] =
          entry.is_directory() ? "<directory>" : "<other>";
      continue;
    }
    files[std::filesystem::relative(entry.path(), folder).generic_string()] = ReadFileBytes(entry.path().string());
  }
  return files;
}

void SetUpFolder(const TempDir& root, const std::vector<std::string>& folders,
                 const std::map<std::string, std::string>& files) {
  // Folders come first, since opening a file for writing creates no parent folder.
  for (const std::string& folder : folders) std::filesystem::create_directories(root / folder);
  for (const auto& [path, bytes] : files) WriteFileBytes(root / path, bytes);
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string::size_type start = 0, end;
  // "a\r\n\r\nb" gives "a" (start 0, end 1) and an empty line (start 3, end 3); from 5 nothing is
  // found and "b" is dropped.
  while ((end = bytes.find("\r\n", start)) != std::string::npos) {
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string ShippedTemplate(const std::string& name) {
  return ReadFileBytes(std::string(kSourceDir) + "/templates/" + name);
}

void CopyShippedTemplatesInto(const std::string& folder) {
  for (const char* name : {"zorbi_z1.txt", "zorbi_z2.txt", "zorbi_z3.txt"})
    WriteFileBytes(folder + "/" + name, ShippedTemplate(name));
}

std::string FailureLine(int code, uint16_t segment, uint16_t offset) {
  char line[64];
  // Code 2 at segment 0x1A, offset 0xBEEF gives "Runtime error 002 at 001A:BEEF."
  std::snprintf(line, sizeof line, "Runtime error %03d at %04X:%04X.\r\n", code, static_cast<unsigned>(segment),
                static_cast<unsigned>(offset));
  return line;
}

}  // namespace zorbi::testing
