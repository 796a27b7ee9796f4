#include "app/paths.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace krantovar {

namespace fs = std::filesystem;

std::string ConfigFolder(const std::string& xdgConfigHome, const std::string& home) {
  if (!xdgConfigHome.empty() && xdgConfigHome[0] == '/') return xdgConfigHome + "/krantovar";
  if (!home.empty() && home[0] == '/') return home + "/.config/krantovar";
  return {};
}

std::string MakePrivateFolder(const std::string& folder) {
  fs::path built;
  for (const auto& part : fs::path(folder)) {
    built /= part;
    if (part == "/" || part.empty()) continue;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
      return "cannot make " + built.string() + ": " + std::strerror(errno);
  }
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return folder + " is not a folder";
  return {};
}

DataFolders DataFoldersIn(const std::string& dir) {
  std::error_code ec;
  const fs::path root = fs::absolute(dir, ec);
  DataFolders d;
  d.Root = root.string();
  const bool shipped = fs::is_directory(root / "Data", ec);
  d.Pictures = shipped ? (root / "Data").string() : root.string();
  d.Music = shipped ? (root / "Music").string() : root.string();
  d.WebPage = (root / kWebPageName).string();
  return d;
}

DataFolders DataFoldersFor(const std::string& executableFolder) {
  std::error_code ec;
  const fs::path exe(executableFolder);
  const fs::path installed = exe.parent_path() / "share" / "krantovar";
  if (!fs::is_directory(exe / "Data", ec) && fs::is_directory(installed / "Data", ec))
    return DataFoldersIn(installed.lexically_normal().string());
  return DataFoldersIn(exe.string());
}

}  // namespace krantovar
