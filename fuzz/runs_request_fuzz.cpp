// The ranked runs' requests as a stranger sends them: tickets, ends, submissions (with a body
// up to the run size limit), status and run file requests, and the verifier's report as the
// server reads it back. Every request gets one of the service's answers, and no answer lets a
// run in that was not ended.
//
// Input: the method on the first line, the target on the second ("{ID}" becomes a fresh,
// signed run id, so the fuzzer gets past the signature; "{END}" before it ends that ticket
// first), the content type on the third, and the rest is the body. The whole input is also
// read as a verifier report and judged against a ticket.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>

#include "fixed_clock.h"
#include "persist/score_protocol.h"
#include "race/run_file.h"
#include "server/front_rules.h"
#include "server/score_service.h"
#include "server/verifier_report.h"

namespace {

using namespace krantovar::scores;
namespace sp = krantovar::score_protocol;

void Require(bool holds) {
  if (!holds) std::abort();
}

using fuzzing::FixedClock;

// Tickets and runs in memory.
class MemoryStore final : public ScoreStore {
 public:
  std::int64_t Add(const NewScore&) override { return 1; }
  std::vector<StoredScore> Best(int, bool) override { return {}; }
  bool Remove(std::int64_t) override { return false; }
  std::int64_t Count() override { return 0; }
  std::uint64_t DataVersion() override { return 0; }
  std::int64_t EndRun(const std::string& id, std::int64_t issuedMs, std::uint64_t seed,
                      std::int64_t endedMs) override {
    auto [it, added] = runs_.try_emplace(id);
    if (added) {
      it->second.id = id;
      it->second.issuedMs = issuedMs;
      it->second.seed = seed;
      it->second.endedMs = endedMs;
    }
    return it->second.endedMs;
  }
  bool QueueRun(const std::string& id, std::int64_t submittedMs, const std::string& name,
                const std::string& country, const std::string& body) override {
    const auto it = runs_.find(id);
    if (it == runs_.end() || it->second.state != StoredRun::State::Ended) return false;
    it->second.state = StoredRun::State::Queued;
    it->second.submittedMs = submittedMs;
    it->second.name = name;
    it->second.country = country;
    bodies_[id] = body;
    return true;
  }
  std::optional<StoredRun> FindRun(const std::string& id) override {
    const auto it = runs_.find(id);
    if (it == runs_.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::string> RunBody(const std::string& id) override {
    const auto it = bodies_.find(id);
    if (it == bodies_.end()) return std::nullopt;
    return it->second;
  }
  std::map<std::string, StoredRun> runs_;
  std::map<std::string, std::string> bodies_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);

  // The report as the worker reads it, judged against a ticket.
  if (const auto report = ReadVerifierReport(input)) {
    const auto refusal = RunRefusal(*report, {1709294400000, 1709294460000, report->seed}, {"abc"});
    Require(refusal ? !refusal->reason.empty()
                    : report->read && report->matches && report->logic == "abc");
  }
  // The status answer as the game reads it: a refusal's code is always one of the known ones,
  // and its wire word reads back as itself.
  if (const auto status = sp::ReadRunStatus(input)) {
    Require(status->state != sp::RunStatus::State::Refused || !status->reason.empty());
    Require(sp::RefusalCodeOf(sp::RefusalCodeWord(status->code)) == status->code);
  }

  std::string_view lines[3];
  std::string_view rest = input;
  for (std::string_view& line : lines) {
    const std::size_t end = rest.find('\n');
    if (end == std::string_view::npos) return 0;
    line = rest.substr(0, end);
    rest.remove_prefix(end + 1);
  }
  static const FixedClock clock;
  MemoryStore store;
  ServiceSettings settings;
  settings.secret = "fuzz secret";
  settings.verifiers = {{"abc", "/nonexistent"}};
  settings.verifyWorkers = 0;  // the runs only wait: no child is started here
  ScoreService service(store, clock, settings);

  std::string target(lines[1]);
  if (const std::size_t at = target.find("{ID}"); at != std::string::npos) {
    ServiceRequest ticket;
    ticket.method = "POST";
    ticket.target = sp::kRunsPath;
    const std::string form = sp::TicketRequestBody("abc", "1.0");
    ticket.body = form;
    ticket.address = "10.0.0.1";
    const auto t = sp::ReadTicketAnswer(service.Handle(ticket).body);
    Require(t.has_value());
    target.replace(at, 4, t->runId);
    if (const std::size_t end = target.find("{END}"); end != std::string::npos) {
      target.erase(end, 5);
      ServiceRequest ending = ticket;
      const std::string endTarget = sp::RunEndTarget(t->runId);
      ending.target = endTarget;
      ending.body = "";
      Require(service.Handle(ending).status == 200);
    }
  }
  RequestView request;
  request.method = lines[0];
  request.target = target;
  request.peer = "127.0.0.1";
  request.body = rest;
  if (!lines[2].empty()) request.headers.emplace_back("Content-Type", lines[2]);
  for (int round = 0; round < 2; ++round) {  // the second time, a replay
    std::string address;
    const std::size_t queuedBefore = service.RunsWaiting();
    const Answer a = AnswerRequest(service, request, false, address);
    Require(a.status >= 200 && a.status < 600);
    Require(a.status < 400 || a.body.starts_with("ERR ") || a.body.starts_with("error="));
    // Every refusal of a run names its kind for the game.
    if (a.status >= 400 && a.body.starts_with("error=")) {
      const auto fields = sp::ReadAnswer(a.body);
      Require(fields && sp::FieldValue(*fields, sp::kCodeField).has_value());
    }
    if (a.status == 202) {
      // Only an ended ticket's first run is queued, and only once.
      Require(round == 0 && service.RunsWaiting() == queuedBefore + 1);
      Require(rest.size() <= krantovar::kMaxRunBytes);
    }
  }
  return 0;
}
