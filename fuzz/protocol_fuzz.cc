// The checker's whole run on arbitrary key and sheet bytes: every protocol
// line holds at most 255 characters, none of them a CR or a Ctrl-Z, and ends
// with CR LF; and the protocol is a function of the two files alone (a second
// run gives the same bytes).
//
// Input: two bytes, the key's length (little-endian, cut to what follows),
// then the key's bytes, then the sheet's.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "checker/checker_driver.h"
#include "common/text_file.h"

namespace {

void WriteWhole(const char* name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) std::abort();
}

std::string ReadWhole(const char* name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) std::abort();
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string RunOnce() {
  char program[] = "zorbi-check";
  char* argv[] = {program, nullptr};
  if (zorbi::RunChecker(1, argv) != 0) std::abort();
  return ReadWhole("zorbi_p.txt");
}

void RequireProtocolLines(const std::string& protocol) {
  std::size_t start = 0;
  while (start < protocol.size()) {
    std::size_t cr = protocol.find('\r', start);
    if (cr == std::string::npos) std::abort();  // a line without its end
    if (cr + 1 >= protocol.size() || protocol[cr + 1] != '\n') std::abort();
    if (cr - start > zorbi::kMaxLineLength) std::abort();
    if (protocol.find(zorbi::kCtrlZ, start) < cr) std::abort();
    start = cr + 2;
  }
}

char g_folder[] = "/tmp/zorbi-protocol-fuzz-XXXXXX";

void RemoveFolder() {
  for (const char* name : {"zorbi_u.dat", "zorbi_s.txt", "zorbi_p.txt"}) ::unlink(name);
  if (::chdir("/") == 0) ::rmdir(g_folder);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The fuzzer works in a folder of its own, removed when it ends.
  if (::mkdtemp(g_folder) == nullptr || ::chdir(g_folder) != 0) std::abort();
  std::atexit(RemoveFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  std::size_t key_length = static_cast<std::size_t>(data[0] | (data[1] << 8));
  const char* rest = reinterpret_cast<const char*>(data) + 2;
  std::size_t rest_size = size - 2;
  if (key_length > rest_size) key_length = rest_size;
  WriteWhole("zorbi_u.dat", std::string(rest, key_length));
  WriteWhole("zorbi_s.txt", std::string(rest + key_length, rest_size - key_length));

  const std::string first = RunOnce();
  RequireProtocolLines(first);
  if (RunOnce() != first) std::abort();
  return 0;
}
