#include "persist/score_protocol.h"

#include <cstdlib>
#include <vector>

namespace krantovar {
namespace {

using namespace score_protocol;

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

std::string Url(std::string_view server, const std::string& target) {
  const std::string base = CheckedServerAddress(server);
  if (base.empty()) return {};
  return base + target;
}

std::string Param(std::string_view name, std::string_view value) {
  return std::string(name) + "=" + PercentEncode(value);
}

std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::string_view::npos) return parts;
    start = bar + 1;
  }
}

}  // namespace

ScoreServerSettings ScoreServerSettings::FromEnvironment() {
  ScoreServerSettings settings;
  settings.Address = Environment("KRANTOVAR_SCORE_SERVER");
  settings.Key = Environment("KRANTOVAR_SCORE_KEY");
  return settings;
}

namespace score_protocol {

std::string VersionRequestTarget() {
  return std::string(kScriptPath) + "?" + std::string(kVersionParam) + "&" +
         Param(kProgramParam, kProgram);
}

std::string SubmissionTarget(std::string_view encodedRecord) {
  return std::string(kScriptPath) + "?" + std::string(kSubmitParam) + "&" +
         Param(kProgramParam, kProgram) + "&" + Param(kRecordParam, encodedRecord);
}

std::string ScoresPageTarget() {
  return std::string(kScriptPath) + "?" + Param(kProgramParam, kProgram) + "&" +
         std::string(kShowParam) + "&" + std::string(kTypeParam) + "=0";
}

std::string VersionAnswer(long lifetimeSeconds, std::string_view value) {
  return "OK|" + std::string(kProgram) + "|1|" + std::to_string(lifetimeSeconds) + "|" +
         std::string(value) + "|";
}

std::string PercentEncode(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace score_protocol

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
  return Url(server, VersionRequestTarget());
}

std::string ScoreSubmissionUrl(std::string_view server, std::string_view encodedRecord) {
  return Url(server, SubmissionTarget(encodedRecord));
}

std::string ScoresPageUrl(std::string_view server) { return Url(server, ScoresPageTarget()); }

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
  const std::string values[] = {"0",
                                WithoutBars(name),
                                std::to_string(score),
                                WithoutBars(key),
                                WithoutBars(echo),
                                WithoutBars(country),
                                ""};
  std::string record;
  for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
    if (i > 0) record += '|';
    record += std::string(kRecordFields[i]) + "=" + values[i];
  }
  while (record.size() % 5 != 0) record += '0';
  return record;
}

std::optional<RecordValues> ReadScoreRecord(std::string_view record) {
  const std::vector<std::string_view> parts = SplitBars(record);
  if (parts.size() != kRecordFields.size()) return std::nullopt;
  RecordValues values;
  for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
    const std::string_view part = parts[i];
    const std::string_view field = kRecordFields[i];
    if (part.size() <= field.size() || !part.starts_with(field) || part[field.size()] != '=')
      return std::nullopt;
    values[i] = part.substr(field.size() + 1);
  }
  const std::string& fill = values[kFill];
  if (fill.size() > 4 || fill.find_first_not_of('0') != std::string::npos) return std::nullopt;
  return values;
}

}  // namespace krantovar
