// Config.cfg against everything a disk can hold in its place: what the player is told and
// what the file holds afterwards. Each case runs the game in a child process, so that it can
// run as an unprivileged user or under a file size limit, and so a hang cannot hang the tests.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "game_harness.h"
#include "persist/settings_file.h"
#include "persist_fixture.h"

using namespace krantovar;
namespace fs = std::filesystem;
using kvtest::CaseFolder;
using kvtest::OnDisk;

namespace {

constexpr uid_t kNobody = 65534;
// A file of the player's beside the settings, with a name like a save's temporary file.
constexpr const char* kPlayersOwnFile = "Config.cfg.tmp-mine";

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

std::string TextWithCountry(const std::string& country) {
  Settings s;
  s.Country = country;
  return SettingsText(s);
}

// Reads everything from `fd` until it closes, for at most `seconds`; false on a time-out.
bool ReadUntilClosed(int fd, std::string& out, int seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return true;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return false;
}

struct ChildRun {
  bool finished = false;  // within the time allowed
  int exitCode = -1;
  std::vector<std::string> messages;  // the message boxes the player saw, in order
};

// Runs `body` in a child process with its standard error captured; message boxes are the
// lines the game's shell writes there as "Krantovar: ...".
ChildRun RunChild(const std::function<void()>& body, int seconds = 60) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    ::dup2(pipeFds[1], STDERR_FILENO);
    body();
    std::fflush(stderr);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  ChildRun run;
  std::string text;
  run.finished = ReadUntilClosed(pipeFds[0], text, seconds);
  ::close(pipeFds[0]);
  if (!run.finished) ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Krantovar: ", 0) == 0) run.messages.push_back(line.substr(11));
  return run;
}

struct FileCase {
  const char* name;
  // Puts something at dir/Config.cfg.
  std::function<void(const fs::path& dir)> make;
  // The message boxes expected, in order: the words each must contain.
  std::vector<std::vector<std::string>> messages;
  // What the disk holds afterwards.
  std::function<void(const fs::path& dir)> check;
  bool asNobody = false;
  rlim_t fileSizeLimit = RLIM_INFINITY;
};

// Nothing but the file and its lock file: no temporary file was left behind.
void ExpectNoLeftovers(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "Config.cfg" || name == "Config.cfg.lock" || name == "Config.cfg.bad" ||
                name == "real" || name == kPlayersOwnFile)
        << name;
  }
}

// A copy of the built pictures, sounds and music that every user may read: the game started
// as another user must find them wherever the build is (a private home folder, say).
class SharedDataCopy {
 public:
  SharedDataCopy() {
    for (const char* part : {"Data", "Music"}) {
      fs::copy(kvtest::BuildDir() + "/" + part, folder_.Path() / part, fs::copy_options::recursive);
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder_.Path()))
      fs::permissions(entry.path(), fs::perms(entry.is_directory() ? 0755 : 0644));
  }
  std::string Pictures() const { return (folder_.Path() / "Data").string(); }
  std::string Music() const { return (folder_.Path() / "Music").string(); }

 private:
  kvtest::CaseFolder folder_;
};

