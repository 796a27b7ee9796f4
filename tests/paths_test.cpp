// Where the game keeps and finds its files: the settings folder by the XDG rules, the data
// beside the executable or in the installed tree, krantovar.conf and its safe save, and the
// order in which the command line, the environment and the file are heard.
#include "app/paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "app/startup_settings.h"
#include "game_harness.h"
#include "persist/atomic_save.h"
#include "persist/local_conf.h"

using namespace krantovar;
namespace fs = std::filesystem;

namespace {

TEST(Paths, ConfigFolderFollowsTheXdgRules) {
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/x/conf", "/home/p", "/x/conf/krantovar"},
      {"", "/home/p", "/home/p/.config/krantovar"},
      // A relative XDG_CONFIG_HOME is to be ignored, not taken from the working folder.
      {"conf", "/home/p", "/home/p/.config/krantovar"},
      {"", "", ""},
      {"", "relative", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ConfigFolder(c.xdg, c.home), c.expected) << "XDG=" << c.xdg << " HOME=" << c.home;
}

TEST(Paths, MissingSettingsFoldersAreMadeForThePlayerOnly) {
  kvtest::TempWorkDir work;
  const fs::path folder = work.Path() / "home" / ".config" / "krantovar";
  EXPECT_EQ(MakePrivateFolder(folder.string()), "");
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(kvtest::ModeOf(folder), 0700u);
  EXPECT_EQ(kvtest::ModeOf(folder.parent_path()), 0700u);
  EXPECT_EQ(MakePrivateFolder(folder.string()), "");  // already there
  std::ofstream(work.Path() / "file") << "x";
  EXPECT_NE(MakePrivateFolder((work.Path() / "file" / "krantovar").string()), "");
}

TEST(Paths, DataIsFoundInTheBuildFolderOrTheInstalledTree) {
  kvtest::TempWorkDir work;
  const fs::path build = work.Path() / "build", prefix = work.Path() / "prefix";
  fs::create_directories(build / "Data");
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "krantovar" / "Data");

  const DataFolders b = DataFoldersFor(build.string());
  EXPECT_EQ(b.Pictures, (build / "Data").string());
  EXPECT_EQ(b.Music, (build / "Music").string());
  EXPECT_EQ(b.WebPage, (build / "krantovar.html").string());

  const fs::path share = prefix / "share" / "krantovar";
  const DataFolders i = DataFoldersFor((prefix / "bin").string());
  EXPECT_EQ(i.Root, share.string());
  EXPECT_EQ(i.Pictures, (share / "Data").string());
  EXPECT_EQ(i.Music, (share / "Music").string());
  EXPECT_EQ(i.WebPage, (share / "krantovar.html").string());

  // --data DIR: the shipped layout, or a folder holding the files themselves.
  EXPECT_EQ(DataFoldersIn(share.string()).Music, (share / "Music").string());
  const DataFolders flat = DataFoldersIn((work.Path() / "flat").string());
  EXPECT_EQ(flat.Pictures, (work.Path() / "flat").string());
  EXPECT_EQ(flat.Music, (work.Path() / "flat").string());
  // A relative folder is made absolute: the page handed to the browser must not depend on
  // the browser's working folder.
  EXPECT_EQ(DataFoldersIn("build").Root, (work.Path() / "build").string());
}

TEST(CommandLineOptions, ParsedOrTheBadOneNamed) {
  const struct {
    std::vector<const char*> args;
    const char* error;  // part of the error, "" for none
  } cases[] = {
      {{"--scale", "2", "--score-server", "http://h", "--config", "c"}, ""},
      {{"--help"}, ""},
      {{"--version"}, ""},
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"-x"}, "unknown option \"-x\""},
      {{"--config"}, "--config needs a value"},
      {{"--scale", "4"}, "--scale needs 1, 2 or 3, not \"4\""},
      {{"--scale", "0"}, "--scale needs 1, 2 or 3"},
      {{"--scale", "2x"}, "--scale needs 1, 2 or 3"},
      {{"--ticks", "-5"}, "--ticks needs a whole number"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv{"krantovar"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine line = ParseCommandLine(int(argv.size()), argv.data());
    if (std::string(c.error).empty())
      EXPECT_EQ(line.error, "") << c.args[0];
    else
      EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
  }
  const char* argv[] = {"krantovar", "--scale", "3", "--score-server", "http://h"};
  const CommandLine line = ParseCommandLine(5, argv);
  EXPECT_EQ(line.scale, 3);
  EXPECT_EQ(line.scoreServer, "http://h");
}

