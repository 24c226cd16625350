// A build without OpenSSL serves no HTTPS.
#include "web/http_server.h"

namespace zorbi {

bool ServesTls() { return false; }

int ServeHttps(const std::string&, std::uint16_t, const HttpLimits&, const HttpHandler&,
               const std::function<void(std::uint16_t)>&, const TlsFiles&, std::string* error) {
  *error = "this build serves no HTTPS (it was built without OpenSSL)";
  return 1;
}

}  // namespace zorbi
