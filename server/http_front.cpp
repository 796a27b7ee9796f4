#include "server/http_front.h"

#include <httplib.h>

#include <chrono>
#include <ctime>

namespace krantovar::scores {

namespace {

std::string UtcNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  return text.substr(start);
}

// Marks every answer that came from the service (and is harmless to clients), so the logger
// below can tell them from the ones httplib made itself.
constexpr const char* kOwnHeader = "X-Content-Type-Options";

std::string ClientAddress(const httplib::Request& req, bool trustForwardedFor) {
  if (trustForwardedFor && req.has_header("X-Forwarded-For")) {
    const std::string forwarded = req.get_header_value("X-Forwarded-For");
    const std::size_t comma = forwarded.rfind(',');
    const std::string last =
        Trim(comma == std::string::npos ? forwarded : forwarded.substr(comma + 1));
    if (!last.empty()) return last;
  }
  return req.remote_addr;
}

}  // namespace

std::string LogSafe(std::string_view text, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : text) {
    if (out.size() >= limit) {
      out += "...";
      break;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && c != '\\') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

HttpFront::HttpFront(ScoreService& service, LogSink log, bool trustForwardedFor)
    : service_(service),
      log_(std::move(log)),
      trustForwardedFor_(trustForwardedFor),
      server_(std::make_unique<httplib::Server>()) {
  server_->set_read_timeout(5, 0);
  server_->set_write_timeout(5, 0);
  server_->set_keep_alive_timeout(5);
  // Answers are small and written in pieces: without this, a kept-alive connection waits
  // for the client's delayed acknowledgement (about 40 ms) on every answer.
  server_->set_tcp_nodelay(true);
  // Requests carry everything in their address; a body is never needed.
  server_->set_payload_max_length(1024);

  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string address = ClientAddress(req, trustForwardedFor_);
    const Answer a = service_.Handle(req.target, address);
    res.status = a.status;
    res.set_header(kOwnHeader, "nosniff");
    for (const auto& [name, value] : a.headers)
      if (name != kOwnHeader) res.set_header(name, value);
    res.set_content(a.body, a.contentType);
    // The path only: the query holds the record, and with it the key.
    const std::string path = req.target.substr(0, req.target.find('?'));
    log_(UtcNow() + " " + LogSafe(address, 64) + " " + req.method + " " + LogSafe(path) + " " +
         std::to_string(a.status) + " " + a.note);
  });
  // Whatever the handler above did not answer (other methods, requests httplib refuses itself).
  server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    if (res.has_header(kOwnHeader)) return;
    const std::string path = req.target.substr(0, req.target.find('?'));
    // A request refused before it was read has no method or path: "-" keeps the columns.
    auto field = [](const std::string& text, std::size_t limit) {
      return text.empty() ? std::string("-") : LogSafe(text, limit);
    };
    log_(UtcNow() + " " + field(ClientAddress(req, trustForwardedFor_), 64) + " " +
         field(req.method, 16) + " " + field(path, 120) + " " + std::to_string(res.status) +
         " refused");
  });
}

HttpFront::~HttpFront() = default;

int HttpFront::Bind(const std::string& host, int port) {
  if (port == 0) return server_->bind_to_any_port(host);
  return server_->bind_to_port(host, port) ? port : -1;
}

bool HttpFront::Run() { return server_->listen_after_bind(); }

void HttpFront::Stop() { server_->stop(); }

}  // namespace krantovar::scores
