// The members of a zip archive held in memory, read through the zip library
// (minizip over zlib).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zorbi {

class ZipMembers {
 public:
  // `bytes` must outlive this object.
  explicit ZipMembers(std::string_view bytes);
  ~ZipMembers();
  ZipMembers(const ZipMembers&) = delete;
  ZipMembers& operator=(const ZipMembers&) = delete;

  // False when the bytes are no readable zip archive.
  bool opened() const { return archive_ != nullptr; }

  // True when the archive holds a member of this exact path.
  bool Has(std::string_view name);

  // The bytes of the member `name` (its exact path in the archive); nothing
  // when it is not there, or when it is damaged or unpacks to more than
  // `limit` bytes, which `problem` then says.
  std::optional<std::string> Read(std::string_view name, std::size_t limit, std::string& problem);

  // The archive as the library's file functions read it.
  struct Source {
    std::string_view bytes;
    std::size_t position = 0;
  };

 private:
  Source source_;
  void* archive_ = nullptr;
};

}  // namespace zorbi
