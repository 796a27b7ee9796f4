// The game as a player starts it: the command line, where its files go, an installed tree
// started from another folder, and the signals that end it in order.
#include <elf.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "game_harness.h"
#include "persist/local_conf.h"
#include "persist/settings.h"
#include "persist/text_codec.h"

using namespace krantovar;
namespace fs = std::filesystem;

namespace {

// Runs a command line of our own (fixed words and folders this test made) in the working
// folder; returns the exit status, -1 when it did not exit.
int RunCommand(const std::string& command) {
  const int status = std::system((command + " >stdout.txt 2>stderr.txt").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Game() { return kvtest::BuildDir() + "/krantovar"; }

// The section names of a 64-bit ELF file, empty when it is none.
std::vector<std::string> ElfSections(const fs::path& file) {
  const std::string image = kvtest::ReadFile(file);
  Elf64_Ehdr header{};
  if (image.size() < sizeof header || image.compare(0, SELFMAG, ELFMAG) != 0) return {};
  std::memcpy(&header, image.data(), sizeof header);
  const auto sectionAt = [&](std::size_t index) {
    Elf64_Shdr section{};
    const std::size_t at = header.e_shoff + index * header.e_shentsize;
    if (at + sizeof section <= image.size())
      std::memcpy(&section, image.data() + at, sizeof section);
    return section;
  };
  const Elf64_Shdr names = sectionAt(header.e_shstrndx);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < header.e_shnum; ++i) {
    const std::size_t at = names.sh_offset + sectionAt(i).sh_name;
    if (at < image.size()) found.emplace_back(image.c_str() + at);
  }
  return found;
}

// The values of a Config.cfg, decoded.
std::vector<std::string> ConfigValues(const fs::path& file) {
  std::vector<std::string> values;
  for (const auto& line : ReadLines(file.string())) values.push_back(RemoveFill(DecodeText(line)));
  return values;
}

// A settings file whose whole table stands at -1 points, so that any score, 0 included,
// qualifies; the remembered player name is `name`.
void WriteLowTable(const fs::path& file, const std::string& name) {
  std::vector<std::string> lines = {EncodeText("false"), EncodeText("true"), EncodeText("true"),
                                    EncodeText(FillValue("")), EncodeText(FillValue(name))};
  for (int i = 0; i < 10; ++i) {
    lines.push_back(EncodeText(FillValue("LOW")));
    lines.push_back(EncodeText(FillValue("-1")));
  }
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : lines) out << line << "\r\n";
  ASSERT_TRUE(out.good());
}

TEST(CommandLine, HelpVersionAndABadOption) {
  kvtest::TempWorkDir work;
  EXPECT_EQ(RunCommand(Game() + " --version"), 0);
  EXPECT_EQ(kvtest::ReadFile("stdout.txt"), std::string("krantovar 2.3\n"));
  EXPECT_EQ(RunCommand(Game() + " --help"), 0);
  EXPECT_NE(kvtest::ReadFile("stdout.txt").find("--score-server URL"), std::string::npos);
  EXPECT_EQ(kvtest::ReadFile("stderr.txt"), "");
  EXPECT_EQ(RunCommand(Game() + " --frobnicate"), 2);
  EXPECT_EQ(kvtest::ReadFile("stdout.txt"), "");
  EXPECT_NE(kvtest::ReadFile("stderr.txt").find("\"--frobnicate\""), std::string::npos);
}

// Live play on SDL's dummy video driver, stopped after a few frames: the splash writes the
// settings file at once.
TEST(SettingsPlace, XdgFolderElseHomeConfigElseTheNamedFile) {
  kvtest::TempWorkDir work;
  const fs::path w = work.Path();
  const std::string live = " SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + Game() + " --ticks 3";
  fs::create_directories(w / "home");
  const struct {
    const char* name;
    std::string env;
    std::string args;
    fs::path expected;
  } cases[] = {
      {"xdg", "env HOME=" + (w / "home").string() + " XDG_CONFIG_HOME=" + (w / "xdg").string(), "",
       w / "xdg" / "krantovar"},
      {"home", "env -u XDG_CONFIG_HOME HOME=" + (w / "home").string(), "",
       w / "home" / ".config" / "krantovar"},
      {"named", "env HOME=" + (w / "home2").string(), " --config " + (w / "mine.cfg").string(), w},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(RunCommand(c.env + live + c.args), 0)
        << c.name << ": " << kvtest::ReadFile("stderr.txt");
    const fs::path config = c.args.empty() ? c.expected / "Config.cfg" : w / "mine.cfg";
    EXPECT_TRUE(fs::exists(config)) << c.name;
    EXPECT_EQ(ConfigValues(config).size(), 25u) << c.name;
    const fs::path conf = c.expected / "krantovar.conf";
    EXPECT_TRUE(fs::exists(conf)) << c.name;
    EXPECT_EQ(kvtest::ModeOf(conf), 0600u) << c.name;
    if (c.args.empty()) {
      EXPECT_EQ(kvtest::ModeOf(c.expected), 0700u) << c.name;
    }
  }
  // Nothing is left in the folder the game was started from.
  EXPECT_FALSE(fs::exists(w / "Config.cfg"));
  EXPECT_FALSE(fs::exists(w / "home2"));
}

TEST(SettingsPlace, CommandLineAndEnvironmentAreNeverWrittenIntoTheFile) {
  kvtest::TempWorkDir work;
  std::ofstream("krantovar.conf") << "scale = 1\n";
  ASSERT_EQ(
      RunCommand("env KRANTOVAR_SCORE_KEY=envkey SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                 Game() + " --ticks 2 --scale 2 --score-server http://127.0.0.1:9 --config " +
                 (work.Path() / "Config.cfg").string()),
      0)
      << kvtest::ReadFile("stderr.txt");
  EXPECT_EQ(kvtest::ReadFile("krantovar.conf"), "scale = 1\n");
}

// Whatever krantovar.conf is, the game starts, and what it says of the file is short and
// printable. `timeout` ends a start that blocks, which then fails the case.
TEST(SettingsPlace, AKrantovarConfThatIsNoSettingsFileNeverStopsTheStart) {
  kvtest::TempWorkDir work;
  const auto write = [](const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  };
  std::string junkLines;
  while (junkLines.size() + 5 <= kMaxLocalConfBytes) junkLines += "junk\n";
  const struct {
    const char* name;
    std::function<void(const fs::path& conf)> make;
    std::vector<std::string> said;  // words standing in what the game wrote
  } cases[] = {
      {"named pipe",
       [](const fs::path& f) { ::mkfifo(f.c_str(), 0600); },
       {"named pipe", "not read"}},
      {"folder", [](const fs::path& f) { fs::create_directory(f); }, {"a folder", "not read"}},
      {"too large",
       [&](const fs::path& f) { write(f, std::string(kMaxLocalConfBytes + 1, '#')); },
       {"too large", "not read"}},
      {"control characters",
       [&](const fs::path& f) { write(f, "\x1b[2J\x07\xff\\bell = 1\n"); },
       {"unknown key \"\\x1b[2J\\x07\\xff\\x5cbell\""}},
      {"a long key",
       [&](const fs::path& f) { write(f, std::string(5000, 'k') + " = 1\n"); },
       {"unknown key \"kkkk", "...\""}},
      {"bindings not understood",
       [&](const fs::path& f) {
         write(f, "key.jump = J\nkey.pause = Flux\npad.fire = Z\nkey.brake = Up\n");
       },
       {"line 1: no action is called \"jump\"", "line 2: no key is called \"Flux\"",
        "line 3: no controller button is called \"Z\"",
        "line 4: Up is both BRAKE / REVERSE and ACCELERATE"}},
      {"many lines not understood",
       [&](const fs::path& f) { write(f, junkLines); },
       {"line 1: ", "line 10: ", "more lines not understood"}},
  };
  int folder = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = work.Path() / ("case" + std::to_string(++folder));
    fs::create_directories(dir);
    c.make(dir / kLocalConfName);
    ASSERT_EQ(RunCommand("timeout 60 env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + Game() +
                         " --ticks 2 --config " + (dir / "Config.cfg").string()),
              0)
        << kvtest::ReadFile("stderr.txt");
    const std::string said = kvtest::ReadFile("stderr.txt");
    for (const std::string& words : c.said)
      EXPECT_NE(said.find(words), std::string::npos) << said << "\nlacks: " << words;
    EXPECT_LE(std::count(said.begin(), said.end(), '\n'),
              static_cast<std::ptrdiff_t>(kMaxReportedConfLines) + 1)
        << said;
    EXPECT_TRUE(std::all_of(said.begin(), said.end(), [](char ch) {
      return (ch >= ' ' && ch <= '~') || ch == '\n';
    })) << said;
    // The player's file stays as it was: only a missing one is written.
    EXPECT_TRUE(fs::exists(fs::symlink_status(dir / kLocalConfName)));
  }
}

