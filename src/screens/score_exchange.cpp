#include "screens/score_exchange.h"

#include <cstdio>

#include "persist/text_codec.h"
#include "platform/http.h"
#include "platform/tape.h"
#include "platform/trace.h"
#include "screens/server_http.h"

namespace krantovar {

ExchangeOutcome ExchangeScore(const ScoreServerSettings& server, const std::string& name,
                              int32_t score, const std::string& country, std::string& detail) {
  // One store for both requests: a cookie the version answer sets goes with the submission.
  platform::HttpSession http(ScoreServerHttpOptions(server));

  const std::string versionUrl = VersionRequestUrl(server.Address);
  if (versionUrl.empty()) {
    detail = "no usable server address";
    return ExchangeOutcome::CannotConnect;
  }
  const auto version = http.Get(versionUrl);
  if (!version.Ok) {
    detail = "version request failed: " + version.Error;
    return ExchangeOutcome::CannotConnect;
  }
  if (!version.Body.starts_with("OK")) {
    detail = "version request refused";
    return ExchangeOutcome::CannotConnect;
  }
  const std::string record = ScoreRecord(name, score, server.Key, EchoValue(version.Body), country);
  // The record carries the key: its address is never written anywhere.
  const auto sent = http.Get(ScoreSubmissionUrl(server.Address, EncodeText(record)));
  if (!sent.Ok) {
    detail = "submission failed: " + sent.Error;
    return ExchangeOutcome::NotSent;
  }
  return ExchangeOutcome::Sent;
}

void ScoreExchange::Start(platform::Application& app, const ScoreServerSettings& server,
                          const std::string& name, int32_t score, const std::string& country) {
  const Submission submission{server, name, score, country};
  if (running_)
    waiting_.push_back(submission);
  else
    Launch(app, submission);
}

void ScoreExchange::Launch(platform::Application& app, const Submission& submission) {
  running_ = true;
  answer_.reset();
  job_ = {};
  if (app.GetTape().Replaying()) return;  // the recording has the outcome
  // The worker gets copies and a share of the answer: nothing of the game's, which may be
  // gone before it finishes.
  auto answer = std::make_shared<Answer>();
  answer_ = answer;
  job_ = app.GetWorkers().Start([answer, submission] {
    answer->outcome = ExchangeScore(submission.server, submission.name, submission.score,
                                    submission.country, answer->detail);
  });
}

ExchangeOutcome ScoreExchange::Poll(platform::Application& app) {
  if (!running_) return ExchangeOutcome::None;
  std::optional<uint64_t> live;
  if (job_.Ready()) live = uint64_t(answer_->outcome);
  const auto arrived = app.GetTape().Arrival(platform::TapeReading::Exchange, live);
  if (!arrived) return ExchangeOutcome::None;
  running_ = false;
  detail_ = job_.Ready() ? answer_->detail : std::string();
  job_ = {};
  answer_.reset();
  if (!waiting_.empty()) {
    Launch(app, waiting_.front());
    waiting_.pop_front();
  }
  // A recording edited by hand may hold any number: what is not a success did not connect.
  const uint64_t value = *arrived;
  if (value == uint64_t(ExchangeOutcome::Sent) || value == uint64_t(ExchangeOutcome::NotSent))
    return ExchangeOutcome(value);
  return ExchangeOutcome::CannotConnect;
}

bool ScoreServerSet(const ScoreServerSettings& server) {
  return !CheckedServerAddress(server.Address).empty();
}

}  // namespace krantovar
