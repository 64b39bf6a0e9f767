/*
 * Checks how the tornado's layer settings reach the materials of its funnel renderers. The fixture
 * builds renderers and a configuration holding one entry per layer; the first frame or a direct
 * call then writes the entries, and the tests read the materials back. Colour tint and speed steps
 * go through their own calls, and a speed step also changes the stored entry, so later steps build
 * on it. Entries whose renderer is missing or destroyed must not stop the others.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "game/tornado/TornadoEffectConfig.h"
#include "platform/engine/EngineFixture.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Material.h"
#include "platform/engine/MeshRenderer.h"

namespace vc::game {
namespace {

using engine::LogType;
using engine::Material;
using engine::MeshRenderer;
using engine::ShaderPropertyType;

class TornadoEffectConfigTest : public test::EngineTest {
protected:
    MeshRenderer* Renderer(const std::string& name) {
        return engine::GameObject::Create(name)->AddComponent<MeshRenderer>();
    }
    TornadoEffectConfig& Config(std::vector<TornadoShaderConfig> layers, bool canChangeColor) {
        // The component is added before its fields are set, which works because Start runs with
        // the first frame. A test that needs Start has to run a frame; the others call the update
        // methods themselves.
        auto* config = engine::GameObject::Create("Tornado")->AddComponent<TornadoEffectConfig>();
        config->shaderConfig = std::move(layers);
        config->canChangeColor = canChangeColor;
        return *config;
    }
    // Leaves the shader parameters at their defaults, so such an entry starts with a
    // noiseSpeedMultiplier of 1.
    static TornadoShaderConfig Layer(const std::string& name, TornadoLayer layer, MeshRenderer* renderer) {
        TornadoShaderConfig entry;
        entry.layerName = name;
        entry.layer = layer;
        entry.meshRenderer = renderer;
        return entry;
    }
};

// Each parameter a distinct value, so a swapped pair of names shows.
TornadoShaderConfig Distinct(MeshRenderer* renderer) {
    // `layer` is not set here, so a test that addresses this entry by layer has to set it itself.
    TornadoShaderConfig entry;
    entry.layerName = "Mid";
    entry.meshRenderer = renderer;
    entry.col = {0.1f, 0.2f, 0.3f, 0.4f};
    entry.dissolve = 0.25f;
    entry.noiseScale = 3.5f;
    entry.noisePower = 1.75f;
    entry.noiseSpeedMultiplier = 2.5f;
    entry.noiseSpeed = {0.6f, -0.7f};
    entry.twirlAmount = 8.0f;
    entry.twirlSpeed = {1.1f, 1.2f};
    entry.twirlCenter = {0.4f, 0.45f};
    return entry;
}

void ExpectVec4(const glm::vec4& actual, const glm::vec4& expected, const std::string& name) {
    // Compares each component with float tolerance and names the one that differs, which a single
    // comparison of the vectors would not tell.
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << name << " component " << i;
}

TEST_F(TornadoEffectConfigTest, StartWritesEveryParameterWithItsNameAndShape) {
    MeshRenderer* renderer = Renderer("Funnel");
    Config({Distinct(renderer)}, true);
    RunFrames(1);

    struct Expected {
        const char* name;
        ShaderPropertyType type;
        glm::vec4 value;  // floats in x
    };
    // Two-component settings are written as four-component vectors filled up with zeros: a noise
    // speed of (0.6, -0.7) arrives as (0.6, -0.7, 0, 0).
    const Expected table[] = {
        {"_Color", ShaderPropertyType::Vector, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"_Dissolve", ShaderPropertyType::Float, {0.25f, 0, 0, 0}},
        {"_NoiseScale", ShaderPropertyType::Float, {3.5f, 0, 0, 0}},
        {"_NoisePower", ShaderPropertyType::Float, {1.75f, 0, 0, 0}},
        {"_NoiseSpeedMultiplier", ShaderPropertyType::Float, {2.5f, 0, 0, 0}},
        {"_NoiseSpeed", ShaderPropertyType::Vector, {0.6f, -0.7f, 0, 0}},
        {"_TwirlAmount", ShaderPropertyType::Float, {8.0f, 0, 0, 0}},
        {"_TwirlSpeed", ShaderPropertyType::Vector, {1.1f, 1.2f, 0, 0}},
        {"_TwirlCenter", ShaderPropertyType::Vector, {0.4f, 0.45f, 0, 0}},
    };
    const Material& material = renderer->material();
    for (const Expected& row : table) {
        // The type decides which getter is used below, so a wrong or missing type stops the test
        // before the value is read in the wrong shape.
        ASSERT_EQ(material.Properties().TypeOf(row.name), row.type) << row.name;
        if (row.type == ShaderPropertyType::Float) {
            EXPECT_FLOAT_EQ(material.GetFloat(row.name, -99.0f), row.value.x) << row.name;
        } else {
            ExpectVec4(material.GetVector(row.name, glm::vec4(-99.0f)), row.value, row.name);
        }
    }
    // Nothing beyond the listed parameters; the tint comes only with UpdateColor.
    EXPECT_EQ(material.Properties().Count(), std::size(table));
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(TornadoEffectConfigTest, ColourIsWrittenOnlyWhenTheTornadoMayChangeColour) {
    MeshRenderer* renderer = Renderer("Funnel");
    TornadoEffectConfig& config = Config({Distinct(renderer)}, false);
    // Called directly, with no frame run. _Dissolve must still arrive, so the colour setting skips
    // just that one parameter and not the whole entry.
    config.UpdateTornadoLayersShaderConfig();
    EXPECT_FALSE(renderer->material().HasProperty("_Color"));
    EXPECT_TRUE(renderer->material().HasProperty("_Dissolve"));
}

TEST_F(TornadoEffectConfigTest, EachLayerDrivesOnlyItsOwnRenderersMaterial) {
    // Both renderers are given one material. If the configuration wrote to it directly, the second
    // entry would win and both would read 0.75; instead each renderer answers with a material of
    // its own and the shared one stays without the property.
    Material shared("Funnel/Noise", "shared");
    MeshRenderer* a = Renderer("A");
    MeshRenderer* b = Renderer("B");
    a->SetMaterial(shared);
    b->SetMaterial(shared);
    TornadoShaderConfig first = Distinct(a);
    TornadoShaderConfig second = Distinct(b);
    second.dissolve = 0.75f;
    TornadoEffectConfig& config = Config({first, second}, false);
    config.UpdateTornadoLayersShaderConfig();
    EXPECT_FLOAT_EQ(a->material().GetFloat("_Dissolve"), 0.25f);
    EXPECT_FLOAT_EQ(b->material().GetFloat("_Dissolve"), 0.75f);
    EXPECT_FALSE(shared.HasProperty("_Dissolve"));
}

TEST_F(TornadoEffectConfigTest, UpdateColorTintsEveryLayer) {
    MeshRenderer* mid = Renderer("Mid");
    MeshRenderer* inside = Renderer("Inside");
    MeshRenderer* outside = Renderer("Outside");
    TornadoEffectConfig& config =
        Config({Layer("Mid", TornadoLayer::mid, mid), Layer("Inside", TornadoLayer::inside, inside),
                Layer("Outside", TornadoLayer::outside, outside)},
               true);
    // The value must arrive unchanged, both ends included. The fallback of -1 below keeps a
    // missing property from passing as the 0 of the first round.
    for (float t : {0.0f, 0.4f, 1.0f}) {
        config.UpdateColor(t);
        for (MeshRenderer* renderer : {mid, inside, outside}) {
            EXPECT_FLOAT_EQ(renderer->material().GetFloat("_ColorLerp", -1.0f), t) << renderer->gameObject().name;
        }
    }
}

TEST_F(TornadoEffectConfigTest, SpeedStepsRaiseOnlyTheirLayerAndAddUp) {
    MeshRenderer* mid = Renderer("Mid");
    MeshRenderer* inside = Renderer("Inside");
    MeshRenderer* inside2 = Renderer("Inside 2");
    MeshRenderer* outside = Renderer("Outside");
    TornadoEffectConfig& config =
        Config({Layer("Mid", TornadoLayer::mid, mid), Layer("Inside", TornadoLayer::inside, inside),
                Layer("Inside 2", TornadoLayer::inside, inside2), Layer("Outside", TornadoLayer::outside, outside)},
               false);
    // Start writes all the entries' speeds to their materials, so the layers a step leaves alone
    // can be read there as well.
    RunFrames(1);

    struct Step {
        float speedMultiplier;
        int speedIndex;
        TornadoLayer layer;
        // noiseSpeedMultiplier of mid, inside (both entries), outside afterwards
        float mid, inside, outside;
    };
    // A step adds speedMultiplier x speedIndex to its layer: inside goes 1 + 0.5 x 2 = 2, then 2 +
    // 0.25 x 4 = 3. The mid row with index 0 adds nothing, and the next one gives 1 + 0.5 x 1 =
    // 1.5.
    const Step steps[] = {
        {0.5f, 2, TornadoLayer::inside, 1.0f, 2.0f, 1.0f},  {0.25f, 4, TornadoLayer::inside, 1.0f, 3.0f, 1.0f},
        {0.1f, 5, TornadoLayer::outside, 1.0f, 3.0f, 1.5f}, {2.0f, 0, TornadoLayer::mid, 1.0f, 3.0f, 1.5f},
        {0.5f, 1, TornadoLayer::mid, 1.5f, 3.0f, 1.5f},
    };
    for (const Step& step : steps) {
        config.UpdateSpeedByLayer(step.speedMultiplier, step.speedIndex, step.layer);
        // Follows the order of the entries in the configuration. The inside value stands twice
        // because both inside layers must move together.
        const float expected[] = {step.mid, step.inside, step.inside, step.outside};
        for (std::size_t i = 0; i < config.shaderConfig.size(); ++i) {
            const TornadoShaderConfig& entry = config.shaderConfig[i];
            EXPECT_FLOAT_EQ(entry.noiseSpeedMultiplier, expected[i]) << entry.layerName;
            EXPECT_FLOAT_EQ(entry.meshRenderer->material().GetFloat("_NoiseSpeedMultiplier"), expected[i])
                << entry.layerName;
        }
    }
}

TEST_F(TornadoEffectConfigTest, EntriesWithoutALiveRendererAreSkipped) {
    MeshRenderer* kept = Renderer("Kept");
    MeshRenderer* gone = Renderer("Gone");
    TornadoShaderConfig never = Layer("Never", TornadoLayer::inside, nullptr);
    TornadoShaderConfig destroyed = Layer("Destroyed", TornadoLayer::inside, gone);
    TornadoShaderConfig live = Distinct(kept);
    live.layer = TornadoLayer::inside;
    // The live entry comes last, so it is reached only if the loops go on past the two dead ones.
    TornadoEffectConfig& config = Config({never, destroyed, live}, true);
    // Destroyed after the configuration took the entry, so the entry still refers to a renderer
    // that once existed, unlike the one that was null from the start.
    engine::Object::DestroyImmediate(gone);

    config.UpdateTornadoLayersShaderConfig();
    config.UpdateColor(0.5f);
    config.UpdateSpeedByLayer(1.0f, 1, TornadoLayer::inside);

    EXPECT_FLOAT_EQ(kept->material().GetFloat("_Dissolve"), 0.25f);
    EXPECT_FLOAT_EQ(kept->material().GetFloat("_ColorLerp"), 0.5f);
    // 2.5 from Distinct plus 1 x 1. That the step applies at all shows that the dead entries of
    // the same layer did not end the search.
    EXPECT_FLOAT_EQ(kept->material().GetFloat("_NoiseSpeedMultiplier"), 3.5f);
    EXPECT_TRUE(log.Mentions(LogType::Warning, "\"Never\""));
    EXPECT_TRUE(log.Mentions(LogType::Warning, "\"Destroyed\""));
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

}  // namespace
}  // namespace vc::game
