// The fields of a multipart/form-data body (a form with a file in it), read
// by the MIME library where the build has one (multipart_form_mimetic.cc);
// a build without it takes no uploads (multipart_form_none.cc).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zorbi {

// True when this build reads uploaded files.
bool TakesUploads();

// Each field's name and value (a file's bytes as they came); nullopt when
// the body is not multipart/form-data of `content_type`.
std::optional<std::map<std::string, std::string>> MultipartFields(std::string_view content_type,
                                                                  std::string_view body);

}  // namespace zorbi
