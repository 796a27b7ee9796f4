// The score protocol, once for the game, the score server and its load tool: where requests
// go, what their queries and the score record hold, and how answers are read. Pure: no
// network, no files, so every side links the very same rules.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krantovar {

// Where and how the game talks to the score server. There is no built-in server and no
// built-in key: both come from the environment (KRANTOVAR_SCORE_SERVER, KRANTOVAR_SCORE_KEY)
// or are set by the program; without a server the game makes no request at all.
struct ScoreServerSettings {
  // Scheme and host, optionally a port and a base path: "https://scores.example.org".
  std::string Address;
  // The short value the server expects in the score record's key field.
  std::string Key;
  // A certificate file (PEM) to check the server's against, "" for the system's authorities.
  std::string CaFile;
  long ConnectTimeoutMs = 3000;
  long TotalTimeoutMs = 6000;
  std::size_t MaxAnswerBytes = 64 * 1024;

  static ScoreServerSettings FromEnvironment();
};

namespace score_protocol {

// The one script every request goes to, and the program name every query carries.
inline constexpr std::string_view kScriptPath = "/cgi/version.pl";
inline constexpr std::string_view kProgram = "Krantovar";
// The JSON form of the table, beside the page.
inline constexpr std::string_view kJsonPath = "/scores.json";
// The table as a page of its own (verified scores; "?all=1" adds the others).
inline constexpr std::string_view kPagePath = "/scores";

// The query's parameter names.
inline constexpr std::string_view kProgramParam = "prg";
inline constexpr std::string_view kVersionParam = "version";
inline constexpr std::string_view kSubmitParam = "hs";
inline constexpr std::string_view kRecordParam = "inf";
inline constexpr std::string_view kShowParam = "show";
inline constexpr std::string_view kTypeParam = "type";

// The score record's fields, always in this order, '|' between them: the table type (always
// 0), the name, the score, the key, the one-time value the version answer handed out, the
// country, and the fill that makes the record a multiple of 5 bytes.
inline constexpr std::array<std::string_view, 7> kRecordFields = {"type", "name", "score", "key",
                                                                  "p",    "add",  "z"};
enum RecordField : std::size_t { kType, kName, kScore, kKey, kEcho, kCountry, kFill };
using RecordValues = std::array<std::string, kRecordFields.size()>;

// The paths and queries of the three requests (the query values percent-encoded).
std::string VersionRequestTarget();
std::string SubmissionTarget(std::string_view encodedRecord);
std::string ScoresPageTarget();

// The version answer: "OK|Krantovar|1|<lifetime seconds>|<value>|". The game echoes the fifth
// '|'-separated field in its record.
std::string VersionAnswer(long lifetimeSeconds, std::string_view value);

// Bytes outside the unreserved set (letters, digits, "-._~") as %XX.
std::string PercentEncode(std::string_view value);

// Version 2: ranked runs. The game takes a ticket (a run id, the seed to race with and the
// server's time), tells the server when the race ended, sends the run file, and asks for the
// verdict. Every answer is text/plain, one `key=value` per line.
//
//   POST /runs              body logic=<hash>&version=<game version>  run= seed= time=
//   POST /runs/<id>/end     empty body                                 ended=
//   POST /runs/<id>?name=&country=   body: the run file               status=received
//   GET  /runs/<id>                  status=queued|verified|refused (score= level= distance=
//                                    rank= when verified, code= and reason= when refused)
//   GET  /runs/<id>.krun             the run file of a verified run
//   GET  /runs/best.krun             the run file of the best verified score
// Refusals answer `error=<word>`, a `code=` for programs (RefusalCode) and a `reason=` line for
// people.
inline constexpr std::string_view kRunsPath = "/runs";
inline constexpr std::string_view kEndSuffix = "/end";
inline constexpr std::string_view kRunFileSuffix = ".krun";
// The run file of the table's best verified score (its name is not a run id).
inline constexpr std::string_view kBestRunPath = "/runs/best.krun";
// A ticket older than this is fetched again before a race: the game takes its ticket while the
// player is still on the menus, and the server allows for that wait (see the server's time
// check), so a stale ticket would make an honest run look slowed down.
inline constexpr std::int64_t kTicketFreshMs = 60'000;
// A run id: 48 lower-case hex digits.
inline constexpr std::size_t kRunIdLength = 48;
// The longest answer line read back, and the most lines: an answer is a handful of short lines.
inline constexpr std::size_t kMaxAnswerLine = 512;
inline constexpr std::size_t kMaxAnswerLines = 16;

// Field names, in the ticket request and in the answers.
inline constexpr std::string_view kLogicField = "logic";
inline constexpr std::string_view kGameVersionField = "version";
inline constexpr std::string_view kRunField = "run";
inline constexpr std::string_view kSeedField = "seed";
inline constexpr std::string_view kTimeField = "time";
inline constexpr std::string_view kEndedField = "ended";
inline constexpr std::string_view kStatusField = "status";
inline constexpr std::string_view kScoreField = "score";
inline constexpr std::string_view kLevelField = "level";
inline constexpr std::string_view kDistanceField = "distance";
inline constexpr std::string_view kRankField = "rank";
inline constexpr std::string_view kReasonField = "reason";
inline constexpr std::string_view kErrorField = "error";
inline constexpr std::string_view kCodeField = "code";
// The submission's query.
inline constexpr std::string_view kNameParam = "name";
inline constexpr std::string_view kCountryParam = "country";

// The values of `status=` and `error=`.
inline constexpr std::string_view kStatusReceived = "received";
inline constexpr std::string_view kStatusQueued = "queued";
inline constexpr std::string_view kStatusVerified = "verified";
inline constexpr std::string_view kStatusRefused = "refused";
inline constexpr std::string_view kErrorUnranked = "unranked";  // logic not accepted
inline constexpr std::string_view kErrorBusy = "busy";          // rate limit
inline constexpr std::string_view kErrorUnknownRun = "unknown-run";
inline constexpr std::string_view kErrorBadRequest = "bad-request";

// Why a run was refused, as a program reads it (`code=`); the words in `reason=` are for
// people and may change. Every refusal of a run carries one; a new code that a client does not
// know yet reads as Other.
enum class RefusalCode { Other, Logic, Seed, Time, Claims, NotARun, Ticket };
// The wire words: other, logic, seed, time, claims, not-a-run, ticket.
std::string_view RefusalCodeWord(RefusalCode code);
// The code of a wire word; Other for any other text.
RefusalCode RefusalCodeOf(std::string_view word);

using AnswerFields = std::vector<std::pair<std::string, std::string>>;

// `key=value` lines; a value's line breaks become spaces, so one field stays one line.
std::string AnswerText(const AnswerFields& fields);
// The fields of an answer, in order; none when a line has no '=' or an empty key, a line is
// longer than kMaxAnswerLine or there are more than kMaxAnswerLines lines. A final "\n" and
// "\r\n" line ends are taken.
std::optional<AnswerFields> ReadAnswer(std::string_view text);
// The value of the first field of that name.
std::optional<std::string> FieldValue(const AnswerFields& fields, std::string_view name);

// True for exactly kRunIdLength lower-case hex digits.
bool IsRunId(std::string_view text);

// Requests: the ticket's body, and the paths after the server's address.
std::string TicketRequestBody(std::string_view logicHash, std::string_view gameVersion);
std::string RunEndTarget(std::string_view runId);
std::string RunSubmitTarget(std::string_view runId, std::string_view name,
                            std::string_view country);
std::string RunStatusTarget(std::string_view runId);
std::string RunFileTarget(std::string_view runId);

// What the ticket answer gives: the run id, the seed to race with and the server's time
// (milliseconds since 1970).
struct RunTicket {
  std::string runId;
  std::uint64_t seed = 0;
  std::int64_t serverTimeMs = 0;
};
// A ticket answer read back; none when a field is missing or malformed (so an "error=" answer
// gives none, and its `error=`/`reason=` are read with ReadAnswer).
std::optional<RunTicket> ReadTicketAnswer(std::string_view text);

// What `GET /runs/<id>` says about a run.
struct RunStatus {
  enum class State { Received, Queued, Verified, Refused };
  State state = State::Queued;
  std::int32_t score = 0, level = 0, distance = 0;
  std::int64_t rank = 0;
  std::string reason;                     // a refusal's, for people
  RefusalCode code = RefusalCode::Other;  // a refusal's; Other when the server gave none
};
// A status answer read back; none when malformed (a verified run without its numbers, a
// refused one without a reason, an unknown status). A refusal's missing or unknown code reads
// as Other.
std::optional<RunStatus> ReadRunStatus(std::string_view text);

}  // namespace score_protocol

