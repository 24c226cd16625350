#include "web/http_server.h"

#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "class/class_stop.h"

namespace zorbi {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

struct ServerState {
  const HttpLimits& limits;
  const HttpHandler& handler;
  std::atomic<std::size_t> connections{0};
  std::atomic<std::size_t> in_flight{0};  // requests read and not yet answered
  std::atomic<bool> stopping{false};
  std::mutex log_mutex{};
};

void WriteLog(ServerState& state, const std::string& line) {
  std::lock_guard lock(state.log_mutex);
  std::cerr << line << '\n' << std::flush;
}

HttpResponse PlainError(int status, std::string_view text) {
  HttpResponse response;
  response.status = status;
  response.content_type = "text/plain; charset=utf-8";
  response.body = std::string(text) + "\n";
  return response;
}

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(tcp::socket socket, ServerState& state) : stream_(std::move(socket)), state_(state) {
    beast::error_code ignored;
    const tcp::endpoint peer = stream_.socket().remote_endpoint(ignored);
    address_ = ignored ? std::string("?") : peer.address().to_string();
    ++state_.connections;
  }
  ~Connection() { --state_.connections; }

  void Start() {
    net::dispatch(stream_.get_executor(), beast::bind_front_handler(&Connection::Read, shared_from_this()));
  }

 private:
  void Read() {
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(state_.limits.header_bytes));
    parser_->body_limit(state_.limits.body_bytes);
    stream_.expires_after(state_.limits.read_time);
    http::async_read(stream_, buffer_, *parser_, beast::bind_front_handler(&Connection::OnRead, shared_from_this()));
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
    } catch (const std::exception&) {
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
    stream_.expires_after(state_.limits.read_time);
    http::async_write(stream_, response_, beast::bind_front_handler(&Connection::OnWrite, shared_from_this()));
  }

  void OnWrite(beast::error_code error, std::size_t) {
    if (counted_) --state_.in_flight;
    counted_ = false;
    if (error || !response_.keep_alive() || state_.stopping) return Close();
    Read();
  }

  void Close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  ServerState& state_;
  std::string address_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  bool counted_ = false;
};

class Listener {
 public:
  Listener(net::io_context& context, ServerState& state) : context_(context), acceptor_(context), state_(state) {}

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
          std::make_shared<Connection>(std::move(socket), state_)->Start();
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
};

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace

std::string AccessLogLine(const HttpRequest& request, int status, const std::string& signed_in) {
  std::string line = UtcNow() + " " + request.address + " " + (request.method.empty() ? "-" : request.method) + " ";
  // The path as it came, without the query; bytes a terminal would act on are shown as "?".
  for (char c : request.path.empty() ? std::string("-") : request.path)
    line += static_cast<unsigned char>(c) < 0x21 || c == 0x7F ? '?' : c;
  line += " " + std::to_string(status);
  if (!signed_in.empty()) line += " " + signed_in;
  return line;
}

int ServeHttp(const std::string& host, std::uint16_t port, const HttpLimits& limits, const HttpHandler& handler,
              const std::function<void(std::uint16_t port)>& on_listening, std::string* error) {
  beast::error_code bad_address;
  const net::ip::address address = net::ip::make_address(host, bad_address);
  if (bad_address) {
    *error = "'" + host + "' is no address to listen on (give numbers, such as 127.0.0.1 or 0.0.0.0)";
    return 1;
  }
  net::io_context context(limits.threads);
  ServerState state{limits, handler};
  Listener listener(context, state);
  if (!listener.Open({address, port}, error)) return 1;
  on_listening(listener.port());
  listener.Accept();

  // A stop finishes what is in flight: no new connection is taken, an
  // answered request closes its connection, and the loop ends once no
  // request is between its reading and its answer.
  net::signal_set signals(context, SIGINT, SIGTERM);
  net::steady_timer drain(context);
  std::function<void()> wait_for_drain = [&] {
    if (state.in_flight == 0) return context.stop();
    drain.expires_after(std::chrono::milliseconds(20));
    drain.async_wait([&](beast::error_code) { wait_for_drain(); });
  };
  signals.async_wait([&](beast::error_code failed, int) {
    if (failed) return;
    state.stopping = true;
    listener.Close();
    wait_for_drain();
  });

  std::vector<std::thread> threads;
  for (int i = 1; i < limits.threads; ++i) threads.emplace_back([&] { context.run(); });
  context.run();
  for (std::thread& thread : threads) thread.join();
  return 0;
}

}  // namespace zorbi
