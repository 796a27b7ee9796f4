#include "server/verifier_child.h"

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <signal.h>
#include <stddef.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace krantovar::scores {

namespace {

#if defined(__x86_64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr std::uint32_t kArch = AUDIT_ARCH_AARCH64;
#else
#error "the verifier's seccomp filter knows x86-64 and AArch64 only"
#endif

// The system calls the child may not make: no network, no other processes, and nothing that
// makes, removes or renames a file. fork, vfork and the calls without "at" exist on x86-64 only.
constexpr long kDenied[] = {
    __NR_socket,  __NR_socketpair, __NR_io_uring_setup, __NR_clone,   __NR_clone3,    __NR_openat2,
    __NR_mkdirat, __NR_unlinkat,   __NR_renameat2,      __NR_linkat,  __NR_symlinkat, __NR_truncate,
    __NR_mknodat,
#if defined(__x86_64__)
    __NR_fork,    __NR_vfork,      __NR_creat,          __NR_mkdir,   __NR_unlink,    __NR_rmdir,
    __NR_rename,  __NR_renameat,   __NR_link,           __NR_symlink, __NR_mknod,
#endif
};
constexpr std::size_t kDeniedCount = sizeof kDenied / sizeof kDenied[0];
// An open for anything but reading fails too (an O_CREAT would make an empty file even where
// RLIMIT_FSIZE stops every byte written).
constexpr std::uint32_t kWritingOpen = O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND;

// The filter: another architecture (or x32 calls) is killed; the denied calls, and opens for
// writing, fail with EPERM; everything else is allowed.
struct Filter {
  sock_filter code[8 + kDeniedCount * 2 + 6 + 3];
  sock_fprog program;
};

Filter MakeFilter() {
  Filter f{};
  std::size_t n = 0;
  const sock_filter deny =
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA));
  const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  f.code[n++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
  f.code[n++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0);
  f.code[n++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS);
  f.code[n++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
  for (const long nr : kDenied) {
    f.code[n++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(nr), 0, 1);
    f.code[n++] = deny;
  }
  // openat(dir, path, flags): the flags' low word (the filter runs on little-endian machines).
  f.code[n++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 4);
  f.code[n++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2]));
  f.code[n++] = BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWritingOpen, 0, 1);
  f.code[n++] = deny;
  f.code[n++] = allow;
#if defined(__x86_64__)
  // open(path, flags).
  f.code[n++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 4);
  f.code[n++] = BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1]));
  f.code[n++] = BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kWritingOpen, 0, 1);
  f.code[n++] = deny;
  f.code[n++] = allow;
  // The x32 numbers (bit 30) are other spellings of the same calls.
  f.code[n++] = BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 0x40000000u, 0, 1);
  f.code[n++] = deny;
#endif
  f.code[n++] = allow;
  f.program.len = static_cast<unsigned short>(n);
  f.program.filter = f.code;
  return f;
}

void Limit(int resource, rlim_t value) {
  const rlimit r{value, value};
  if (setrlimit(resource, &r) != 0) _exit(126);
}

// In the child, between fork and exec: only calls that are safe there.
[[noreturn]] void StartChild(int input, int output, int devNull, const char* program,
                             char* const* argv, const ChildLimits& limits, Filter& filter) {
  if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
      dup2(devNull, STDERR_FILENO) < 0)
    _exit(126);
  syscall(SYS_close_range, 3u, ~0u, 0u);
  setpgid(0, 0);
  Limit(RLIMIT_CPU, limits.cpuSeconds);
  if (limits.addressSpaceBytes != 0) Limit(RLIMIT_AS, limits.addressSpaceBytes);
  Limit(RLIMIT_CORE, 0);
  Limit(RLIMIT_FSIZE, 0);
  Limit(RLIMIT_NOFILE, 16);
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter.program) != 0)
    _exit(126);
#ifdef KV_SANITIZE_BUILD
  // The leak checker stops the world with clone(), which the filter denies.
  char leaks[] = "ASAN_OPTIONS=detect_leaks=0";
  char* const environment[] = {leaks, nullptr};
#else
  char* const environment[] = {nullptr};
#endif
  execve(program, argv, environment);
  _exit(127);
}

}  // namespace

std::string ChildResult::Describe() const {
  if (!started) return "could not start";
  if (exited) return "exit " + std::to_string(exitCode);
  std::string text = "killed by signal " + std::to_string(signal);
  if (timedOut) text += " (wall time)";
  if (outputCut) text += " (too much output)";
  if (cancelled) text += " (stopped)";
  if (signal == SIGXCPU) text += " (CPU time)";
  return text;
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     std::string_view input, const ChildLimits& limits,
                     const std::atomic<bool>* cancel) {
  ChildResult result;
  // The input in memory behind a descriptor: the child reads it at its own pace, and the
  // parent never blocks writing to a child that does not read.
  const int in = memfd_create("verifier-input", MFD_CLOEXEC);
  if (in < 0) return result;
  for (std::size_t done = 0; done < input.size();) {
    const ssize_t n = ::write(in, input.data() + done, input.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(in);
      return result;
    }
    done += static_cast<std::size_t>(n);
  }
  lseek(in, 0, SEEK_SET);
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    ::close(in);
    return result;
  }
  const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::vector<std::string> argStrings = {program};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  Filter filter = MakeFilter();

  const pid_t pid = fork();
  if (pid == 0) StartChild(in, out[1], devNull, program.c_str(), argv.data(), limits, filter);
  ::close(in);
  ::close(out[1]);
  if (devNull >= 0) ::close(devNull);
  if (pid < 0) {
    ::close(out[0]);
    return result;
  }
  result.started = true;
  // The group too, in case the child got one past the filter.
  setpgid(pid, pid);
  const auto deadline = std::chrono::steady_clock::now() + limits.wallTime;
  const auto cancelled = [&] { return cancel != nullptr && cancel->load(); };
  // With a cancel flag the wait is cut in short slices, so that a stop is seen at once.
  const long long slice = cancel != nullptr ? 20 : 1000;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      break;
    }
    if (cancelled()) {
      result.cancelled = true;
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), slice)));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.output.append(buffer, static_cast<std::size_t>(n));
    if (result.output.size() > limits.maxOutputBytes) {
      result.outputCut = true;
      break;
    }
  }
  ::close(out[0]);
  if (result.timedOut || result.outputCut || result.cancelled) {
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
  }
  int status = 0;
  // A child that closed its output may still be running: it too ends by the deadline, or
  // when cancelled.
  for (bool killed = result.timedOut || result.outputCut || result.cancelled;;) {
    const pid_t done = waitpid(pid, &status, killed ? 0 : WNOHANG);
    if (done == pid || (done < 0 && errno != EINTR)) break;
    if (done == 0 && (std::chrono::steady_clock::now() >= deadline || cancelled())) {
      (cancelled() ? result.cancelled : result.timedOut) = true;
      killed = true;
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
    } else if (done == 0) {
      usleep(5000);
    }
  }
  if (WIFEXITED(status)) {
    result.exited = true;
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace krantovar::scores