// With no display to show the window on, the game says so and ends with 1, rather than
// running unseen on a driver that draws nowhere; a driver asked for by name is used.
TEST(SettingsPlace, NoDisplayEndsTheGameWithOneUnlessADriverWithoutOneWasAsked) {
  kvtest::TempWorkDir work;
  const struct {
    const char* videoDriver;  // "" for none
    int exitCode;
  } cases[] = {{"", 1}, {"offscreen", 0}, {"dummy", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.videoDriver);
    const std::string driver = *c.videoDriver ? std::string(" SDL_VIDEODRIVER=") + c.videoDriver
                                              : std::string(" -u SDL_VIDEODRIVER");
    EXPECT_EQ(RunCommand("timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY" + driver +
                         " SDL_AUDIODRIVER=dummy " + Game() + " --ticks 3 --config " +
                         (work.Path() / "Config.cfg").string()),
              c.exitCode)
        << kvtest::ReadFile("stderr.txt");
    if (c.exitCode == 1) {
      EXPECT_NE(kvtest::ReadFile("stderr.txt").find("no display"), std::string::npos)
          << kvtest::ReadFile("stderr.txt");
    }
  }
}

TEST(InstalledTree, PlaysFromAnotherFolderAndOpensItsOwnPage) {
  kvtest::TempWorkDir work;
  const fs::path prefix = work.Path() / "prefix";
  ASSERT_EQ(RunCommand(std::string(KV_CMAKE_COMMAND) + " --install " + kvtest::BuildDir() +
                       " --prefix " + prefix.string()),
            0)
      << kvtest::ReadFile("stderr.txt");
  for (const char* file :
       {"bin/krantovar", "share/krantovar/Data/GraphicsMenu.dxg", "share/krantovar/Data/Sound.dxw",
        "share/krantovar/Music/Menu.xm", "share/krantovar/krantovar.html",
        "share/applications/org.krantovar.Krantovar.desktop",
        "share/mime/packages/org.krantovar.Krantovar.xml",
        "share/metainfo/org.krantovar.Krantovar.metainfo.xml",
        "share/icons/hicolor/scalable/apps/krantovar.svg",
        "share/icons/hicolor/48x48/apps/krantovar.png",
        "share/icons/hicolor/256x256/apps/krantovar.png", "share/man/man6/krantovar.6",
        "share/doc/krantovar/LICENSE", "share/doc/krantovar/LICENSE.assets"})
    EXPECT_TRUE(fs::exists(prefix / file)) << file;
  // The run file's type registers: the desktop opens a .krun with the game.
  if (RunCommand("command -v update-mime-database") == 0) {
    EXPECT_EQ(RunCommand("update-mime-database " + (prefix / "share/mime").string()), 0);
    EXPECT_TRUE(fs::exists(prefix / "share/mime/application/x-krantovar-run.xml"));
  }
  // Installed as shipped: without the build's symbols and debugging sections.
  const std::vector<std::string> sections = ElfSections(prefix / "bin/krantovar");
  ASSERT_FALSE(sections.empty());
  for (const char* section : {".symtab", ".debug_info", ".debug_line"})
    EXPECT_EQ(std::count(sections.begin(), sections.end(), section), 0) << section;
  // The manual page is dated and names the score server.
  const std::string manual = kvtest::ReadFile(prefix / "share/man/man6/krantovar.6");
  EXPECT_EQ(manual.find(".TH KRANTOVAR 6 \"\""), std::string::npos) << "no date";
  EXPECT_NE(manual.find("krantovar\\-scores"), std::string::npos);

  // Started from a folder that has nothing of the game: the splash, the menu, the visit-site
  // button and the logo.
  fs::create_directories("elsewhere");
  std::ofstream("elsewhere/web.demo") << "10 key 13\n20 mouse_down left 600 420\n"
                                         "30 mouse_down right 700 550\n40 end\n";
  fs::current_path("elsewhere");
  ASSERT_EQ(RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " +
                       (prefix / "bin/krantovar").string() + " --demo web.demo --trace trace.txt"),
            0)
      << kvtest::ReadFile("stderr.txt");
  const std::string trace = kvtest::ReadFile("trace.txt");
  EXPECT_NE(trace.find("waves 19 loaded"), std::string::npos);
  EXPECT_NE(trace.find("song load Menu.xm = 1"), std::string::npos);
  EXPECT_EQ(kvtest::Occurrences(trace, "open DATA/krantovar.html\n"), 2u) << trace;
  EXPECT_EQ(trace.find(prefix.string()), std::string::npos);
  EXPECT_FALSE(fs::exists("Config.cfg"));
}

