/*
 * Turns a form body into a map from field name to value by letting mimetic parse it as one MIME
 * entity.
 */
#include "web/multipart_form.h"

#include <mimetic/mimetic.h>

namespace zorbi {

bool TakesUploads() { return true; }

std::optional<std::map<std::string, std::string>> MultipartFields(std::string_view content_type,
                                                                  std::string_view body) {
  // The library reads a whole MIME entity: the request's content type as
  // its head, the body behind it.
  if (!content_type.starts_with("multipart/form-data")) return std::nullopt;
  // A line break would end the Content-Type line early and let the rest pass as further headers or
  // as body.
  for (char c : content_type)
    if (c == '\r' || c == '\n') return std::nullopt;
  std::string entity = "Content-Type: ";
  entity.append(content_type);
  entity += "\r\n\r\n";
  entity.append(body);
  mimetic::MimeEntity parsed(entity.begin(), entity.end());
  if (parsed.header().contentType().subtype() != "form-data") return std::nullopt;
  std::map<std::string, std::string> fields;
  for (const mimetic::MimeEntity* part : parsed.body().parts()) {
    const std::string name = part->header().contentDisposition().param("name");
    // Parts without a name are skipped, and emplace keeps the first of two parts with the same
    // name.
    if (!name.empty()) fields.emplace(name, std::string(part->body()));
  }
  return fields;
}

}  // namespace zorbi
