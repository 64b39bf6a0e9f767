/*
 * Pins down how frame lengths turn into fixed steps and clock readings, and how the random source
 * draws. A component attached to a game object records what it sees in each callback; the tests
 * drive the engine with frames of chosen length and compare the record with the Time values. Real
 * time is tested apart, with a hand-moved clock that has to be installed before the engine is
 * built. The random tests seed first and draw afterwards, since the engine-wide generator is
 * shared state and each draw moves it on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Time.h"

namespace vc::engine {
namespace {

// Counts fixed steps and frames, and what the clocks read inside each.
class StepCounter : public Component {
public:
    void FixedUpdate() override {
        ++fixedSteps;
        // Read inside the step, because the same call gives the frame's own delta once Update
        // runs.
        fixedDeltas.push_back(Time::deltaTime());
        fixedTimes.push_back(Time::time());
    }
    void Update() override {
        ++updates;
        updateDelta = Time::deltaTime();
    }
    int fixedSteps = 0;
    int updates = 0;
    // Starts at a value no frame produces, so an Update that never ran cannot pass for a frame of
    // length zero.
    float updateDelta = -1.0f;
    std::vector<float> fixedDeltas;
    std::vector<double> fixedTimes;
};

class TimeTest : public test::EngineTest {
protected:
    // Runs before each test body, so the counter is in place before the first frame and its counts
    // start from zero.
    void SetUp() override { counter = GameObject::Create("clockwork")->AddComponent<StepCounter>(); }

    // Fixed steps taken by one frame of this length.
    int StepsOf(double frameSeconds) {
        // The counter runs on over the whole test, so one frame's share is the difference.
        const int before = counter->fixedSteps;
        engine.Frame(frameSeconds);
        return counter->fixedSteps - before;
    }

    StepCounter* counter = nullptr;
};

// ---- fixed steps ------------------------------------------------------------------------------

struct StepCase {
    const char* name;
    double frameSeconds;
    int frames;
    int expectedSteps;
    // The sum of the frame lengths after capping: three stalls of 1.0 s count as a third each,
    // giving 1.0 s and 50 steps.
    double expectedGameTime;
};
// GoogleTest finds this by argument type and prints the case name in place of the raw bytes of the
// struct.
void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

// TimeTest already is a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FixedStepTest : public TimeTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FixedStepTest, FixedStepsFollowTheAccumulatedFrameTime) {
    const StepCase& c = GetParam();
    RunFrames(c.frames, c.frameSeconds);
    EXPECT_EQ(counter->fixedSteps, c.expectedSteps);
    EXPECT_EQ(counter->updates, c.frames) << "every frame updates once, whatever its length";
    EXPECT_NEAR(Time::time(), c.expectedGameTime, 1e-5);
    // Fixed time moves in whole steps, so it can trail game time by the part of a step not yet
    // run.
    EXPECT_NEAR(Time::fixedTime(), 0.02 * c.expectedSteps, 1e-6);
    EXPECT_EQ(Time::frameCount(), c.frames);
}

// Ten frames of 0.01 s make 0.1 s, which is 5 steps of 0.02. The 60, 30 and 144 Hz rows end right
// on a step boundary, so rounding in the summed frame times must not cost or add a step. Zero,
// negative and NaN lengths add no time, yet still count as frames.
INSTANTIATE_TEST_SUITE_P(
    FrameTimes, FixedStepTest,
    ::testing::Values(StepCase{"Exact50Hz", 0.02, 10, 10, 0.2}, StepCase{"Fast100Hz", 0.01, 10, 5, 0.1},
                      StepCase{"Slow25Hz", 0.04, 5, 10, 0.2}, StepCase{"Display60Hz", 1.0 / 60.0, 60, 50, 1.0},
                      StepCase{"Display60HzTenSeconds", 1.0 / 60.0, 600, 500, 10.0},
                      StepCase{"Display30Hz", 1.0 / 30.0, 30, 50, 1.0},
                      StepCase{"Display144Hz", 1.0 / 144.0, 144, 50, 1.0}, StepCase{"TenthSecond", 0.1, 3, 15, 0.3},
                      StepCase{"Tiny", 0.005, 8, 2, 0.04}, StepCase{"Zero", 0.0, 10, 0, 0.0},
                      StepCase{"Negative", -0.5, 3, 0, 0.0},
                      StepCase{"NotANumber", std::numeric_limits<double>::quiet_NaN(), 3, 0, 0.0},
                      StepCase{"StallsCappedToAThird", 1.0, 3, 50, 1.0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TimeTest, InsideAFixedStepDeltaTimeIsTheFixedStepAndTimeIsFixedTime) {
    // Six frames of 1/60 s make 0.1 s, hence five steps.
    RunFrames(6, 1.0 / 60.0);
    ASSERT_EQ(counter->fixedSteps, 5);
    for (int i = 0; i < counter->fixedSteps; ++i) {
        EXPECT_FLOAT_EQ(counter->fixedDeltas[static_cast<size_t>(i)], 0.02f);
        // The clock has already moved on when FixedUpdate runs: the first step reads 0.02, not 0.
        EXPECT_NEAR(counter->fixedTimes[static_cast<size_t>(i)], 0.02 * (i + 1), 1e-6);
    }
    EXPECT_FLOAT_EQ(counter->updateDelta, 1.0f / 60.0f) << "Update sees the frame's own delta";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

TEST_F(TimeTest, AStallCountsAsMaximumDeltaTimeButUnscaledTimeSeesIt) {
    // The frame counts as 1/3 s, which holds 16.67 steps: 16 run and about 0.0133 s stays in the
    // accumulator. The next capped frame brings the total to 17.33 steps, so 17 run.
    EXPECT_EQ(StepsOf(1.0), 16);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f);
    EXPECT_NEAR(Time::time(), 1.0 / 3.0, 1e-6);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 1.0);
    // The left-over third of a step carries into the next capped frame.
    EXPECT_EQ(StepsOf(5.0), 17);
    EXPECT_NEAR(Time::time(), 2.0 / 3.0, 1e-6);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 6.0);
}

TEST_F(TimeTest, MaximumDeltaTimeCanBeLoweredAndCatchUpStaysBoundedWhenRaised) {
    engine.GetTime().maximumDeltaTime = 0.1f;
    // Capped to 0.1 s, the frame holds exactly five steps.
    EXPECT_EQ(StepsOf(1.0), 5);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);

    // Even when a long frame is allowed, one frame runs at most 20 steps and drops the rest
    // rather than owing them to the next frames.
    engine.GetTime().maximumDeltaTime = 10.0f;
    // Ten seconds would be 500 steps. The short frame after it runs just its own one, which shows
    // that the other 480 were dropped.
    EXPECT_EQ(StepsOf(10.0), 20);
    EXPECT_EQ(StepsOf(0.02), 1);
}

TEST_F(TimeTest, TimeScaleZeroStopsFixedStepsAndGameTimeButNotUnscaledTime) {
    RunFrames(5);
    const double gameTime = Time::time();
    const double fixedTime = Time::fixedTime();
    const int steps = counter->fixedSteps;

    int scaledDone = 0;
    int realtimeDone = 0;
    // The counter comes in as a parameter and not as a capture: a coroutine keeps its parameters
    // in its own frame, while captures live in the lambda object, which must then outlive it. The
    // references stay good because the counters are locals of the test.
    auto waitScaled = [](int& done) -> Routine {
        co_await WaitForSeconds{0.1f};
        ++done;
    };
    auto waitRealtime = [](int& done) -> Routine {
        co_await WaitForSecondsRealtime{0.1f};
        ++done;
    };
    // Set before the coroutines start, so the whole scaled wait falls in the pause.
    Time::SetTimeScale(0.0f);
    counter->StartCoroutine(waitScaled(scaledDone));
    counter->StartCoroutine(waitRealtime(realtimeDone));
    RunFrames(10);
    EXPECT_EQ(counter->fixedSteps, steps);
    EXPECT_EQ(counter->updates, 15) << "Update still runs in a paused game";
    EXPECT_DOUBLE_EQ(Time::time(), gameTime);
    EXPECT_DOUBLE_EQ(Time::fixedTime(), fixedTime);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    // Five frames before the pause and ten in it, at 0.02 s each.
    EXPECT_NEAR(Time::unscaledTime(), 0.3, 1e-9);
    EXPECT_EQ(Time::frameCount(), 15);
    // The paused frames last 0.2 s of real time, twice the wait, so only the unscaled one can be
    // over.
    EXPECT_EQ(scaledDone, 0);
    EXPECT_EQ(realtimeDone, 1);

    Time::SetTimeScale(1.0f);
    // Six frames give 0.12 s of game time, one frame more than the 0.1 s wait, so rounding does
    // not decide the result.
    RunFrames(6);
    EXPECT_EQ(counter->fixedSteps, steps + 6);
    EXPECT_EQ(scaledDone, 1);
}

TEST_F(TimeTest, TimeScaleSpeedsUpStepsAndNegativeScalesStopAtZero) {
    Time::SetTimeScale(2.0f);
    // Ten frames of 0.02 s count double: 0.4 s of game time, or 20 steps. Scaling changes how many
    // steps run, not their length.
    RunFrames(10);
    EXPECT_EQ(counter->fixedSteps, 20);
    EXPECT_NEAR(Time::time(), 0.4, 1e-6);
    EXPECT_FLOAT_EQ(counter->fixedDeltas.back(), 0.02f) << "a fixed step stays 0.02 s of game time";

    Time::SetTimeScale(-3.0f);
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(StepsOf(0.1), 0);
}

// ---- real time through the clock ------------------------------------------------------------

// Installs a manual clock before the engine exists, so the engine's start reads it.
class RealtimeTest : public ::testing::Test {
protected:
    struct Installed {
        explicit Installed(ManualClock& clock) {
            // Starts away from zero, so a startup time that returned the raw clock reading would
            // show up as 100.
            clock.AdvanceMonotonic(100.0);
            Clock::SetCurrent(&clock);
        }
        // Takes the pointer back before the clock it refers to is destroyed.
        ~Installed() { Clock::SetCurrent(nullptr); }
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };

    // The order of these three members matters. They are built from top to bottom, so the clock is
    // current before the engine starts, and destroyed in reverse, so the engine is gone before the
    // clock is taken out.
    ManualClock clock;
    Installed installed{clock};
    Engine engine;
};

TEST_F(RealtimeTest, RealtimeSinceStartupFollowsTheClockNotFramesOrTimeScale) {
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.0);
    engine.Frame(5.0);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 0.0) << "frame times are not real time";
    Time::SetTimeScale(0.0f);
    clock.AdvanceMonotonic(2.5);
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 2.5);
    // Advance has to move the monotonic reading too: 2.5 s and 1.5 s make 4.0.
    clock.Advance(std::chrono::duration<double>(1.5));
    EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup(), 4.0);
}

// ---- the random source ------------------------------------------------------------------------

std::vector<std::uint32_t> Draw(int count) {
    std::vector<std::uint32_t> values;
    // Continues from wherever the shared generator stands, so callers seed it first.
    for (int i = 0; i < count; ++i) values.push_back(Random::NextUInt());
    return values;
}

TEST(RandomTest, ASeedGivesTheSameSequenceEveryTime) {
    Random::InitState(42);
    const std::vector<std::uint32_t> first = Draw(200);
    Random::InitState(42);
    EXPECT_EQ(Draw(200), first);
    Random::InitState(43);
    EXPECT_NE(Draw(200), first) << "neighbouring seeds give unrelated sequences";

    // Every kind of draw replays, and a standalone generator matches the engine-wide one.
    RandomGenerator standalone(7);
    Random::InitState(7);
    // Both generators make the same kinds of draw in the same order; a draw made on one side only
    // would shift everything after it. The floats must match to the bit.
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(Random::Range(-50, 50), standalone.Range(-50, 50));
        EXPECT_EQ(Random::Range(-2.0f, 3.0f), standalone.Range(-2.0f, 3.0f));
        EXPECT_EQ(Random::value(), standalone.Value01());
    }
}

// Some generators never leave an all-zero state, so a zero seed needs its own check. A few repeats
// are allowed.
TEST(RandomTest, SeedZeroStillProducesAVariedSequence) {
    RandomGenerator generator(0);
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 100; ++i) seen.insert(generator.Next());
    EXPECT_GT(seen.size(), 95u);
}

struct IntRangeCase {
    const char* name;
    int min;
    int max;
    // The first bound can be drawn and the second cannot, also when they are reversed: 10 to 0
    // gives 1 to 10.
    int lowest;   // the smallest value the range can give
    int highest;  // the largest
};
void PrintTo(const IntRangeCase& c, std::ostream* os) { *os << c.name; }

class IntRangeTest : public ::testing::TestWithParam<IntRangeCase> {};

TEST_P(IntRangeTest, IntRangesExcludeTheirMaximum) {
    const IntRangeCase& c = GetParam();
    RandomGenerator generator(2024);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        const int value = generator.Range(c.min, c.max);
        ASSERT_GE(value, c.lowest) << value;
        ASSERT_LE(value, c.highest) << value;
        // With equal bounds there is nothing to exclude, and the bound itself comes back.
        if (c.min != c.max) {
            ASSERT_NE(value, c.max) << "the maximum is never drawn";
        }
        seen.insert(value);
    }
    // Widened before subtracting: the widest range has 4294967295 values, which an int cannot
    // hold.
    const long long span = static_cast<long long>(c.highest) - c.lowest + 1;
    if (span <= 20) {
        EXPECT_EQ(static_cast<long long>(seen.size()), span) << "every value of a small range turns up";
    } else {
        // A wide range cannot be filled by 20000 draws, so this asks instead that few values
        // repeat.
        EXPECT_GT(seen.size(), 19000u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, IntRangeTest,
                         ::testing::Values(IntRangeCase{"ZeroToTen", 0, 10, 0, 9},
                                           IntRangeCase{"AroundZero", -5, 5, -5, 4},
                                           IntRangeCase{"SingleValue", 7, 8, 7, 7}, IntRangeCase{"Empty", 3, 3, 3, 3},
                                           IntRangeCase{"Reversed", 10, 0, 1, 10},
                                           IntRangeCase{"ReversedNegative", -1, -10, -9, -1},
                                           IntRangeCase{"Widest", INT_MIN, INT_MAX, INT_MIN, INT_MAX - 1},
                                           IntRangeCase{"WidestReversed", INT_MAX, INT_MIN, INT_MIN + 1, INT_MAX}),
                         [](const auto& param) { return std::string(param.param.name); });

struct FloatRangeCase {
    const char* name;
    float min;
    float max;
};
void PrintTo(const FloatRangeCase& c, std::ostream* os) { *os << c.name; }

class FloatRangeTest : public ::testing::TestWithParam<FloatRangeCase> {};

TEST_P(FloatRangeTest, FloatRangesStayWithinTheirBounds) {
    const FloatRangeCase& c = GetParam();
    // Bounds may come reversed, so they are sorted for the check. Both ends are allowed, unlike
    // with integers.
    const float low = std::min(c.min, c.max);
    const float high = std::max(c.min, c.max);
    RandomGenerator generator(99);
    for (int i = 0; i < 100000; ++i) {
        const float value = generator.Range(c.min, c.max);
        // For the whole float range, max - min overflows to infinity, which must not reach the
        // result.
        ASSERT_TRUE(std::isfinite(value)) << value;
        ASSERT_GE(value, low) << value;
        ASSERT_LE(value, high) << value;
    }
}

// The bounds of Narrow are only about 13 representable floats apart, so a small rounding error is
// enough to leave the range.
INSTANTIATE_TEST_SUITE_P(Ranges, FloatRangeTest,
                         ::testing::Values(FloatRangeCase{"UnitInterval", 0.0f, 1.0f},
                                           FloatRangeCase{"AcrossZero", -3.5f, 2.25f},
                                           FloatRangeCase{"Reversed", 5.0f, 1.0f}, FloatRangeCase{"Empty", 2.0f, 2.0f},
                                           FloatRangeCase{"Narrow", 100.0f, 100.0001f},
                                           FloatRangeCase{"Huge", 1e-30f, 1e30f},
                                           FloatRangeCase{"WholeFloatRange", -FLT_MAX, FLT_MAX},
                                           FloatRangeCase{"Uneven", -165.955994f, 994.369629f}),
                         [](const auto& param) { return std::string(param.param.name); });

// Seed whose first draw is the top of the unit interval (checked below), where rounding in
// min + (max - min) * t would land past the maximum.
constexpr std::uint32_t kTopSeed = 7597963;

TEST(RandomTest, TheTopOfAFloatRangeIsExactlyItsMaximum) {
    RandomGenerator probe(kTopSeed);
    // Stops the test if the generator has changed, since the checks below would then no longer
    // reach the top of the range.
    ASSERT_EQ(probe.Value01(), 1.0f) << "the seed no longer draws the top of the range";

    // Each check uses up the first draw, so the seed is set again before every one.
    Random::InitState(kTopSeed);
    EXPECT_EQ(Random::Range(-165.955994f, 994.369629f), 994.369629f);
    Random::InitState(kTopSeed);
    EXPECT_EQ(Random::Range(994.369629f, -165.955994f), -165.955994f) << "reversed: the second bound";
    Random::InitState(kTopSeed);
    EXPECT_EQ(Random::Range(-FLT_MAX, FLT_MAX), FLT_MAX);
    Random::InitState(kTopSeed);
    EXPECT_EQ(Random::value(), 1.0f);
}

TEST(RandomTest, ValueStaysInTheUnitInterval) {
    Random::InitState(5);
    for (int i = 0; i < 100000; ++i) {
        const float value = Random::value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
    }
}

}  // namespace
}  // namespace vc::engine
