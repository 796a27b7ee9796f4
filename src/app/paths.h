#pragma once
#include <string>

namespace krantovar {

// Where the game's own files are, worked out from values handed in (the environment, the
// executable's folder, the command line), so that the rules can be tested without a real
// home folder or an installed tree.

// The folder of the settings files: $XDG_CONFIG_HOME/krantovar, or ~/.config/krantovar when
// XDG_CONFIG_HOME is unset, empty or not an absolute path (as the XDG rules say to ignore
// it). "" when neither gives an absolute folder.
std::string ConfigFolder(const std::string& xdgConfigHome, const std::string& home);

// The folder of the game's own data (the high-score table's runs): $XDG_DATA_HOME/krantovar, or
// ~/.local/share/krantovar, by the same rules.
std::string DataHomeFolder(const std::string& xdgDataHome, const std::string& home);

// The folders the pictures, sounds and music are read from, and the game's own page.
struct DataFolders {
  std::string Root;  // what traces name the page relative to
  std::string Pictures;
  std::string Music;
  std::string WebPage;
};

// From `--data DIR`: DIR holds Data/ and Music/ as the game is shipped; a DIR without a Data
// folder holds the collections and the music itself.
DataFolders DataFoldersIn(const std::string& dir);

// Without `--data`: beside the executable in the build folder (build/krantovar with
// build/Data), else the installed tree (bin/krantovar with share/krantovar/Data).
DataFolders DataFoldersFor(const std::string& executableFolder);

// The name of the game's page in its data folder.
inline constexpr const char* kWebPageName = "krantovar.html";

}  // namespace krantovar
