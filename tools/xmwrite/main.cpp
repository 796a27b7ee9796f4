// krantovar_xmwrite IN.song OUT.xm
// Builds a FastTracker 2 module from a readable song source.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "xm_writer.hpp"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: krantovar_xmwrite IN.song OUT.xm\n";
    return 2;
  }
  const std::string inPath = argv[1];
  const std::filesystem::path outPath = argv[2];
  try {
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
      std::cerr << "krantovar_xmwrite: cannot read " << inPath << "\n";
      return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();

    std::vector<std::string> warnings;
    const std::vector<std::uint8_t> bytes = kv::xmwrite::compileSong(text.str(), inPath, &warnings);
    for (const std::string& w : warnings) std::cerr << "warning: " << w << "\n";

    // Write next to the target and rename, so a failed run never leaves a
    // half-written module that the build would take as up to date.
    std::filesystem::path tmp = outPath;
    tmp += ".tmp";
    {
      std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        std::cerr << "krantovar_xmwrite: cannot write " << tmp.string() << "\n";
        return 1;
      }
    }
    std::filesystem::rename(tmp, outPath);
  } catch (const kv::xmwrite::SongError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "krantovar_xmwrite: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
