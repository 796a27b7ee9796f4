#include "platform/http.h"

#include <curl/curl.h>

#include <memory>

#include "platform/shared_library.h"

namespace platform {
namespace {

// libcurl is opened at the first transfer instead of being linked (see shared_library.h): it
// pulls in twenty-odd libraries, while most games never send a score. Only what is used is
// looked up.
struct CurlApi {
  CURL* (*easy_init)() = nullptr;
  CURLcode (*easy_setopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easy_perform)(CURL*) = nullptr;
  CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easy_cleanup)(CURL*) = nullptr;
  const char* (*easy_strerror)(CURLcode) = nullptr;
  curl_slist* (*slist_append)(curl_slist*, const char*) = nullptr;
  void (*slist_free_all)(curl_slist*) = nullptr;
  bool loaded = false;
};

// Loaded and initialized once, by whichever thread asks first (a static's initialization is
// thread-safe). Without libcurl every transfer fails with a reason; nothing else changes.
const CurlApi& Curl() {
  static const CurlApi api = [] {
    CurlApi a;
    void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return a;
    CURLcode (*globalInit)(long) = nullptr;
    a.loaded = Bind(lib, "curl_global_init", globalInit) &&
               Bind(lib, "curl_easy_init", a.easy_init) &&
               Bind(lib, "curl_easy_setopt", a.easy_setopt) &&
               Bind(lib, "curl_easy_perform", a.easy_perform) &&
               Bind(lib, "curl_easy_getinfo", a.easy_getinfo) &&
               Bind(lib, "curl_easy_cleanup", a.easy_cleanup) &&
               Bind(lib, "curl_easy_strerror", a.easy_strerror) &&

               Bind(lib, "curl_slist_append", a.slist_append) &&
               Bind(lib, "curl_slist_free_all", a.slist_free_all) &&
               globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return a;
  }();
  return api;
}

CURL* NewEasy() { return Curl().loaded ? Curl().easy_init() : nullptr; }

struct EasyDeleter {
  void operator()(CURL* curl) const { Curl().easy_cleanup(curl); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;

struct SlistDeleter {
  void operator()(curl_slist* list) const { Curl().slist_free_all(list); }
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
  handle_->curl.reset(NewEasy());
  // An empty file name turns the cookie engine on without reading or writing any file: the
  // cookies live in this handle, for the requests made through it.
  if (handle_->curl) Curl().easy_setopt(handle_->curl.get(), CURLOPT_COOKIEFILE, "");
}

HttpSession::~HttpSession() = default;

HttpClient::Result HttpSession::Get(const std::string& url) { return Transfer(url, nullptr, ""); }

HttpClient::Result HttpSession::Post(const std::string& url, const std::string& body,
                                     const std::string& contentType) {
  return Transfer(url, &body, contentType);
}

HttpClient::Result HttpSession::Transfer(const std::string& url, const std::string* body,
                                         const std::string& contentType) {
  using Result = HttpClient::Result;
  Result result;
  if (!handle_->curl) {
    result.Error = Curl().loaded ? "cannot start a transfer" : "libcurl cannot be loaded";
    return result;
  }
  Sink sink;
  sink.limit = options_.MaxBodyBytes;
  const CurlApi& curl = Curl();
  std::unique_ptr<curl_slist, SlistDeleter> headers(
      curl.slist_append(nullptr, "Accept: text/html, */*"));
  const std::string typeHeader = "Content-Type: " + contentType;
  // No "Expect: 100-continue" round trip before a body: the answer comes in one go.
  if (body != nullptr) {
    headers.reset(curl.slist_append(headers.release(), typeHeader.c_str()));
    headers.reset(curl.slist_append(headers.release(), "Expect:"));
  }
  CURL* h = handle_->curl.get();
  curl.easy_setopt(h, CURLOPT_URL, url.c_str());
  curl.easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
  curl.easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  curl.easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, options_.ConnectTimeoutMs);
  curl.easy_setopt(h, CURLOPT_TIMEOUT_MS, options_.TotalTimeoutMs);
  curl.easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options_.MaxBodyBytes));
  curl.easy_setopt(h, CURLOPT_USERAGENT, options_.UserAgent.c_str());
  curl.easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());
  curl.easy_setopt(h, CURLOPT_NOPROXY, "*");
  if (!options_.CaFile.empty()) curl.easy_setopt(h, CURLOPT_CAINFO, options_.CaFile.c_str());
  curl.easy_setopt(h, CURLOPT_WRITEFUNCTION, &WriteBody);
  curl.easy_setopt(h, CURLOPT_WRITEDATA, &sink);
  if (body != nullptr) {
    curl.easy_setopt(h, CURLOPT_POST, 1L);
    curl.easy_setopt(h, CURLOPT_POSTFIELDS, body->data());
    curl.easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body->size()));
  } else {
    curl.easy_setopt(h, CURLOPT_HTTPGET, 1L);
  }

  const CURLcode code = curl.easy_perform(h);
  result.CurlCode = static_cast<int>(code);
  curl.easy_getinfo(h, CURLINFO_RESPONSE_CODE, &result.Status);
  if (code != CURLE_OK) {
    result.Error = sink.overflow ? "answer too large" : curl.easy_strerror(code);
    return result;
  }
  if (result.Status < 200 || result.Status > 299) {
    result.Error = "HTTP status " + std::to_string(result.Status);
    result.Body = std::move(sink.body);
    return result;
  }
  result.Ok = true;
  result.Body = std::move(sink.body);
  return result;
}

}  // namespace platform