// The address with the trailing '/' removed, or "" when it is not a plain http or https
// address (anything else could make a request do something other than ask the server).
std::string CheckedServerAddress(std::string_view address);

// The three requests' full addresses on a server ("" when the address is not usable).
std::string VersionRequestUrl(std::string_view server);
std::string ScoreSubmissionUrl(std::string_view server, std::string_view encodedRecord);
std::string ScoresPageUrl(std::string_view server);
// The version 2 requests' full addresses ("" when the address is not usable or the run id is
// not one).
std::string TicketUrl(std::string_view server);
std::string RunEndUrl(std::string_view server, std::string_view runId);
std::string RunSubmitUrl(std::string_view server, std::string_view runId, std::string_view name,
                         std::string_view country);
std::string RunStatusUrl(std::string_view server, std::string_view runId);
std::string RunFileUrl(std::string_view server, std::string_view runId);
// The best verified run's file ("" when the address is not usable).
std::string BestRunUrl(std::string_view server);

// The value the version answer hands out for the submission to echo: the fifth
// '|'-separated field (empty when there are fewer than five '|').
std::string EchoValue(std::string answer);

// The plain score record, filled with '0' to a multiple of 5 bytes. '|' separates the
// fields, so it is left out of the values.
std::string ScoreRecord(std::string_view name, int32_t score, std::string_view key,
                        std::string_view echo, std::string_view country);

// The values of a plain score record whose fields stand named and in order, the fill being
// at most four '0'; none for anything else.
std::optional<score_protocol::RecordValues> ReadScoreRecord(std::string_view record);

}  // namespace krantovar
