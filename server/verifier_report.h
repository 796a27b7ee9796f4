#pragma once
// What the verifier child (krantovar-verify) tells the server about one run, and the rules the
// server then applies: pure, so that the server, the verifier and the tests read one form.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persist/score_protocol.h"

namespace krantovar::scores {

struct Reached {
  std::int32_t score = 0, level = 0, distance = 0;
  bool operator==(const Reached&) const = default;
};

struct VerifierReport {
  bool read = false;  // the bytes are a run; when not, `error` says why
  std::string error;
  std::string logic, gameVersion;
  std::uint64_t seed = 0;
  Reached claimed, reached;
  bool matches = false;  // playing it reached what it claims; when not, `reason` says why
  std::string reason;
  std::uint32_t playTimeMs = 0;
};

// As key=value lines, and back (none when the text is not a whole report).
std::string VerifierReportText(const VerifierReport& report);
std::optional<VerifierReport> ReadVerifierReport(std::string_view text);

// The network's share of a run's time window: the ticket's answer and the end request each
// cross it once, and a phone on a slow line may take a second or more each way, plus a share
// for clocks that run a little apart over a long race.
inline constexpr std::int64_t kNetworkToleranceMs = 2000;
inline constexpr std::int64_t kNetworkTolerancePercent = 2;
// The game takes its ticket ahead, while the player is still on the menus, and takes a new one
// when it is older than kTicketFreshMs (score_protocol.h): the window may begin that much
// before the race did.
// (The menu slack is kTicketFreshMs itself, so that game and server cannot drift apart.)

// How long after its end a run may still be sent (the name entry, a slow connection).
inline constexpr std::int64_t kSubmitWindowMs = 60 * 60 * 1000;

// The server's own record of a ticket: when it was issued and ended, by its clock.
struct TicketTimes {
  std::int64_t issuedMs = 0;
  std::int64_t endedMs = 0;
  std::uint64_t seed = 0;
};

// Why a run is refused: its kind for the game and the words for people.
struct RefusedRun {
  score_protocol::RefusalCode code = score_protocol::RefusalCode::Other;
  std::string reason;
};

// Why a run is refused, or none when it counts: its report, its ticket's times and seed, and
// the logic versions this server accepts.
std::optional<RefusedRun> RunRefusal(const VerifierReport& report, const TicketTimes& ticket,
                                     const std::vector<std::string>& acceptedLogic);

}  // namespace krantovar::scores
