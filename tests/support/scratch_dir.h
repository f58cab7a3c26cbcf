// Temporary directories for tests that touch real files: a TempDir removed
// with all it holds, and a fixture that runs each test inside one with the
// fake backend reset.
#pragma once

#include <gtest/gtest.h>

#include <string>

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string path;
};

class ScratchDirTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    static void WriteFile(const std::string& path, const std::string& content);
    static std::string ReadFile(const std::string& path);
    std::string dir;  // the scratch directory, also the current one

  private:
    TempDir* temp_ = nullptr;
    std::string old_cwd_;
};
