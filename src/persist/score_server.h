#pragma once
#include <cstddef>
#include <cstdint>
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

// The address with the trailing '/' removed, or "" when it is not a plain http or https
// address (anything else could make a request do something other than ask the server).
std::string CheckedServerAddress(std::string_view address);

// The one script every request goes to, and the three queries it understands. Every query
// value is percent-encoded.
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

}  // namespace krantovar
