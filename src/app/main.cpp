// Program entry: plays in a window, or replays a demo headless against a virtual clock.
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/paths.h"
#include "app/startup_settings.h"
#include "app/verify_run.h"
#include "persist/atomic_save.h"
#include "persist/file_reading.h"
#include "persist/local_conf.h"
#include "platform/demo.h"
#include "platform/error.h"
#include "platform/quit_signals.h"
#include "platform/window_sdl.h"
#include "platform/windowed_demo.h"
#include "race/run_file.h"
#include "race_logic.h"
#include "screens/bindings.h"
#include "screens/caption.h"
#include "version.h"

namespace {

// A fresh folder for a demo's settings file, removed with everything in it at the end, so
// that a demo never reads nor changes the player's settings and gives the same result
// wherever it runs.
class ScratchFolder {
 public:
  // Made only when `wanted`: a game played in a window keeps its settings where they belong.
  explicit ScratchFolder(bool wanted) {
    if (!wanted) return;
    char pattern[] = "/tmp/krantovar-demo-XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// $HOME, or the account's home folder when HOME is not set.
std::string HomeFolder() {
  if (std::string home = Environment("HOME"); !home.empty()) return home;
  const passwd* account = getpwuid(getuid());
  return account != nullptr && account->pw_dir != nullptr ? account->pw_dir : "";
}

std::string LocalConfPath(const std::string& configFile) {
  std::filesystem::path folder = std::filesystem::path(configFile).parent_path();
  if (folder.empty()) folder = ".";
  return (folder / krantovar::kLocalConfName).string();
}

// The key bindings of the file's lines (or a demo's), each problem reported with where it is.
krantovar::Bindings BindingsOf(const std::vector<krantovar::BindingLine>& lines,
                               const std::string& where) {
  std::vector<std::string> problems;
  krantovar::Bindings bindings = krantovar::Bindings::FromLines(lines, problems);
  for (size_t i = 0; i < problems.size() && i < krantovar::kMaxReportedConfLines; ++i)
    std::fprintf(stderr, "krantovar: %s: %s\n", where.c_str(), problems[i].c_str());
  if (problems.size() > krantovar::kMaxReportedConfLines)
    std::fprintf(stderr, "krantovar: %s: and %zu more problems with the keys\n", where.c_str(),
                 problems.size() - krantovar::kMaxReportedConfLines);
  return bindings;
}

// krantovar.conf beside the settings file. A missing one is written with its defaults, so
// that the player finds it there to edit.
krantovar::LocalConf LoadLocalConf(const std::string& configFile) {
  const std::string path = LocalConfPath(configFile);
  std::vector<std::string> problems;
  const krantovar::LocalConf conf = krantovar::LocalConf::Load(path, problems);
  for (const auto& p : problems) std::fprintf(stderr, "krantovar: %s\n", p.c_str());
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    if (const std::string error = conf.Save(path, krantovar::Bindings::Help()); !error.empty())
      std::fprintf(stderr, "krantovar: %s\n", error.c_str());
  }
  return conf;
}

std::string ExecutableDir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

// What a demo asks that cannot be done: a message, and 0 when nothing is wrong.
int CheckDemoOptions(const krantovar::CommandLine& opt,
                     const std::vector<platform::DemoScript::Event>& script) {
  if (opt.noDraw &&
      (opt.demo.empty() || std::any_of(script.begin(), script.end(),
                                       [](const auto& e) { return e.command == "screenshot"; }))) {
    std::fprintf(stderr,
                 "krantovar: --no-draw times a demo without screenshots (its pictures would "
                 "be blank)\n");
    return 2;
  }
  if (!opt.demo.empty() && !opt.record.empty()) {
    std::fprintf(stderr, "krantovar: --record records live play, not a demo\n");
    return 2;
  }
  return 0;
}

// Sets paths.ConfigFile: the named file, the player's own (its folder made when missing), or
// for a demo a scratch copy. Returns an exit code, 0 when the file is chosen.
int ChooseConfigFile(const krantovar::CommandLine& opt,
                     const std::vector<platform::DemoScript::Event>& script,
                     const ScratchFolder& scratch, krantovar::GamePaths& paths) {
  if (!opt.config.empty()) {
    paths.ConfigFile = opt.config;
    // A table of its own keeps its runs of its own, beside it.
    const std::filesystem::path beside = std::filesystem::path(opt.config).parent_path();
    paths.RunsFolder = ((beside.empty() ? "." : beside) / "runs").string();
    return 0;
  }
  if (opt.demo.empty()) {
    const std::string folder =
        krantovar::ConfigFolder(Environment("XDG_CONFIG_HOME"), HomeFolder());
    if (folder.empty()) {
      std::fprintf(stderr,
                   "krantovar: no home folder to keep the settings in: set HOME, or name a "
                   "file with --config FILE\n");
      return 1;
    }
    if (const std::string error = krantovar::MakePrivateFolder(folder); !error.empty()) {
      std::fprintf(stderr, "krantovar: %s\n", error.c_str());
      return 1;
    }
    paths.ConfigFile = folder + "/Config.cfg";
    // The table's runs are the player's data, not settings; the folder is made when the first
    // run is kept.
    if (const std::string data =
            krantovar::DataHomeFolder(Environment("XDG_DATA_HOME"), HomeFolder());
        !data.empty())
      paths.RunsFolder = data + "/runs";
    return 0;
  }
  if (scratch.Path().empty()) {
    std::fprintf(stderr, "krantovar: cannot make a folder for the demo's settings\n");
    return 1;
  }
  paths.ConfigFile = scratch.Path() + "/Config.cfg";
  paths.RunsFolder = scratch.Path() + "/runs";
  // A demo may start from settings of its own; it plays on a copy, so the demo's file stays
  // as it is and the demo gives the same result on every run.
  if (const std::string named = platform::DemoScript::ConfigOf(script); !named.empty()) {
    const auto from = std::filesystem::path(opt.demo).parent_path() / named;
    std::error_code ec;
    std::filesystem::copy_file(from, paths.ConfigFile, ec);
    if (ec) {
      std::fprintf(stderr, "krantovar: cannot read the demo's settings \"%s\"\n",
                   from.string().c_str());
      return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const krantovar::CommandLine opt = krantovar::ParseCommandLine(argc, argv);
  if (!opt.error.empty()) {
    std::fprintf(stderr, "krantovar: %s (krantovar --help lists the options)\n", opt.error.c_str());
    return 2;
  }
  if (opt.help) {
    std::fputs(krantovar::UsageText().c_str(), stdout);
    return 0;
  }
  if (opt.version) {
    std::printf("krantovar %s\n", krantovar::kVersion);
    return 0;
  }
  // Before anything else: checking a run opens no window, reads no settings, writes nothing.
  if (!opt.verify.empty()) return krantovar::VerifyRunFile(opt.verify, stdout);
  // A run to watch is checked before any window opens: one of another race logic is refused
  // by name, never played into a race that goes its own way.
  krantovar::Run watched;
  if (!opt.watch.empty()) {
    krantovar::RunReading reading = krantovar::ReadRunFile(opt.watch);
    std::string refusal = reading.run ? "" : "not a run: " + reading.error;
    if (reading.run && reading.run->logicHash != krantovar::kLogicHash)
      refusal = "recorded by Krantovar " + reading.run->gameVersion +
                ", whose races play differently from this version's";
    if (!refusal.empty()) {
      std::fprintf(stderr, "krantovar: cannot watch \"%s\": %s\n",
                   krantovar::PrintableExcerpt(opt.watch, 200).c_str(), refusal.c_str());
      return krantovar::kRunUnreadable;
    }
    watched = std::move(*reading.run);
  }
  // Before anything starts SDL, which would otherwise turn SIGINT and SIGTERM into a close
  // request (and that only opens the exit confirmation).
  platform::QuitSignals::Install();

  krantovar::GamePaths paths;
  const krantovar::DataFolders data = opt.data.empty() ? krantovar::DataFoldersFor(ExecutableDir())
                                                       : krantovar::DataFoldersIn(opt.data);
  paths.DataDir = data.Pictures;
  paths.MusicDir = data.Music;
  paths.DataRoot = data.Root;
  paths.WebPage = data.WebPage;
  paths.SaveRun = opt.saveRun;

  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<platform::EventSource> source;
  platform::ImageList::BackgroundLoad menuPictures;
  std::vector<platform::DemoScript::Event> script;
  try {
    if (!opt.demo.empty()) script = platform::DemoScript::Load(opt.demo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krantovar: %s\n", e.what());
    return 2;
  }
  if (const int code = CheckDemoOptions(opt, script); code != 0) return code;

  ScratchFolder scratch(!opt.demo.empty() && opt.config.empty());
  if (const int code = ChooseConfigFile(opt, script, scratch, paths); code != 0) return code;

  // A demo plays the same wherever it runs: it reads nothing of the player's own files.
  krantovar::LocalConf conf;
  if (opt.demo.empty()) conf = LoadLocalConf(paths.ConfigFile);
  // A demo's bindings are its own (a recording's are those it was played with).
  krantovar::Bindings bindings;
  if (opt.demo.empty()) {
    bindings = BindingsOf(conf.Bindings, LocalConfPath(paths.ConfigFile));
  } else {
    const std::string where = opt.demo + " (its bind lines)";
    std::vector<std::string> problems;
    const krantovar::LocalConf lines =
        krantovar::LocalConf::Parse(platform::DemoScript::BindingsOf(script), problems);
    for (const auto& p : problems)
      std::fprintf(stderr, "krantovar: %s: %s\n", where.c_str(), p.c_str());
    bindings = BindingsOf(lines.Bindings, where);
  }
  const std::filesystem::path confFolder = std::filesystem::path(paths.ConfigFile).parent_path();
  const krantovar::ChosenSettings chosen = krantovar::ChooseSettings(
      opt, Environment("KRANTOVAR_SCORE_SERVER"), Environment("KRANTOVAR_SCORE_KEY"), conf,
      confFolder.empty() ? "." : confFolder.string());

  try {
    if (!opt.demo.empty()) {
      clock = std::make_unique<platform::VirtualClock>();
      window = std::make_unique<platform::HeadlessWindow>();
    } else {
      clock = std::make_unique<platform::RealClock>();
      // The splash's pictures are made on a worker while the window opens, which takes
      // milliseconds; the menus' others once the first frame is shown.
      menuPictures = platform::ImageList::StartLoading(paths.Data(krantovar::kMenuPictures),
                                                       krantovar::kSplashPictures);
      window = std::make_unique<platform::SdlWindow>(krantovar::kCaption, chosen.Scale);
    }
    platform::Application app(*clock, *window);
    if (!opt.trace.empty() && !app.GetTrace().Open(opt.trace)) {
      std::fprintf(stderr, "krantovar: cannot write the trace \"%s\"\n", opt.trace.c_str());
      return 2;
    }
    app.SetTickLimit(opt.ticks);
    app.WatchQuitSignals(true);
    app.SetMeasureTicks(opt.timedemo);
    if (!opt.record.empty() && !app.GetTape().StartRecording(opt.record)) {
      std::fprintf(stderr, "krantovar: cannot write the recording \"%s\"\n", opt.record.c_str());
      return 2;
    }
    if (!opt.demo.empty()) {
      source = std::make_unique<platform::DemoScript>(
          std::move(script), static_cast<platform::HeadlessWindow&>(*window), app.GetTrace(),
          app.GetTape(), opt.shots);
    }

    krantovar::MainWindow form(app, paths);
    form.TheGame.Canvas.Display.SetDrawingOff(opt.noDraw);
    form.TheGame.ScoreServer.Address = chosen.ScoreServer;
    form.TheGame.ScoreServer.Key = chosen.ScoreKey;
    form.TheGame.Keys.SetBindings(bindings);
    form.TheGame.Keys.OwnConf = conf;
    // The Controls page writes the player's own file; a demo only its scratch copy.
    if (opt.demo.empty() || !scratch.Path().empty())
      form.TheGame.Keys.OwnConfPath = LocalConfPath(paths.ConfigFile);

    form.TheGame.ScoreServer.CaFile = chosen.ScoreCa;
    if (menuPictures.filling)
      form.TheGame.Canvas.ImageList.LoadInBackground(std::move(menuPictures));
    try {
      form.Create();
      if (!opt.watch.empty()) {
        form.TheGame.Watch.Load(std::move(watched));
        form.TheGame.SetScreen(krantovar::ssWatch);
      }
      if (auto* sdl = dynamic_cast<platform::SdlWindow*>(window.get())) {
        sdl->Show();
        source.reset();
        form.Show();
        if (app.GetTape().Recording()) {
          platform::EventRecorder recorder(form, app.GetTape(), app.GetTrace());
          app.Run(recorder, *sdl, form.TheGame.Canvas.Display);
        } else {
          app.Run(form, *sdl, form.TheGame.Canvas.Display);
        }
      } else if (opt.window) {
        // The headless window keeps the game's window state, as in any demo; the real one
        // only shows the frames.
        platform::SdlWindow shown("Krantovar", chosen.Scale);
        form.TheGame.Canvas.Display.SetPresenter(&shown);
        shown.Show();
        if (opt.timedemo)
          std::printf("window: presenting through the %s\n",
                      shown.Path() == platform::PresentPath::Surface ? "surface" : "texture");
        platform::WindowedDemo paced(*source, shown, source->VirtualStepMs());
        form.Show();
        app.Run(form, paced, form.TheGame.Canvas.Display);
        form.TheGame.Canvas.Display.SetPresenter(window.get());
      } else {
        form.Show();
        app.Run(form, *source, form.TheGame.Canvas.Display);
      }
    } catch (const platform::DataError& e) {
      form.TheGame.Shell.ShowMessage(krantovar::kCaption, e.what());
      return 1;
    }
    if (opt.timedemo) std::printf("timedemo: %s\n", app.Stats().Report().c_str());
    if (app.GetTape().Mismatches() != 0)
      std::fprintf(stderr, "krantovar: the replay left the recording at %llu readings\n",
                   static_cast<unsigned long long>(app.GetTape().Mismatches()));
  } catch (const platform::DataError& e) {
    std::fprintf(stderr, "Krantovar: %s\n", e.what());
    return 1;
  }
  return 0;
}
