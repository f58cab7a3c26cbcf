// Standard error of the code under test, caught for the test to read:
// auto-print mode's problems and notes go there.
#pragma once

#include <gtest/gtest.h>

#include <string>

class StderrCatch {
  public:
    // Starts catching afresh; what was caught before is dropped.
    void Start()
    {
        Stop();
        testing::internal::CaptureStderr();
        catching_ = true;
        text_.clear();
    }
    // Stops catching; everything caught since Start.
    const std::string& Text()
    {
        Stop();
        return text_;
    }
    ~StderrCatch() { Stop(); }

  private:
    void Stop()
    {
        if (catching_)
            text_ += testing::internal::GetCapturedStderr();
        catching_ = false;
    }
    bool catching_ = false;
    std::string text_;
};
