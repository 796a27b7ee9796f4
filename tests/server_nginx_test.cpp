// The score servers behind a real nginx with the configuration operators install
// (server/nginx/krantovar-scores.conf): TLS with a throwaway certificate made here and trusted
// by the client explicitly, two krantovar-scores processes on one PostgreSQL database behind
// it, and nginx's own limits in front of them.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "persist/score_protocol.h"
#include "persist/text_codec.h"
#include "server_postgres.h"
#include "server_process.h"
#include "test_files.h"

using namespace krantovar;
using krantovar::score_protocol::SubmissionTarget;
using krantovar::score_protocol::VersionRequestTarget;

namespace {

int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool Accepting(int port) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

// nginx from the Debian package, with the shipped site configuration; only the port, the
// certificate and the upstream ports are changed. It runs in the foreground as this test's
// child in a folder of its own and is stopped at the end.
class NginxFront {
 public:
  void Start(const std::vector<int>& upstreams) {
    const std::string dir = folder_.Path().string();
    // Workers (nobody, when the test runs as root) write their temporary files in here.
    std::filesystem::permissions(folder_.Path(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    certificate_ = dir + "/cert.pem";
    const std::string key = dir + "/key.pem";
    const std::string make =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
        " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key + "' -out '" + certificate_ + "' 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a certificate";
    std::string site = kvtest::ReadFile(std::filesystem::path(KV_SOURCE_DIR) /
                                        "server/nginx/krantovar-scores.conf");
    std::string servers;
    for (const int p : upstreams) servers += "server 127.0.0.1:" + std::to_string(p) + ";\n";
    Replace(site, "server 127.0.0.1:8080;\n", servers);
    Replace(site, "/etc/ssl/krantovar-scores/fullchain.pem", certificate_);
    Replace(site, "/etc/ssl/krantovar-scores/privkey.pem", key);
    for (int attempt = 0; attempt < 5 && pid_ <= 0; ++attempt) {
      port_ = FreePort();
      std::string mine = site;
      Replace(mine, "listen 443 ssl;", "listen 127.0.0.1:" + std::to_string(port_) + " ssl;");
      std::ofstream(dir + "/site.conf") << mine;
      std::ofstream(dir + "/nginx.conf")
          << "daemon off;\nworker_processes 1;\npid " << dir << "/nginx.pid;\nerror_log " << dir
          << "/error.log;\nevents { worker_connections 256; }\nhttp {\n  access_log " << dir
          << "/access.log;\n  client_body_temp_path " << dir << "/body;\n  proxy_temp_path " << dir
          << "/proxy;\n  fastcgi_temp_path " << dir << "/fastcgi;\n  uwsgi_temp_path " << dir
          << "/uwsgi;\n  scgi_temp_path " << dir << "/scgi;\n  include " << dir
          << "/site.conf;\n}\n";
      std::vector<std::string> args = {
          "nginx", "-p", dir, "-c", dir + "/nginx.conf", "-e", dir + "/error.log"};
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      if (posix_spawnp(&pid_, "nginx", nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
      // Up once it accepts on its port; gone when the port was taken meanwhile (another try).
      for (int i = 0; pid_ > 0 && i < 200 && !Accepting(port_); ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) pid_ = -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
    ASSERT_GT(pid_, 0) << kvtest::ReadFile(dir + "/error.log");
  }
  ~NginxFront() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

  // A client that trusts only the throwaway certificate (or, with `trust` false, only the
  // system's authorities, which do not know it).
  std::unique_ptr<httplib::SSLClient> Client(bool trust = true) const {
    auto c = std::make_unique<httplib::SSLClient>("127.0.0.1", port_);
    c->enable_server_certificate_verification(true);
    if (trust) c->set_ca_cert_path(certificate_.c_str());
    c->set_url_encode(false);
    return c;
  }
  const std::string& Certificate() const { return certificate_; }
  int Port() const { return port_; }
  std::string AccessLog() const { return kvtest::ReadFile(folder_.Path() / "access.log"); }
  std::string Get(const std::string& target, const httplib::Headers& headers = {}) const {
    const auto r = Client()->Get(target.c_str(), headers);
    return r ? std::to_string(r->status) + " " + r->body : "no answer";
  }

 private:
  kvtest::TempFolder folder_;
  std::string certificate_;
  int port_ = 0;
  pid_t pid_ = -1;
};

TEST(NginxFront, TwoServersOnOnePostgresThroughTlsWithTheShippedConfiguration) {
  kvtest::PostgresDatabase database;
  ASSERT_FALSE(database.Url().empty()) << "no test cluster: KV_PG_STATE";
  kvtest::TempFolder folder;
  const std::string logA = folder.File("a.log"), logB = folder.File("b.log");
  const std::vector<std::string> behind = {"--trust-forwarded-for", "--max-per-address", "0"};
  kvtest::ServerProcess a(database.Url(), logA, behind), b(database.Url(), logB, behind);
  ASSERT_GT(a.Port(), 0) << kvtest::ReadFile(logA);
  ASSERT_GT(b.Port(), 0) << kvtest::ReadFile(logB);
  NginxFront nginx;
  nginx.Start({a.Port(), b.Port()});
  if (HasFatalFailure()) return;

  EXPECT_TRUE(nginx.Get("/").starts_with("200 <!DOCTYPE html>"));
  // Verification stays on: without the certificate the connection is refused.
  EXPECT_FALSE(nginx.Client(false)->Get("/"));

  // The game's exchange: nginx spreads the requests over both processes, and a value is taken
  // once whichever of them issued it. A forged X-Forwarded-For changes nothing: the servers
  // take the address nginx appended.
  const httplib::Headers forged = {{"X-Forwarded-For", "203.0.113.9"}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::string version = nginx.Get(VersionRequestTarget(), forged);
    ASSERT_TRUE(version.starts_with("200 OK|")) << version;
    const std::string value = EchoValue(version.substr(4));
    const std::string submission = SubmissionTarget(EncodeText(
        ScoreRecord("Racer" + std::to_string(i), 100 + i, kvtest::kServerKey, value, "EE")));
    EXPECT_EQ(nginx.Get(submission, forged), "200 OK");
    EXPECT_EQ(nginx.Get(submission, forged), "403 ERR stale one-time value");
  }
  const std::string json = nginx.Get("/scores.json?all=1");
  for (int i = 0; i < 4; ++i)
    EXPECT_NE(json.find("\"name\":\"Racer" + std::to_string(i) + "\""), std::string::npos) << json;

  // nginx's own limits: a body, another method, a header past its buffers; none reaches a
  // server.
  EXPECT_EQ(nginx.Client()->Post("/", std::string(4096, 'x'), "text/plain")->status, 413);
  EXPECT_EQ(nginx.Client()->Delete("/")->status, 403);
  EXPECT_EQ(nginx.Get("/", {{"X-Big", std::string(9000, 'b')}}).substr(0, 3), "400");

  // The queries hold the key: nginx writes none of them (the test's own nginx.conf names an
  // access log, which the shipped configuration turns off).
  EXPECT_EQ(nginx.AccessLog().find("inf="), std::string::npos) << nginx.AccessLog();
  EXPECT_EQ(a.Stop(), 0);
  EXPECT_EQ(b.Stop(), 0);
  const std::string logs = kvtest::ReadFile(logA) + kvtest::ReadFile(logB);
  EXPECT_EQ(logs.find("203.0.113.9"), std::string::npos) << logs;
  EXPECT_NE(logs.find(" 127.0.0.1 GET /cgi/version.pl "), std::string::npos) << logs;
  EXPECT_EQ(logs.find("POST"), std::string::npos) << logs;
  EXPECT_EQ(logs.find("DELETE"), std::string::npos) << logs;
  // Both processes served.
  EXPECT_NE(kvtest::ReadFile(logA).find("GET"), std::string::npos);
  EXPECT_NE(kvtest::ReadFile(logB).find("GET"), std::string::npos);
}

// The game itself through nginx: its score exchange trusts the throwaway certificate by the
// `--score-ca` setting (as `score_ca` in krantovar.conf would), and refuses the server without
// it rather than switching verification off.
TEST(NginxFront, TheGameSendsItsScoreThroughTlsTrustingTheNamedCertificate) {
  kvtest::TempFolder folder;
  const std::string log = folder.File("server.log");
  kvtest::ServerProcess server(folder.File("scores.db"), log, {"--trust-forwarded-for"});
  ASSERT_GT(server.Port(), 0) << kvtest::ReadFile(log);
  NginxFront nginx;
  nginx.Start({server.Port()});
  if (HasFatalFailure()) return;
  const std::string address = "https://127.0.0.1:" + std::to_string(nginx.Port());
  auto play = [&](const std::string& trust) {
    const std::string trace = folder.File("trace" + std::to_string(trust.size()) + ".txt");
    const std::string cmd = "cd '" + folder.Path().string() + "' && XDG_CONFIG_HOME='" +
                            folder.Path().string() + "' KRANTOVAR_SCORE_KEY=" + kvtest::kServerKey +
                            " " KV_GAME_BIN " --demo " KV_SOURCE_DIR
                            "/tests/demos/online_score.demo --trace '" +
                            trace + "' --score-server " + address + trust + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    return kvtest::ReadFile(trace);
  };
  // Without it no ticket comes (the race is unranked) and the old way cannot connect either.
  const std::string untrusted = play("");
  EXPECT_NE(untrusted.find("score server: unranked race"), std::string::npos);
  EXPECT_NE(untrusted.find("score server: cannot connect"), std::string::npos);
  // With it the whole ranked exchange goes through: ticket, end, the run as a POST body, the
  // verdict (a demo's race keeps its own seed, and is refused for it).
  const std::string trusted = play(" --score-ca '" + nginx.Certificate() + "'");
  EXPECT_NE(trusted.find("score server: ranked race"), std::string::npos);
  EXPECT_NE(trusted.find("message Score refused: the race was not played with its ticket's seed"),
            std::string::npos);
  EXPECT_EQ(server.Stop(), 0);
  const std::string lines = kvtest::ReadFile(log);
  for (const char* step : {"ticket: issued", "end: stored", "submission: queued"})
    EXPECT_NE(lines.find(step), std::string::npos) << step << "\n" << lines;
}

}  // namespace
