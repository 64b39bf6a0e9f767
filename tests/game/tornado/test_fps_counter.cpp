/*
 * Checks a frame-rate counter by feeding engine frames of chosen lengths. Each frame adds its
 * instant rate to a sum and takes its length off the time left; when that runs out, the mean of
 * the rates is published and a new interval begins. Between closings GetCurrFps keeps the last
 * published value, which is 0 until the first interval ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/tornado/SC_FPSCounter.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace vc::game {
namespace {

class FPSCounterTest : public test::EngineTest {
protected:
    // Each call creates another counter, so a test calls this once and keeps the reference.
    SC_FPSCounter& Counter() { return *engine::GameObject::Create("FPS")->AddComponent<SC_FPSCounter>(); }
};

TEST_F(FPSCounterTest, IsASceneScopedSingleton) {
    SC_FPSCounter& counter = Counter();
    EXPECT_EQ(SC_FPSCounter::instance(), &counter);
    EXPECT_NE(counter.gameObject().GetScene(), &engine.Scenes().PersistentScene());
    EXPECT_FLOAT_EQ(counter.updateInterval, 0.5f);
    EXPECT_FLOAT_EQ(counter.GetCurrFps(), 0.0f);
}

TEST_F(FPSCounterTest, StartOpensTheFirstInterval) {
    SC_FPSCounter& counter = Counter();
    counter.updateInterval = 0.75f;
    RunFrames(1, 0.25);
    // Start ran before the frame's Update took its first sample.
    EXPECT_FLOAT_EQ(counter.timeleft, 0.5f);
    // One frame of 0.25 s leaves 0.75 - 0.25 = 0.5 s and adds an instant rate of 1 / 0.25 = 4. The
    // interval is still open, so the published rate stays 0.
    EXPECT_EQ(counter.frames, 1);
    EXPECT_FLOAT_EQ(counter.accum, 4.0f);
    EXPECT_FLOAT_EQ(counter.GetCurrFps(), 0.0f);
}

TEST_F(FPSCounterTest, SteadyFramesGiveTheFrameRateScaledByTheTimeScale) {
    struct Case {
        double frameSeconds;
        float timeScale;
        float expected;
    };
    // The expected value is the frame rate times the time scale: 60 frames a second at scale 0.5
    // give 30, and scale 0 gives 0.
    const Case cases[] = {
        {1.0 / 60.0, 1.0f, 60.0f},  {1.0 / 60.0, 0.5f, 30.0f}, {1.0 / 30.0, 1.0f, 30.0f},
        {1.0 / 60.0, 2.0f, 120.0f}, {1.0 / 60.0, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SC_FPSCounter& counter = Counter();
        engine::Time::SetTimeScale(c.timeScale);
        // Well past the first half second, short of the second.
        RunFrames(static_cast<int>(0.75 / c.frameSeconds), c.frameSeconds);
        EXPECT_NEAR(counter.GetCurrFps(), c.expected, 1e-3f) << c.frameSeconds << " s at scale " << c.timeScale;
        // The counter is a singleton, so it is removed before the next case creates its own.
        engine::Object::DestroyImmediate(&counter.gameObject());
    }
}

TEST_F(FPSCounterTest, AnIntervalGivesTheMeanOfItsInstantRatesAndStartsAfresh) {
    SC_FPSCounter& counter = Counter();
    // Binary fractions, so the interval closes on exactly the third frame.
    RunFrames(1, 0.25);   // 4 fps
    RunFrames(2, 0.125);  // 8 fps twice
    // The mean is taken over frames, not time: (4 + 8 + 8) / 3 = 6.67, whereas three frames in
    // half a second would be 6.
    EXPECT_FLOAT_EQ(counter.GetCurrFps(), 20.0f / 3.0f);
    EXPECT_FLOAT_EQ(counter.timeleft, 0.5f);
    EXPECT_FLOAT_EQ(counter.accum, 0.0f);
    EXPECT_EQ(counter.frames, 0);
    // The next interval knows nothing of the last one.
    RunFrames(2, 0.25);
    // Two frames at 4 fps fill the next half second: (4 + 4) / 2 = 4. Anything left from the last
    // interval would raise this.
    EXPECT_FLOAT_EQ(counter.GetCurrFps(), 4.0f);
}

// A frame of zero length has no instant rate, since dividing by it would make the sum infinite or
// undefined.
TEST_F(FPSCounterTest, AFrameWithoutDurationIsLeftOut) {
    SC_FPSCounter& counter = Counter();
    // The 45 real frames last 0.75 s, so the empty frames fall before, at and after the closing of
    // the first interval.
    for (int i = 0; i < 45; ++i) {
        RunFrames(1, 1.0 / 60.0);
        const int frames = counter.frames;
        const float accum = counter.accum;
        const float timeleft = counter.timeleft;
        RunFrames(1, 0.0);
        EXPECT_EQ(counter.frames, frames);
        EXPECT_FLOAT_EQ(counter.accum, accum);
        EXPECT_FLOAT_EQ(counter.timeleft, timeleft);
    }
    EXPECT_TRUE(std::isfinite(counter.GetCurrFps()));
    EXPECT_NEAR(counter.GetCurrFps(), 60.0f, 1e-3f);
}

}  // namespace
}  // namespace vc::game
