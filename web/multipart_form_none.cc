/*
 * Stands in for the form reader where no MIME library is built in.
 */
#include "web/multipart_form.h"

namespace zorbi {

bool TakesUploads() { return false; }

std::optional<std::map<std::string, std::string>> MultipartFields(std::string_view, std::string_view) {
  return std::nullopt;
}

}  // namespace zorbi
