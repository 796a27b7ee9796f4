/*
 * Turns environment values and folder paths into the game's folders. XdgFolder picks the XDG base
 * folder or the home fallback. The data-folder functions look on the disk for a Data folder to
 * decide whether pictures and music sit in subfolders or in the root itself. DataFoldersFor only
 * chooses which root to hand to DataFoldersIn.
 */
#include "app/paths.h"

#include <filesystem>

namespace krantovar {

namespace fs = std::filesystem;

namespace {
// $XDG_<KIND>_HOME/krantovar, else ~/<fallback>/krantovar; "" when neither is absolute.
std::string XdgFolder(const std::string& xdgHome, const std::string& home, const char* fallback) {
  // Only a leading slash counts as absolute. For example, xdgHome "cfg" with home "/home/p" gives
  // "/home/p/.config/krantovar".
  if (!xdgHome.empty() && xdgHome[0] == '/') return xdgHome + "/krantovar";
  if (!home.empty() && home[0] == '/') return home + "/" + fallback + "/krantovar";
  return {};
}
}  // namespace

std::string ConfigFolder(const std::string& xdgConfigHome, const std::string& home) {
  return XdgFolder(xdgConfigHome, home, ".config");
}

std::string DataHomeFolder(const std::string& xdgDataHome, const std::string& home) {
  return XdgFolder(xdgDataHome, home, ".local/share");
}

DataFolders DataFoldersIn(const std::string& dir) {
  std::error_code ec;
  const fs::path root = fs::absolute(dir, ec);
  DataFolders d;
  d.Root = root.string();
  // Errors go into ec and read as false, so a root that cannot be checked is treated as holding
  // the collections itself.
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
