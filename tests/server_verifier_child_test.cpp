// The verifier's child process: what it cannot do (network, files, other processes) and the
// limits it is killed at, and a server whose verifier never ends that keeps serving.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "persist/score_protocol.h"
#include "race_logic.h"
#include "server/verifier_child.h"
#include "server_fixture.h"

namespace {

using namespace krantovar::scores;
using namespace std::chrono_literals;
namespace sp = krantovar::score_protocol;

// A program of shell lines, executable.
std::string Script(const kvtest::TempFolder& folder, const std::string& name,
                   const std::string& body) {
  const std::string path = folder.File(name);
  std::ofstream(path) << "#!/bin/bash\n" << body << "\n";
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// A listener on a free loopback port that nobody should reach.
struct Listener {
  Listener() {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd, 4);
    socklen_t size = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size);
    port = ntohs(a.sin_port);
  }
  ~Listener() { close(fd); }
  bool Reached() const {
    const int c = accept(fd, nullptr, nullptr);
    if (c >= 0) close(c);
    return c >= 0;
  }
  int fd = -1;
  int port = 0;
};

TEST(VerifierChild, HasNoNetworkNoFilesToWriteAndNoChildren) {
  kvtest::TempFolder folder;
  Listener listener;
  // bash's /dev/tcp opens a socket and connects: the same script outside the sandbox does.
  const std::string connect = "exec 3<>/dev/tcp/127.0.0.1/" + std::to_string(listener.port) +
                              " && echo connected || echo no-network";
  const std::string program = Script(folder, "net", connect);
  const ChildResult r = RunChild(program, {}, "", ChildLimits{});
  EXPECT_TRUE(r.exited) << r.Describe();
  EXPECT_EQ(r.output, "no-network\n");
  EXPECT_FALSE(listener.Reached());
  ASSERT_EQ(std::system((program + " > " + folder.File("out")).c_str()), 0);
  EXPECT_TRUE(listener.Reached()) << "the test's own check: outside the sandbox it connects";

  // A file cannot be opened for writing (and a byte written would be fatal: SIGXFSZ);
  // starting another program fails.
  const std::string file = folder.File("written");
  const ChildResult w = RunChild(Script(folder, "write", "echo data > " + file + "; echo wrote"),
                                 {}, "", ChildLimits{});
  EXPECT_EQ(w.output, "wrote\n") << w.Describe();  // the shell goes on: the open failed
  EXPECT_FALSE(std::filesystem::exists(file));
  // Nor made, removed or renamed, by any call.
  const std::string kept = folder.File("kept");
  std::ofstream(kept) << "x\n";
  const ChildResult m =
      RunChild(Script(folder, "touch",
                      "true >>" + file + " ; true <>" + file + " ; true > " + file +
                          " ; read -r x < " + kept + " && echo read \"$x\""),
               {}, "", ChildLimits{});
  EXPECT_EQ(m.output, "read x\n") << m.Describe();
  EXPECT_FALSE(std::filesystem::exists(file));
  const ChildResult rm = RunChild("/bin/rm", {"-f", kept}, "", ChildLimits{});
  const ChildResult mv = RunChild("/bin/mv", {kept, file}, "", ChildLimits{});
  const ChildResult dir = RunChild("/bin/mkdir", {folder.File("made")}, "", ChildLimits{});
  EXPECT_NE(rm.exitCode, 0);
  EXPECT_NE(mv.exitCode, 0);
  EXPECT_NE(dir.exitCode, 0);
  EXPECT_TRUE(std::filesystem::exists(kept));
  EXPECT_FALSE(std::filesystem::exists(folder.File("made")));
  const ChildResult f =
      RunChild(Script(folder, "fork", "/bin/true && echo forked"), {}, "", ChildLimits{});
  EXPECT_EQ(f.output.find("forked"), std::string::npos) << f.Describe();

  // Its input is the run, and its environment is empty.
  setenv("KRANTOVAR_LEAK", "leaked", 1);
  const ChildResult echo =
      RunChild(Script(folder, "echo", "read -r line; echo \"$line[$KRANTOVAR_LEAK]\""), {},
               "run bytes\n", ChildLimits{});
  unsetenv("KRANTOVAR_LEAK");
  EXPECT_EQ(echo.output, "run bytes[]\n") << echo.Describe();
}

