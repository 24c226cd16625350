/*
 * Computes SHA-256 through libgcrypt: a Sha256 owns one hashing handle from constructor to
 * destructor, Update feeds it piece by piece, and Finish takes the digest out. A failed start or
 * open ends the process with status 1.
 */
#include "tools/sha256.h"

#include <gcrypt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zorbi {
namespace {

[[noreturn]] void Stop(const char* what, gcry_error_t error) {
  std::fprintf(stderr, "zorbi: libgcrypt: %s: %s\n", what, gcry_strerror(error));
  std::exit(1);
}

// The library must be started once before its first use; only its hashing
// is used, so it needs no secure memory.
void StartLibrary() {
  static const bool started = [] {
    // This call also initializes the library, so it precedes the control calls; null means a
    // library older than its headers.
    if (gcry_check_version(GCRYPT_VERSION) == nullptr) Stop("older than the headers", GPG_ERR_NOT_SUPPORTED);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  (void)started;
}

gcry_md_hd_t Handle(void* handle) { return static_cast<gcry_md_hd_t>(handle); }

}  // namespace

Sha256::Sha256() {
  StartLibrary();
  gcry_md_hd_t handle;
  if (gcry_error_t error = gcry_md_open(&handle, GCRY_MD_SHA256, 0)) Stop("cannot open SHA-256", error);
  handle_ = handle;
}

Sha256::~Sha256() { gcry_md_close(Handle(handle_)); }

void Sha256::Update(std::string_view bytes) { gcry_md_write(Handle(handle_), bytes.data(), bytes.size()); }

Sha256::Digest Sha256::Finish() {
  Digest digest;
  // gcry_md_read finalizes the hash and returns memory that belongs to the handle, hence the copy.
  std::memcpy(digest.data(), gcry_md_read(Handle(handle_), GCRY_MD_SHA256), digest.size());
  return digest;
}

std::string HexText(const Sha256::Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (uint8_t byte : digest) {
    // High half first: 0xA3 gives 10 and 3, "a3".
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

}  // namespace zorbi
