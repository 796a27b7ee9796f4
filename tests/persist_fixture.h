#pragma once
// Helpers for the tests of Config.cfg on the disk.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "persist/settings_file.h"

namespace kvtest {

// A folder of its own for one case, removed afterwards whatever it holds.
class CaseFolder {
 public:
  CaseFolder() {
    char pattern[] = "/tmp/krantovar-file-XXXXXX";
    path_ = ::mkdtemp(pattern);
    std::filesystem::permissions(path_, std::filesystem::perms(0755));
  }
  ~CaseFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms(0755), ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline krantovar::Settings OnDisk(const std::filesystem::path& file) {
  const krantovar::ReadResult r = krantovar::ReadSettings(file.string());
  EXPECT_EQ(r.Status, krantovar::ReadStatus::Read) << r.Reason;
  return r.Value;
}

}  // namespace kvtest
