/*
 * Covers the named shader properties of Material, the same rules on VisualEffect, and the play
 * clock of VisualEffect. The first successful set fixes the type of a name: a later set of another
 * type returns false and logs an error, and a read of another type gives the caller's default with
 * a warning. Reading an absent name gives the default silently. The tests count lines in the
 * fixture's log, so an extra message can fail them as surely as a wrong value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/VisualEffect.h"

namespace vc::engine {
namespace {

using MaterialTest = test::EngineTest;

TEST_F(MaterialTest, SetAndGetEachKind) {
    Material material("TornadoFunnel", "mid");
    EXPECT_TRUE(material.SetFloat("_Dissolve", 0.25f));
    EXPECT_TRUE(material.SetVector("_NoiseSpeed", {0.5f, -1.0f, 0, 0}));
    EXPECT_TRUE(material.SetColor("_Color", {1, 0.5f, 0, 1}));
    EXPECT_TRUE(material.SetTextureOffset("_MainTex", {0.125f, 0.75f}));
    EXPECT_FLOAT_EQ(material.GetFloat("_Dissolve"), 0.25f);
    EXPECT_EQ(material.GetVector("_NoiseSpeed"), glm::vec4(0.5f, -1.0f, 0, 0));
    EXPECT_EQ(material.GetColor("_Color"), glm::vec4(1, 0.5f, 0, 1));
    EXPECT_EQ(material.GetTextureOffset("_MainTex"), glm::vec2(0.125f, 0.75f));
    // Overwriting keeps one entry.
    EXPECT_TRUE(material.SetFloat("_Dissolve", 0.5f));
    EXPECT_FLOAT_EQ(material.GetFloat("_Dissolve"), 0.5f);
    // Counted by name: five successful sets, but _Dissolve was set twice.
    EXPECT_EQ(material.Properties().Count(), 4u);
    EXPECT_EQ(log.Count(LogType::Error) + log.Count(LogType::Warning), 0);
}

TEST_F(MaterialTest, AbsentNamesGiveTheDefault) {
    const Material material("TornadoFunnel");
    EXPECT_FLOAT_EQ(material.GetFloat("_TwirlAmount"), 0.0f);
    EXPECT_FLOAT_EQ(material.GetFloat("_TwirlAmount", 3.0f), 3.0f);
    EXPECT_EQ(material.GetVector("_TwirlCenter", {1, 2, 3, 4}), glm::vec4(1, 2, 3, 4));
    // An absent colour reads as opaque white, where floats and texture offsets read as zero.
    EXPECT_EQ(material.GetColor("_Color"), glm::vec4(1.0f));
    EXPECT_EQ(material.GetTextureOffset("_MainTex"), glm::vec2(0.0f));
    EXPECT_FALSE(material.HasProperty("_TwirlAmount"));
    // An absent name is an ordinary case, not an error.
    EXPECT_EQ(log.lines.size(), 0u);
}

TEST_F(MaterialTest, TypeMismatchesAreRefusedAndReadAsDefault) {
    Material material("TornadoFunnel", "outside");
    ASSERT_TRUE(material.SetFloat("_ColorLerp", 0.3f));
    ASSERT_TRUE(material.SetVector("_TwirlSpeed", {1, 1, 0, 0}));
    ASSERT_TRUE(material.SetTextureOffset("_MainTex", {0.5f, 0.5f}));
    // Taken after the three valid sets, so that any trace left by the refused ones below would
    // show as a higher version.
    const std::uint64_t version = material.Properties().Version();

    // Writes of the wrong kind change nothing.
    EXPECT_FALSE(material.SetVector("_ColorLerp", {1, 1, 1, 1}));
    EXPECT_FALSE(material.SetFloat("_TwirlSpeed", 2.0f));
    // A texture offset is a kind of its own, kept under the texture's name; it does not share that
    // name with a colour.
    EXPECT_FALSE(material.SetColor("_MainTex", {0, 0, 0, 1}));
    EXPECT_FALSE(material.SetTextureOffset("_ColorLerp", {0, 0}));
    EXPECT_EQ(log.Count(LogType::Error), 4);
    EXPECT_TRUE(log.Contains(
        LogType::Error, "Shader property '_ColorLerp' of 'outside' is a float; setting it as a vector was refused"));
    EXPECT_EQ(material.Properties().Version(), version);
    EXPECT_FLOAT_EQ(material.GetFloat("_ColorLerp"), 0.3f);

    // Reads of the wrong kind give the caller's default and a warning.
    EXPECT_EQ(material.GetVector("_ColorLerp", {9, 9, 9, 9}), glm::vec4(9.0f));
    EXPECT_FLOAT_EQ(material.GetFloat("_TwirlSpeed", -1.0f), -1.0f);
    // No conversion is tried, even though the first two numbers of the vector would fit an offset.
    EXPECT_EQ(material.GetTextureOffset("_TwirlSpeed", {7, 7}), glm::vec2(7.0f));
    EXPECT_EQ(log.Count(LogType::Warning), 3);
    EXPECT_EQ(material.Properties().TypeOf("_TwirlSpeed"), ShaderPropertyType::Vector);
}

TEST_F(MaterialTest, EmptyNamesAndNonFiniteValuesAreRefused) {
    Material material("TornadoFunnel");
    EXPECT_FALSE(material.SetFloat("", 1.0f));
    EXPECT_FALSE(material.SetFloat("_Dissolve", std::nanf("")));
    EXPECT_FALSE(material.SetVector("_NoiseSpeed", {INFINITY, 0, 0, 0}));
    // One bad component is enough to refuse the whole value.
    EXPECT_FALSE(material.SetTextureOffset("_MainTex", {0, NAN}));
    // The refusal comes before an entry is made, so not even the name stays behind. Each of the
    // four calls logs one error.
    EXPECT_EQ(material.Properties().Count(), 0u);
    EXPECT_EQ(log.Count(LogType::Error), 4);
}

TEST_F(MaterialTest, VersionCountsRealChanges) {
    Material material("TornadoFunnel");
    const std::uint64_t start = material.Properties().Version();
    material.SetFloat("_NoisePower", 2.0f);
    // Setting the value it already has returns no new version: the first set gives start + 1, this
    // one leaves it there, and 3.0 below gives start + 2.
    material.SetFloat("_NoisePower", 2.0f);
    EXPECT_EQ(material.Properties().Version(), start + 1);
    material.SetFloat("_NoisePower", 3.0f);
    EXPECT_EQ(material.Properties().Version(), start + 2);
}

TEST_F(MaterialTest, CopiesAreIndependentInstances) {
    Material shared("TornadoFunnel", "shared");
    shared.SetFloat("_NoiseScale", 4.0f);
    // The copy takes the values, their types and the name along, so it is renamed to be told apart
    // in the log.
    Material own = shared;
    own.name = "own";
    own.SetFloat("_NoiseScale", 8.0f);
    EXPECT_FLOAT_EQ(shared.GetFloat("_NoiseScale"), 4.0f);
    EXPECT_FLOAT_EQ(own.GetFloat("_NoiseScale"), 8.0f);
    // Error lines name the instance that refused.
    own.SetVector("_NoiseScale", glm::vec4(0.0f));
    EXPECT_TRUE(log.Mentions(LogType::Error, "of 'own'"));
}

TEST_F(MaterialTest, VisualEffectPlaysStopsAndCountsGameTime) {
    GameObject* object = GameObject::Create("FeverFX");
    auto* effect = object->AddComponent<VisualEffect>();
    EXPECT_FALSE(effect->isPlaying());
    // Frames that pass before the first Play do not count.
    RunFrames(2);
    EXPECT_FLOAT_EQ(effect->aliveTime(), 0.0f);

    effect->Play();
    EXPECT_TRUE(effect->isPlaying());
    RunFrames(5);
    // Five frames make 0.1 seconds, 0.02 a frame. The sum of float steps need not be exact, hence
    // the tolerance.
    EXPECT_NEAR(effect->aliveTime(), 0.1f, 1e-5f);
    effect->Stop();
    EXPECT_FALSE(effect->isPlaying());
    RunFrames(5);
    // Stop freezes the time instead of clearing it; five more frames add nothing.
    EXPECT_NEAR(effect->aliveTime(), 0.1f, 1e-5f);

    // Play restarts from zero, also while already playing.
    effect->Play();
    RunFrames(1);
    effect->Play();
    EXPECT_FLOAT_EQ(effect->aliveTime(), 0.0f);
    // Each Play counts, including the one made while the effect was already running; Stop takes
    // nothing off.
    EXPECT_EQ(effect->playCount(), 3u);
}

TEST_F(MaterialTest, VisualEffectPropertiesFollowMaterialRules) {
    GameObject* object = GameObject::Create("FeverFX");
    auto* effect = object->AddComponent<VisualEffect>();
    EXPECT_TRUE(effect->SetFloat("Intensity", 0.75f));
    EXPECT_TRUE(effect->SetVector("Tint", {1, 0.2f, 0.1f, 1}));
    EXPECT_TRUE(effect->SetVector2("Scroll", {0.5f, 0}));
    EXPECT_FLOAT_EQ(effect->GetFloat("Intensity"), 0.75f);
    EXPECT_EQ(effect->GetVector("Tint"), glm::vec4(1, 0.2f, 0.1f, 1));
    EXPECT_EQ(effect->GetVector2("Scroll"), glm::vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(effect->GetFloat("Missing", 2.0f), 2.0f);
    EXPECT_FALSE(effect->SetVector("Intensity", glm::vec4(1.0f)));
    // A visual effect has no material name to report, so the error names it by its GameObject.
    EXPECT_TRUE(log.Mentions(LogType::Error, "visual effect on FeverFX"));
}

}  // namespace
}  // namespace vc::engine
