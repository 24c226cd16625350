// The connections of the server's HTTP, the same for plain HTTP
// (http_server.cc) and HTTPS (http_server_tls.cc): Boost.Beast reads each
// request within the bounds, the handler answers it.
#pragma once

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "web/http_server.h"

namespace zorbi::http_detail {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

void WriteLog(struct ServerState& state, const std::string& line);
HttpResponse PlainError(int status, std::string_view text);

struct ServerState {
  const HttpLimits& limits;
  const HttpHandler& handler;
  std::atomic<std::size_t> connections{0};
  std::atomic<std::size_t> in_flight{0};  // requests read and not yet answered
  std::atomic<bool> stopping{false};
  std::mutex log_mutex{};
};

// How a connection's stream begins before its first request: at once for
// plain HTTP, after the TLS handshake for HTTPS (http_server_tls.cc).
template <class Stream>
struct StreamStart {
  template <class Done>
  static void Begin(Stream&, Done done) {
    done(beast::error_code());
  }
};

template <class Stream>
class Connection : public std::enable_shared_from_this<Connection<Stream>> {
 public:
  template <class... Context>
  Connection(tcp::socket socket, ServerState& state, Context&... context)
      : stream_(std::move(socket), context...), state_(state) {
    beast::error_code ignored;
    const tcp::endpoint peer = Socket().remote_endpoint(ignored);
    address_ = ignored ? std::string("?") : peer.address().to_string();
    ++state_.connections;
  }
  ~Connection() { --state_.connections; }

  void Start() {
    net::dispatch(stream_.get_executor(), [self = this->shared_from_this()] {
      beast::get_lowest_layer(self->stream_).expires_after(self->state_.limits.read_time);
      StreamStart<Stream>::Begin(self->stream_, [self](beast::error_code error) {
        if (error) return self->Close();
        self->Read();
      });
    });
  }

 private:
  tcp::socket& Socket() { return beast::get_lowest_layer(stream_).socket(); }

  void Read() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_.limits.header_bytes));
    parser_->body_limit(state_.limits.body_bytes);
    beast::get_lowest_layer(stream_).expires_after(state_.limits.read_time);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&Connection::OnRead, this->shared_from_this()));
  }

  void OnRead(beast::error_code error, std::size_t) {
    if (error == http::error::end_of_stream || error == beast::error::timeout || error == net::error::eof ||
        error == net::error::connection_reset || error == net::error::operation_aborted)
      return Close();
    HttpRequest request;
    request.address = address_;
    if (error == http::error::body_limit) return Answer(request, PlainError(413, "The upload is too large."), false);
    if (error == http::error::header_limit) return Answer(request, PlainError(431, "The request's head is too large."), false);
    if (error) return Answer(request, PlainError(400, "The request is not understood."), false);

    const http::request<http::string_body>& message = parser_->get();
    request.method = std::string(message.method_string());
    const std::string_view target(message.target().data(), message.target().size());
    const std::size_t question = target.find('?');
    request.path = std::string(target.substr(0, question));
    if (question != std::string_view::npos) request.query = std::string(target.substr(question + 1));
    request.cookie = std::string(message[http::field::cookie]);
    request.content_type = std::string(message[http::field::content_type]);
    request.body = message.body();
    ++state_.in_flight;
    HttpResponse response;
    try {
      response = state_.handler(request);
    } catch (...) {  // whatever a handler throws ends that request, never the server
      response = PlainError(500, "The server failed on this request; nothing of it was kept.");
    }
    Answer(request, std::move(response), message.keep_alive() && !state_.stopping, true);
  }

  void Answer(const HttpRequest& request, HttpResponse answer, bool keep_alive, bool counted = false) {
    WriteLog(state_, AccessLogLine(request, answer.status, answer.signed_in));
    response_ = {};
    response_.result(static_cast<unsigned>(answer.status));
    response_.version(11);
    response_.set(http::field::content_type, answer.content_type);
    for (auto& [name, value] : answer.headers) response_.set(name, value);
    response_.body() = std::move(answer.body);
    response_.keep_alive(keep_alive);
    response_.prepare_payload();
    counted_ = counted;
    beast::get_lowest_layer(stream_).expires_after(state_.limits.read_time);
    http::async_write(stream_, response_,
                      beast::bind_front_handler(&Connection::OnWrite, this->shared_from_this()));
  }

  void OnWrite(beast::error_code error, std::size_t) {
    if (counted_) --state_.in_flight;
    counted_ = false;
    if (error || !response_.keep_alive() || state_.stopping) return Close();
    Read();
  }

  void Close() {
    beast::error_code ignored;
    Socket().shutdown(tcp::socket::shutdown_send, ignored);
    Socket().close(ignored);
  }

  Stream stream_;
  ServerState& state_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  bool counted_ = false;
};

class Listener {
 public:
  using Connect = std::function<void(tcp::socket socket)>;
  Listener(net::io_context& context, ServerState& state, Connect connect)
      : context_(context), acceptor_(context), state_(state), connect_(std::move(connect)) {}

  bool Open(const tcp::endpoint& endpoint, std::string* error) {
    beast::error_code failed;
    acceptor_.open(endpoint.protocol(), failed);
    if (!failed) acceptor_.set_option(net::socket_base::reuse_address(true), failed);
    if (!failed) acceptor_.bind(endpoint, failed);
    if (!failed) acceptor_.listen(net::socket_base::max_listen_connections, failed);
    if (failed) *error = failed.message();
    return !failed;
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }
  void Accept() {
    acceptor_.async_accept(net::make_strand(context_), [this](beast::error_code error, tcp::socket socket) {
      if (error == net::error::operation_aborted || state_.stopping) return;
      if (!error) {
        if (state_.connections >= state_.limits.connections) {
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          connect_(std::move(socket));
        }
      }
      Accept();
    });
  }
  void Close() {
    beast::error_code ignored;
    acceptor_.close(ignored);
  }

 private:
  net::io_context& context_;
  tcp::acceptor acceptor_;
  ServerState& state_;
  Connect connect_;
};

// Listens on `host`:`port`, each connection made by `connect`, until SIGINT
// or SIGTERM, then finishes the requests in flight (ServeHttp's contract).
using MakeConnection = std::function<void(tcp::socket socket, ServerState& state)>;
int Serve(const std::string& host, std::uint16_t port, const HttpLimits& limits, const HttpHandler& handler,
          const std::function<void(std::uint16_t port)>& on_listening, std::string* error,
          const MakeConnection& connect);

}  // namespace zorbi::http_detail