TEST(PersistFile, WhatThePlayerSeesAndWhatTheFileHolds) {
  const std::string keep = TextWithCountry("KEEP");
  const std::string binary("\x00\x01\xff\xfe garbage\r\n\x7f", 14);
  // A table played for: what a damaged file's start must not lose.
  const std::string played = [] {
    Settings s;
    s.Music = false;
    s.HighScores[0] = {"PLAYED", 8888};
    return SettingsText(s);
  }();
  const auto ExpectPlayedKept = [](const fs::path& d) {
    const Settings s = OnDisk(d / "Config.cfg");
    EXPECT_FALSE(s.Music);
    EXPECT_EQ(s.HighScores[0], (HighScoreEntry{"PLAYED", 8888}));
    EXPECT_EQ(s.Country, "AFTER");
  };
  const FileCase cases[] = {
      {"empty",
       [](const fs::path& d) { WriteAll(d / "Config.cfg", ""); },
       {},
       [](const fs::path& d) {
         const Settings s = OnDisk(d / "Config.cfg");
         // An empty first line is not "false": the game went full screen, as it always has.
         EXPECT_TRUE(s.FullScreen);
         EXPECT_EQ(s.Country, "AFTER");
         EXPECT_EQ(s.HighScores, DefaultHighScores());
       }},
      {"truncated",
       [](const fs::path& d) {
         Settings s;
         s.Music = false;
         s.HighScores[0] = {"CUT", 5000};
         const std::string text = SettingsText(s);
         // Ends in the middle of the first entry's points line.
         WriteAll(d / "Config.cfg", text.substr(0, text.find("\r\n", 60) - 3));
       },
       {},
       [](const fs::path& d) {
         const Settings s = OnDisk(d / "Config.cfg");
         EXPECT_FALSE(s.Music);
         EXPECT_EQ(s.Country, "AFTER");
         EXPECT_EQ(s.HighScores[0].Name, "CUT");
       }},
      {"binary",
       [&](const fs::path& d) { WriteAll(d / "Config.cfg", binary); },
       {{"never has", "kept as", "Config.cfg.bad", "default settings"}},
       [&](const fs::path& d) {
         EXPECT_EQ(kvtest::ReadFile(d / "Config.cfg.bad"), binary);
         EXPECT_EQ(OnDisk(d / "Config.cfg").Country, "AFTER");
       }},
      {"huge",
       [](const fs::path& d) { WriteAll(d / "Config.cfg", std::string(1 << 20, 'A')); },
       {{"too large", "Config.cfg.bad"}},
       [](const fs::path& d) {
         EXPECT_EQ(fs::file_size(d / "Config.cfg.bad"), 1u << 20);
         EXPECT_EQ(OnDisk(d / "Config.cfg").HighScores, DefaultHighScores());
       }},
      {"named pipe",
       [](const fs::path& d) { ::mkfifo((d / "Config.cfg").c_str(), 0644); },
       {{"named pipe", "default settings"}, {"could not be saved", "named pipe"}},
       [](const fs::path& d) { EXPECT_TRUE(fs::is_fifo(d / "Config.cfg")); }},
      {"folder",
       [](const fs::path& d) { fs::create_directory(d / "Config.cfg"); },
       {{"a folder", "default settings"}, {"could not be saved", "a folder"}},
       [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(d / "Config.cfg")); }},
      {"symlink",
       [](const fs::path& d) {
         fs::create_directory(d / "real");
         Settings s;
         s.HighScores[0] = {"LINKED", 7777};
         WriteAll(d / "real" / "target.cfg", SettingsText(s));
         fs::create_symlink("real/target.cfg", d / "Config.cfg");
       },
       {},
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "Config.cfg"));
         const Settings s = OnDisk(d / "real" / "target.cfg");
         EXPECT_EQ(s.HighScores[0], (HighScoreEntry{"LINKED", 7777}));
         EXPECT_EQ(s.Country, "AFTER");
       }},
      {"symlink to another program's file",
       [&](const fs::path& d) {
         fs::create_directory(d / "real");
         WriteAll(d / "real" / "photo.jpg", binary);
         fs::create_symlink("real/photo.jpg", d / "Config.cfg");
       },
       {{"leads to", "photo.jpg", "left as it is", "default settings"},
        {"could not be saved", "photo.jpg", "left as it is"}},
       [&](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "Config.cfg"));
         EXPECT_EQ(kvtest::ReadFile(d / "real" / "photo.jpg"), binary);
         EXPECT_FALSE(fs::exists(d / "real" / "photo.jpg.bad"));
         EXPECT_FALSE(fs::exists(d / "Config.cfg.bad"));
       }},
      {"junk after the settings",
       [&](const fs::path& d) { WriteAll(d / "Config.cfg", played + binary); },
       {{"never has", "kept as", "Config.cfg.bad", "settings at its start"}},
       [&](const fs::path& d) {
         EXPECT_EQ(kvtest::ReadFile(d / "Config.cfg.bad"), played + binary);
         ExpectPlayedKept(d);
       }},
      {"junk past the size limit after the settings",
       [&](const fs::path& d) { WriteAll(d / "Config.cfg", played + std::string(70000, 'J')); },
       {{"too large", "kept as", "Config.cfg.bad", "settings at its start"}},
       [&](const fs::path& d) {
         EXPECT_EQ(fs::file_size(d / "Config.cfg.bad"), played.size() + 70000);
         ExpectPlayedKept(d);
       }},
      {"temporary files of a killed save",
       [&](const fs::path& d) {
         WriteAll(d / "Config.cfg", keep);
         WriteAll(d / "Config.cfg.lock", "");
         WriteAll(d / "Config.cfg.tmp-Ab3dEf9h", keep.substr(0, 20));
         WriteAll(d / "Config.cfg.bad.tmp-zzzzzzzz", binary);
         WriteAll(d / kPlayersOwnFile, "mine");
       },
       {},
       [](const fs::path& d) {
         EXPECT_EQ(OnDisk(d / "Config.cfg").Country, "AFTER");
         EXPECT_TRUE(fs::exists(d / "Config.cfg.lock"));
         EXPECT_EQ(kvtest::ReadFile(d / kPlayersOwnFile), "mine");
       }},
      {"read-only file",
       [&](const fs::path& d) {
         WriteAll(d / "Config.cfg", keep);
         fs::permissions(d / "Config.cfg", fs::perms(0444));
       },
       {{"could not be saved", "read-only"}},
       [&](const fs::path& d) {
         EXPECT_EQ(kvtest::ReadFile(d / "Config.cfg"), keep);
         EXPECT_EQ(fs::status(d / "Config.cfg").permissions(), fs::perms(0444));
       }},
      {"private file keeps its mode",
       [&](const fs::path& d) {
         WriteAll(d / "Config.cfg", keep);
         fs::permissions(d / "Config.cfg", fs::perms(0600));
       },
       {},
       [](const fs::path& d) {
         EXPECT_EQ(fs::status(d / "Config.cfg").permissions(), fs::perms(0600));
         EXPECT_EQ(OnDisk(d / "Config.cfg").Country, "AFTER");
       }},
      {"read-only folder",
       [&](const fs::path& d) {
         WriteAll(d / "Config.cfg", keep);
         EXPECT_EQ(::chown((d / "Config.cfg").c_str(), kNobody, kNobody), 0);
         EXPECT_EQ(::chown(d.c_str(), kNobody, kNobody), 0);
         fs::permissions(d, fs::perms(0555));
       },
       {{"could not be saved", "Permission denied"}},
       [&](const fs::path& d) { EXPECT_EQ(kvtest::ReadFile(d / "Config.cfg"), keep); },
       true},
      {"full disk",
       [&](const fs::path& d) { WriteAll(d / "Config.cfg", keep); },
       {{"could not be saved", "File too large"}},
       [&](const fs::path& d) { EXPECT_EQ(kvtest::ReadFile(d / "Config.cfg"), keep); },
       false,
       100},
  };
  const SharedDataCopy sharedData;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CaseFolder folder;
    c.make(folder.Path());
    const std::string config = (folder.Path() / "Config.cfg").string();
    const ChildRun run = RunChild([&] {
      // The unprivileged user works in a folder it may enter (the test's own may be private),
      // with the data copied where it may read them.
      if (c.asNobody && ::getuid() == 0 &&
          (::chdir(folder.Path().c_str()) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(3);
      if (c.fileSizeLimit != RLIM_INFINITY) {
        // A full disk, as far as this process can tell: writes past the limit fail.
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{c.fileSizeLimit, c.fileSizeLimit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
      }
      kvtest::Game g;
      g.form.TheGame.Paths.ConfigFile = config;
      if (c.asNobody) {  // see above
        g.form.TheGame.Paths.DataDir = sharedData.Pictures();
        g.form.TheGame.Paths.MusicDir = sharedData.Music();
      }
      g.Start();  // reads the file, and leaving the start-up screen saves it
      g.form.TheGame.Typing.CountryTyped = "AFTER";
      g.form.TheGame.SetScreen(ssOptions);
      g.form.TheGame.SetScreen(ssMainMenu);  // saves again
      g.form.TheGame.Saver.SaveSettings();   // and again
    });
    ASSERT_TRUE(run.finished) << "the game hung";
    EXPECT_EQ(run.exitCode, 0) << "the game did not go on";
    ASSERT_EQ(run.messages.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i)
      for (const auto& words : c.messages[i])
        EXPECT_NE(run.messages[i].find(words), std::string::npos)
            << "message: " << run.messages[i] << "\nlacks: " << words;
    fs::permissions(folder.Path(), fs::perms(0755));
    c.check(folder.Path());
    ExpectNoLeftovers(folder.Path());
  }
}

TEST(PersistFile, AFailedSaveIsToldOnceAndTheNextWorkingSaveCatchesUp) {
  kvtest::Game g;
  g.Start();
  ASSERT_TRUE(g.StartTrace());
  fs::permissions("Config.cfg", fs::perms(0444));
  g.form.TheGame.Profile.HighScores[0] = {"LATE", 9999};
  g.form.TheGame.Saver.SaveSettings();
  g.form.TheGame.Saver.SaveSettings();
  EXPECT_EQ(kvtest::Occurrences(g.TraceSince(), "message The settings"), 1u);
  fs::permissions("Config.cfg", fs::perms(0644));
  g.form.TheGame.Saver.SaveSettings();
  EXPECT_EQ(OnDisk("Config.cfg").HighScores[0], (HighScoreEntry{"LATE", 9999}));
  // Working again: a new failure is news to the player again.
  fs::permissions("Config.cfg", fs::perms(0444));
  g.form.TheGame.Saver.SaveSettings();
  EXPECT_EQ(kvtest::Occurrences(g.TraceSince(), "message The settings"), 1u);
}

// A listener on 127.0.0.1 that accepts the game's score exchange and never answers.
class SilentServer {
 public:
  SilentServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 4);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentServer() {
    if (client_ >= 0) ::close(client_);
    ::close(fd_);
  }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Waits for the game to connect.
  bool Accept(int timeoutMs) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) return false;
    client_ = ::accept(fd_, nullptr, nullptr);
    return client_ >= 0;
  }

 private:
  int fd_ = -1, client_ = -1;
  int port_ = 0;
};

