/*
 * Builds the request targets, query strings and score record the game sends to the score server,
 * and reads back the server's plain answers. Each request builder joins the header's constants
 * with Param, which percent-encodes every value. The krantovar-level URL functions then put the
 * address CheckedServerAddress accepted in front, giving "" when that check fails. Answers go
 * through ReadAnswer into ordered key=value pairs, and ReadTicketAnswer and ReadRunStatus pick
 * their fields out with FieldValue and ReadNumber. Nothing here keeps state between calls.
 */
#include "persist/score_protocol.h"

#include <charconv>
#include <cstdlib>
#include <vector>

namespace krantovar {
namespace {

using namespace score_protocol;

// An unset variable reads as "", the same as one set to nothing, so an unset server leaves Address
// empty and every URL built from it "".
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// Drops every '|' because the score record uses it between fields: "a|b" becomes "ab".
std::string WithoutBars(std::string_view value) {
  std::string out;
  for (const char c : value)
    if (c != '|') out += c;
  return out;
}

// CheckedServerAddress has already removed trailing '/', and every target starts with '/', so
// exactly one slash joins them.
std::string Url(std::string_view server, const std::string& target) {
  const std::string base = CheckedServerAddress(server);
  if (base.empty()) return {};
  return base + target;
}

// Only the value is encoded; the names are the header's constants. ("name", "A B") gives
// "name=A%20B".
std::string Param(std::string_view name, std::string_view value) {
  return std::string(name) + "=" + PercentEncode(value);
}

// Yields one part more than there are bars and keeps empty parts: "a||b" gives "a", "", "b", and
// "" gives one empty part. On the last part bar is npos, and substr clamps the oversized length to
// the rest of the text.
std::vector<std::string_view> SplitBars(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t bar = text.find('|', start);
    parts.push_back(text.substr(start, bar - start));
    if (bar == std::string_view::npos) return parts;
    start = bar + 1;
  }
}

// A whole decimal number (a '-' only for signed types), nothing around it.
template <typename Number>
bool ReadNumber(std::string_view text, Number& out) {
  Number value{};
  // from_chars takes no leading '+' or whitespace and, for unsigned types, no '-'. Comparing end
  // with the text's end rejects trailing bytes such as "12x", and out is written only on success.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
  out = value;
  return true;
}

}  // namespace

ScoreServerSettings ScoreServerSettings::FromEnvironment() {
  ScoreServerSettings settings;
  settings.Address = Environment("KRANTOVAR_SCORE_SERVER");
  settings.Key = Environment("KRANTOVAR_SCORE_KEY");
  return settings;
}

