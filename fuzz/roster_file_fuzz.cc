// The roster reader on arbitrary bytes: it must end without a fault, and
// what it gives must hold together (rows in order, lines from 1, names never
// empty). The workbook parts are fuzzed inside a well-formed zip archive,
// written here by the zip library, so that the fuzzer reaches the cell
// walkers instead of stopping at the archive's checksums.
//
// Input: byte 0 chooses the form: 0 the whole file, 1 an .xlsx whose shared
// strings, styles and first sheet are the rest split at NUL bytes, 2 an .ods
// whose content is the rest.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "class/roster_file.h"

namespace {

struct Sink {
  std::string bytes;
  std::size_t position = 0;
};

voidpf Open(voidpf opaque, const void*, int) { return opaque; }
uLong Read(voidpf, voidpf, void*, uLong) { return 0; }
uLong Write(voidpf, voidpf stream, const void* buffer, uLong size) {
  Sink& sink = *static_cast<Sink*>(stream);
  if (sink.bytes.size() < sink.position + size) sink.bytes.resize(sink.position + size);
  std::memcpy(sink.bytes.data() + sink.position, buffer, size);
  sink.position += size;
  return size;
}
ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<Sink*>(stream)->position; }
long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  Sink& sink = *static_cast<Sink*>(stream);
  ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET ? 0 : origin == ZLIB_FILEFUNC_SEEK_CUR ? sink.position : sink.bytes.size();
  sink.position = static_cast<std::size_t>(base + offset);
  return 0;
}
int Close(voidpf, voidpf) { return 0; }
int Error(voidpf, voidpf) { return 0; }

// The members stored (not packed) in a zip archive.
std::string Archive(const std::vector<std::pair<std::string, std::string>>& members) {
  Sink sink;
  zlib_filefunc64_def functions{Open, Read, Write, Tell, Seek, Close, Error, &sink};
  zipFile zip = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
  if (zip == nullptr) std::abort();
  for (const auto& [name, bytes] : members) {
    if (zipOpenNewFileInZip64(zip, name.c_str(), nullptr, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0) != ZIP_OK ||
        zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())) != ZIP_OK ||
        zipCloseFileInZip(zip) != ZIP_OK)
      std::abort();
  }
  if (zipClose(zip, nullptr) != ZIP_OK) std::abort();
  return sink.bytes;
}

std::vector<std::string> Parts(std::string_view data, std::size_t count) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i + 1 < count; ++i) {
    std::size_t end = std::min(data.find('\0'), data.size());
    parts.emplace_back(data.substr(0, end));
    data.remove_prefix(std::min(end + 1, data.size()));
  }
  parts.emplace_back(data);
  return parts;
}

constexpr std::string_view kWorkbook =
    "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
constexpr std::string_view kRelationships =
    "<Relationships>"
    "<Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/>"
    "<Relationship Id=\"rId3\" Type=\"x/styles\" Target=\"styles.xml\"/></Relationships>";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file;
  switch (data[0] % 3) {
    case 0:
      file = rest;
      break;
    case 1: {
      std::vector<std::string> parts = Parts(rest, 3);
      file = Archive({{"xl/workbook.xml", std::string(kWorkbook)},
                      {"xl/_rels/workbook.xml.rels", std::string(kRelationships)},
                      {"xl/sharedStrings.xml", parts[0]},
                      {"xl/styles.xml", parts[1]},
                      {"xl/worksheets/sheet1.xml", parts[2]}});
      break;
    }
    default:
      file = Archive({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}, {"content.xml", std::string(rest)}});
  }
  zorbi::RosterFile roster = zorbi::ReadRosterFile(file, std::nullopt);
  int line = 0;
  for (const zorbi::RosterEntry& entry : roster.roster.entries) {
    if (entry.line <= line || entry.name.empty()) std::abort();
    line = entry.line;
  }
  return 0;
}
