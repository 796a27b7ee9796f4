#include "platform/http.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace platform {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct EasyDeleter {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

struct Sink {
  std::string body;
  std::size_t limit = 0;
  bool overflow = false;
};

// Stops the transfer as soon as the answer would pass the limit: a length announced in the
// headers is refused by libcurl, but a chunked answer only shows its size here.
std::size_t WriteBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* sink = static_cast<Sink*>(user);
  const std::size_t bytes = size * count;
  if (bytes > sink->limit - sink->body.size()) {
    sink->overflow = true;
    return 0;
  }
  sink->body.append(data, bytes);
  return bytes;
}

}  // namespace

HttpClient::Result HttpClient::Get(const std::string& url) const {
  HttpSession session(options_);
  return session.Get(url);
}

struct HttpSession::Handle {
  EasyHandle curl;
};

HttpSession::HttpSession(HttpClient::Options options)
    : options_(std::move(options)), handle_(std::make_unique<Handle>()) {
  GlobalInit();
  handle_->curl.reset(curl_easy_init());
  // An empty file name turns the cookie engine on without reading or writing any file: the
  // cookies live in this handle, for the requests made through it.
  if (handle_->curl) curl_easy_setopt(handle_->curl.get(), CURLOPT_COOKIEFILE, "");
}

HttpSession::~HttpSession() = default;

HttpClient::Result HttpSession::Get(const std::string& url) {
  using Result = HttpClient::Result;
  Result result;
  if (!handle_->curl) {
    result.Error = "cannot start a transfer";
    return result;
  }
  Sink sink;
  sink.limit = options_.MaxBodyBytes;
  std::unique_ptr<curl_slist, SlistDeleter> headers(
      curl_slist_append(nullptr, "Accept: text/html, */*"));
  CURL* h = handle_->curl.get();
  curl_easy_setopt(h, CURLOPT_URL, url.c_str());
  curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options_.ConnectTimeoutMs);
  curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, options_.TotalTimeoutMs);
  curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.MaxBodyBytes));
  curl_easy_setopt(h, CURLOPT_USERAGENT, options_.UserAgent.c_str());
  curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl_easy_setopt(h, CURLOPT_WRITEDATA, &sink);

  const CURLcode code = curl_easy_perform(h);
  result.CurlCode = static_cast<int>(code);
  curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.Status);
  if (code != CURLE_OK) {
    result.Error = sink.overflow ? "answer too large" : curl_easy_strerror(code);
    return result;
  }
  if (result.Status < 200 || result.Status > 299) {
    result.Error = "HTTP status " + std::to_string(result.Status);
    return result;
  }
  result.Ok = true;
  result.Body = std::move(sink.body);
  return result;
}

std::string HttpClient::Escape(std::string_view value) {
  GlobalInit();
  EasyHandle curl(curl_easy_init());
  if (!curl || value.empty()) return {};
  char* escaped = curl_easy_escape(curl.get(), value.data(), static_cast<int>(value.size()));
  if (escaped == nullptr) return {};
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

}  // namespace platform
