#include "server/front_rules.h"

#include <arpa/inet.h>
#include <strings.h>

namespace krantovar::scores {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsAddress(const std::string& text) {
  unsigned char bytes[sizeof(in6_addr)];
  return inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
         inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

}  // namespace

std::string ClientAddress(const HeaderList& headers, const std::string& peer,
                          bool trustForwardedFor) {
  if (!trustForwardedFor) return peer;
  std::string_view last;
  for (const auto& [name, value] : headers) {
    if (!SameName(name, "X-Forwarded-For")) continue;
    const std::size_t comma = value.rfind(',');
    last = Trim(comma == std::string_view::npos ? value : value.substr(comma + 1));
  }
  // An address is short: anything longer is not one.
  if (last.empty() || last.size() > 45) return peer;
  const std::string address(last);
  return IsAddress(address) ? address : peer;
}

Answer Refusal(int status, const std::string& reason) {
  Answer a;
  a.status = status;
  a.body = "ERR " + reason;
  a.note = "refused: " + reason;
  return a;
}

Answer AnswerRequest(ScoreService& service, const RequestView& request, bool trustForwardedFor,
                     std::string& address) {
  address = ClientAddress(request.headers, request.peer, trustForwardedFor);
  if (request.method != "GET" && request.method != "HEAD") {
    Answer a = Refusal(405, "method not allowed");
    a.headers.emplace_back("Allow", "GET, HEAD");
    return a;
  }
  if (request.headers.size() > kMaxHeaderLines) return Refusal(431, "too many headers");
  return service.Handle(request.target, address);
}

}  // namespace krantovar::scores
