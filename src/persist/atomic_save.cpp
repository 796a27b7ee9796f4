#include "persist/atomic_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace krantovar {

namespace {

std::string Failure(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

// A temporary name beside the file that no one can have prepared for us: O_EXCL refuses a
// name that exists, O_NOFOLLOW a link planted there.
int CreateTemporary(const std::string& path, std::string& temporary, mode_t mode) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(entropy()));
    temporary = path + suffix;
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string SaveFileAtomically(const std::string& path, const std::string& contents, mode_t mode) {
  std::string temporary;
  const int fd = CreateTemporary(path, temporary, mode);
  if (fd < 0) return Failure("cannot create a temporary file for", path);
  std::string error;
  // The umask may have taken bits away; the file gets exactly the mode asked for.
  if (::fchmod(fd, mode) != 0) error = Failure("cannot set the mode of", temporary);
  if (error.empty() && !WriteAll(fd, contents)) error = Failure("cannot write", temporary);
  // The data must be on the disk before the new file takes the old one's place.
  if (error.empty() && ::fsync(fd) != 0) error = Failure("cannot write", temporary);
  if (::close(fd) != 0 && error.empty()) error = Failure("cannot write", temporary);
  if (error.empty() && std::rename(temporary.c_str(), path.c_str()) != 0)
    error = Failure("cannot replace", path);
  if (!error.empty()) {
    ::unlink(temporary.c_str());
    return error;
  }
  // Make the new name lasting too (best effort: not every file system allows it).
  std::filesystem::path folder = std::filesystem::path(path).parent_path();
  if (folder.empty()) folder = ".";
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace krantovar
