#pragma once
#include <string>

#include "app/command_line.h"
#include "persist/local_conf.h"

namespace krantovar {

// The values in force for what krantovar.conf holds: the command line first, then the
// environment (KRANTOVAR_SCORE_SERVER, KRANTOVAR_SCORE_KEY), then the file. Only the file's
// own values are ever written back, so nothing given on the command line or in the
// environment ends up in it.
struct ChosenSettings {
  int Scale = 0;  // 0: the largest that fits the desktop
  std::string ScoreServer;
  std::string ScoreKey;
  // The certificate to check the server's against: the command line's, else the file's (a
  // relative path there is taken from the file's folder); "" for the system's authorities.
  std::string ScoreCa;
};

ChosenSettings ChooseSettings(const CommandLine& line, const std::string& envServer,
                              const std::string& envKey, const LocalConf& file,
                              const std::string& fileFolder = ".");

}  // namespace krantovar