namespace score_protocol {

// Gives "/cgi/version.pl?version&prg=Krantovar"; the bare "version" flag carries no value.
std::string VersionRequestTarget() {
  return std::string(kScriptPath) + "?" + std::string(kVersionParam) + "&" +
         Param(kProgramParam, kProgram);
}

// Param percent-encodes encodedRecord as given, so any '%' already in it becomes "%25".
std::string SubmissionTarget(std::string_view encodedRecord) {
  return std::string(kScriptPath) + "?" + std::string(kSubmitParam) + "&" +
         Param(kProgramParam, kProgram) + "&" + Param(kRecordParam, encodedRecord);
}

std::string ScoresPageTarget() {
  return std::string(kScriptPath) + "?" + Param(kProgramParam, kProgram) + "&" +
         std::string(kShowParam) + "&" + std::string(kTypeParam) + "=0";
}

// Makes the five '|'-ended fields EchoValue reads: 3600 and "abc" give "OK|Krantovar|1|3600|abc|",
// whose fifth field is "abc".
std::string VersionAnswer(long lifetimeSeconds, std::string_view value) {
  return "OK|" + std::string(kProgram) + "|1|" + std::to_string(lifetimeSeconds) + "|" +
         std::string(value) + "|";
}

std::string PercentEncode(std::string_view value) {
  // Each byte outside the unreserved set becomes '%' and two upper-case hex digits of its unsigned
  // value, high half first, so '|' gives "%7C". Each byte of a multibyte character is encoded on
  // its own.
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

std::string AnswerText(const AnswerFields& fields) {
  std::string out;
  for (const auto& [name, value] : fields) {
    out += name;
    out += '=';
    // Turning CR and LF into spaces keeps each value on one line, so ReadAnswer gets the same
    // number of fields back.
    for (const char c : value) out += c == '\n' || c == '\r' ? ' ' : c;
    out += '\n';
  }
  return out;
}

namespace {
// One row per RefusalCode with its wire word. Both lookups scan it, and row 0 is the fallback
// word.
constexpr std::array<std::pair<RefusalCode, std::string_view>, 7> kRefusalWords = {{
    {RefusalCode::Other, "other"},
    {RefusalCode::Logic, "logic"},
    {RefusalCode::Seed, "seed"},
    {RefusalCode::Time, "time"},
    {RefusalCode::Claims, "claims"},
    {RefusalCode::NotARun, "not-a-run"},
    {RefusalCode::Ticket, "ticket"},
}};
}  // namespace

std::string_view RefusalCodeWord(RefusalCode code) {
  for (const auto& [c, word] : kRefusalWords)
    if (c == code) return word;
  // Reached only for a value outside the listed codes, which then goes out as "other".
  return kRefusalWords[0].second;
}

RefusalCode RefusalCodeOf(std::string_view word) {
  for (const auto& [c, w] : kRefusalWords)
    if (w == word) return c;
  // An unknown or empty word reads as Other.
  return RefusalCode::Other;
}

std::optional<AnswerFields> ReadAnswer(std::string_view text) {
  AnswerFields fields;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Taking the text after '\n' lets a final "\n" end the loop instead of making an empty line.
    // An empty line in the middle has no '=' and fails the whole answer.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    // The count check runs before a line is added, so 16 lines pass and a 17th fails. The length
    // is checked after the '\r' is removed.
    if (line.size() > kMaxAnswerLine || fields.size() == kMaxAnswerLines) return std::nullopt;
    const std::size_t equals = line.find('=');
    // Splits at the first '=', so a value may hold '=': "reason=a=b" gives key "reason" and value
    // "a=b".
    if (equals == 0 || equals == std::string_view::npos) return std::nullopt;
    fields.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return fields;
}

// ReadAnswer keeps duplicate keys; only the first is returned here.
std::optional<std::string> FieldValue(const AnswerFields& fields, std::string_view name) {
  for (const auto& [key, value] : fields)
    if (key == name) return value;
  return std::nullopt;
}

// Upper-case hex fails. The run URL functions below build nothing for an id that fails this, so an
// id never adds '/', '?' or '.' to a path.
bool IsRunId(std::string_view text) {
  if (text.size() != kRunIdLength) return false;
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

std::string TicketRequestBody(std::string_view logicHash, std::string_view gameVersion) {
  return Param(kLogicField, logicHash) + "&" + Param(kGameVersionField, gameVersion);
}

std::string RunEndTarget(std::string_view runId) {
  // Id X gives "/runs/X/end"; the id itself is not checked here.
  return std::string(kRunsPath) + "/" + std::string(runId) + std::string(kEndSuffix);
}

std::string RunSubmitTarget(std::string_view runId, std::string_view name,
                            std::string_view country) {
  return std::string(kRunsPath) + "/" + std::string(runId) + "?" + Param(kNameParam, name) + "&" +
         Param(kCountryParam, country);
}

std::string RunStatusTarget(std::string_view runId) {
  return std::string(kRunsPath) + "/" + std::string(runId);
}

std::string RunFileTarget(std::string_view runId) {
  return RunStatusTarget(runId) + std::string(kRunFileSuffix);
}

std::optional<RunTicket> ReadTicketAnswer(std::string_view text) {
  const auto fields = ReadAnswer(text);
  if (!fields) return std::nullopt;
  const auto run = FieldValue(*fields, kRunField);
  const auto seed = FieldValue(*fields, kSeedField);
  const auto time = FieldValue(*fields, kTimeField);
  RunTicket ticket;
  // seed is unsigned, so a seed of "-1" fails, and a negative server time is refused outright. Any
  // failed check makes the whole ticket none, and the caller then reads error= from the same text.
  if (!run || !IsRunId(*run) || !seed || !ReadNumber(*seed, ticket.seed) || !time ||
      !ReadNumber(*time, ticket.serverTimeMs) || ticket.serverTimeMs < 0)
    return std::nullopt;
  ticket.runId = *run;
  return ticket;
}

std::optional<RunStatus> ReadRunStatus(std::string_view text) {
  const auto fields = ReadAnswer(text);
  if (!fields) return std::nullopt;
  const auto state = FieldValue(*fields, kStatusField);
  if (!state) return std::nullopt;
  RunStatus status;
  // received and queued carry no numbers, so score, level, distance and rank stay 0.
  if (*state == kStatusReceived) {
    status.state = RunStatus::State::Received;
  } else if (*state == kStatusQueued) {
    status.state = RunStatus::State::Queued;
  } else if (*state == kStatusVerified) {
    status.state = RunStatus::State::Verified;
    const auto score = FieldValue(*fields, kScoreField), level = FieldValue(*fields, kLevelField),
               distance = FieldValue(*fields, kDistanceField),
               rank = FieldValue(*fields, kRankField);
    // All four numbers must be present and whole, and the rank counts from 1. A verified answer
    // lacking any of them is none, not a zero score.
    if (!score || !ReadNumber(*score, status.score) || !level ||
        !ReadNumber(*level, status.level) || !distance || !ReadNumber(*distance, status.distance) ||
        !rank || !ReadNumber(*rank, status.rank) || status.rank < 1)
      return std::nullopt;
  } else if (*state == kStatusRefused) {
    status.state = RunStatus::State::Refused;
    const auto reason = FieldValue(*fields, kReasonField);
    if (!reason || reason->empty()) return std::nullopt;
    status.reason = *reason;
    // A missing code= is passed as "" and reads as Other, as does a word this client does not
    // know.
    status.code = RefusalCodeOf(FieldValue(*fields, kCodeField).value_or(""));
  } else {
    return std::nullopt;
  }
  return status;
}

}  // namespace score_protocol

// Only the two schemes pass. The address is later joined with paths and queries, so any byte that
// would change them is refused.
std::string CheckedServerAddress(std::string_view address) {
  const bool http = address.starts_with("http://") || address.starts_with("https://");
  if (!http) return {};
  for (const char c : address) {
    const auto byte = static_cast<unsigned char>(c);
    // Spaces, control bytes, non-ASCII bytes, '?', '#' and '\\' are refused.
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

// Each of five passes takes the text up to the next '|' and drops it with the bar, and the fifth
// field taken is returned. A pass that finds no bar clears the value, and each later pass clears
// it again, so "OK|x" yields "".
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
  // One value per kRecordFields entry, in its order. type is always "0", and the fill starts empty
  // so the padding becomes its value.
  const std::string values[] = {"0",
                                WithoutBars(name),
                                std::to_string(score),
                                WithoutBars(key),
                                WithoutBars(echo),
                                WithoutBars(country),
                                ""};
  std::string record;
  // Joins each field as name=value with '|' between. The padding after it adds at most four '0's
  // to the empty z value: "type=0|name=A|score=5|key=k|p=e|add=|z=" is 39 bytes, so one '0' makes
  // 40.
  for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
    if (i > 0) record += '|';
    record += std::string(kRecordFields[i]) + "=" + values[i];
  }
  while (record.size() % 5 != 0) record += '0';
  return record;
}

std::optional<RecordValues> ReadScoreRecord(std::string_view record) {
  const std::vector<std::string_view> parts = SplitBars(record);
  // A '|' inside a value adds a part, so such a record fails this count.
  if (parts.size() != kRecordFields.size()) return std::nullopt;
  RecordValues values;
  for (std::size_t i = 0; i < kRecordFields.size(); ++i) {
    const std::string_view part = parts[i];
    const std::string_view field = kRecordFields[i];
    // Each part must start with its own field's name and '=' in the fixed order; "z=" passes with
    // an empty value.
    if (part.size() <= field.size() || !part.starts_with(field) || part[field.size()] != '=')
      return std::nullopt;
    values[i] = part.substr(field.size() + 1);
  }
  const std::string& fill = values[kFill];
  // The fill may be empty or up to four '0's, the most ScoreRecord's padding adds.
  if (fill.size() > 4 || fill.find_first_not_of('0') != std::string::npos) return std::nullopt;
  return values;
}

}  // namespace krantovar

namespace krantovar {

namespace {
// The id is checked before any path is built from it, so a malformed id gives "" just as an
// unusable address does.
std::string RunUrl(std::string_view server, std::string_view runId, const std::string& target) {
  return score_protocol::IsRunId(runId) ? Url(server, target) : std::string();
}
}  // namespace

std::string TicketUrl(std::string_view server) {
  // The ticket request goes to the bare "/runs" path and has no run id to check.
  return Url(server, std::string(score_protocol::kRunsPath));
}
std::string RunEndUrl(std::string_view server, std::string_view runId) {
  return RunUrl(server, runId, score_protocol::RunEndTarget(runId));
}
std::string RunSubmitUrl(std::string_view server, std::string_view runId, std::string_view name,
                         std::string_view country) {
  return RunUrl(server, runId, score_protocol::RunSubmitTarget(runId, name, country));
}
std::string RunStatusUrl(std::string_view server, std::string_view runId) {
  return RunUrl(server, runId, score_protocol::RunStatusTarget(runId));
}
std::string RunFileUrl(std::string_view server, std::string_view runId) {
  return RunUrl(server, runId, score_protocol::RunFileTarget(runId));
}
std::string BestRunUrl(std::string_view server) {
  // "best.krun" is not a run id, so this goes through Url rather than RunUrl.
  return Url(server, std::string(score_protocol::kBestRunPath));
}

}  // namespace krantovar