TEST(LocalSettings, CommandLineThenEnvironmentThenFile) {
  LocalConf file;
  file.Scale = 3;
  file.ScoreServer = "http://file";
  file.ScoreKey = "filekey";
  CommandLine none;
  CommandLine given;
  given.scale = 1;
  given.scoreServer = "http://line";

  ChosenSettings c = ChooseSettings(none, "", "", file);
  EXPECT_EQ(c.Scale, 3);
  EXPECT_EQ(c.ScoreServer, "http://file");
  EXPECT_EQ(c.ScoreKey, "filekey");
  c = ChooseSettings(none, "http://env", "envkey", file);
  EXPECT_EQ(c.ScoreServer, "http://env");
  EXPECT_EQ(c.ScoreKey, "envkey");
  c = ChooseSettings(given, "http://env", "envkey", file);
  EXPECT_EQ(c.Scale, 1);
  EXPECT_EQ(c.ScoreServer, "http://line");
  EXPECT_EQ(c.ScoreKey, "envkey");

  // The certificate: the command line's as given, the file's taken from the file's folder.
  EXPECT_EQ(ChooseSettings(none, "", "", file, "/home/p/.config/krantovar").ScoreCa, "");
  file.ScoreCa = "scores.pem";
  EXPECT_EQ(ChooseSettings(none, "", "", file, "/home/p/.config/krantovar").ScoreCa,
            "/home/p/.config/krantovar/scores.pem");
  file.ScoreCa = "/etc/ssl/scores.pem";
  EXPECT_EQ(ChooseSettings(none, "", "", file, "/x").ScoreCa, "/etc/ssl/scores.pem");
  given.scoreCa = "mine.pem";
  EXPECT_EQ(ChooseSettings(given, "", "", file, "/x").ScoreCa, "mine.pem");
}

TEST(LocalSettings, FileReadsBackWhatItWroteAndNamesWhatItCannotRead) {
  LocalConf conf;
  conf.Scale = 2;
  conf.ScoreServer = "https://scores.example.org";
  conf.ScoreKey = "k=1";
  conf.ScoreCa = "/etc/ssl/scores.pem";
  std::vector<std::string> problems;
  EXPECT_EQ(LocalConf::Parse(conf.Format(), problems), conf);
  EXPECT_TRUE(problems.empty());

  const LocalConf odd = LocalConf::Parse(
      "# comment\n  scale =  3 \nscale = 9\nnonsense\ncolour = red\nscore_key =\n", problems);
  EXPECT_EQ(odd.Scale, 3);  // the bad line keeps the good value
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].find("line 3: scale must be 1, 2 or 3"), std::string::npos);
  EXPECT_NE(problems[1].find("line 4"), std::string::npos);
  EXPECT_NE(problems[2].find("unknown key \"colour\""), std::string::npos);
}

TEST(LocalSettings, SavedPrivatelyWithoutLeavingTemporariesOrFollowingLinks) {
  kvtest::TempWorkDir work;
  const fs::path path = work.Path() / kLocalConfName;
  LocalConf conf;
  conf.ScoreKey = "secret";
  ::umask(022);
  ASSERT_EQ(conf.Save(path.string()), "");
  EXPECT_EQ(kvtest::ModeOf(path), 0600u);
  conf.Scale = 2;
  ASSERT_EQ(conf.Save(path.string()), "");
  std::vector<std::string> problems;
  EXPECT_EQ(LocalConf::Load(path.string(), problems), conf);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(work.Path())) ++files;
  EXPECT_EQ(files, 1u);

  // A link in the file's place is replaced, never written through.
  const fs::path elsewhere = work.Path() / "elsewhere";
  std::ofstream(elsewhere) << "keep me";
  const fs::path linked = work.Path() / "linked.conf";
  fs::create_symlink(elsewhere, linked);
  ASSERT_EQ(SaveFileAtomically(linked.string(), 0600, "new"), "");
  EXPECT_EQ(kvtest::ReadFile(elsewhere), "keep me");
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(kvtest::ReadFile(linked), "new");

  // A folder that cannot be written: an error naming the file.
  const std::string missing = (work.Path() / "missing" / kLocalConfName).string();
  EXPECT_NE(SaveFileAtomically(missing, 0600, "x"), "");
  EXPECT_NE(conf.Save(missing).find(missing + ": "), std::string::npos);

  // A write that fails half-way (a full disk): the reason, the old file as it was, and no
  // temporary file left.
  const std::string why = SaveFileAtomically(
      path.string(), 0600, [](int fd) { return ::write(fd, "half", 4) == 4 ? ENOSPC : EIO; });
  EXPECT_NE(why.find(std::strerror(ENOSPC)), std::string::npos) << why;
  EXPECT_EQ(LocalConf::Load(path.string(), problems), conf);
  files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(work.Path())) ++files;
  EXPECT_EQ(files, 3u);  // the file, "elsewhere" and the replaced link
}

}  // namespace
