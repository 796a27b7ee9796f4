// The score server's request handling behind the HTTP library: the method, the headers (with
// X-Forwarded-For trusted or not) and the target of one request. Every request gets one of
// the server's answers, and neither the key nor a record's value reaches the log's note.
//
// Input: the method on the first line, the target on the second, then header lines
// "Name: value". In the target, "~" starts a plain score record that is encoded as the game
// encodes it, with "{V}" in it replaced by a fresh one-time value, so the fuzzer reaches the
// store and the replay check.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fixed_clock.h"
#include "persist/text_codec.h"
#include "server/front_rules.h"
#include "server/score_service.h"

namespace {

using namespace krantovar::scores;

void Require(bool holds) {
  if (!holds) std::abort();
}

constexpr std::string_view kKey = "FuzzKey9";

using fuzzing::FixedClock;

// The table in memory; a score named "Fail" fails to store, as a full disk would.
class MemoryStore final : public ScoreStore {
 public:
  std::int64_t Add(const NewScore& score) override {
    if (score.name == "Fail") throw StoreError("disk full");
    rows_.push_back({static_cast<std::int64_t>(rows_.size() + 1), score.name, score.country,
                     score.score, score.createdUnix});
    ++version_;
    return rows_.back().id;
  }
  std::vector<StoredScore> Best(int count, bool) override {
    std::vector<StoredScore> out(rows_.rbegin(), rows_.rend());
    if (out.size() > static_cast<std::size_t>(count)) out.resize(static_cast<std::size_t>(count));
    return out;
  }
  bool Remove(std::int64_t) override { return false; }
  std::int64_t Count() override { return static_cast<std::int64_t>(rows_.size()); }
  std::uint64_t DataVersion() override { return version_; }

 private:
  std::vector<StoredScore> rows_;
  std::uint64_t version_ = 0;
};

std::string FreshValue(ScoreService& service) {
  const Answer a = service.Handle("/cgi/version.pl?version&prg=Krantovar", "10.0.0.1");
  Require(a.status == 200);
  const std::string& body = a.body;
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) at = body.find('|', at) + 1;
  return body.substr(at, body.find('|', at) - at);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at <= input.size();) {
    const std::size_t end = std::min(input.find('\n', at), input.size());
    lines.push_back(input.substr(at, end - at));
    at = end + 1;
  }
  if (lines.size() < 2) return 0;

  static const FixedClock clock;
  MemoryStore store;
  ServiceSettings settings;
  settings.acceptUnverified = true;
  settings.key = std::string(kKey);
  settings.secret = "fuzz secret";
  ScoreService service(store, clock, settings);

  std::string target(lines[1]);
  std::string value;
  if (const std::size_t tilde = target.find('~'); tilde != std::string::npos) {
    std::string record = target.substr(tilde + 1);
    value = FreshValue(service);
    for (std::size_t v; (v = record.find("{V}")) != std::string::npos;) record.replace(v, 3, value);
    target = target.substr(0, tilde) + krantovar::EncodeText(record);
  }
  RequestView request;
  request.method = lines[0];
  request.target = target;
  request.peer = "127.0.0.1";
  for (std::size_t i = 2; i < lines.size(); ++i) {
    const std::size_t colon = lines[i].find(':');
    if (colon == std::string_view::npos) continue;
    request.headers.emplace_back(lines[i].substr(0, colon), lines[i].substr(colon + 1));
  }
  const bool trust = !lines[0].empty() && lines[0].back() == ' ';

  for (int round = 0; round < 2; ++round) {  // the second time, a replay
    std::string address;
    const Answer a = AnswerRequest(service, request, trust, address);
    static constexpr int kStatuses[] = {200, 400, 403, 404, 405, 409, 410,
                                        413, 414, 415, 429, 431, 500, 503};
    bool known = false;
    for (const int s : kStatuses) known = known || a.status == s;
    Require(known);
    // The old script's refusals say "ERR", the ranked runs' ones "error=".
    Require(a.status == 200 || a.body.starts_with("ERR ") || a.body.starts_with("error="));
    Require(!address.empty() && address.size() <= 45);
    Require(a.note.find(kKey) == std::string::npos);
    Require(value.empty() || a.note.find(value) == std::string::npos);
    if (round == 1 && a.body == "OK" && !value.empty())
      Require(a.note.rfind("submission", 0) != 0);  // a stored record is never stored twice
  }
  return 0;
}
