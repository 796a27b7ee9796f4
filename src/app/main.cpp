// Program entry: plays in a window, or replays a demo headless against a virtual clock.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "platform/demo.h"
#include "platform/error.h"
#include "platform/window_sdl.h"

namespace {

struct Options {
  std::string demo, trace, shots, data, config, record;
  uint64_t ticks = 0;
  bool timedemo = false;
};

void Usage() {
  std::puts(
      "usage: krantovar [--config FILE] [--record FILE] [--trace FILE]\n"
      "       krantovar --demo FILE [--config FILE] [--trace FILE] [--shots DIR] [--ticks N]\n"
      "                 [--timedemo]\n"
      "  --demo FILE    replay a script of input events (or a recording) headless\n"
      "  --record FILE  write this game as a demo that replays it exactly\n"
      "  --config FILE  the settings and scores file (a demo gets a fresh one of its own)\n"
      "  --trace FILE   write one line per tick (and the sounds and songs) to FILE\n"
      "  --shots DIR    folder for the demo's screenshots (default: the working folder)\n"
      "  --ticks N      stop after N frame ticks\n"
      "  --timedemo     print tick timing when the run ends\n"
      "  --data DIR     read the picture and sound collections from DIR");
}

bool Parse(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string n;
    if (a == "--demo") {
      if (!value(o.demo)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--shots") {
      if (!value(o.shots)) return false;
    } else if (a == "--data") {
      if (!value(o.data)) return false;
    } else if (a == "--config") {
      if (!value(o.config)) return false;
    } else if (a == "--record") {
      if (!value(o.record)) return false;
    } else if (a == "--ticks") {
      if (!value(n)) return false;
      try {
        o.ticks = std::stoull(n);
      } catch (const std::exception&) {
        return false;
      }
    } else if (a == "--timedemo") {
      o.timedemo = true;
    } else {
      return false;
    }
  }
  return true;
}

// A fresh folder for a demo's settings file, removed with everything in it at the end, so
// that a demo never reads nor changes the player's settings and gives the same result
// wherever it runs.
class ScratchFolder {
 public:
  ScratchFolder() {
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

std::string ExecutableDir() {
  std::error_code ec;
  auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : p.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!Parse(argc, argv, opt)) {
    Usage();
    return 2;
  }
  krantovar::GamePaths paths;
  const std::string base = ExecutableDir();
  paths.DataDir = opt.data.empty() ? base + "/Data" : opt.data;
  paths.MusicDir = base + "/Music";

  std::unique_ptr<platform::Clock> clock;
  std::unique_ptr<platform::Window> window;
  std::unique_ptr<platform::EventSource> source;
  std::vector<platform::DemoScript::Event> script;
  try {
    if (!opt.demo.empty()) script = platform::DemoScript::Load(opt.demo);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "krantovar: %s\n", e.what());
    return 2;
  }
  if (!opt.demo.empty() && !opt.record.empty()) {
    std::fprintf(stderr, "krantovar: --record records live play, not a demo\n");
    return 2;
  }

  ScratchFolder scratch;
  if (!opt.config.empty()) {
    paths.ConfigFile = opt.config;
  } else if (!opt.demo.empty()) {
    if (scratch.Path().empty()) {
      std::fprintf(stderr, "krantovar: cannot make a folder for the demo's settings\n");
      return 1;
    }
    paths.ConfigFile = scratch.Path() + "/Config.cfg";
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
  }

  try {
    if (!opt.demo.empty()) {
      clock = std::make_unique<platform::VirtualClock>();
      window = std::make_unique<platform::HeadlessWindow>();
    } else {
      clock = std::make_unique<platform::RealClock>();
      window = std::make_unique<platform::SdlWindow>("Krantovar");
    }
    platform::Application app(*clock, *window);
    if (!opt.trace.empty() && !app.GetTrace().Open(opt.trace)) {
      std::fprintf(stderr, "krantovar: cannot write the trace \"%s\"\n", opt.trace.c_str());
      return 2;
    }
    app.SetTickLimit(opt.ticks);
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

    krantovar::TMainForm form(app, paths);
    try {
      form.FormCreate();
      if (auto* sdl = dynamic_cast<platform::SdlWindow*>(window.get())) {
        sdl->Show();
        source.reset();
        form.Show();
        if (app.GetTape().Recording()) {
          platform::EventRecorder recorder(form, app.GetTape(), app.GetTrace());
          app.Run(recorder, *sdl, form.DXDraw);
        } else {
          app.Run(form, *sdl, form.DXDraw);
        }
      } else {
        form.Show();
        app.Run(form, *source, form.DXDraw);
      }
    } catch (const platform::DataError& e) {
      form.Shell.ShowMessage("Krantovar", e.what());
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
