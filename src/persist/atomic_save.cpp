#include "persist/atomic_save.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "persist/file_descriptor.h"

namespace krantovar {

namespace {

// A temporary file's name: the target's, ".tmp-", then kRandomLetters of these.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::string_view kLetters =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr std::size_t kRandomLetters = 8;

// A new file beside `target` that nobody else can have opened: a random name, created
// exclusively and never through a symlink planted under that name.
int CreateTemporary(const std::string& target, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[kRandomLetters];
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
    name = target + std::string(kTemporaryMark);
    for (const unsigned char r : random) name += kLetters[r % kLetters.size()];
    const int fd =
        OpenNoInterrupt(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

std::string FolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return folder.empty() ? "." : folder.string();
}

}  // namespace

std::string SaveFileAtomically(const std::string& path, mode_t mode,
                               const std::function<int(int fd)>& fill) {
  std::string temporary;
  FileDescriptor fd(CreateTemporary(path, temporary));
  if (fd.Get() < 0)
    return "no new file can be made in " + FolderOf(path) + " (" + std::strerror(errno) + ")";
  // The umask may have taken bits away; the file gets exactly the mode asked for.
  int error = ::fchmod(fd.Get(), mode) != 0 ? errno : 0;
  if (error == 0) error = fill(fd.Get());
  // The data must be on the disk before the new file takes the old one's place.
  if (error == 0 && ::fsync(fd.Get()) != 0) error = errno;
  const int closeError = fd.Close();
  if (error == 0) error = closeError;
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return std::string("it cannot be written (") + std::strerror(error) + ")";
  }
  // Make the new name lasting too (best effort: not every file system allows it).
  FileDescriptor folder(
      OpenNoInterrupt(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.Get() >= 0) ::fsync(folder.Get());
  return "";
}

std::string SaveFileAtomically(const std::string& path, mode_t mode, std::string_view contents) {
  return SaveFileAtomically(path, mode, [&](int fd) { return WriteAll(fd, contents); });
}

int RemoveLeftoverTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string prefix = fs::path(path).filename().string() + std::string(kTemporaryMark);
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(FolderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != prefix.size() + kRandomLetters || name.compare(0, prefix.size(), prefix))
      continue;
    if (name.find_first_not_of(kLetters, prefix.size()) != std::string::npos) continue;
    // Only what a save makes: a regular file (a link or a folder of that name is not ours).
    std::error_code kind;
    if (!fs::is_regular_file(it->symlink_status(kind)) || kind) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::string MakePrivateFolder(const std::string& folder) {
  std::filesystem::path built;
  for (const auto& part : std::filesystem::path(folder)) {
    built /= part;
    if (part == "/" || part.empty()) continue;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST)
      return "cannot make " + built.string() + ": " + std::strerror(errno);
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return folder + " is not a folder";
  return {};
}

}  // namespace krantovar
