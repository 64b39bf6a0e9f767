/*
 * Drives a particle system through emission, stepping, expiry, removal and swirl, and checks it
 * through its public calls. A test either calls Simulate with a chosen time step, or RunFrames,
 * which goes through the frame loop and so also answers to the playing state and the simulation
 * speed. System builds the object under test, and Record must be called before the step whose
 * expiries a test wants to see, because it fills the shared expired list as they happen. Several
 * tests derive a particle's position from its tag, so a mix-up between particles shows as a
 * mismatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Particle.h"
#include "platform/engine/ParticleSystem.h"

namespace vc::engine {
namespace {

// googletest builds a fresh fixture object per test, so expired starts empty each time and nothing
// recorded leaks from one test to the next.
class ParticleTest : public test::EngineTest {
protected:
    // Each call creates another object with its own system. Tests that call it inside a loop
    // therefore have the systems of earlier passes in the scene as well, and RunFrames runs with
    // all of them present.
    ParticleSystem& System(int capacity = 1000) {
        GameObject* object = GameObject::Create("particles");
        auto* system = object->AddComponent<ParticleSystem>();
        system->SetMaxParticles(capacity);
        return *system;
    }
    // Records every expiry call.
    void Record(ParticleSystem& system) {
        // Stores a copy of the particle, so the entry can still be read after the step has dropped
        // the particle from the system. The handler captures the fixture, which holds the list.
        system.onParticleExpired.Add([this](const Particle& p) { expired.push_back(p); });
    }
    std::vector<Particle> expired;
};

// Four different channel values, so a swapped or lost channel would show in a comparison.
constexpr glm::u8vec4 kRed{200, 10, 20, 255};

TEST_F(ParticleTest, EmittedParticleCarriesItsValuesAndMoves) {
    ParticleSystem& system = System();
    ASSERT_TRUE(system.Emit({1, 2, 3}, {2, 0, -4}, kRed, 0.5f, 2.0f));
    EXPECT_EQ(system.particleCount(), 1);
    // A quarter second moves x from 1 to 1 + 2 x 0.25 = 1.5 and z from 3 to 3 - 4 x 0.25 = 2,
    // leaves y alone, and takes the lifetime from 2.0 to 1.75.
    system.Simulate(0.25f);
    const Particle p = system.GetParticle(0);
    EXPECT_FLOAT_EQ(p.position.x, 1.5f);
    EXPECT_FLOAT_EQ(p.position.y, 2.0f);
    EXPECT_FLOAT_EQ(p.position.z, 2.0f);
    EXPECT_EQ(p.startColor, kRed);
    EXPECT_FLOAT_EQ(p.startSize, 0.5f);
    EXPECT_FLOAT_EQ(p.startLifetime, 2.0f);
    EXPECT_FLOAT_EQ(p.remainingLifetime, 1.75f);
}

TEST_F(ParticleTest, ExpiryFiresOncePerParticleWithItsData) {
    ParticleSystem& system = System();
    Record(system);
    ParticleEmitParams params;
    params.startColor = kRed;
    params.startLifetime = 1.0f;
    for (int tag = 0; tag < 5; ++tag) {
        params.position = glm::vec3(static_cast<float>(tag), 0, 0);
        params.tag = tag;
        // Tags 0..4 live 1.0, 1.5, ... 3.0 s.
        params.startLifetime = 1.0f + 0.5f * static_cast<float>(tag);
        // The return value is the number really added, so 1 shows that the particle was neither
        // refused nor cut off by the capacity.
        ASSERT_EQ(system.Emit(params), 1);
    }
    std::map<int, int> calls;
    std::map<int, int> stepOfExpiry;
    // Sixteen steps of 0.25 s make 4 s, past the longest lifetime of 3.0 s, which ends on step 12.
    // The remaining steps would reveal a second report for the same particle. A quarter and the
    // lifetimes used are exact in binary, so no rounding shifts an expiry by a step.
    for (int step = 1; step <= 16; ++step) {
        const std::size_t before = expired.size();
        system.Simulate(0.25f);
        // Looks just at the entries this step appended, which is how an expiry gets tied to its
        // step number.
        for (std::size_t i = before; i < expired.size(); ++i) {
            ++calls[expired[i].tag];
            stepOfExpiry[expired[i].tag] = step;
            EXPECT_EQ(expired[i].startColor, kRed);
            EXPECT_FLOAT_EQ(expired[i].position.x, static_cast<float>(expired[i].tag));
            EXPECT_FLOAT_EQ(expired[i].remainingLifetime, 0.0f);
        }
    }
    EXPECT_EQ(system.particleCount(), 0);
    ASSERT_EQ(calls.size(), 5u);
    // Tag 0 lives 1.0 s, that is 4 steps, and each further tag adds 0.5 s, that is 2 steps: tag 3
    // lives 2.5 s and ends on step 4 + 2 x 3 = 10.
    for (int tag = 0; tag < 5; ++tag) {
        EXPECT_EQ(calls[tag], 1) << tag;
        // The step on which the lifetime runs out, never earlier.
        EXPECT_EQ(stepOfExpiry[tag], 4 + 2 * tag) << tag;
    }
}

// Still particles only age; whichever way a velocity comes back, the particle moves again.
TEST_F(ParticleTest, HeldStillParticlesAgeInPlaceUntilGivenAVelocity) {
    ParticleSystem& system = System();
    Record(system);
    ASSERT_TRUE(system.Emit({1, 2, 3}, {4, 0, 0}, kRed, 1.0f, 1.0f));
    ASSERT_TRUE(system.Emit({5, 5, 5}, {0, 0, 0}, kRed, 1.0f, 3.0f));
    // Zeroes the first particle's velocity of 4, so the step below must leave it at (1, 2, 3)
    // while both lifetimes still drop by 0.5.
    system.HoldStill();
    EXPECT_EQ(system.GetParticle(0).velocity, glm::vec3(0.0f));
    system.Simulate(0.5f);
    EXPECT_EQ(system.GetParticle(0).position, glm::vec3(1, 2, 3));
    EXPECT_FLOAT_EQ(system.GetParticle(0).remainingLifetime, 0.5f);
    EXPECT_FLOAT_EQ(system.GetParticle(1).remainingLifetime, 2.5f);

    // Each gives one particle an upward velocity of 2 and names it.
    struct Case {
        const char* how;
        // Returns the index of the particle that was set moving, since the emitted one sits at the
        // end while the other two ways change index 0.
        std::function<int()> giveVelocity;
    };
    const Case cases[] = {
        {"emitted moving",
         [&] {
             system.Emit({9, 9, 9}, {0, 2, 0}, kRed, 1.0f, 10.0f);
             return system.particleCount() - 1;
         }},
        {"written through the array",
         [&] {
             // Writes straight into the velocity storage, with no setter call that could tell the
             // system about the change. The next step must notice the motion all the same.
             system.Velocities()[0] = glm::vec3(0, 2, 0);
             return 0;
         }},
        {"set as a particle",
         [&] {
             Particle p = system.GetParticle(0);
             p.velocity = glm::vec3(0, 2, 0);
             system.SetParticle(0, p);
             return 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Stops everything again before each case, so the motion seen can come only from the way
        // under test and not from a velocity left by the case before.
        system.HoldStill();
        const int index = c.giveVelocity();
        const float before = system.GetParticle(index).position.y;
        // An upward velocity of 2 over 0.125 s gives the rise of 0.25 checked below. The three
        // cases together use up 0.375 s of the lifetimes.
        system.Simulate(0.125f);
        EXPECT_FLOAT_EQ(system.GetParticle(index).position.y, before + 0.25f);
    }
    // Ageing alone still finds the ones whose time ran out.
    system.HoldStill();
    expired.clear();
    // The first particle has 0.5 - 0.375 = 0.125 s left and dies in this step. The second still
    // has 2.125 s and the one emitted in the loop about 9.6 s, so exactly one expiry is due.
    system.Simulate(0.5f);
    ASSERT_EQ(expired.size(), 1u);
    EXPECT_EQ(expired[0].startLifetime, 1.0f);
}

TEST_F(ParticleTest, UpdateUsesFrameTimeAndSimulationSpeed) {
    struct Case {
        float speed;
        float expectedRemaining;
    };
    // Five frames are 0.1 s, scaled by the speed: at 2.0 the particle ages 0.2 s and has 0.8 of
    // its 1.0 s left, at 0.0 it does not age.
    const Case cases[] = {{1.0f, 0.9f}, {2.0f, 0.8f}, {0.5f, 0.95f}, {0.0f, 1.0f}};
    for (const Case& c : cases) {
        ParticleSystem& system = System();
        ASSERT_TRUE(system.SetSimulationSpeed(c.speed));
        ASSERT_TRUE(system.Emit({0, 0, 0}, {1, 0, 0}, kRed, 1.0f, 1.0f));
        RunFrames(5);  // 5 x 0.02 s
        ASSERT_EQ(system.particleCount(), 1);
        const Particle p = system.GetParticle(0);
        EXPECT_NEAR(p.remainingLifetime, c.expectedRemaining, 1e-5f) << c.speed;
        // With a velocity of 1 along x the distance equals the time lived, so one minus the
        // remaining lifetime is also the expected position.
        EXPECT_NEAR(p.position.x, 1.0f - c.expectedRemaining, 1e-5f) << c.speed;
    }
}

TEST_F(ParticleTest, SpeedZeroFreezesEvenTheSwirl) {
    ParticleSystem& system = System();
    Record(system);
    system.swirl.enabled = true;
    system.swirl.orbitalSpeed = 3.0f;
    system.swirl.upwardSpeed = 2.0f;
    ASSERT_TRUE(system.SetSimulationSpeed(0.0f));
    ASSERT_TRUE(system.Emit({4, 0, 0}, {1, 1, 1}, kRed, 1.0f, 0.05f));
    // Fifty frames are a full second against a lifetime of 0.05 s. At normal speed the particle
    // would be long gone, so its presence shows that ageing, its own velocity and the swirl all
    // stand still.
    RunFrames(50);
    ASSERT_EQ(system.particleCount(), 1);
    const Particle p = system.GetParticle(0);
    EXPECT_EQ(p.position, glm::vec3(4, 0, 0));
    EXPECT_FLOAT_EQ(p.remainingLifetime, 0.05f);
    EXPECT_TRUE(expired.empty());
}

TEST_F(ParticleTest, BadSpeedIsRefusedAndKept) {
    ParticleSystem& system = System();
    ASSERT_TRUE(system.SetSimulationSpeed(1.5f));
    // A negative value, a value that is not a number and an infinite one each return false, and
    // the 1.5 set before stays in force.
    for (float bad : {-1.0f, std::nanf(""), INFINITY}) {
        EXPECT_FALSE(system.SetSimulationSpeed(bad));
        EXPECT_FLOAT_EQ(system.simulationSpeed(), 1.5f);
    }
    EXPECT_TRUE(log.Mentions(LogType::Error, "SetSimulationSpeed refused"));
}

TEST_F(ParticleTest, StopFreezesPlayResumesStopClearEmpties) {
    ParticleSystem& system = System();
    ASSERT_TRUE(system.isPlaying());
    ASSERT_TRUE(system.Emit({0, 0, 0}, {1, 0, 0}, kRed, 1.0f, 10.0f));
    // Stop without an argument keeps the particles and only halts them. After three frames x is
    // still 0, and one frame after Play it is 1 x 0.02.
    system.Stop();
    RunFrames(3);
    EXPECT_FALSE(system.isPlaying());
    EXPECT_EQ(system.GetParticle(0).position.x, 0.0f);
    system.Play();
    RunFrames(1);
    EXPECT_NEAR(system.GetParticle(0).position.x, 0.02f, 1e-6f);
    // With true the call also drops the live particles.
    system.Stop(true);
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleTest, SwapRemovalKeepsTheOthersIntact) {
    ParticleSystem& system = System();
    ParticleEmitParams params;
    for (int tag = 0; tag < 6; ++tag) {
        params.tag = tag;
        params.position = glm::vec3(static_cast<float>(tag));
        system.Emit(params);
    }
    // First, middle and last.
    ASSERT_TRUE(system.RemoveParticle(0));
    ASSERT_TRUE(system.RemoveParticle(2));
    ASSERT_TRUE(system.RemoveParticle(system.particleCount() - 1));
    EXPECT_FALSE(system.RemoveParticle(-1));
    // The count itself is one past the last valid index, so it is refused like -1.
    EXPECT_FALSE(system.RemoveParticle(system.particleCount()));
    std::vector<Particle> left;
    ASSERT_EQ(system.GetParticles(left), 3);
    std::map<int, int> seen;
    for (const Particle& p : left) {
        ++seen[p.tag];
        // Every array moved together: the position still belongs to its tag.
        EXPECT_EQ(p.position, glm::vec3(static_cast<float>(p.tag)));
    }
    EXPECT_EQ(seen.size(), 3u);
    for (const auto& [tag, count] : seen) EXPECT_EQ(count, 1) << tag;
}

TEST_F(ParticleTest, CapacityRefusesAndCountsTheExcess) {
    ParticleSystem& system = System(3);
    ParticleEmitParams params;
    EXPECT_EQ(system.Emit(params, 2), 2);
    // One place is free, so one of the five gets in and four are counted as refused. The single
    // emission below is the fifth, and the batch of four brings the count to nine.
    EXPECT_EQ(system.Emit(params, 5), 1);
    EXPECT_FALSE(system.Emit({0, 0, 0}, {0, 0, 0}, kRed, 1.0f, 1.0f));
    EXPECT_EQ(system.particleCount(), 3);
    EXPECT_EQ(system.refusedEmissions(), 5);
    std::vector<Particle> batch(4);
    // Gives each entry a usable lifetime, so that lack of room is what turns the batch away.
    for (Particle& p : batch) p.startLifetime = p.remainingLifetime = 1.0f;
    EXPECT_EQ(system.EmitBatch(batch), 0);
    EXPECT_EQ(system.refusedEmissions(), 9);
    // Lowering the capacity drops the excess; raising it lets emissions in again.
    ASSERT_TRUE(system.SetMaxParticles(1));
    EXPECT_EQ(system.particleCount(), 1);
    EXPECT_FALSE(system.SetMaxParticles(-2));
    EXPECT_EQ(system.maxParticles(), 1);
    ASSERT_TRUE(system.SetMaxParticles(4));
    // One particle survived the cut to 1, so a capacity of 4 has room for three of the four
    // entries.
    EXPECT_EQ(system.EmitBatch(batch), 3);
}

TEST_F(ParticleTest, UnusableValuesAreRefusedWithoutChange) {
    ParticleSystem& system = System();
    struct Case {
        glm::vec3 position;
        float size;
        float lifetime;
    };
    const Case cases[] = {
        {{NAN, 0, 0}, 1, 1}, {{0, 0, 0}, -1, 1}, {{0, 0, 0}, 1, 0}, {{0, 0, 0}, 1, -3}, {{0, INFINITY, 0}, 1, 1}};
    // Not-a-number and infinite positions, a negative size, and zero or negative lifetimes are
    // refused as bad values.
    for (const Case& c : cases) {
        EXPECT_FALSE(system.Emit(c.position, {0, 0, 0}, kRed, c.size, c.lifetime));
    }
    EXPECT_EQ(system.particleCount(), 0);
    // Refusals for bad values log one error each and stay out of this counter, which counts
    // particles that found no room.
    EXPECT_EQ(system.refusedEmissions(), 0);
    EXPECT_EQ(log.Count(LogType::Error), 5);
}

TEST_F(ParticleTest, SetParticlesReplacesAndWritesBack) {
    ParticleSystem& system = System(4);
    ParticleEmitParams params;
    params.velocity = {0, 5, 0};
    system.Emit(params, 3);
    // The read, change, write-back pattern: hold every particle still.
    std::vector<Particle> all;
    system.GetParticles(all);
    for (Particle& p : all) p.velocity = glm::vec3(0.0f);
    all[1].tag = 42;
    // Writing the whole set back replaces the live one, so the count stays 3 rather than growing
    // to 6.
    EXPECT_EQ(system.SetParticles(all), 3);
    system.Simulate(0.5f);
    for (const glm::vec3& v : system.Positions()) EXPECT_EQ(v, glm::vec3(0.0f));
    EXPECT_EQ(system.GetParticle(1).tag, 42);

    // A bad entry leaves the live set as it was.
    all[0].startLifetime = -1.0f;
    // The result is -1 for a rejected list, which sets it apart from 0 particles stored. One bad
    // entry rejects all of them.
    EXPECT_EQ(system.SetParticles(all), -1);
    EXPECT_EQ(system.particleCount(), 3);
    // Beyond the capacity: the first ones are kept.
    std::vector<Particle> many(6, system.GetParticle(0));
    EXPECT_EQ(system.SetParticles(many), 4);
    EXPECT_EQ(system.particleCount(), 4);
}

TEST_F(ParticleTest, TakingAParticleOutByShorteningItsLifetime) {
    ParticleSystem& system = System();
    Record(system);
    system.Emit({0, 0, 0}, {0, 0, 0}, kRed, 1.0f, 120.0f);
    Particle p = system.GetParticle(0);
    // One frame of 0.02 s is longer than the 0.01 s left, so the particle goes through the normal
    // expiry and its handler is called, unlike a removal by index.
    p.remainingLifetime = 0.01f;
    ASSERT_TRUE(system.SetParticle(0, p));
    RunFrames(1);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_EQ(expired.size(), 1u);
    EXPECT_FALSE(system.SetParticle(0, p));
    // An index outside the live range gives a default particle instead of reading the arrays.
    EXPECT_EQ(system.GetParticle(3).startSize, Particle{}.startSize);
}

TEST_F(ParticleTest, SwirlKeepsARadiusBandAndRises) {
    struct Case {
        float radialSpeed;
        float minRadius;
        float bandLow;
        float bandHigh;
    };
    // Pure orbit keeps the radius; an inward pull stops at the floor.
    const Case cases[] = {{0.0f, 0.0f, 4.999f, 5.001f}, {-1.0f, 2.0f, 1.999f, 5.001f}};
    for (const Case& c : cases) {
        ParticleSystem& system = System();
        system.gameObject().transform().localPosition = {10, 0, -3};
        system.swirl.enabled = true;
        system.swirl.orbitalSpeed = 2.0f;
        system.swirl.radialSpeed = c.radialSpeed;
        system.swirl.upwardSpeed = 1.5f;
        system.swirl.minRadius = c.minRadius;
        const glm::vec3 axis{10, 0, -3};
        for (int i = 0; i < 8; ++i) {
            const float a = 0.785398f * static_cast<float>(i);
            // Eight particles, an eighth of a turn apart, on a circle of radius 5 around the
            // object. The lifetime of 100 s outlasts the 6 s run, so index 0 stays the same
            // particle throughout.
            system.Emit(axis + glm::vec3(5 * std::cos(a), 0, 5 * std::sin(a)), {0, 0, 0}, kRed, 1, 100);
        }
        float lastY = 0.0f;
        // 300 steps of 0.02 s are 6 s, which at an upward speed of 1.5 gives the height of 9
        // checked at the end.
        for (int step = 0; step < 300; ++step) {
            system.Simulate(0.02f);
            for (const glm::vec3& p : system.Positions()) {
                const float r = glm::length(glm::vec2(p.x - axis.x, p.z - axis.z));
                ASSERT_GE(r, c.bandLow) << step;
                ASSERT_LE(r, c.bandHigh) << step;
            }
            const float y = system.Positions()[0].y;
            ASSERT_GT(y, lastY);
            lastY = y;
        }
        EXPECT_NEAR(lastY, 1.5f * 6.0f, 1e-3f);
        if (c.radialSpeed < 0.0f) {
            // After 6 s of pull at 1 unit/s from radius 5, everything rests on the floor.
            const glm::vec3 p = system.Positions()[3];
            EXPECT_NEAR(glm::length(glm::vec2(p.x - axis.x, p.z - axis.z)), c.minRadius, 1e-3f);
        }
        system.gameObject().transform().localPosition = {0, 0, 0};
        system.Clear();
    }
}

// A widening floor and an object's scale: pulled particles come to rest on a cone whose radius
// at a height is (minRadius + floorWidening x height) in the object's units, and they rise at
// the upward speed in those units too.
TEST_F(ParticleTest, SwirlPullsOntoAConeInTheObjectsUnits) {
    struct Case {
        glm::vec3 scale;
        float floorWidening;
    };
    // In each row x and z share one scale, so the cone stays round and scale.x alone converts its
    // radius to world units.
    const Case cases[] = {{{1, 1, 1}, 0.5f}, {{3, 2, 3}, 0.5f}, {{2, 2, 2}, 0.0f}};
    for (const Case& c : cases) {
        ParticleSystem& system = System();
        system.gameObject().transform().localPosition = {4, 10, 0};
        system.gameObject().transform().localScale = c.scale;
        system.swirl.enabled = true;
        system.swirl.scaleWithTransform = true;
        system.swirl.orbitalSpeed = 1.0f;
        system.swirl.radialSpeed = -20.0f;
        system.swirl.upwardSpeed = 1.0f;
        system.swirl.minRadius = 1.0f;
        system.swirl.floorWidening = c.floorWidening;
        const glm::vec3 axis{4, 10, 0};
        for (int i = 0; i < 4; ++i) {
            const float a = 1.5707963f * static_cast<float>(i);
            system.Emit(axis + glm::vec3(40 * std::cos(a), 0, 40 * std::sin(a)), {0, 0, 0}, kRed, 1, 100);
        }
        // 200 steps are 4 s. A pull of 20 units per second covers 80 units in that time, enough to
        // bring the particles in from radius 40 with time to spare.
        for (int step = 0; step < 200; ++step) system.Simulate(0.02f);
        for (const glm::vec3& p : system.Positions()) {
            // 4 s at 1 unit/s of the object's height.
            EXPECT_NEAR(p.y - axis.y, 4.0f * c.scale.y, 1e-3f);
            const float localHeight = (p.y - axis.y) / c.scale.y;
            // For scale (3, 2, 3) a particle has risen 8 in the world, which is 4 in the object's
            // units, so the floor is (1 + 0.5 x 4) x 3 = 9.
            const float floor = (1.0f + c.floorWidening * localHeight) * c.scale.x;
            EXPECT_NEAR(glm::length(glm::vec2(p.x - axis.x, p.z - axis.z)), floor, 0.05f);
        }
        system.gameObject().transform().localPosition = {0, 0, 0};
        system.gameObject().transform().localScale = {1, 1, 1};
        system.swirl = {};
        system.Clear();
    }
}

TEST_F(ParticleTest, SwirlTurnsByTheOrbitalSpeed) {
    ParticleSystem& system = System();
    system.swirl.enabled = true;
    // Takes the axis from axisPosition instead of from the object. The particle then starts 2
    // units along +x from it, and a quarter turn must bring it to (1, 0, -1).
    system.swirl.axisFollowsTransform = false;
    system.swirl.axisPosition = {1, 0, 1};
    system.swirl.orbitalSpeed = 1.5707963f;  // a quarter turn per second
    system.Emit({3, 0, 1}, {0, 0, 0}, kRed, 1, 10);
    for (int i = 0; i < 4; ++i) system.Simulate(0.25f);
    // A positive turn about +y carries +x towards -z.
    const glm::vec3 p = system.Positions()[0];
    EXPECT_NEAR(p.x, 1.0f, 1e-4f);
    EXPECT_NEAR(p.z, -1.0f, 1e-4f);
}

TEST_F(ParticleTest, HandlerMayEmitRemoveOrClearDuringExpiry) {
    ParticleSystem& system = System(100);
    int calls = 0;
    // Calls back into the system while it is still reporting, which is the hard case: the handler
    // adds particles, empties the system and asks for another step.
    system.onParticleExpired.Add([&](const Particle& p) {
        ++calls;
        if (p.tag == 1) {
            // A dying particle leaves two children behind.
            ParticleEmitParams child;
            child.tag = 2;
            child.startLifetime = 0.5f;
            system.Emit(child, 2);
        } else if (p.tag == 3) {
            system.Clear();
        }
        system.Simulate(1.0f);  // refused: no nested step
    });
    ParticleEmitParams params;
    params.startLifetime = 0.25f;
    params.tag = 1;
    system.Emit(params, 10);
    system.Simulate(0.25f);
    EXPECT_EQ(calls, 10);
    // Ten dying particles leave two children each. The children still have their full 0.5 s, so
    // they are not aged by the step they were born in.
    EXPECT_EQ(system.particleCount(), 20);
    for (float left : system.RemainingLifetimes()) EXPECT_FLOAT_EQ(left, 0.5f);
    EXPECT_TRUE(log.Mentions(LogType::Error, "from inside its own step"));

    system.Simulate(0.5f);
    // The twenty children expire here and add twenty calls. Their tag of 2 matches neither branch,
    // so they leave nothing behind.
    EXPECT_EQ(calls, 30);
    EXPECT_EQ(system.particleCount(), 0);

    // Clearing from the first handler call still reports every particle that expired.
    params.tag = 3;
    system.Emit(params, 5);
    ParticleEmitParams survivor;
    survivor.startLifetime = 10.0f;
    system.Emit(survivor, 4);
    // The five particles with tag 3 expire together and the first call clears the system. All five
    // must still be reported, while the four long-lived ones vanish without a report.
    system.Simulate(0.25f);
    EXPECT_EQ(calls, 35);
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(ParticleTest, EmitFromMainSettingsOnTheShapeDisc) {
    ParticleSystem& system = System(50);
    system.gameObject().transform().localPosition = {5, 2, 5};
    system.main.startLifetime = 3.0f;
    system.main.startSize = 0.25f;
    system.shape.radius = 2.0f;
    // Asks for ten more than fit, so the count of refused emissions must end at 10.
    EXPECT_EQ(system.Emit(60), 50);
    EXPECT_EQ(system.refusedEmissions(), 10);
    for (int i = 0; i < system.particleCount(); ++i) {
        const Particle p = system.GetParticle(i);
        // The disc lies flat around the object at (5, 2, 5): the distance is taken over x and z,
        // while y stays at the object's height. The extra 0.0001 allows for rounding.
        EXPECT_LE(glm::length(glm::vec2(p.position.x - 5, p.position.z - 5)), 2.0001f);
        EXPECT_FLOAT_EQ(p.position.y, 2.0f);
        EXPECT_FLOAT_EQ(p.startSize, 0.25f);
        EXPECT_FLOAT_EQ(p.remainingLifetime, 3.0f);
    }
    system.Clear();
    system.shape.radius = -1.0f;
    EXPECT_EQ(system.Emit(3), 0);
    EXPECT_TRUE(log.Mentions(LogType::Error, "shape radius"));
}

TEST_F(ParticleTest, ArraysStayParallelThroughChurn) {
    ParticleSystem& system = System(500);
    int paid = 0;
    system.onParticleExpired.Add([&](const Particle& p) {
        paid += p.tag;
        EXPECT_EQ(p.position.x, static_cast<float>(p.tag));
    });
    ParticleEmitParams params;
    int emittedTotal = 0;
    int removed = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (int k = 0; k < 10; ++k) {
            // Tags run from 1 to 400 without repeats. Starting at 1 matters because a tag of 0
            // would add nothing to the sums and could get lost unseen.
            params.tag = frame * 10 + k + 1;
            params.position = {static_cast<float>(params.tag), 0, 0};
            // Lifetimes range from 0.1 to 0.7 s, so particles die out of emission order and holes
            // open all over the arrays.
            params.startLifetime = 0.1f * static_cast<float>(1 + (params.tag % 7));
            // Emit returns 1 or 0, so the tag is added only if the particle really got in.
            emittedTotal += params.tag * system.Emit(params);
        }
        if (system.particleCount() > 0) {
            const int middle = system.particleCount() / 2;
            removed += system.GetParticle(middle).tag;
            system.RemoveParticle(middle);
        }
        system.Simulate(0.05f);
    }
    int alive = 0;
    for (int tag : system.Tags()) alive += tag;
    // Every emitted particle is exactly one of paid, removed or alive.
    EXPECT_GT(removed, 0);
    // Compares sums of tags rather than counts. A particle both removed and reported as expired,
    // or lost by a bad swap, would upset the balance.
    EXPECT_EQ(paid + removed + alive, emittedTotal);
    system.Simulate(10.0f);
    EXPECT_EQ(system.particleCount(), 0);
    EXPECT_EQ(paid + removed, emittedTotal);
}

}  // namespace
}  // namespace vc::engine
