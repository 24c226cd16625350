// zorbi-keyspace-digest [TEMPLATE_FOLDER]: one line per assignment key, "KKKKK
// <SHA-256 of the key's five files>", then "all <SHA-256 over the key
// digests>". The templates are those of TEMPLATE_FOLDER, by default the ones
// shipped with the sources.
#include <cstdio>
#include <string>

#include "generator/extended.h"
#include "tools/key_space_digest.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fputs("usage: zorbi-keyspace-digest [TEMPLATE_FOLDER]\n", stderr);
    return 2;
  }
  zorbi::PrepareExtendedArithmetic();
  const std::string templates = argc == 2 ? argv[1] : ZORBI_SHIPPED_TEMPLATES;
  const zorbi::Sha256::Digest all =
      zorbi::DigestKeySpace(templates, [](uint16_t key, const zorbi::Sha256::Digest& digest) {
        std::printf("%05u %s\n", static_cast<unsigned>(key), zorbi::HexText(digest).c_str());
      });
  std::printf("all %s\n", zorbi::HexText(all).c_str());
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
