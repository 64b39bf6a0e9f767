/*
 * Runs the particle route inside a full tornado scene, from chunk to payment.
 * SpawnStaticFXParticles turns a chunk's voxels into still particles, release ticks or direct
 * calls move them into the swirl, and each pays when its swirl time is over. The tests share the
 * tornado, player and level objects of the fixture, so cases that loop reset counters and clear
 * both systems before they measure. Most tests switch the automatic ticks off, so that the
 * particles in flight are exactly those the test sent. The last part checks swirl presets and the
 * brightness formula.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "game/tornado/ParticleSystemHelper.h"
#include "game/tornado/TornadoFixture.h"

namespace vc::game::test {
namespace {

class TornadoParticlesTest : public TornadoTest {
protected:
    ParticleSystemHelper& StillSpawner() { return *tornado->staticTornadoVoxelFXParticleSpawner; }
    ParticleSystemHelper& SwirlSpawner() { return *tornado->tornadoVoxelFXParticleSpawner; }

    // Still particles standing by, as if chunks had been converted.
    void StockStillParticles(int count) {
        StillSpawner().EmitVoxel(glm::vec3(5.0f, 60.0f, 5.0f), glm::vec3(0.0f), 1.0f, 120.0f,
                                 glm::u8vec4(100, 100, 100, 255), count);
        // A particle cap lower than count would make the release numbers below meaningless, so the
        // stock is checked first. A failed ASSERT leaves this helper, not the calling test.
        ASSERT_EQ(StillParticles().particleCount(), count);
    }

    // A chunk of voxels of one colour.
    ChunkController* MakeColouredChunk(int x, int voxels, voxel::Color32 color) {
        // The chunk is made first with the fixture's own colour, then its listed voxels are
        // recoloured one by one.
        ChunkController* controller = MakeChunk(x, 4, 0, voxels);
        for (const voxel::VoxelIndex& record : controller->VoxelList()) {
            environment->SetVoxel(controller->chunk.Get(), record.voxelIndex, definition, color);
        }
        environment->FlushRefreshRequests();
        return controller;
    }

    // One frame of a release tick; returns how many still particles it sent into the swirl.
    int TickCount(double dt = 0.025) {
        // Measured as the drop in still particles, so it holds as long as nothing adds still
        // particles during that frame. The default frame of 0.025 s is just long enough for one
        // tick.
        const int before = StillParticles().particleCount();
        RunFrames(1, dt);
        return before - StillParticles().particleCount();
    }

    // The route with no release ticks of its own: the test sends particles itself.
    void ManualRelease() { tornado->isUsingTornadoVoxelFX = false; }
};

// ---------------------------------------------------------------------------------------------
// Release ticks

TEST_F(TornadoParticlesTest, ATickSendsABatchFromTheCurrentRangeDoubledInFever) {
    struct Case {
        bool fever;
        int low;
        int high;
    };
    // The range is 15 up to but not including 50. Fever doubles the drawn number, which gives 30
    // to 98 and even counts only.
    const Case cases[] = {{false, 15, 49}, {true, 30, 98}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fever ? "fever" : "no fever");
        // Puts the range back to 15 and 50, which the assertions below confirm. The still system
        // is cleared separately so that the stock starts from zero.
        tornado->ResetAllTornadoStuff();
        StillParticles().Clear();
        ASSERT_EQ(tornado->currentMinParticlesToAttract, 15);
        ASSERT_EQ(tornado->currentMaxParticlesToAttract, 50);
        ASSERT_TRUE(tornado->isUsingTornadoVoxelFX);
        player->isFeverMode = c.fever;
        // The largest possible use is 150 ticks * 98 = 14700, so the stock cannot run out and cut
        // a batch short.
        StockStillParticles(19000);

        int lowest = 1000;
        int highest = 0;
        // Indexed by the number sent. The range assertions in the loop run before the write, so
        // the index stays inside the vector.
        std::vector<int> seen(static_cast<std::size_t>(c.high + 1), 0);
        for (int tick = 0; tick < 150; ++tick) {
            const int sent = TickCount();
            ASSERT_GE(sent, c.low) << "tick " << tick;
            ASSERT_LE(sent, c.high) << "tick " << tick;
            if (c.fever) {
                ASSERT_EQ(sent % 2, 0) << "tick " << tick;
            }
            lowest = std::min(lowest, sent);
            highest = std::max(highest, sent);
            seen[static_cast<std::size_t>(sent)] += 1;
        }
        // Spread over the whole range, its ends included.
        EXPECT_LE(lowest, c.low + (c.fever ? 6 : 3));
        // 150 draws may miss the exact ends, so a few values of slack are allowed: calm must reach
        // 18 or lower and 46 or higher, fever 36 or lower and 92 or higher.
        EXPECT_GE(highest, c.high - (c.fever ? 6 : 3));
        const auto distinct = std::count_if(seen.begin(), seen.end(), [](int n) { return n > 0; });
        // Calm and fever both have 35 possible counts. Asking for 20 of them rules out a generator
        // stuck on a few values.
        EXPECT_GE(distinct, 20);
    }
}

TEST_F(TornadoParticlesTest, AtMostOneTickAFrameWhateverItsLength) {
    StockStillParticles(1000);
    // A range of one value makes every tick send exactly 15.
    tornado->currentMinParticlesToAttract = 15;
    // The upper bound is exclusive, so 16 leaves 15 as the one possible draw.
    tornado->currentMaxParticlesToAttract = 16;
    EXPECT_EQ(TickCount(0.1), 15) << "a 0.1 s frame is one tick, not four";
    EXPECT_EQ(TickCount(0.3), 15);
    // After a tick the timer starts again from 0.
    EXPECT_EQ(TickCount(0.01), 0);
    EXPECT_EQ(TickCount(0.01), 0);
    EXPECT_EQ(TickCount(0.01), 15) << "0.03 s gathered";
    // The tick before set the timer to 0, so a single frame of 0.025 s must be enough by itself.
    EXPECT_EQ(TickCount(0.025), 15);
}

TEST_F(TornadoParticlesTest, NoTicksOffTheParticleRoute) {
    StockStillParticles(500);
    // One second would hold dozens of ticks on the particle route. With the route off, nothing may
    // leave the still system.
    ManualRelease();
    RunSeconds(1.0);
    EXPECT_EQ(StillParticles().particleCount(), 500);
    EXPECT_EQ(SwirlParticles().particleCount(), 0);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
}

// ---------------------------------------------------------------------------------------------
// Chunks into still particles

TEST_F(TornadoParticlesTest, AChunkBecomesOneStillParticleAtEachVoxel) {
    ManualRelease();
    // A pivot offset other than zero shows that particles are placed in world space and not at the
    // chunk's own coordinates.
    environment->SetWorldPivotOffset(glm::dvec3(32.0, 0.0, -48.0));
    ChunkController* vc = MakeChunk(1, 4, 2, 300);
    ASSERT_EQ(vc->VoxelList().size(), 300u);
    using Place = std::tuple<float, float, float>;
    std::vector<Place> expected;
    for (const voxel::VoxelIndex& record : vc->VoxelList()) {
        const glm::dvec3 at = voxel::VoxelEnvironment::GetVoxelPosition(*vc->chunk, record.voxelIndex);
        // GetVoxelPosition leaves the pivot offset out, so the test adds (32, 0, -48) itself. The
        // sum is made in double and narrowed last, and the comparison below is exact.
        expected.emplace_back(static_cast<float>(at.x + 32.0), static_cast<float>(at.y),
                              static_cast<float>(at.z - 48.0));
    }
    // Starting at 12 shows that the conversion adds its 300 to the count, giving 312, and does not
    // overwrite it.
    tornado->dynamicObjCount = 12;

    tornado->SpawnStaticFXParticles(vc);
    EXPECT_EQ(StillParticles().particleCount(), 300);
    EXPECT_EQ(tornado->dynamicObjCount, 312);
    // After conversion the particles stand in for the chunk: it is marked as taken, emptied and
    // switched off.
    EXPECT_TRUE(vc->hasBeenTaken);
    EXPECT_EQ(vc->chunk->CountNonEmpty(), 0);
    EXPECT_FALSE(vc->gameObject().ActiveSelf());

    std::vector<engine::Particle> particles;
    StillParticles().GetParticles(particles);
    std::vector<Place> placed;
    for (const engine::Particle& particle : particles) {
        placed.emplace_back(particle.position.x, particle.position.y, particle.position.z);
        EXPECT_FLOAT_EQ(particle.startSize, 1.0f);
        EXPECT_FLOAT_EQ(particle.startLifetime, 120.0f);
        EXPECT_EQ(particle.velocity, glm::vec3(0.0f));
        EXPECT_EQ(particle.rotation3D, glm::vec3(0.0f));
        // Red would be 400 and is held at 255, blue goes from 50 to 100, and alpha is not
        // brightened.
        EXPECT_EQ(particle.startColor, glm::u8vec4(255, 0, 100, 255)) << "(200, 0, 50) brightened by 2";
    }
    // The order in which particles are emitted is not part of the rule, so both lists are sorted.
    // Equal lists then mean one particle per voxel, with none missing or doubled.
    std::sort(expected.begin(), expected.end());
    std::sort(placed.begin(), placed.end());
    EXPECT_EQ(placed, expected);

    tornado->SpawnStaticFXParticles(vc);
    EXPECT_EQ(StillParticles().particleCount(), 300) << "a taken chunk gives nothing twice";
    EXPECT_EQ(tornado->dynamicObjCount, 312);
}

TEST_F(TornadoParticlesTest, EmptiedCellsOfTheListGiveNoParticle) {
    ManualRelease();
    ChunkController* vc = MakeChunk(0, 4, 0, 40);
    ASSERT_EQ(vc->VoxelList().size(), 40u);
    // Ten of the 40 voxels are destroyed before the conversion. Both the particles and
    // dynamicObjCount must come to 30, as dynamicObjCount has to match what can still be paid.
    for (int i = 0; i < 10; ++i) {
        environment->DestroyVoxel(vc->chunk.Get(), vc->VoxelList()[static_cast<std::size_t>(i)].voxelIndex);
    }
    environment->FlushRefreshRequests();
    tornado->SpawnStaticFXParticles(vc);
    EXPECT_EQ(StillParticles().particleCount(), 30);
    EXPECT_EQ(tornado->dynamicObjCount, 30);
    EXPECT_EQ(vc->chunk->CountNonEmpty(), 0);
}

TEST_F(TornadoParticlesTest, AVoxelsColourIsBrightenedOnceStillAndAgainInTheSwirl) {
    ManualRelease();
    struct Case {
        voxel::Color32 voxel;
        glm::u8vec4 still;
        glm::u8vec4 swirl;
    };
    // With a multiplier of 1.5, 100 becomes 150 and then 225. 200 reaches 300 and stays at 255
    // from then on. Black stays black, and alpha passes through unchanged.
    const Case cases[] = {
        {{100, 100, 100, 255}, {150, 150, 150, 255}, {225, 225, 225, 255}},
        {{200, 0, 50, 255}, {255, 0, 75, 255}, {255, 0, 112, 255}},  // 112.5 to the even 112
        {{0, 0, 0, 128}, {0, 0, 0, 128}, {0, 0, 0, 128}},
    };
    // Once from the level's record, once set on the spawners directly.
    LevelBasedTornadoConfig record;
    // Level and world match the call UpdateTornadoLevelBasedConfig(3, 1) below, which is how this
    // record gets picked.
    record.gameLevel = 3;
    record.worldIndex = 1;
    record.particleColorMultiplier = 1.5f;
    tornado->levelBasedTornadoConfigs = {record};
    for (const bool fromRecord : {true, false}) {
        SCOPED_TRACE(fromRecord ? "record" : "spawners");
        // Both spawners start each pass at 2, so the 1.5 results can come only from the record or
        // from the direct setting, not from a value left by the other pass.
        StillSpawner().colorMultiplier = 2.0f;
        SwirlSpawner().colorMultiplier = 2.0f;
        if (fromRecord) {
            tornado->UpdateTornadoLevelBasedConfig(3, 1);
        } else {
            StillSpawner().colorMultiplier = 1.5f;
            SwirlSpawner().colorMultiplier = 1.5f;
        }
        // The passes use columns 0 to 2 and 10 to 12, so no two chunks share a place.
        int x = fromRecord ? 0 : 10;
        for (const Case& c : cases) {
            // Both systems must be empty, because the checks read particle 0 and expect it to be
            // the one just made.
            StillParticles().Clear();
            SwirlParticles().Clear();
            tornado->SpawnStaticFXParticles(MakeColouredChunk(x++, 1, c.voxel));
            ASSERT_EQ(StillParticles().particleCount(), 1);
            EXPECT_EQ(StillParticles().GetParticle(0).startColor, c.still);
            // The swap passes on the colour the still particle already has, and the swirl spawner
            // brightens it again. That is why the multiplier counts twice.
            ASSERT_TRUE(tornado->SwapParticleFromStaticToDynamic());
            ASSERT_EQ(SwirlParticles().particleCount(), 1);
            EXPECT_EQ(SwirlParticles().GetParticle(0).startColor, c.swirl);
        }
    }
}

TEST_F(TornadoParticlesTest, ASwappedParticleLeavesTheStillSystemAndSwirlsFromItsPlace) {
    ManualRelease();
    // Differs from the still particle's size of 1.0, so the check below shows that size comes from
    // the swirl system while position comes from the still particle.
    SwirlParticles().main.startSize = 0.8f;
    StillSpawner().EmitVoxel(glm::vec3(3.0f, 70.0f, -4.0f), glm::vec3(0.0f), 1.0f, 120.0f, glm::u8vec4(40, 60, 80, 255),
                             1);
    ASSERT_TRUE(tornado->SwapParticleFromStaticToDynamic());
    EXPECT_EQ(StillParticles().particleCount(), 0);
    ASSERT_EQ(SwirlParticles().particleCount(), 1);
    const engine::Particle swirling = SwirlParticles().GetParticle(0);
    EXPECT_EQ(swirling.position, glm::vec3(3.0f, 70.0f, -4.0f));
    EXPECT_EQ(swirling.rotation3D, glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(swirling.startSize, 0.8f);
    EXPECT_FLOAT_EQ(swirling.startLifetime, SwirlParticles().main.startLifetime)
        << "a swirling particle is shown for as long as its payment takes";
    // 40 goes to 80 and 160, 60 to 120 and 240, and 80 to 160 and then 320, which is held at 255.
    EXPECT_EQ(swirling.startColor, glm::u8vec4(160, 240, 255, 255)) << "two brightenings by 2";

    EXPECT_FALSE(tornado->SwapParticleFromStaticToDynamic()) << "none left";
    EXPECT_EQ(SwirlParticles().particleCount(), 1);
}

// ---------------------------------------------------------------------------------------------
// Payment

TEST_F(TornadoParticlesTest, ASwirlingParticlePaysAndCountsOnceItsSwirlTimeIsOver) {
    ManualRelease();
    struct Case {
        float lifetime;
        int frames;  // at 60 frames a second
    };
    // Frames are lifetime * 60: 2.0 s is 120 and 0.5 s is 30. Two lifetimes show that the wait
    // follows the swirl system's setting and is not a fixed time.
    const Case cases[] = {{2.0f, 120}, {0.5f, 30}};
    int x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lifetime);
        tornado->ResetAllTornadoStuff();
        StillParticles().Clear();
        SwirlParticles().Clear();
        SwirlParticles().main.startLifetime = c.lifetime;
        tornado->SpawnStaticFXParticles(MakeChunk(x++, 4, 0, 3));
        ASSERT_EQ(tornado->dynamicObjCount, 3);
        tornado->money = 0.0f;
        levels->voxelsTaken = 0;
        levels->thisLevelMoneyEarned = 0.0f;

        // Sends one particle by hand. It leaves the still system but remains in the total until it
        // is paid: 2 still + 1 swirling = 3.
        tornado->SpawnParticleFXVoxel();
        EXPECT_EQ(tornado->numberOfCubesAttracted, 1);
        EXPECT_EQ(StillParticles().particleCount(), 2);
        EXPECT_EQ(tornado->GetAllVoxelParticles(), 3);

        // Stops one frame before the swirl time ends. Money, voxelsTaken and the counts must not
        // have moved yet.
        RunFrames(c.frames - 1);
        EXPECT_FLOAT_EQ(tornado->money, 0.0f) << "not before its swirl time";
        EXPECT_EQ(levels->voxelsTaken, 0);
        EXPECT_EQ(tornado->numberOfCubesAttracted, 1);
        EXPECT_EQ(tornado->dynamicObjCount, 3);
        EXPECT_EQ(tornado->GetAllVoxelParticles(), 3);

        // Crosses the end with one frame to spare, so rounding in the summed frame times cannot
        // fail the test. Money, voxelsTaken and both counters have to change together.
        RunFrames(2);
        EXPECT_FLOAT_EQ(tornado->money, 4.0f) << "one income value";
        EXPECT_FLOAT_EQ(levels->thisLevelMoneyEarned, 4.0f);
        EXPECT_EQ(levels->voxelsTaken, 1);
        EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
        EXPECT_EQ(tornado->dynamicObjCount, 2);
        EXPECT_EQ(tornado->GetAllVoxelParticles(), 2);

        // The two particles left are still and no ticks run, so further money could come only from
        // paying the first one again.
        RunSeconds(3.0);
        EXPECT_FLOAT_EQ(tornado->money, 4.0f) << "paid once";
        EXPECT_EQ(levels->voxelsTaken, 1);
    }
}

TEST_F(TornadoParticlesTest, AReleaseWithNoStillParticleLeftDoesNothing) {
    ManualRelease();
    // Values other than zero make an unwanted addition, subtraction or reset show up. With no
    // still particle to swap, no payment may be started.
    tornado->money = 50.0f;
    tornado->dynamicObjCount = 5;
    levels->voxelsTaken = 7;
    for (int i = 0; i < 4; ++i) tornado->SpawnParticleFXVoxel(i);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
    EXPECT_EQ(SwirlParticles().particleCount(), 0);
    EXPECT_EQ(tornado->GetAllVoxelParticles(), 0);
    RunSeconds(3.0);
    EXPECT_FLOAT_EQ(tornado->money, 50.0f);
    EXPECT_EQ(tornado->dynamicObjCount, 5);
    EXPECT_EQ(levels->voxelsTaken, 7);
    EXPECT_EQ(tornado->numberOfCubesAttracted, 0);
}

// A release tick's voxels swirl together and pay one after the other at their swirl time; when a
// payment switches the tornado off, the voxels after it are not paid.
TEST_F(TornadoParticlesTest, ATicksVoxelsPayTogetherAndStopWithTheTornado) {
    for (const bool switchOff : {false, true}) {
        SCOPED_TRACE(switchOff ? "switched off at the first payment" : "left on");
        // A pass may leave the tornado switched off and its release ticks disabled, so both are
        // turned on again before the next one is set up.
        tornado->gameObject().SetActive(true);
        tornado->ResetAllTornadoStuff();
        tornado->isUsingTornadoVoxelFX = true;
        StillParticles().Clear();
        SwirlParticles().Clear();
        SwirlParticles().main.startLifetime = 1.0f;
        tornado->money = 0.0f;
        levels->voxelsTaken = 0;
        tornado->SpawnStaticFXParticles(MakeChunk(switchOff ? 1 : 0, 4, 0, 3));
        // With both bounds at 3, one tick sends the whole chunk of three voxels.
        tornado->currentMinParticlesToAttract = 3;
        tornado->currentMaxParticlesToAttract = 3;
        ASSERT_EQ(TickCount(), 3);
        // Stops further ticks once the batch is out, so the three voxels in flight are the whole
        // case.
        ManualRelease();
        EXPECT_EQ(tornado->numberOfCubesAttracted, 3);

        int payments = 0;
        // The handler captures this pass's local counter, so the subscription is scoped and ends
        // with the pass. It runs during a payment, which puts the switch-off between the first
        // voxel and the second.
        const engine::ScopedSubscription progress = LevelManager::OnLevelProgress.AddScoped([&](float, int) {
            payments += 1;
            if (switchOff) tornado->gameObject().SetActive(false);
        });
        // A lifetime of 1 s is 60 frames: 58 stop short of it, and 3 more make 61, just past it.
        RunFrames(58);
        EXPECT_EQ(payments, 0) << "not before their swirl time";
        RunFrames(3);
        const int paid = switchOff ? 1 : 3;
        EXPECT_EQ(payments, paid);
        EXPECT_EQ(levels->voxelsTaken, paid);
        EXPECT_FLOAT_EQ(tornado->money, 4.0f * static_cast<float>(paid));
        // Unpaid voxels stay in the count after a switch-off: 3 - 1 = 2. With the tornado left on
        // it falls to 0.
        EXPECT_EQ(tornado->numberOfCubesAttracted, 3 - paid);
        RunSeconds(2.0);
        EXPECT_EQ(levels->voxelsTaken, paid) << "nothing paid twice or late";
    }
    tornado->gameObject().SetActive(true);
}

TEST_F(TornadoParticlesTest, EveryConvertedVoxelIsCountedExactlyOnceThroughABatch) {
    for (const bool fever : {false, true}) {
        SCOPED_TRACE(fever ? "fever" : "no fever");
        tornado->ResetAllTornadoStuff();
        tornado->UpdateFeverTornado(fever);  // fever speeds the swirl up; the payment keeps its time
        player->isFeverMode = fever;
        tornado->money = 0.0f;
        levels->voxelsTaken = 0;
        ASSERT_TRUE(tornado->isUsingTornadoVoxelFX);

        tornado->SpawnStaticFXParticles(MakeChunk(fever ? 1 : 0, 4, 0, 300));
        tornado->SpawnStaticFXParticles(MakeChunk(fever ? 1 : 0, 4, 1, 200));
        // The two chunks together give 300 + 200 = 500, the total that the per-frame checks hold
        // on to.
        ASSERT_EQ(tornado->GetAllVoxelParticles(), 500);
        bool sawSwirling = false;
        bool sawPaid = false;
        // At 60 frames a second a tick falls on every second frame. Even at the lowest draw of 15,
        // 500 particles need 34 ticks, or about 68 frames, which leaves most of the 300 frames for
        // the last swirl.
        for (int frame = 0; frame < 5 * 60; ++frame) {
            RunFrames(1);
            const int still = StillParticles().particleCount();
            const int left = tornado->GetAllVoxelParticles();
            // Three rules hold after every frame: paid plus remaining is 500, dynamicObjCount
            // equals what remains, and numberOfCubesAttracted equals the swirling part, which is
            // remaining minus still.
            ASSERT_EQ(levels->voxelsTaken + left, 500) << "frame " << frame;
            ASSERT_EQ(tornado->dynamicObjCount, left) << "frame " << frame;
            ASSERT_EQ(tornado->numberOfCubesAttracted, left - still) << "frame " << frame;
            // These flags show that the rules were tested in mid-flight, with still, swirling and
            // paid voxels about, and not just at the start and the end.
            sawSwirling = sawSwirling || (left > still && still > 0);
            sawPaid = sawPaid || (levels->voxelsTaken > 0 && left > 0);
        }
        EXPECT_TRUE(sawSwirling);
        EXPECT_TRUE(sawPaid);
        EXPECT_EQ(levels->voxelsTaken, 500);
        EXPECT_EQ(tornado->GetAllVoxelParticles(), 0);
        EXPECT_EQ(StillParticles().particleCount(), 0);
        EXPECT_FLOAT_EQ(tornado->money, 500.0f * 4.0f);
        // Takes the fever speed off the swirl again, so it does not carry over into whatever runs
        // next on this tornado.
        tornado->UpdateFeverTornado(false);
        player->isFeverMode = false;
    }
}

// ---------------------------------------------------------------------------------------------
// Swirl presets and brightness

class TornadoFivePresetsTest : public TornadoParticlesTest {
protected:
    scenes::TornadoContent Content() const override {
        scenes::TornadoContent content = TornadoTest::Content();
        // The default presets are removed so that the five below sit at indexes 0 to 4.
        content.swirlPresets.clear();
        for (int i = 1; i <= 5; ++i) {
            // Every field is a multiple of k, so any one value tells which preset it came from,
            // and a field left over from another preset fails its check.
            const float k = static_cast<float>(i);
            scenes::SwirlPreset preset;
            preset.lifetime = k;
            preset.size = 0.1f * k;
            preset.radius = 2.0f * k;
            preset.upwardSpeed = 3.0f * k;
            preset.orbitalSpeed = 0.5f * k;
            preset.radialSpeed = -10.0f * k;
            preset.minRadius = 0.25f * k;
            content.swirlPresets.push_back(preset);
        }
        return content;
    }

    // Takes the preset's number counted from 1, the same k used to build it, so preset n is the
    // one for step n - 1.
    void ExpectPreset(int number) {
        const float k = static_cast<float>(number);
        const engine::ParticleSystem& swirl = SwirlParticles();
        EXPECT_FLOAT_EQ(swirl.main.startLifetime, k);
        EXPECT_FLOAT_EQ(swirl.main.startSize, 0.1f * k);
        EXPECT_FLOAT_EQ(swirl.shape.radius, 2.0f * k);
        EXPECT_FLOAT_EQ(swirl.swirl.upwardSpeed, 3.0f * k);
        EXPECT_FLOAT_EQ(swirl.swirl.orbitalSpeed, 0.5f * k);
        EXPECT_FLOAT_EQ(swirl.swirl.radialSpeed, -10.0f * k);
        EXPECT_FLOAT_EQ(swirl.swirl.minRadius, 0.25f * k);
    }
};

TEST_F(TornadoFivePresetsTest, EachRadiusStepTakesItsPresetAndStepsBeyondTakeTheLast) {
    ASSERT_EQ(tornado->tornadoVoxelFXPresets.size(), 5u);
    // The first preset is already in force before any step is set.
    ExpectPreset(1);
    // Step s takes preset s + 1, held at 5: step 2 gives 3, while 5 and 9 both give 5. The steps
    // jump up and down, so each change must replace the values of the one before.
    const struct {
        int step;
        int preset;
    } cases[] = {{2, 3}, {4, 5}, {0, 1}, {9, 5}, {5, 5}, {1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        tornado->UpdateTornadoVoxelFX(c.step);
        ExpectPreset(c.preset);
    }
}

TEST_F(TornadoFivePresetsTest, ARadiusStepSetsTheSwirlAtOnce) {
    tornado->UpgradeRadius(9);
    ExpectPreset(5);
    // Going down from a step beyond the list has to work too: step 1 gives preset 2.
    tornado->UpgradeRadius(1);
    ExpectPreset(2);
}

TEST(TornadoBrightnessTest, ChangeColorBrightnessMovesTowardsWhiteOrBlack) {
    struct Case {
        voxel::Color32 color;
        float factor;
        voxel::Color32 expected;
    };
    // A factor f of 0 or more gives c + (255 - c) * f, so 10 at 0.25 is 10 + 61.25 = 71.25. A
    // negative one gives c * (1 + f), so 99 at -0.25 is 74.25. At 1 and -1 the results are pure
    // white and black, and alpha is kept.
    const Case cases[] = {
        {{200, 100, 0, 255}, 0.5f, {227, 177, 127, 255}},
        {{200, 100, 0, 255}, -0.5f, {100, 50, 0, 255}},
        {{200, 100, 0, 255}, 0.0f, {200, 100, 0, 255}},
        {{200, 100, 0, 40}, 1.0f, {255, 255, 255, 40}},
        {{200, 100, 0, 40}, -1.0f, {0, 0, 0, 40}},
        {{10, 20, 30, 0}, 0.25f, {71, 78, 86, 0}},   // 71.25, 78.75, 86.25 truncated
        {{255, 99, 3, 7}, -0.25f, {191, 74, 2, 7}},  // 191.25, 74.25, 2.25 truncated
    };
    for (const Case& c : cases) {
        const voxel::Color32 got = TornadoController::ChangeColorBrightness(c.color, c.factor);
        // The channels are widened to int so that a failure prints numbers and not characters.
        EXPECT_EQ(got, c.expected) << "factor " << c.factor << " gave (" << int{got.r} << ", " << int{got.g} << ", "
                                   << int{got.b} << ", " << int{got.a} << ")";
    }
}

}  // namespace
}  // namespace vc::game::test
