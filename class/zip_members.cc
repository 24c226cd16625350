/*
 * Lets minizip read an archive from memory by giving it file functions that work on a Source, a
 * view of the bytes with a read position. The constructor opens the archive through them, and the
 * destructor closes it. Has and Read both move the library's current member, so the two share
 * state and each locates its member afresh. Read leaves no member open on return.
 */
#include "class/zip_members.h"

#include <algorithm>
#include <cstring>

#include <unzip.h>

namespace zorbi {
namespace {

// The file functions of minizip over the bytes in memory: the "file" it
// opens is the Source itself.
using Source = ZipMembers::Source;

// Path and mode are ignored: the opaque pointer set in the constructor comes back as the stream of
// the other functions.
voidpf OpenSource(voidpf opaque, const void*, int) { return opaque; }

uLong ReadSource(voidpf, voidpf stream, void* buffer, uLong size) {
  auto& source = *static_cast<Source*>(stream);
  // This cannot wrap, because SeekSource and the reads keep the position at or below the size. At
  // the end the count is 0.
  std::size_t left = source.bytes.size() - source.position;
  std::size_t count = std::min<std::size_t>(size, left);
  std::memcpy(buffer, source.bytes.data() + source.position, count);
  source.position += count;
  return static_cast<uLong>(count);
}

uLong WriteNothing(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T TellSource(voidpf, voidpf stream) {
  return static_cast<Source*>(stream)->position;
}

long SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto& source = *static_cast<Source*>(stream);
  ZPOS64_T base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                  : origin == ZLIB_FILEFUNC_SEEK_CUR ? source.position
                                                     : source.bytes.size();
  // Comparing with the room left avoids an overflow in base + offset. With 100 bytes and the
  // position at 40, an offset of 60 reaches the end and 61 is refused, as is a negative offset,
  // which arrives as a huge unsigned number.
  if (offset > source.bytes.size() - base) return -1;
  source.position = static_cast<std::size_t>(base + offset);
  return 0;
}

int CloseSource(voidpf, voidpf) { return 0; }
int SourceError(voidpf, voidpf) { return 0; }

}  // namespace

ZipMembers::ZipMembers(std::string_view bytes) : source_{bytes} {
  zlib_filefunc64_def functions{};
  functions.zopen64_file = OpenSource;
  functions.zread_file = ReadSource;
  functions.zwrite_file = WriteNothing;
  functions.ztell64_file = TellSource;
  functions.zseek64_file = SeekSource;
  functions.zclose_file = CloseSource;
  functions.zerror_file = SourceError;
  // The library keeps this address for as long as the archive is open, so the object must stay
  // where it is.
  functions.opaque = &source_;
  archive_ = unzOpen2_64("", &functions);
}

ZipMembers::~ZipMembers() {
  if (archive_ != nullptr) unzClose(archive_);
}

bool ZipMembers::Has(std::string_view name) {
  // The last argument, 1, asks for a comparison that respects case.
  return archive_ != nullptr && unzLocateFile(archive_, std::string(name).c_str(), 1) == UNZ_OK;
}

std::optional<std::string> ZipMembers::Read(std::string_view name, std::size_t limit, std::string& problem) {
  if (archive_ == nullptr) return std::nullopt;
  const std::string member(name);
  // A missing member leaves `problem` untouched, which is how a caller tells it from one that is
  // damaged or too large.
  if (unzLocateFile(archive_, member.c_str(), 1) != UNZ_OK) return std::nullopt;
  unz_file_info64 information;
  if (unzGetCurrentFileInfo64(archive_, &information, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
      unzOpenCurrentFile(archive_) != UNZ_OK) {
    problem = "its part " + member + " cannot be unpacked";
    return std::nullopt;
  }
  // Refuses early, before anything is unpacked; the member is already open here and has to be
  // closed.
  if (information.uncompressed_size > limit) {
    unzCloseCurrentFile(archive_);
    problem = "its part " + member + " is larger than a roster can be";
    return std::nullopt;
  }
  std::string bytes;
  char buffer[1 << 14];
  int count;
  // The size the archive states is not trusted: the reading stops at the limit.
  while ((count = unzReadCurrentFile(archive_, buffer, sizeof buffer)) > 0) {
    if (bytes.size() + static_cast<std::size_t>(count) > limit) {
      unzCloseCurrentFile(archive_);
      problem = "its part " + member + " is larger than a roster can be";
      return std::nullopt;
    }
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
  // Closing is also where minizip reports a wrong checksum after a full read, so its result counts
  // as much as a negative count from the loop. It stands first so that the member is closed in
  // either case.
  if (unzCloseCurrentFile(archive_) != UNZ_OK || count < 0) {
    problem = "its part " + member + " is damaged";
    return std::nullopt;
  }
  return bytes;
}

}  // namespace zorbi
