#pragma once
#include <cstdio>
#include <string>

namespace krantovar {

// Exit codes of --verify: the run reaches what it claims; it does not; the file is no run or
// one of another race logic (2 stays a bad option).
inline constexpr int kRunMatches = 0;
inline constexpr int kRunDiffers = 1;
inline constexpr int kRunUnreadable = 3;

// Checks the run file at `path` and prints one line of key=value fields to `out`: what the run
// reaches (score, level, distance), how far it goes (ticks, play_ms) and, when it does not
// match, reason="...". Reads nothing but the file and writes nothing but the line.
int VerifyRunFile(const std::string& path, std::FILE* out);

}  // namespace krantovar
