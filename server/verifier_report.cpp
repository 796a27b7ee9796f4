/*
 * Turns a verifier report into key=value answer text and back, and decides whether the server
 * refuses the run it describes. VerifierReportText writes either a short unread form (read=0 and
 * the error) or the full form. ReadVerifierReport accepts only those two shapes and rejects a
 * report whose required fields are absent or malformed, so what one writes the other reads.
 * RunRefusal applies its checks in a fixed order, and the first that fails gives the refusal.
 */
#include "server/verifier_report.h"

#include <algorithm>
#include <charconv>

#include "persist/score_protocol.h"

namespace krantovar::scores {

namespace {

// True only when the field is present, non-empty and wholly a number that fits Number: "12x" stops
// at x and fails, as does a value too large for the type. from_chars takes no leading plus or
// spaces, and a minus sign only for signed types, so a seed of "-1" fails.
template <typename Number>
bool ReadField(const score_protocol::AnswerFields& fields, std::string_view name, Number& out) {
  const auto text = score_protocol::FieldValue(fields, name);
  if (!text) return false;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), out);
  return !text->empty() && ec == std::errc() && end == text->data() + text->size();
}

std::string Describe(const Reached& r) {
  return "score " + std::to_string(r.score) + ", level " + std::to_string(r.level) + ", distance " +
         std::to_string(r.distance);
}

}  // namespace

std::string VerifierReportText(const VerifierReport& r) {
  // An unread report carries only its error; the other fields are left out, and the reader asks
  // for none of them in that case.
  if (!r.read) return score_protocol::AnswerText({{"read", "0"}, {"error", r.error}});
  auto n = [](auto number) { return std::to_string(number); };
  return score_protocol::AnswerText({{"read", "1"},
                                     {"logic", r.logic},
                                     {"version", r.gameVersion},
                                     {"seed", n(r.seed)},
                                     {"claimed_score", n(r.claimed.score)},
                                     {"claimed_level", n(r.claimed.level)},
                                     {"claimed_distance", n(r.claimed.distance)},
                                     {"score", n(r.reached.score)},
                                     {"level", n(r.reached.level)},
                                     {"distance", n(r.reached.distance)},
                                     {"play_ms", n(r.playTimeMs)},
                                     {"matches", r.matches ? "1" : "0"},
                                     {"reason", r.reason}});
}

std::optional<VerifierReport> ReadVerifierReport(std::string_view text) {
  const auto fields = score_protocol::ReadAnswer(text);
  if (!fields) return std::nullopt;
  VerifierReport r;
  const auto read = score_protocol::FieldValue(*fields, "read");
  if (read == "0") {
    r.error = score_protocol::FieldValue(*fields, "error").value_or("");
    // A read=0 report without error text is refused, so an unread report always says why.
    if (r.error.empty()) return std::nullopt;
    return r;
  }
  // A missing read field also ends here.
  if (read != "1") return std::nullopt;
  r.read = true;
  const auto logic = score_protocol::FieldValue(*fields, "logic");
  const auto version = score_protocol::FieldValue(*fields, "version");
  const auto matches = score_protocol::FieldValue(*fields, "matches");
  // matches must be exactly 0 or 1; reason may be absent and then reads as empty.
  if (!logic || !version || !matches || (*matches != "0" && *matches != "1")) return std::nullopt;
  r.logic = *logic;
  r.gameVersion = *version;
  r.matches = *matches == "1";
  r.reason = score_protocol::FieldValue(*fields, "reason").value_or("");
  // All eight numbers are required; one absent or malformed rejects the whole report.
  if (!ReadField(*fields, "seed", r.seed) ||
      !ReadField(*fields, "claimed_score", r.claimed.score) ||
      !ReadField(*fields, "claimed_level", r.claimed.level) ||
      !ReadField(*fields, "claimed_distance", r.claimed.distance) ||
      !ReadField(*fields, "score", r.reached.score) ||
      !ReadField(*fields, "level", r.reached.level) ||
      !ReadField(*fields, "distance", r.reached.distance) ||
      !ReadField(*fields, "play_ms", r.playTimeMs))
    return std::nullopt;
  return r;
}

std::optional<RefusedRun> RunRefusal(const VerifierReport& report, const TicketTimes& ticket,
                                     const std::vector<std::string>& acceptedLogic) {
  using score_protocol::RefusalCode;
  if (!report.read) return RefusedRun{RefusalCode::NotARun, "not a run (" + report.error + ")"};
  // The logic is compared exactly, so an empty list refuses every read run; the message cuts the
  // logic text to 16 characters.
  if (std::find(acceptedLogic.begin(), acceptedLogic.end(), report.logic) == acceptedLogic.end())
    return RefusedRun{RefusalCode::Logic,
                      "race logic " + report.logic.substr(0, 16) + " is not ranked here"};
  if (report.seed != ticket.seed)
    return RefusedRun{RefusalCode::Seed, "raced with another seed than its ticket's"};
  // Example: a ticket issued at 0 and ended at 100000 gives a window of 100000 and a tolerance of
  // 2000 + 100000 * 2 / 100 = 4000. Play up to 104000 ms passes the upper check, and play below
  // 96000 minus kTicketFreshMs fails the lower one as slowed down.
  const std::int64_t window = ticket.endedMs - ticket.issuedMs;
  const std::int64_t tolerance = kNetworkToleranceMs + window * kNetworkTolerancePercent / 100;
  const std::int64_t play = report.playTimeMs;
  if (play > window + tolerance)
    return RefusedRun{RefusalCode::Time, "plays " + std::to_string(play / 1000) +
                                             " s, but its ticket lasted " +
                                             std::to_string(window / 1000) + " s"};
  if (play < window - score_protocol::kTicketFreshMs - tolerance)
    return RefusedRun{RefusalCode::Time, "plays " + std::to_string(play / 1000) +
                                             " s in a ticket of " + std::to_string(window / 1000) +
                                             " s: slowed down"};
  // Reached only after the logic, seed and time checks pass; the verifier's own reason is
  // preferred, otherwise the claimed values are named.
  if (!report.matches)
    return RefusedRun{RefusalCode::Claims,
                      report.reason.empty()
                          ? "does not reach what it claims (" + Describe(report.claimed) + ")"
                          : report.reason};
  return std::nullopt;
}

}  // namespace krantovar::scores
