// HTTPS over OpenSSL, through Boost.Beast's TLS stream.
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include "web/http_connection.h"
#include "web/http_server.h"

namespace zorbi {
namespace http_detail {

using TlsStream = beast::ssl_stream<beast::tcp_stream>;

// Begins a TLS connection with the server's side of the handshake; `done` is called once that has
// succeeded or failed.
template <>
struct StreamStart<TlsStream> {
  template <class Done>
  static void Begin(TlsStream& stream, Done done) {
    stream.async_handshake(net::ssl::stream_base::server, std::move(done));
  }
};

}  // namespace http_detail

bool ServesTls() { return true; }

int ServeHttps(const std::string& host, std::uint16_t port, const HttpLimits& limits, const HttpHandler& handler,
               const std::function<void(std::uint16_t port)>& on_listening, const TlsFiles& files,
               std::string* error) {
  using namespace http_detail;
  // The context lives in this stack frame and is handed on by reference, so it has to outlive
  // every connection made during the call to Serve.
  net::ssl::context tls(net::ssl::context::tls_server);
  // TLS 1.2 and later only; the library's default ciphers of those.
  tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                  net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 | net::ssl::context::no_tlsv1_1 |
                  net::ssl::context::single_dh_use);
  beast::error_code failed;
  // The chain goes in before the key because OpenSSL checks a key against the certificate already
  // loaded, so a key that does not fit fails at its own step.
  tls.use_certificate_chain_file(files.certificate, failed);
  if (failed) {
    *error = files.certificate + ": no certificate chain (PEM) could be read from it: " + failed.message();
    return 1;
  }
  tls.use_private_key_file(files.key, net::ssl::context::pem, failed);
  if (failed) {
    *error = files.key + ": no private key (PEM) that fits the certificate could be read from it: " + failed.message();
    return 1;
  }
  return Serve(host, port, limits, handler, on_listening, error, [&tls](tcp::socket socket, ServerState& state) {
    // No pointer is kept here: after Start only shared pointers held by the connection's own work
    // can keep it alive.
    std::make_shared<Connection<TlsStream>>(std::move(socket), state, tls)->Start();
  });
}

}  // namespace zorbi
