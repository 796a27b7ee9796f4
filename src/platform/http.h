#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

// A small blocking HTTP GET client (libcurl). Only http and https, no redirects, bounded in
// time and in the size of the answer, so a bad or slow server can never hold the game for
// long nor fill its memory.
class HttpClient {
 public:
  struct Options {
    long ConnectTimeoutMs = 3000;
    long TotalTimeoutMs = 6000;  // connection, request and the whole answer
    std::size_t MaxBodyBytes = 64 * 1024;
    std::string UserAgent = "Mozilla/3.0 (compatible; Indy Library)";
    // A certificate file (PEM) that an https server's certificate is checked against instead
    // of the system's authorities; "" for those. Verification is never switched off.
    std::string CaFile;
  };

  struct Result {
    bool Ok = false;   // transfer completed and the status was 2xx
    long Status = 0;   // HTTP status, 0 when none was received
    int CurlCode = 0;  // libcurl's result code (0 = transfer completed)
    // The answer body: a 2xx answer's, or the refusal's when a server answered with another
    // status (it says why); empty when no answer came.
    std::string Body;
    std::string Error;  // a short description of the failure
  };

  HttpClient() = default;
  explicit HttpClient(Options options) : options_(std::move(options)) {}

  // GETs the URL and returns the answer body, with a cookie store of its own. Never throws.
  Result Get(const std::string& url) const;

 private:
  Options options_;
};

// Requests made one after the other that share one cookie store, as one visitor's would:
// a cookie set by one answer goes with the next request. Same limits as HttpClient. Use it
// from one thread at a time.
class HttpSession {
 public:
  explicit HttpSession(HttpClient::Options options);
  ~HttpSession();
  HttpSession(const HttpSession&) = delete;
  HttpSession& operator=(const HttpSession&) = delete;

  HttpClient::Result Get(const std::string& url);
  // POSTs `body` (of type `contentType`) to the URL.
  HttpClient::Result Post(const std::string& url, const std::string& body,
                          const std::string& contentType);

 private:
  HttpClient::Result Transfer(const std::string& url, const std::string* body,
                              const std::string& contentType);
  struct Handle;
  HttpClient::Options options_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace platform