// The width and height a PNG file's header gives, {0, 0} when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const fs::path& file) {
  const std::string png = kvtest::ReadFile(file);
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return {0, 0};
  const auto at = [&](std::size_t i) {
    uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(png[i + k]);
    return v;
  };
  return {at(16), at(20)};
}

// Every screenshot the metainfo names is in the source tree, to be published under the home
// page, at the size the metainfo gives; and the file passes the strictest validation there is.
TEST(InstalledTree, MetainfoScreenshotsAreThereAndTheFileValidates) {
  kvtest::TempWorkDir work;
  const fs::path metainfo = kvtest::BuildDir() + "/desktop/org.krantovar.Krantovar.metainfo.xml";
  const std::string text = kvtest::ReadFile(metainfo);
  const std::string published = "https://krantovar.org/screenshots/";
  int shots = 0;
  for (std::size_t at = text.find(published); at != std::string::npos;
       at = text.find(published, at + 1)) {
    const std::string name =
        text.substr(at + published.size(), text.find('<', at) - at - published.size());
    SCOPED_TRACE(name);
    const std::size_t image = text.rfind("<image", at);
    const std::string tag = text.substr(image, at - image);
    EXPECT_EQ(PngSize(fs::path(KV_SOURCE_DIR) / "assets/desktop/screenshots" / name),
              std::make_pair(800u, 600u));
    EXPECT_NE(tag.find("width=\"800\" height=\"600\""), std::string::npos) << tag;
    ++shots;
  }
  EXPECT_GE(shots, 1);
  if (RunCommand("command -v appstreamcli") != 0) GTEST_SKIP() << "no appstreamcli";
  EXPECT_EQ(RunCommand("appstreamcli validate --pedantic --no-net " + metainfo.string()), 0)
      << kvtest::ReadFile("stdout.txt");
}

