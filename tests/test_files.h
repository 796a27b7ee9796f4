#pragma once
// Folders and files for the tests: a folder of the test's own, removed afterwards whatever it
// holds, and what a file holds.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kvtest {

// A fresh folder under /tmp, for the test alone (mode 0700), removed with everything in it
// even when the test took the permissions away.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/krantovar-test-XXXXXX";
    path_ = ::mkdtemp(pattern);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  // The path of `name` in the folder.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs the test in a fresh, empty working folder (Config.cfg is written there), and goes back
// to the folder it was in afterwards.
class TempWorkDir : public TempFolder {
 public:
  TempWorkDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(Path()); }
  ~TempWorkDir() { std::filesystem::current_path(old_); }

 private:
  std::filesystem::path old_;
};

// Writes `bytes` as the file's whole contents.
inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Everything the file holds, "" when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The permission bits of a file (0777), 0 when there is none.
inline mode_t ModeOf(const std::filesystem::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

}  // namespace kvtest
