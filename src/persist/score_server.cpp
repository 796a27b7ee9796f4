/*
 * Builds the three script URLs, the echo value and the plain score record for the score server,
 * and reads the server settings from the environment. Every URL goes through ScriptUrl, which
 * returns "" when CheckedServerAddress refuses the address. So an unset or malformed server never
 * yields a request address. The record and echo functions work on plain strings and need no
 * address.
 */
#include "persist/score_server.h"

#include <cstdlib>

#include "platform/http.h"

namespace krantovar {
namespace {

constexpr std::string_view kScript = "/cgi/version.pl";
constexpr std::string_view kProgram = "Krantovar";

// An unset variable reads as "", which leaves the address empty and every URL "".
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string WithoutBars(std::string_view value) {
  std::string out;
  for (const char c : value)
    if (c != '|') out += c;
  return out;
}

// The query is added after '?' exactly as given, so callers escape their values with
// platform::HttpClient::Escape first.
std::string ScriptUrl(std::string_view server, std::string_view query) {
  const std::string base = CheckedServerAddress(server);
  if (base.empty()) return {};
  return base + std::string(kScript) + "?" + std::string(query);
}

}  // namespace

ScoreServerSettings ScoreServerSettings::FromEnvironment() {
  ScoreServerSettings settings;
  settings.Address = Environment("KRANTOVAR_SCORE_SERVER");
  settings.Key = Environment("KRANTOVAR_SCORE_KEY");
  return settings;
}

std::string CheckedServerAddress(std::string_view address) {
  const bool http = address.starts_with("http://") || address.starts_with("https://");
  if (!http) return {};
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '?' || c == '#' || c == '\\') return {};
  }
  std::string out(address);
  while (out.ends_with('/')) out.pop_back();
  if (out.ends_with(":/") || out.ends_with(":")) return {};  // no host
  return out;
}

std::string VersionRequestUrl(std::string_view server) {
  // Gives the script path, then "?version&prg=" and the escaped program name.
  return ScriptUrl(server, "version&prg=" + platform::HttpClient::Escape(kProgram));
}

std::string ScoreSubmissionUrl(std::string_view server, std::string_view encodedRecord) {
  return ScriptUrl(server, "hs&prg=" + platform::HttpClient::Escape(kProgram) +
                               "&inf=" + platform::HttpClient::Escape(encodedRecord));
}

std::string ScoresPageUrl(std::string_view server) {
  return ScriptUrl(server, "prg=" + platform::HttpClient::Escape(kProgram) + "&show&type=0");
}

// Walks five '|'-separated fields: "OK|Krantovar|1|3600|abc|" yields "abc". With fewer than five
// bars the result is "", because a pass that finds no bar clears the value.
std::string EchoValue(std::string answer) {
  std::string value;
  for (int i = 0; i < 5; ++i) {
    const std::size_t bar = answer.find('|');
    if (bar == std::string::npos) {
      // Without a '|' left there is no field to take: the value is empty.
      value.clear();
    } else {
      value = answer.substr(0, bar);
      answer.erase(0, bar + 1);
    }
  }
  return value;
}

std::string ScoreRecord(std::string_view name, int32_t score, std::string_view key,
                        std::string_view echo, std::string_view country) {
  // Values lose '|' so the fields stay apart. The padding then adds at most four '0's after "z=",
  // so 39 bytes become 40.
  std::string record = "type=0|name=" + WithoutBars(name) + "|score=" + std::to_string(score) +
                       "|key=" + WithoutBars(key) + "|p=" + WithoutBars(echo) +
                       "|add=" + WithoutBars(country) + "|z=";
  while (record.size() % 5 != 0) record += '0';
  return record;
}

}  // namespace krantovar
