#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace krantovar {

struct TLocal_HighScores {
  std::string Name;
  int32_t Points = 0;
  bool operator==(const TLocal_HighScores&) const = default;
};

using HighScoreTable = std::array<TLocal_HighScores, 10>;

inline const HighScoreTable& DefaultHighScores() {
  static const HighScoreTable table{{{"ANONYMOUS", 3000},
                                     {"ANONYMOUS", 2500},
                                     {"ANONYMOUS", 2000},
                                     {"ANONYMOUS", 1500},
                                     {"ANONYMOUS", 1000},
                                     {"ANONYMOUS", 500},
                                     {"ANONYMOUS", 400},
                                     {"ANONYMOUS", 300},
                                     {"ANONYMOUS", 200},
                                     {"ANONYMOUS", 100}}};
  return table;
}

}  // namespace krantovar
