// zorbi-keyspace-digest [--through-files] [TEMPLATE_FOLDER]: one line per
// assignment key, "KKKKK <SHA-256 of the key's five files>", then "all
// <SHA-256 over the key digests>". The templates are those of
// TEMPLATE_FOLDER, by default the ones shipped with the sources. The files
// are made in memory, or with --through-files written to the disk and read
// back as a run writes them (a minute or more).
#include <cstdio>
#include <string>
#include <string_view>

#include "generator/extended.h"
#include "tools/key_space_digest.h"

int main(int argc, char** argv) {
  zorbi::DigestRoute route = zorbi::DigestRoute::kInMemory;
  int next = 1;
  if (next < argc && std::string_view(argv[next]) == "--through-files") {
    route = zorbi::DigestRoute::kThroughFiles;
    ++next;
  }
  if (argc - next > 1 || (next < argc && argv[next][0] == '-')) {
    std::fputs("usage: zorbi-keyspace-digest [--through-files] [TEMPLATE_FOLDER]\n", stderr);
    return 2;
  }
  zorbi::PrepareExtendedArithmetic();
  const std::string templates = next < argc ? argv[next] : ZORBI_SHIPPED_TEMPLATES;
  const zorbi::Sha256::Digest all =
      zorbi::DigestKeySpace(templates, route, [](uint16_t key, const zorbi::Sha256::Digest& digest) {
        std::printf("%05u %s\n", static_cast<unsigned>(key), zorbi::HexText(digest).c_str());
      });
  std::printf("all %s\n", zorbi::HexText(all).c_str());
  return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
