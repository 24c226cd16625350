/*
 * Feeds a document to expat piece by piece and passes what it reports on to an XmlEvents object.
 * That object travels as the parser's user data, and the callbacks cast it back and cut the
 * namespace off element names. The views handed on point into the library's memory, so a receiver
 * must copy what it wants to keep. Events sent before an error are not taken back.
 */
#include "class/xml_events.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include <expat.h>

namespace zorbi {
namespace {

// Names arrive as "namespace|local" (or "local" without a namespace).
constexpr char kNamespaceSeparator = '|';

std::string_view LocalName(const char* name) {
  const char* bar = std::strrchr(name, kNamespaceSeparator);
  return bar == nullptr ? name : bar + 1;
}

void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
  static_cast<XmlEvents*>(user)->Start(LocalName(name), XmlAttributes(attributes));
}

void XMLCALL OnEnd(void* user, const XML_Char* name) { static_cast<XmlEvents*>(user)->End(LocalName(name)); }

// Expat may split one run of text over several calls, so a receiver has to join the pieces.
void XMLCALL OnText(void* user, const XML_Char* text, int length) {
  static_cast<XmlEvents*>(user)->Text(std::string_view(text, static_cast<std::size_t>(length)));
}

}  // namespace

std::string_view XmlAttributes::operator[](std::string_view name) const {
  // The first match wins when two namespaces share a local name. A missing attribute and one with
  // an empty value look alike to the caller.
  for (const char** pair = pairs_; *pair != nullptr; pair += 2)
    if (LocalName(pair[0]) == name) return pair[1];
  return {};
}

bool ReadXml(std::string_view xml, XmlEvents& events, std::string& problem) {
  XML_Parser parser = XML_ParserCreateNS("UTF-8", kNamespaceSeparator);
  if (parser == nullptr) {
    problem = "no memory to read it";
    return false;
  }
  XML_SetUserData(parser, &events);
  XML_SetElementHandler(parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(parser, OnText);
  bool whole;
  do {
    const char* start = xml.data();
    // The library takes lengths as int, so larger input goes in several pieces. The body runs once
    // even for empty input, and the last piece carries the final flag, which makes expat report a
    // document that stops too early.
    int piece = static_cast<int>(std::min<std::size_t>(xml.size(), INT_MAX / 2));
    xml.remove_prefix(static_cast<std::size_t>(piece));
    whole = XML_Parse(parser, start, piece, xml.empty()) == XML_STATUS_OK;
  } while (whole && !xml.empty());
  if (!whole) {
    // The error code and line belong to the parser, so they are read before it is freed.
    problem = std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " on line " +
              std::to_string(XML_GetCurrentLineNumber(parser));
  }
  XML_ParserFree(parser);
  return whole;
}

}  // namespace zorbi
