#pragma once
// Helpers for the tests of Config.cfg on the disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "persist/settings_file.h"
#include "test_files.h"

namespace kvtest {

// A folder of its own for one case that other users may enter: some cases run the game as
// an unprivileged user.
class CaseFolder : public TempFolder {
 public:
  CaseFolder() { std::filesystem::permissions(Path(), std::filesystem::perms(0755)); }
};

inline krantovar::Settings OnDisk(const std::filesystem::path& file) {
  const krantovar::ReadResult r = krantovar::ReadSettings(file.string());
  EXPECT_EQ(r.Status, krantovar::ReadStatus::Read) << r.Reason;
  return r.Value;
}

}  // namespace kvtest
