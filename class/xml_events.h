// An XML document as a stream of elements and text, read by the XML library
// (expat). Names are local names: the namespace prefix a writer chose does
// not matter.
#pragma once

#include <string>
#include <string_view>

namespace zorbi {

class XmlAttributes {
 public:
  explicit XmlAttributes(const char** pairs) : pairs_(pairs) {}
  // The value of the attribute with this local name, empty when there is none.
  std::string_view operator[](std::string_view name) const;

 private:
  const char** pairs_;  // name, value, ..., nullptr, as the library gives them
};

class XmlEvents {
 public:
  virtual ~XmlEvents() = default;
  virtual void Start(std::string_view name, const XmlAttributes& attributes) = 0;
  virtual void End(std::string_view name) = 0;
  virtual void Text(std::string_view text) = 0;
};

// Reads `xml` into `events`; false and `problem` (what and on which line)
// when it is not well-formed. No external entity is ever loaded.
bool ReadXml(std::string_view xml, XmlEvents& events, std::string& problem);

}  // namespace zorbi
