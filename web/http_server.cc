#include "web/http_server.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <vector>

#include "web/http_connection.h"

namespace zorbi {
namespace http_detail {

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

int Serve(const std::string& host, std::uint16_t port, const HttpLimits& limits, const HttpHandler& handler,
          const std::function<void(std::uint16_t port)>& on_listening, std::string* error,
          const MakeConnection& connect) {
  beast::error_code bad_address;
  const net::ip::address address = net::ip::make_address(host, bad_address);
  if (bad_address) {
    *error = "'" + host + "' is no address to listen on (give numbers, such as 127.0.0.1 or 0.0.0.0)";
    return 1;
  }
  net::io_context context(limits.threads);
  ServerState state{limits, handler};
  Listener listener(context, state, [&](tcp::socket socket) { connect(std::move(socket), state); });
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
  for (int i = 1; i < state.limits.threads; ++i) threads.emplace_back([&] { context.run(); });
  context.run();
  for (std::thread& thread : threads) thread.join();
  return 0;
}

}  // namespace http_detail

namespace {

using namespace http_detail;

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
  return Serve(host, port, limits, handler, on_listening, error, [](tcp::socket socket, ServerState& state) {
    std::make_shared<Connection<beast::tcp_stream>>(std::move(socket), state)->Start();
  });
}

}  // namespace zorbi
