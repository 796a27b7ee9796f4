// krantovar_wavegen: synthesizes the game's sound effects from their recipes and
// packs them into one .dxw wave collection.
//
//   krantovar_wavegen [--wav DIR] [--stats] OUT.dxw RECIPE...
//
// Each RECIPE is a .recipe file; its base name is the wave's name. --wav also
// writes every wave as DIR/<name>.wav for listening; --stats prints length and
// levels of every wave.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "wavegen/recipe.h"
#include "wavegen/synth.h"
#include "wavegen/wavefile.h"

namespace krantovar::tools::wavegen {

namespace {

int Usage() {
  std::fprintf(stderr, "usage: krantovar_wavegen [--wav DIR] [--stats] OUT.dxw RECIPE...\n");
  return 2;
}

void PrintStatsHeader() {
  std::printf("%-14s %8s %7s %7s %7s %6s %7s %6s %6s %6s %6s %6s\n", "wave", "samples", "seconds",
              "peakdB", "rmsdB", "dc", "zc/s", "first", "last", "maxstp", "wrap", "gap_s");
}

void PrintStats(const std::string& name, const WaveStats& s, bool loop) {
  // The temporary from std::to_string lives until the end of the printf call, so its c_str stays
  // valid. Waves that are not loops show "-" in the wrap column.
  std::printf("%-14s %8zu %7.3f %7.2f %7.2f %6.1f %7.0f %6d %6d %6d %6s %6.3f\n", name.c_str(),
              s.samples, s.seconds, s.peakDb, s.rmsDb, s.dcOffset, s.crossingsPerSecond, s.first,
              s.last, s.largestStep, loop ? std::to_string(s.wrapStep).c_str() : "-", s.longestGap);
}

// Flags may appear anywhere among the arguments. The first positional argument is the output and
// every later one is a recipe. Usage errors return 2, any exception thrown while building returns
// 1, and success returns 0.
int Run(int argc, char** argv) {
  std::string wavDir;
  bool stats = false;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--wav") {
      if (++i >= argc) return Usage();
      wavDir = argv[i];
    } else if (arg == "--stats") {
      stats = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return Usage();
    } else {
      positional.push_back(arg);
    }
  }
  // At least the output and one recipe are needed.
  if (positional.size() < 2) return Usage();
  const std::string output = positional.front();

  try {
    // The wav directory is created before any synthesis, so a bad directory stops the run before
    // any work is done.
    if (!wavDir.empty()) std::filesystem::create_directories(wavDir);
    if (stats) PrintStatsHeader();
    std::vector<NamedWave> waves;
    std::set<std::string> names;
    for (std::size_t i = 1; i < positional.size(); ++i) {
      const Recipe recipe = LoadRecipe(positional[i]);
      if (!names.insert(recipe.name).second)
        throw RecipeError(positional[i], 0,
                          "a wave named '" + recipe.name + "' is already in the collection");
      const std::vector<std::int16_t> samples = synthesize(recipe);
      NamedWave wave{recipe.name, EncodeWav(samples)};
      // Each .wav is written as soon as its wave is made. A later failure can leave earlier .wav
      // files behind, but the collection is only written after every recipe has succeeded.
      if (!wavDir.empty())
        WriteFile((std::filesystem::path(wavDir) / (recipe.name + ".wav")).string(), wave.wav);
      if (stats) PrintStats(recipe.name, Analyze(samples), recipe.loop);
      waves.push_back(std::move(wave));
    }
    const Bytes collection = PackCollection(waves);
    WriteFile(output, collection);
    if (stats)
      std::printf("%s: %zu waves, %zu bytes\n", output.c_str(), waves.size(), collection.size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "krantovar_wavegen: %s\n", error.what());
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace krantovar::tools::wavegen

int main(int argc, char** argv) { return krantovar::tools::wavegen::Run(argc, argv); }
