// The server's HTTP: requests read by Boost.Beast within fixed bounds,
// handed to one handler as plain values, answered, and one access log line
// written for each. No part of the HTTP is parsed here.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace zorbi {

struct HttpRequest {
  std::string method;
  std::string path;   // the target without its query
  std::string query;  // behind "?", still encoded
  std::string cookie;
  std::string content_type;
  std::string body;
  std::string address;  // the peer's
};

struct HttpResponse {
  int status = 200;
  std::string content_type = "text/html; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string signed_in;  // for the access log: a student's id or "teacher"
};

struct HttpLimits {
  std::size_t header_bytes = 8 * 1024;  // the request line and the headers
  std::size_t body_bytes = 128 * 1024;  // larger gets 413
  std::chrono::seconds read_time{15};   // for a whole request; a slower client is cut off
  std::size_t connections = 256;        // more at once are closed at once
  int threads = 8;
};

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// Serves on `host`:`port` until SIGINT or SIGTERM, then finishes the
// requests in flight and returns 0. `on_listening` is called with the port
// bound (`port` 0 takes a free one). Returns 1 with `error` set when it
// cannot listen.
int ServeHttp(const std::string& host, std::uint16_t port, const HttpLimits& limits, const HttpHandler& handler,
              const std::function<void(std::uint16_t port)>& on_listening, std::string* error);

// HTTPS: the certificate chain and its private key, PEM files.
struct TlsFiles {
  std::string certificate;
  std::string key;
};
// True when this build serves HTTPS (it has OpenSSL).
bool ServesTls();
// As ServeHttp over TLS; a certificate or key that does not load is an
// error before anything listens.
int ServeHttps(const std::string& host, std::uint16_t port, const HttpLimits& limits, const HttpHandler& handler,
               const std::function<void(std::uint16_t port)>& on_listening, const TlsFiles& files,
               std::string* error);

// The access log's line for one request: UTC time, address, method, path,
// status and who was signed in; never a query, a cookie or a body.
std::string AccessLogLine(const HttpRequest& request, int status, const std::string& signed_in);

}  // namespace zorbi
