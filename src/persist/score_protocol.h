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

namespace krantovar {

// Where and how the game talks to the score server. There is no built-in server and no
// built-in key: both come from the environment (KRANTOVAR_SCORE_SERVER, KRANTOVAR_SCORE_KEY)
// or are set by the program; without a server the game makes no request at all.
struct ScoreServerSettings {
  // Scheme and host, optionally a port and a base path: "https://scores.example.org".
  std::string Address;
  // The short value the server expects in the score record's key field.
  std::string Key;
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

}  // namespace score_protocol

// The address with the trailing '/' removed, or "" when it is not a plain http or https
// address (anything else could make a request do something other than ask the server).
std::string CheckedServerAddress(std::string_view address);

// The three requests' full addresses on a server ("" when the address is not usable).
std::string VersionRequestUrl(std::string_view server);
std::string ScoreSubmissionUrl(std::string_view server, std::string_view encodedRecord);
std::string ScoresPageUrl(std::string_view server);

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
