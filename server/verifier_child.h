#pragma once
// Starting the verifier as a child process that can spend only so much: a stranger's run is
// played outside the server's own process, within limits on CPU time, memory, wall time and
// output, with nothing to write and no network.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace krantovar::scores {

struct ChildLimits {
  // A four-hour run plays in well under a minute; a run that takes longer is not one.
  unsigned cpuSeconds = 60;
  std::chrono::milliseconds wallTime{120'000};
  // The race, its sprites and one surface in memory; 0 for no limit (a sanitizer build's
  // verifier reserves terabytes of address space for its shadow memory, and is never deployed).
#ifdef KV_SANITIZE_BUILD
  std::size_t addressSpaceBytes = 0;
#else
  std::size_t addressSpaceBytes = std::size_t{1} << 30;
#endif
  // A report is a dozen short lines.
  std::size_t maxOutputBytes = 8 * 1024;
};

struct ChildResult {
  bool started = false;
  bool exited = false;  // ended by itself (exitCode), else killed (signal)
  int exitCode = -1;
  int signal = 0;
  bool timedOut = false;         // killed at the wall-time limit
  bool outputCut = false;        // killed for writing more than maxOutputBytes
  bool cancelled = false;        // killed because the caller asked it to stop
  std::string output;            // what it wrote to stdout
  std::string Describe() const;  // "exit 0", "killed by signal 9 (wall time)", ...
};

// Runs `program` with `args`, `input` on its stdin, and collects its stdout. The child gets an
// empty environment, no other descriptors, its own process group, and:
// - setrlimit: CPU seconds, address space, no core files, file size 0 (it cannot write a
//   file), at most 16 open descriptors;
// - seccomp (a filter of our own, loaded after PR_SET_NO_NEW_PRIVS): socket, socketpair,
//   io_uring_setup, fork, vfork, clone and clone3 fail with EPERM, so it has no network and
//   cannot start others; so do opens for writing and the calls that make, remove or rename
//   files;
// - the wall-time limit: killed with its group (SIGKILL) when it runs longer;
// - `cancel`, when given: killed the same way within a few milliseconds of it turning true
//   (a server that stops does not wait for a check).
// Safe to call from several threads.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     std::string_view input, const ChildLimits& limits,
                     const std::atomic<bool>* cancel = nullptr);

}  // namespace krantovar::scores