// A demo that plays into a race or onto the game-over screen and is then sent a signal.
struct SignalCase {
  const char* name;
  const char* demo;
  const char* rememberedName;
  const char* tableName;  // under which the score 0 enters the table
};

class SignalTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalTest, EndsInOrderWithTheScoreOnDisk) {
  kvtest::TempWorkDir work;
  const SignalCase& c = GetParam();
  WriteLowTable(work.Path() / "Config.cfg", c.rememberedName);
  std::ofstream("signal.demo") << c.demo;
  ASSERT_EQ(RunCommand("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + Game() +
                       " --demo signal.demo --trace trace.txt --config " +
                       (work.Path() / "Config.cfg").string()),
            0)
      << kvtest::ReadFile("stderr.txt");
  const std::string trace = kvtest::ReadFile("trace.txt");
  EXPECT_NE(trace.find("signal: settings saved"), std::string::npos);
  // The game ended at the signal: the demo's later lines never came.
  EXPECT_EQ(trace.find("event 900"), std::string::npos);
  const std::vector<std::string> values = ConfigValues(work.Path() / "Config.cfg");
  ASSERT_EQ(values.size(), 25u);
  EXPECT_EQ(values[5], c.tableName);
  EXPECT_EQ(values[6], "0");
  EXPECT_EQ(values[7], "LOW");  // the rest moved down
}

