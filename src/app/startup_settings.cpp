/*
 * Merges the command line, the environment and the file into the settings in force, each value
 * taken from the first source that gives one.
 */
#include "app/startup_settings.h"

namespace krantovar {

ChosenSettings ChooseSettings(const CommandLine& line, const std::string& envServer,
                              const std::string& envKey, const LocalConf& file,
                              const std::string& fileFolder) {
  ChosenSettings c;
  c.Scale = line.scale != 0 ? line.scale : file.Scale;
  c.ScoreServer = !line.scoreServer.empty() ? line.scoreServer
                  : !envServer.empty()      ? envServer
                                            : file.ScoreServer;
  c.ScoreKey = !envKey.empty() ? envKey : file.ScoreKey;
  if (!line.scoreCa.empty())
    c.ScoreCa = line.scoreCa;
  else if (!file.ScoreCa.empty())
    c.ScoreCa = file.ScoreCa[0] == '/' ? file.ScoreCa : fileFolder + "/" + file.ScoreCa;
  return c;
}

}  // namespace krantovar
