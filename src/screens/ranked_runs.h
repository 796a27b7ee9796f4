// Ranked runs: with a score server set, every race races with a ticket the server handed out
// (its seed), tells the server when it ended, and on the player's word sends its run, which
// the server plays itself before the score counts. All of it off the game thread; the game
// hears the verdict in the pass it arrives, and a recording carries it.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "persist/score_protocol.h"
#include "platform/application.h"
#include "platform/worker.h"

namespace krantovar {

// What became of a run sent to the server. The values are written into recordings: never
// renumber them.
enum class RunOutcome : uint64_t {
  None = 0,
  Verified = 1,     // played by the server to the score it claims: ranked
  Refused = 2,      // the server would not count it (why: RefusalKind)
  CannotReach = 3,  // no answer from the server, or not one it should give
  Unranked = 4,     // the race had no ticket: the server cannot rank it
  StillQueued = 5,  // taken, but no verdict came while the game waited
};

// Why a run was refused, as far as the player needs to know. Recorded with the outcome: never
// renumber.
enum class RefusalKind : uint64_t {
  Other = 0,
  Logic = 1,    // another version of the game's race
  Seed = 2,     // raced with another seed than its ticket's
  Time = 3,     // its play time does not fit the time the server saw
  Claims = 4,   // playing it does not reach what it claims
  NotARun = 5,  // damaged, too large
  Ticket = 6,   // its ticket was not the server's, or was used before
};

struct ServerVerdict {
  RunOutcome outcome = RunOutcome::None;
  RefusalKind why = RefusalKind::Other;
  int64_t rank = 0;  // verified: the place in the online table
};

// The verdict as one number for a recording, and back.
uint64_t EncodeVerdict(const ServerVerdict& verdict);
ServerVerdict DecodeVerdict(uint64_t value);
// The note the player reads.
std::string VerdictText(const ServerVerdict& verdict);
// The kind of a refusal from the server's code for it (the server's words are for people).
RefusalKind RefusalOf(score_protocol::RefusalCode code);

// How long a race that starts while its ticket is on the way waits for it before starting
// unranked: a player never waits on the network for more than a moment.
inline constexpr uint32_t kTicketWaitMs = 300;
// A ticket request that failed is tried again after this long, not every frame.
inline constexpr uint32_t kTicketRetryMs = 10'000;
// How long the game keeps asking for a verdict, and how often.
inline constexpr uint32_t kVerdictWaitMs = 30'000;
inline constexpr uint32_t kVerdictPollMs = 500;

class RankedRuns {
 public:
  // On the menus: keeps a fresh ticket at hand, asking the server for one when there is
  // none or it is older than the server allows (score_protocol::kTicketFreshMs).
  void KeepTicketReady(platform::Application& app, const ScoreServerSettings& server);
  // When a race starts: the ticket to race with, waiting up to kTicketWaitMs for one on its
  // way; none when there is none (the race is unranked). Each ticket is taken once.
  std::optional<score_protocol::RunTicket> TakeTicket(platform::Application& app);
  // The server said it does not rank this version's races.
  bool LogicRefused() const { return logicRefused_; }

  // At game over: tells the server the race with ticket `runId` has ended.
  void EndRace(platform::Application& app, const ScoreServerSettings& server,
               const std::string& runId);
  // With the name confirmed: sends the run (the run file's bytes) and asks for the verdict
  // until it comes. Replaying a recording sends nothing: the recording has the verdict.
  void Submit(platform::Application& app, const ScoreServerSettings& server,
              const std::string& runId, std::string runBytes, const std::string& name,
              const std::string& country);
  // The verdict in the pass it arrives (once), else none.
  std::optional<ServerVerdict> Poll(platform::Application& app);
  bool Submitting() const { return submitting_; }
  // Why the last live exchange failed, for standard error.
  const std::string& Detail() const { return detail_; }

 private:
  struct TicketAnswer {
    std::optional<score_protocol::RunTicket> ticket;
    bool logicRefused = false;
  };
  struct VerdictAnswer {
    ServerVerdict verdict;
    std::string detail;
  };
  void TakeTicketAnswer(platform::Application& app);

  std::shared_ptr<TicketAnswer> ticketAnswer_;
  platform::Job ticketJob_;
  std::optional<score_protocol::RunTicket> ticket_;
  uint32_t ticketAtMs_ = 0;
  bool asked_ = false;
  uint32_t lastAskMs_ = 0;
  bool logicRefused_ = false;

  // Set by the end request's job once it is answered (or has given up).
  std::shared_ptr<std::atomic<bool>> ended_;
  std::shared_ptr<VerdictAnswer> verdictAnswer_;
  platform::Job verdictJob_;
  bool submitting_ = false;
  std::string detail_;
};

}  // namespace krantovar