// Enter leaves the splash, Enter starts the race; past the level intro Esc opens the exit
// confirmation and YES gives the race up for the game-over screen, whose name entry opens
// five seconds later.
INSTANTIATE_TEST_SUITE_P(
    Signals, SignalTest,
    ::testing::Values(SignalCase{"duringTheRace",
                                 "10 key 13\n20 key 13\n300 signal TERM\n900 key 27\n", "RACER",
                                 "RACER"},
                      SignalCase{"onTheGameOverScreenWithATypedName",
                                 "10 key 13\n20 key 13\n250 key 27\n260 mouse_down left 300 360\n"
                                 "650 key Z\n655 key E\n660 key D\n700 signal INT\n900 key 27\n",
                                 "", "ZED"},
                      SignalCase{"onTheGameOverScreenBeforeTheNameEntry",
                                 "10 key 13\n20 key 13\n250 key 27\n260 mouse_down left 300 360\n"
                                 "300 signal HUP\n900 key 27\n",
                                 "", "ANONYMOUS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Signals, NameForAnUnconfirmedScoreFallsBackInOrder) {
  kvtest::Game g;
  g.Start();
  const struct {
    const char* typed;
    const char* remembered;
    const char* expected;
  } cases[] = {{"ZED", "RACER", "ZED"}, {"", "RACER", "RACER"}, {"", "", "ANONYMOUS"}};
  for (const auto& c : cases) {
    g.form.TheGame.Typing.NameTyped = c.typed;
    g.form.TheGame.Profile.PlayerName = c.remembered;
    EXPECT_EQ(g.form.TheGame.NameForUnconfirmedScore(), c.expected);
  }
}

TEST(Signals, OnlyAScoreStillWaitingEntersTheTable) {
  kvtest::Game g;
  g.Start();
  g.form.TheGame.SetScreen(ssMainMenu);
  kvtest::RaceOf(g.form.TheGame.World).Score = 5000;  // the last race's score, already dealt with
  g.form.EndRequest();
  EXPECT_EQ(g.form.TheGame.Profile.HighScores, DefaultHighScores());
  EXPECT_TRUE(g.app.Terminated());
  EXPECT_TRUE(fs::exists(g.work.Path() / "Config.cfg"));
}

// A real signal from outside to live play: the way `timeout` or a desktop's log-out ends it.
TEST(Signals, TermFromOutsideEndsLivePlayWithExitCodeZero) {
  kvtest::TempWorkDir work;
  const std::string game = Game(), config = (work.Path() / "Config.cfg").string();
  std::vector<char*> argv{const_cast<char*>(game.c_str()), const_cast<char*>("--config"),
                          const_cast<char*>(config.c_str()), nullptr};
  std::vector<std::string> envText{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                   "HOME=" + work.Path().string()};
  std::vector<char*> env;
  for (auto& e : envText) env.push_back(e.data());
  env.push_back(nullptr);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, game.c_str(), nullptr, nullptr, argv.data(), env.data()), 0);
  // The splash writes the settings file once the game is up.
  for (int i = 0; i < 200 && !fs::exists(config); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  fs::remove(config);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(fs::exists(config));  // saved again on the way out
}

}  // namespace
