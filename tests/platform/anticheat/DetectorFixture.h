#pragma once
#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/Clock.h"
#include "support/LogCapture.h"

namespace vc::anticheat::test {

using Seconds = std::chrono::duration<double>;

// 1/64 s is exact in binary, so frame sums land exactly on check boundaries.
inline constexpr double kFrame = 1.0 / 64.0;

// A detector test drives a manual clock and reads what the detector logged.
class DetectorTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Clock::SetCurrent(&clock); }
    void TearDown() override { engine::Clock::SetCurrent(nullptr); }

    vc::test::LogCapture log;
    engine::ManualClock clock;
};

}  // namespace vc::anticheat::test
