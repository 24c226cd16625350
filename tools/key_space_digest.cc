#include "tools/key_space_digest.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/command_line.h"
#include "common/line_sink.h"
#include "common/text_file.h"
#include "generator/assignment.h"
#include "generator/assignment_files.h"
#include "generator/assignment_key.h"
#include "generator/assignment_sheet.h"
#include "generator/solution_key.h"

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

// The lines of one file in memory, each ended with CR LF as a TextWriter
// ends it. Clear keeps the room for the next key's file.
class MemoryTextFile final : public LineSink {
 public:
  void WriteLine(std::string_view text) override {
    bytes_.append(text);
    bytes_.append("\r\n");
  }
  const std::string& bytes() const { return bytes_; }
  void Clear() { bytes_.clear(); }

 private:
  std::string bytes_;
};

// A template read once by the generator's own reader, handed out again line
// by line for every sheet.
class HeldTemplate {
 public:
  explicit HeldTemplate(const std::vector<std::string>& lines) : lines_(lines) {}
  bool AtEnd() const { return next_ == lines_.size(); }
  const std::string& ReadLine() { return lines_[next_++]; }

 private:
  const std::vector<std::string>& lines_;
  std::size_t next_ = 0;
};

std::vector<std::string> ReadTemplateLines(const std::string& path) {
  TextReader reader(path, kTemplateFile);
  reader.Open();
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  reader.Close();
  return lines;
}

constexpr const char* kTemplateNames[] = {"zorbi_z1.txt", "zorbi_z2.txt", "zorbi_z3.txt"};

// The five files of each key from the writers the files get, each into a sink
// of its own; the templates are read from the disk once.
void DigestInMemory(const std::string& template_folder,
                    const std::function<void(uint16_t, const Sha256::Digest&)>& add_key) {
  std::vector<std::string> templates[3];
  for (int i = 0; i < 3; ++i) templates[i] = ReadTemplateLines((fs::path(template_folder) / kTemplateNames[i]).string());
  const CommandLine no_prefixes(std::vector<std::string>{});
  MemoryTextFile sheet_s, sheet_z, sheet_st, solution_u, solution_v;
  for (int key = 0; key <= kLargestKey; ++key) {
    const Assignment a = ComposeAssignment(static_cast<uint16_t>(key), no_prefixes);
    const std::vector<std::string>& template_lines = templates[static_cast<int>(a.variant) - 1];
    for (MemoryTextFile* sheet : {&sheet_s, &sheet_z, &sheet_st}) {
      sheet->Clear();
      HeldTemplate template_text(template_lines);
      WriteSheetLines(*sheet, template_text, std::nullopt, a.variant, a.inputs, a.results);
    }
    for (MemoryTextFile* key_file : {&solution_u, &solution_v}) {
      key_file->Clear();
      WriteKeyLines(*key_file, a.variant, a.inputs, a.results);
    }
    Sha256 files;
    AddFile(files, "zorbi_s.txt", sheet_s.bytes());
    AddFile(files, "zorbi_z.txt", sheet_z.bytes());
    AddFile(files, "zorbi_st.txt", sheet_st.bytes());
    AddFile(files, "zorbi_u.dat", solution_u.bytes());
    AddFile(files, "zorbi_v.dat", solution_v.bytes());
    add_key(static_cast<uint16_t>(key), files.Finish());
  }
}

void DigestThroughFiles(const std::string& template_folder,
                        const std::function<void(uint16_t, const Sha256::Digest&)>& add_key) {
  ScratchFolder scratch;
  for (const char* name : kTemplateNames) {
    std::error_code error;
    fs::copy_file(fs::path(template_folder) / name, scratch.path() / name, error);
    if (error) Stop("cannot copy template " + (fs::path(template_folder) / name).string() + ": " + error.message());
  }
  // Without prefixes the file set holds the bare file names; the folder is
  // put in front of them here, not through the command line, which would
  // split a folder name at a blank.
  const CommandLine no_prefixes(std::vector<std::string>{});
  const std::string folder = (scratch.path() / "").string();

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
    add_key(static_cast<uint16_t>(key), files.Finish());
  }
}

}  // namespace

Sha256::Digest DigestKeySpace(const std::string& template_folder, DigestRoute route,
                              const std::function<void(uint16_t, const Sha256::Digest&)>& key_digest) {
  Sha256 all;
  const auto add_key = [&](uint16_t key, const Sha256::Digest& digest) {
    key_digest(key, digest);
    all.Update(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
  };
  if (route == DigestRoute::kInMemory) {
    DigestInMemory(template_folder, add_key);
  } else {
    DigestThroughFiles(template_folder, add_key);
  }
  return all.Finish();
}

}  // namespace zorbi
