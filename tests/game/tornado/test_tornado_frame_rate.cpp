#include <gtest/gtest.h>

#include "game/tornado/TornadoFixture.h"

namespace vc::game::test {
namespace {

class TornadoFrameRateTest : public TornadoTest {
protected:
    // Limits no frame rate gives, to see when the adaptation writes them.
    static constexpr int kUnadapted = -7;

    // Forgets every sample taken so far, in the meter and in the tornado.
    void StartMeasuringAfresh() {
        fps->timeleft = fps->updateInterval;
        fps->accum = 0.0f;
        fps->frames = 0;
        fps->fps = 0.0f;
        tornado->frameTimer = 0.0f;
        tornado->frameCounter = 0.0f;
        tornado->frameCount = 0;
        MarkUnadapted();
    }

    void MarkUnadapted() {
        tornado->currMaxNumberOfAttractableObjToDynamic = kUnadapted;
        tornado->currentTopMaxCubesToAttract = kUnadapted;
    }

    // Runs frames of `dt` until the tornado adapts its limits; the limits must stay as they
    // were in every frame before. Returns the number of frames run, 0 if it never adapted.
    int RunUntilAdapted(double dt, int maxFrames) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            const int samplesBefore = tornado->frameCount;
            RunFrames(1, dt);
            if (tornado->currMaxNumberOfAttractableObjToDynamic != kUnadapted) {
                // Adapted in the frame that took the tenth sample; the counters start again.
                EXPECT_EQ(samplesBefore, 9);
                EXPECT_EQ(tornado->frameCount, 0);
                EXPECT_FLOAT_EQ(tornado->frameCounter, 0.0f);
                EXPECT_FLOAT_EQ(tornado->frameTimer, 0.0f);
                return frame;
            }
            EXPECT_EQ(tornado->currentTopMaxCubesToAttract, kUnadapted) << "frame " << frame;
        }
        return 0;
    }
};

TEST_F(TornadoFrameRateTest, TenSamplesOfTheFrameRateSetTheWorkLimits) {
    struct Case {
        const char* name;
        double dt;
        int maxDynamic;
        int topCubes;
    };
    // Controller defaults: 100..1000 objects, 1000 -> 500 cubes.
    const Case cases[] = {
        {"30 fps: t = 0.5", 1.0 / 30.0, 550, 750},        {"15 fps: t = 0.25", 1.0 / 15.0, 325, 875},
        {"60 fps: t = 1", 1.0 / 60.0, 1000, 500},         {"120 fps: still t = 1", 1.0 / 120.0, 1000, 500},
        {"240 fps: still t = 1", 1.0 / 240.0, 1000, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartMeasuringAfresh();
        const int frames = RunUntilAdapted(c.dt, static_cast<int>(12.0 / c.dt));
        ASSERT_GT(frames, 0) << "no adaptation within 12 s";
        // Ten one-second samples: ten seconds of frames, give or take one frame a sample.
        const double seconds = static_cast<double>(frames) * c.dt;
        EXPECT_GE(seconds, 10.0 - c.dt);
        EXPECT_LE(seconds, 10.0 + 10.0 * c.dt + 1e-9);
        EXPECT_EQ(tornado->currMaxNumberOfAttractableObjToDynamic, c.maxDynamic);
        EXPECT_EQ(tornado->currentTopMaxCubesToAttract, c.topCubes);
    }
}

TEST_F(TornadoFrameRateTest, TheAdaptationAlsoSetsTheVisibleDistanceFromTheSameShare) {
    StartMeasuringAfresh();
    ASSERT_GT(RunUntilAdapted(1.0 / 30.0, 400), 0);
    // t = 0.5 between 5 and 13 chunks, 300 and 450 units of fog.
    EXPECT_EQ(environment->VisibleChunksDistance(), 9);
    EXPECT_FLOAT_EQ(environment->FogDistance(), 375.0f);
}

TEST_F(TornadoFrameRateTest, AdaptationsFollowEveryTenSamplesAndALevelResetKeepsTheCount) {
    StartMeasuringAfresh();
    ASSERT_GT(RunUntilAdapted(1.0 / 30.0, 400), 0);
    EXPECT_EQ(tornado->currMaxNumberOfAttractableObjToDynamic, 550);

    // Five seconds at 60 fps, a level set-up, then five more: ten samples in all.
    MarkUnadapted();
    RunSeconds(5.0);
    EXPECT_EQ(tornado->currMaxNumberOfAttractableObjToDynamic, kUnadapted);
    const int samples = tornado->frameCount;
    EXPECT_GE(samples, 4);
    tornado->ResetAllTornadoStuff();
    tornado->ToggleInTransitionState(false);
    EXPECT_EQ(tornado->frameCount, samples) << "the samples outlive the level";
    const int frames = RunUntilAdapted(1.0 / 60.0, 7 * 60);
    ASSERT_GT(frames, 0);
    EXPECT_LT(frames, 6 * 60);
    // Every sample of the second round was taken at 60 fps.
    EXPECT_EQ(tornado->currMaxNumberOfAttractableObjToDynamic, 1000);
    EXPECT_EQ(tornado->currentTopMaxCubesToAttract, 500);
}

TEST_F(TornadoFrameRateTest, TheLevelRecordSizesTheLimitsFromThePresentFrameRate) {
    LevelBasedTornadoConfig record;
    record.gameLevel = 2;
    record.worldIndex = 0;
    record.minNumberOfAttractableObjToDynamic = 200;
    record.maxNumberOfAttractableObjToDynamic = 600;
    record.maxCubesAttract = 1000;
    record.topMaxCubesToAttract = 500;
    tornado->levelBasedTornadoConfigs = {record};
    struct Case {
        double dt;
        int maxDynamic;
        int topCubes;
    };
    const Case cases[] = {{1.0 / 30.0, 400, 750}, {1.0 / 120.0, 600, 500}, {1.0 / 15.0, 300, 875}};
    for (const Case& c : cases) {
        SCOPED_TRACE(1.0 / c.dt);
        StartMeasuringAfresh();
        RunFrames(static_cast<int>(0.6 / c.dt), c.dt);
        tornado->UpdateTornadoLevelBasedConfig(2, 0);
        EXPECT_EQ(tornado->currMaxNumberOfAttractableObjToDynamic, c.maxDynamic);
        EXPECT_EQ(tornado->currentTopMaxCubesToAttract, c.topCubes);
    }

    // A level without a record keeps what it has.
    tornado->UpdateTornadoLevelBasedConfig(3, 0);
    EXPECT_EQ(tornado->currMaxNumberOfAttractableObjToDynamic, 300);
}

}  // namespace
}  // namespace vc::game::test
