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
  std::string demo, trace, shots, data;
  uint64_t ticks = 0;
  bool timedemo = false;
};

void Usage() {
  std::puts(
      "usage: krantovar [--demo FILE [--trace FILE] [--shots DIR] [--ticks N] [--timedemo]]\n"
      "  --demo FILE   replay a script of input events headless, on a virtual clock\n"
      "  --trace FILE  write one line per tick (and the sounds and songs) to FILE\n"
      "  --shots DIR   folder for the demo's screenshots (default: the working folder)\n"
      "  --ticks N     stop after N frame ticks\n"
      "  --timedemo    print tick timing when the run ends\n"
      "  --data DIR    read the picture and sound collections from DIR");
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
    if (!opt.demo.empty()) {
      source = std::make_unique<platform::DemoScript>(
          std::move(script), static_cast<platform::VirtualClock&>(*clock),
          static_cast<platform::HeadlessWindow&>(*window), app.GetTrace(), opt.shots);
    }

    krantovar::TMainForm form(app, paths);
    try {
      form.FormCreate();
      if (auto* sdl = dynamic_cast<platform::SdlWindow*>(window.get())) {
        sdl->Show();
        source.reset();
        form.Show();
        app.Run(form, *sdl, form.DXDraw);
      } else {
        form.Show();
        app.Run(form, *source, form.DXDraw);
      }
    } catch (const platform::DataError& e) {
      form.Shell.ShowMessage("Krantovar", e.what());
      return 1;
    }
    if (opt.timedemo) std::printf("timedemo: %s\n", app.Stats().Report().c_str());
  } catch (const platform::DataError& e) {
    std::fprintf(stderr, "Krantovar: %s\n", e.what());
    return 1;
  }
  return 0;
}