TEST(PersistFile, AScoreIsOnTheDiskBeforeTheExchangeStarts) {
  CaseFolder folder;
  const std::string config = (folder.Path() / "Config.cfg").string();
  SilentServer server;
  const pid_t pid = ::fork();
  if (pid == 0) {
    kvtest::Game g;
    g.form.TheGame.Paths.ConfigFile = config;
    g.Start();
    g.form.TheGame.ScoreServer.Address = server.Address();
    g.form.TheGame.ScoreServer.ConnectTimeoutMs = 60000;
    g.form.TheGame.ScoreServer.TotalTimeoutMs = 60000;
    g.form.TheGame.SetScreen(ssGameOver);
    kvtest::RaceOf(g.form.TheGame.World).Score = 4321;
    g.form.TheGame.Typing.NameTyped = g.form.TheGame.Profile.PlayerName = "KILLED";
    g.form.TheGame.Flags.SendScoreTicked = true;
    g.Key(platform::vk::Return);  // enters the score and starts the exchange
    g.Step();  // the demo clock holds at the pass's end until the exchange is done
    ::_exit(0);
  }
  // The game is inside the exchange now; it dies there, as when the player gives up on it.
  const bool connected = server.Accept(60000);
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  ASSERT_TRUE(connected);
  const HighScoreTable table = OnDisk(config).HighScores;
  EXPECT_NE(std::find(table.begin(), table.end(), HighScoreEntry{"KILLED", 4321}), table.end());
}

}  // namespace
