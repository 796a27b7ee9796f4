#pragma once
// krantovar-scores as its own process, for the tests that talk to it over HTTP.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace kvtest {

inline constexpr const char* kServerKey = "EndToEndKey7";

// krantovar-scores on a free port, its log in a file; stopped with SIGTERM at the end. It takes
// the old clients' submissions too (--accept-unverified) unless `rankedOnly`.
class ServerProcess {
 public:
  ServerProcess(const std::string& database, const std::string& log,
                const std::vector<std::string>& extra = {}, bool rankedOnly = false) {
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&files, out[0]);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The key travels as the game's does: in the environment, never among the arguments.
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e)
      if (!std::string(*e).starts_with("KRANTOVAR_SCORE_KEY=")) env.emplace_back(*e);
    env.push_back(std::string("KRANTOVAR_SCORE_KEY=") + kServerKey);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {KV_SCORES_BIN, "--port", "0", "--db", database};
    if (!rankedOnly) args.push_back("--accept-unverified");
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, KV_SCORES_BIN, &files, nullptr, argv.data(), envp.data()) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&files);
    close(out[1]);
    // "krantovar-scores: serving FILE on http://127.0.0.1:PORT/"
    std::string line;
    char c;
    pollfd p{out[0], POLLIN, 0};
    while (pid_ > 0 && poll(&p, 1, 10000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
    close(out[0]);
    const std::size_t colon = line.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~ServerProcess() { Stop(); }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  pid_t Pid() const { return pid_; }
  int Port() const { return port_; }
  // Ends the server as systemd would; its exit code, -1 when it did not end normally.
  int Stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kvtest
