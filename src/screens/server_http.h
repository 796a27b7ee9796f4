// How the game's requests to the score server go: its timeouts, its answer limit and the
// certificate it is checked against, from the settings. Every exchange with it starts here.
#pragma once
#include "persist/score_protocol.h"
#include "platform/http.h"

namespace krantovar {

inline platform::HttpClient::Options ScoreServerHttpOptions(const ScoreServerSettings& server) {
  platform::HttpClient::Options options;
  options.ConnectTimeoutMs = server.ConnectTimeoutMs;
  options.TotalTimeoutMs = server.TotalTimeoutMs;
  options.MaxBodyBytes = server.MaxAnswerBytes;
  options.CaFile = server.CaFile;
  return options;
}

}  // namespace krantovar