TEST(VerifierChild, IsKilledAtItsLimits) {
  kvtest::TempFolder folder;
  ChildLimits limits;
  limits.cpuSeconds = 1;
  limits.wallTime = 30s;
  const ChildResult spin = RunChild(Script(folder, "spin", "while :; do :; done"), {}, "", limits);
  EXPECT_FALSE(spin.exited);
  EXPECT_TRUE(spin.signal == SIGXCPU || spin.signal == SIGKILL) << spin.Describe();
  EXPECT_FALSE(spin.timedOut);

  limits.wallTime = 500ms;
  const ChildResult wait = RunChild(Script(folder, "wait", "exec sleep 1000"), {}, "", limits);
  EXPECT_TRUE(wait.timedOut) << wait.Describe();
  // Closing its output does not let it outlive the deadline.
  const ChildResult quiet =
      RunChild(Script(folder, "quiet", "exec >&- ; exec sleep 1000"), {}, "", limits);
  EXPECT_TRUE(quiet.timedOut) << quiet.Describe();

  limits.wallTime = 30s;
  limits.maxOutputBytes = 1000;
  const ChildResult chatty =
      RunChild(Script(folder, "chatty", "while :; do echo x; done"), {}, "", limits);
  EXPECT_TRUE(chatty.outputCut) << chatty.Describe();

  // Cancelled: killed at once, long before its wall time.
  limits.wallTime = 600s;
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(50ms);
    cancel = true;
  });
  const ChildResult stopped =
      RunChild(Script(folder, "stopped", "exec sleep 1000"), {}, "", limits, &cancel);
  canceller.join();
  EXPECT_TRUE(stopped.cancelled) << stopped.Describe();
  EXPECT_FALSE(stopped.timedOut) << stopped.Describe();
  EXPECT_EQ(stopped.signal, SIGKILL);

  limits.wallTime = 30s;
  limits.addressSpaceBytes = 64 << 20;
  const ChildResult big =
      RunChild(Script(folder, "big", "x=$(head -c 200000000 /dev/zero | tr '\\0' a); echo ok"), {},
               "", limits);
  EXPECT_NE(big.output, "ok\n") << big.Describe();
}

// Ticket, end and run at the service, as the game sends them: the run's id.
std::string SendRun(ScoreService& service) {
  ServiceRequest ticket;
  ticket.method = "POST";
  ticket.target = sp::kRunsPath;
  const std::string form = sp::TicketRequestBody(krantovar::kLogicHash, "9.9");
  ticket.body = form;
  ticket.address = "10.0.0.1";
  const auto t = sp::ReadTicketAnswer(service.Handle(ticket).body);
  if (!t) return "";
  ServiceRequest end = ticket;
  const std::string endTarget = sp::RunEndTarget(t->runId);
  end.target = endTarget;
  end.body = "";
  if (service.Handle(end).status != 200) return "";
  ServiceRequest submit = end;
  const std::string submitTarget = sp::RunSubmitTarget(t->runId, "Ann", "EE");
  submit.target = submitTarget;
  submit.body = "any run";
  submit.contentType = "application/x-krantovar-run";
  return service.Handle(submit).status == 202 ? t->runId : "";
}

// A server that stops does not wait for a check under way: the child is killed at once and
// the run stays queued, to be checked at the next start.
TEST(VerifierChild, AStoppingServerKillsTheCheckAndKeepsTheRunQueued) {
  kvtest::TempFolder folder;
  ServiceSettings s;
  s.verifiers = {{krantovar::kLogicHash, Script(folder, "verifier", "exec sleep 1000")}};
  s.childLimits.wallTime = 600s;
  kvtest::ServiceRig rig(s);
  const std::string id = SendRun(*rig.service);
  ASSERT_FALSE(id.empty());
  // Stopped while the worker has the run (or before it starts its child: either way).
  while (rig.service->RunsWaiting() == 0) std::this_thread::sleep_for(1ms);
  const auto stopAt = std::chrono::steady_clock::now();
  rig.service.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - stopAt, s.childLimits.wallTime / 2)
      << "the stop waited for the check";
  auto run = rig.store.FindRun(id);
  ASSERT_TRUE(run);
  EXPECT_EQ(run->state, StoredRun::State::Queued);

  // The next start checks it.
  s.verifiers[0].program = Script(folder, "quick", "printf 'read=0\\nerror=not this\\n'");
  rig.service = std::make_unique<ScoreService>(rig.store, rig.clock, s);
  for (int i = 0; i < 3000 && run && run->state == StoredRun::State::Queued; ++i) {
    std::this_thread::sleep_for(10ms);
    run = rig.store.FindRun(id);
  }
  ASSERT_TRUE(run);
  EXPECT_EQ(run->state, StoredRun::State::Refused);
  EXPECT_EQ(run->code, sp::RefusalCode::NotARun);
  EXPECT_NE(run->reason.find("not this"), std::string::npos) << run->reason;
}

TEST(VerifierChild, AServerWhoseVerifierNeverEndsKeepsServing) {
  kvtest::TempFolder folder;
  ServiceSettings s;
  s.verifiers = {
      {krantovar::kLogicHash,
       Script(folder, "verifier", "[ \"$1\" = --logic ] && exit 0\nwhile :; do :; done")}};
  s.childLimits.cpuSeconds = 1;
  s.childLimits.wallTime = 20s;
  kvtest::ServiceRig rig(s);
  const std::string id = SendRun(*rig.service);
  ASSERT_FALSE(id.empty());
  // Served while the check spins.
  EXPECT_EQ(rig.Get("/scores.json").status, 200);
  std::optional<sp::RunStatus> v;
  for (int i = 0; i < 3000; ++i) {
    v = sp::ReadRunStatus(rig.Get(sp::RunStatusTarget(id)).body);
    if (!v || v->state != sp::RunStatus::State::Queued) break;
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(v);
  EXPECT_EQ(v->state, sp::RunStatus::State::Refused);
  EXPECT_NE(v->reason.find("its check failed: killed"), std::string::npos) << v->reason;
  EXPECT_EQ(rig.Get("/").status, 200);
}

}  // namespace
