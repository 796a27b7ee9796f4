// krantovar_xmwrite IN.song OUT.xm
// Builds a FastTracker 2 module from a readable song source.
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "persist/atomic_save.h"
#include "xmwrite/xm_writer.h"

namespace krantovar::tools::xmwrite {

namespace {

int Run(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: krantovar_xmwrite IN.song OUT.xm\n";
    return 2;
  }
  const std::string inPath = argv[1];
  const std::string outPath = argv[2];
  try {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
      std::cerr << "krantovar_xmwrite: cannot read " << inPath << "\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<std::string> warnings;
    const std::vector<std::uint8_t> bytes = compileSong(text.str(), inPath, &warnings);
    for (const std::string& w : warnings) std::cerr << "warning: " << w << "\n";

    // Saved safely, so a failed run never leaves a half-written module that the build would
    // take as up to date.
    if (const std::string why = SaveFileAtomically(
            outPath, 0644, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
        !why.empty()) {
      std::cerr << "krantovar_xmwrite: " << outPath << ": " << why << "\n";
      return 1;
    }
  } catch (const SongError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "krantovar_xmwrite: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

}  // namespace krantovar::tools::xmwrite

int main(int argc, char** argv) { return krantovar::tools::xmwrite::Run(argc, argv); }
