#include "tools/key_space_digest.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/command_line.h"
#include "generator/assignment.h"
#include "generator/assignment_files.h"
#include "generator/assignment_key.h"

namespace zorbi {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Stop(const std::string& what) {
  std::fprintf(stderr, "zorbi-keyspace-digest: %s\n", what.c_str());
  std::exit(1);
}

// A new folder under the temporary directory, removed with its content when
// the object goes.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    if (error) Stop("no temporary directory: " + error.message());
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const fs::path candidate = base / ("zorbi-digest-" + std::to_string(seed() % 1000000000u));
      if (fs::create_directory(candidate, error)) {
        path_ = candidate;
        return;
      }
      if (error) Stop("cannot create a folder in " + base.string() + ": " + error.message());
    }
    Stop("no free folder name in " + base.string());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string ReadWholeFile(const fs::path& path) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) Stop("cannot read " + path.string() + ": " + error.message());
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::ifstream in(path, std::ios::binary);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!in || in.peek() != std::ifstream::traits_type::eof()) Stop("cannot read " + path.string());
  return bytes;
}

// Each file as its name, a NUL, its size as eight bytes (least significant
// first) and its bytes, so no two different file sets give one byte stream.
void AddFile(Sha256& hash, std::string_view name, const std::string& bytes) {
  hash.Update(name);
  hash.Update(std::string_view("\0", 1));
  char size[8];
  for (int i = 0; i < 8; ++i) size[i] = static_cast<char>(static_cast<uint64_t>(bytes.size()) >> (8 * i));
  hash.Update(std::string_view(size, 8));
  hash.Update(bytes);
}

}  // namespace

Sha256::Digest DigestKeySpace(const std::string& template_folder,
                              const std::function<void(uint16_t, const Sha256::Digest&)>& key_digest) {
  ScratchFolder scratch;
  for (const char* name : {"zorbi_z1.txt", "zorbi_z2.txt", "zorbi_z3.txt"}) {
    std::error_code error;
    fs::copy_file(fs::path(template_folder) / name, scratch.path() / name, error);
    if (error) Stop("cannot copy template " + (fs::path(template_folder) / name).string() + ": " + error.message());
  }
  // Without prefixes the file set holds the bare file names; the folder is
  // put in front of them here, not through the command line, which would
  // split a folder name at a blank.
  const CommandLine no_prefixes(std::vector<std::string>{});
  const std::string folder = (scratch.path() / "").string();

  Sha256 all;
  for (int key = 0; key <= kLargestKey; ++key) {
    Assignment a = ComposeAssignment(static_cast<uint16_t>(key), no_prefixes);
    for (std::string* path : {&a.files.template_path, &a.files.sheet_s, &a.files.sheet_z, &a.files.sheet_st,
                              &a.files.solution_u, &a.files.solution_v}) {
      *path = folder + *path;
    }
    for (const std::string& collection : {a.files.sheet_z, a.files.solution_v}) {
      std::error_code error;
      fs::remove(collection, error);
      if (error) Stop("cannot remove " + collection + ": " + error.message());
    }
    WriteAllFiles(a.files, a.variant, a.inputs, a.results);
    Sha256 files;
    AddFile(files, "zorbi_s.txt", ReadWholeFile(a.files.sheet_s));
    AddFile(files, "zorbi_z.txt", ReadWholeFile(a.files.sheet_z));
    AddFile(files, "zorbi_st.txt", ReadWholeFile(a.files.sheet_st));
    AddFile(files, "zorbi_u.dat", ReadWholeFile(a.files.solution_u));
    AddFile(files, "zorbi_v.dat", ReadWholeFile(a.files.solution_v));
    const Sha256::Digest digest = files.Finish();
    key_digest(static_cast<uint16_t>(key), digest);
    all.Update(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  }
  return all.Finish();
}

}  // namespace zorbi
