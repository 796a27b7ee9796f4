#include "persist/settings_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "persist/atomic_save.h"
#include "persist/file_descriptor.h"
#include "persist/file_reading.h"

namespace krantovar {

namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::strerror(error); }

// The file a path names once its symlinks are followed; the last link's target even when that
// does not exist yet (a settings file in a synced folder that was removed is made again there).
std::string FollowLinks(const std::string& path) {
  fs::path at = path;
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec)) || ec) break;
    const fs::path target = fs::read_symlink(at, ec);
    if (ec) break;
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return at.string();
}

// Why an existing file must not be replaced ("" when it may, or when there is none); its mode
// goes to `mode`.
std::string CheckReplaceable(const std::string& target, mode_t& mode) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) {
    if (errno == ENOENT) return "";
    return "it cannot be examined (" + ErrnoText(errno) + ")";
  }
  if (!S_ISREG(st.st_mode)) return "it is " + KindOfFile(st.st_mode) + ", not a settings file";
  // The write bits are checked as well as access(): a privileged user passes access() for
  // any file, yet a file nobody may write was made read-only on purpose.
  if ((st.st_mode & 0222) == 0 || ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
    return "the file is read-only";
  mode = st.st_mode & 07777;
  return "";
}

// Holds an exclusive flock on "<target>.lock" while it lives.
class SaveLock {
 public:
  explicit SaveLock(const std::string& target)
      : fd_(OpenNoInterrupt((target + ".lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                            0644)) {
    if (fd_.Get() < 0) {
      error_ = errno;
      return;
    }
    int result;
    do result = ::flock(fd_.Get(), LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0) error_ = errno;
  }
  // errno of a failure to lock, 0 when locked.
  int Error() const { return error_; }

 private:
  FileDescriptor fd_;
  int error_ = 0;
};

SaveFailure Failure(const std::string& path, const std::string& target, std::string reason) {
  return {target == path ? path : path + " (" + target + ")", std::move(reason)};
}

}  // namespace

ReadResult ReadSettings(const std::string& path) {
  ReadResult result;
  FileRead file = ReadRegularFile(path, kMaxConfigBytes + 1);
  switch (file.Status) {
    case FileReadStatus::Missing: return result;
    case FileReadStatus::NotAFile:
      result.Status = ReadStatus::NotAFile;
      result.Reason = file.Reason + ", not a settings file";
      return result;
    case FileReadStatus::Unreadable:
      result.Status = ReadStatus::Unreadable;
      result.Reason = std::move(file.Reason);
      return result;
    case FileReadStatus::Read: break;
  }
  if (std::string why = NotSettingsText(file.Text); !why.empty()) {
    // A symlink chosen to lead elsewhere may lead to another program's file: that is never
    // ours to keep a copy of nor to replace.
    if (const std::string target = FollowLinks(path); target != path) {
      result.Status = ReadStatus::NotAFile;
      result.Reason = "it leads to " + target + ", which is no settings file (" + why +
                      "), so that file is left as it is";
      return result;
    }
    result.Status = ReadStatus::Damaged;
    result.Reason = std::move(why);
    if (const auto start = SettingsAtStart(file.Text)) {
      result.Value = ParseSettings(*start);
      result.FromItsStart = true;
    }
    return result;
  }
  result.Value = ParseSettings(file.Text);
  result.Status = ReadStatus::Read;
  return result;
}

WriteResult WriteSettings(const std::string& path, const Settings& value,
                          const HighScoreTable& base, const RunKeeping* runs) {
  WriteResult result{std::nullopt, value.HighScores, {}};
  const std::string target = FollowLinks(path);
  const SaveLock lock(target);
  if (lock.Error() != 0) {
    result.Failure = Failure(
        path, target, "no lock file can be made beside it (" + ErrnoText(lock.Error()) + ")");
    return result;
  }
  // No other save runs now: what an interrupted one left is garbage.
  RemoveLeftoverTemporaries(target);
  RemoveLeftoverTemporaries(target + ".bad");
  mode_t mode = 0644;
  if (std::string why = CheckReplaceable(target, mode); !why.empty()) {
    result.Failure = Failure(path, target, std::move(why));
    return result;
  }
  Settings merged = value;
  const ReadResult onDisk = ReadSettings(target);
  if (onDisk.Status == ReadStatus::Read)
    merged.HighScores = MergeHighScores(base, value.HighScores, onDisk.Value.HighScores);
  if (onDisk.Status == ReadStatus::Damaged && target != path) {
    result.Failure = Failure(path, target, "it is no settings file, so it is left as it is");
    return result;
  }
  const std::string text = SettingsText(merged);
  if (std::string why = SaveFileAtomically(target, mode, text); !why.empty()) {
    result.Failure = Failure(path, target, std::move(why));
    return result;
  }
  result.HighScores = merged.HighScores;
  if (runs != nullptr && !runs->Folder.empty())
    result.RunsFailure = KeepRuns(runs->Folder, merged.HighScores, runs->Added);
  return result;
}

std::optional<SaveFailure> KeepAsBad(const std::string& path) {
  const std::string target = FollowLinks(path);
  const SaveLock lock(target);
  if (lock.Error() != 0)
    return Failure(path, target,
                   "no lock file can be made beside it (" + ErrnoText(lock.Error()) + ")");
  RemoveLeftoverTemporaries(target + ".bad");
  FileDescriptor in(OpenNoInterrupt(target.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  struct stat st {};
  if (in.Get() < 0 || ::fstat(in.Get(), &st) != 0)
    return Failure(path, target, "it cannot be kept (" + ErrnoText(errno) + ")");
  if (!S_ISREG(st.st_mode)) return Failure(path, target, "it is " + KindOfFile(st.st_mode));
  // A copy, not a rename: the damaged file itself stays until a save may replace it, so a
  // read-only one is still never overwritten.
  const std::string why = SaveFileAtomically(target + ".bad", st.st_mode & 0777, [&](int out) {
    char buffer[65536];
    for (;;) {
      const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return errno;
      if (n == 0) return 0;
      if (const int error = WriteAll(out, {buffer, static_cast<std::size_t>(n)}); error != 0)
        return error;
    }
  });
  if (!why.empty()) return Failure(path, target + ".bad", why);
  return std::nullopt;
}

}  // namespace krantovar
