/*
 * Applies the front's own checks before the score service sees a request: the client address, the
 * allowed methods, the header count and the body limit, in that order. A request that passes is
 * copied into a ServiceRequest with its Content-Type and handed to ScoreService::Handle, whose
 * answer is returned as it is.
 */
#include "server/front_rules.h"

#include <arpa/inet.h>
#include <strings.h>

#include "persist/score_protocol.h"
#include "race/run_file.h"

namespace krantovar::scores {

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  return text;
}

// Case-insensitive and of equal length, so "content-type" matches "Content-Type" but
// "Content-Types" does not.
bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsAddress(const std::string& text) {
  // Sized for an IPv6 address, which also holds an IPv4 one.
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
  // Set before any refusal, so that every answer has an address for the log.
  address = ClientAddress(request.headers, request.peer, trustForwardedFor);
  if (request.method != "GET" && request.method != "HEAD" && request.method != "POST") {
    Answer a = Refusal(405, "method not allowed");
    a.headers.emplace_back("Allow", "GET, HEAD, POST");
    return a;
  }
  if (request.headers.size() > kMaxHeaderLines) return Refusal(431, "too many headers");
  if (request.body.size() > BodyLimit(request.method, request.target))
    return Refusal(413, "body too large");
  ServiceRequest r;
  r.method = request.method;
  r.target = request.target;
  r.body = request.body;
  r.address = address;
  for (const auto& [name, value] : request.headers)
    if (SameName(name, "Content-Type")) r.contentType = Trim(value);
  return service.Handle(r);
}

std::size_t BodyLimit(std::string_view method, std::string_view target) {
  // A POST to the runs path plus "/" and a run id, not ending in the end suffix, is a submission;
  // a POST to the runs path itself has no trailing slash and keeps the small limit.
  const std::string_view path = target.substr(0, target.find('?'));
  const std::string prefix = std::string(score_protocol::kRunsPath) + "/";
  const bool submission =
      method == "POST" && path.starts_with(prefix) && !path.ends_with(score_protocol::kEndSuffix);
  return submission ? kMaxRunBytes : kMaxRequestBody;
}

}  // namespace krantovar::scores
