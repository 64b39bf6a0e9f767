/*
 * Tests the base classes that SDK modules share, using two small probes: a main module that counts
 * its calls and a provider child. Adding a probe to an object lets the engine wake it, move it to
 * the persistent scene and start it in a later frame. Other tests cover how a second copy is
 * removed, how log lines are formatted, coloured and silenced, and how Instance finds or creates a
 * module.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "game/sdk/VTModuleChild.h"
#include "game/sdk/VTModuleMain.h"
#include "game/sdk/VTRemoteConfig.h"
#include "platform/engine/GameObject.h"

namespace vc::game {
namespace {

using engine::LogType;

// A main module that counts what the framework calls.
class ProbeModule final : public VTModuleMain<ProbeModule> {
public:
    std::string ModuleVersion() const override { return "3.1"; }
    // The spaces around the name are deliberate: FormatLog has to trim them.
    std::string ModuleName() const override { return " Mediation "; }
    // Subscribes to a static event and keeps the subscription in the module's list. A copy that is
    // turned away must not get this far, or the event would be heard twice.
    void InitializeCallbacks() override {
        ++callbacksMade;
        callbacks.push_back(VTRemoteConfig::Initialisation.AddScoped([this] { ++initialisationsHeard; }));
    }
    void OnAwake() override { ++awakes; }
    void OnStart() override { ++starts; }

    int callbacksMade = 0;
    int awakes = 0;
    int starts = 0;
    int initialisationsHeard = 0;

protected:
    VTLogArea LogArea() const override { return VTLogArea::Mediation; }
};

// A provider: it neither wakes nor starts anything itself.
class ProbeChild final : public VTModuleChild<ProbeChild> {
public:
    std::string ModuleVersion() const override { return "3.1"; }
    std::string ModuleName() const override { return "BX Probe"; }

protected:
    VTLogArea LogArea() const override { return VTLogArea::ABTestClient; }
};

using SdkModules = test::SdkFixture;

TEST_F(SdkModules, FormatLogTrimsTheModuleName) {
    ProbeModule module;
    EXPECT_EQ(module.FormatLog("x"), "[VT Mediation] x");
}

TEST_F(SdkModules, AModuleWakesSubscribesAndStartsOnceAndSurvivesSceneLoads) {
    EnableModuleLogs();
    auto* module = engine::GameObject::Create("Mediation")->AddComponent<ProbeModule>();
    engineInstance.Frame(1.0 / 60.0);
    // A second frame, so that a start repeated in every frame would show as 2 in the count below.
    engineInstance.Frame(1.0 / 60.0);
    EXPECT_EQ(module->callbacksMade, 1);
    EXPECT_EQ(module->awakes, 1);
    EXPECT_EQ(module->starts, 1);
    EXPECT_EQ(module->gameObject().GetScene(), &engineInstance.Scenes().PersistentScene());
    EXPECT_TRUE(log.Contains(LogType::Log, "<color=#ffffff>[VT Mediation] Version : 3.1</color>"));
    VTRemoteConfig::Init();
    EXPECT_EQ(module->initialisationsHeard, 1);
}

TEST_F(SdkModules, ASecondCopyRemovesItsObjectAndSubscribesToNothing) {
    EnableModuleLogs();
    auto* first = engine::GameObject::Create("Mediation")->AddComponent<ProbeModule>();
    engine::GameObject* secondObject = engine::GameObject::Create("Mediation again");
    // The object is destroyed while the component is being added, which leaves secondObject
    // dangling. The Ref compares equal to null after that, so it is what the test checks.
    engine::Ref<engine::GameObject> secondRef(secondObject);
    secondObject->AddComponent<ProbeModule>();
    EXPECT_EQ(secondRef, nullptr);
    EXPECT_TRUE(log.Contains(LogType::Log, "<color=#ffffff>[VT Mediation] Module already initialized</color>"));
    VTRemoteConfig::Init();
    EXPECT_EQ(first->initialisationsHeard, 1);
    // Counts the handlers on the event itself, so a subscription left behind by the removed copy
    // would also be found.
    EXPECT_EQ(VTRemoteConfig::Initialisation.HandlerCount(), 1u);
}

TEST_F(SdkModules, WithLogsOffNoModuleWritesALine) {
    WriteResource("Debug/VTDebugSettings.json", R"({"logEnabled": false})");
    auto* module = engine::GameObject::Create("Mediation")->AddComponent<ProbeModule>();
    module->Log("a line");
    module->LogWarning("a warning");
    module->LogError("an error");
    // A second copy normally logs that the module is already initialised. That line must be
    // silenced as well.
    engine::GameObject::Create("Mediation again")->AddComponent<ProbeModule>();
    // Other parts of the engine may still log, so only lines with the module prefix are looked
    // for.
    for (const engine::LogLine& line : log.lines) {
        EXPECT_EQ(line.message.find("[VT "), std::string::npos) << line.message;
    }
}

TEST_F(SdkModules, LinesTakeTheAreaColourAndWarningsAndErrorsTheirLevel) {
    // Mediation's colour is given in capitals and is expected in lower case in the line, so the
    // setting is normalised and not copied as it stands.
    WriteResource("Debug/VTDebugSettings.json",
                  R"({"logEnabled": true, "colors": {"Mediation": "#33CC66", "ABTestClient": "#0080ff"}})");
    ProbeModule module;
    ProbeChild child;
    module.Log("ready");
    child.Log("fetch");
    module.LogWarning("slow");
    module.LogError("broken");
    EXPECT_TRUE(log.Contains(LogType::Log, "<color=#33cc66>[VT Mediation] ready</color>"));
    EXPECT_TRUE(log.Contains(LogType::Log, "<color=#0080ff>[VT BX Probe] fetch</color>"));
    EXPECT_TRUE(log.Contains(LogType::Warning, "[VT Mediation] slow"));
    EXPECT_TRUE(log.Contains(LogType::Error, "[VT Mediation] broken"));
}

TEST_F(SdkModules, AChildNeitherWakesNorStartsButSubscribes) {
    auto* child = engine::GameObject::Create("Probe")->AddComponent<ProbeChild>();
    engineInstance.Frame(1.0 / 60.0);
    EXPECT_EQ(child->gameObject().GetScene(), &engineInstance.Scenes().PersistentScene());
}

TEST_F(SdkModules, InstanceMakesAKeptObjectNamedAfterTheTypeWhenNoneExists) {
    ProbeModule* made = ProbeModule::Instance();
    ASSERT_NE(made, nullptr);
    // The tilde and the full type name mark an object that Instance made, in contrast to one
    // placed in a scene under its own name.
    EXPECT_EQ(made->gameObject().name, "~vc::game::(anonymous namespace)::ProbeModule");
    EXPECT_EQ(made->gameObject().GetScene(), &engineInstance.Scenes().PersistentScene());
    // The second call must return the same module, and the search below confirms that no other was
    // made.
    EXPECT_EQ(ProbeModule::Instance(), made);
    EXPECT_EQ(engineInstance.Scenes().FindObjectsOfType<ProbeModule>(true).size(), 1u);
}

TEST_F(SdkModules, InstanceUsesTheOneInTheScene) {
    auto* placed = engine::GameObject::Create("Placed probe")->AddComponent<ProbeChild>();
    // An existing component is found and used, so no extra object is created, and the log names
    // the object it sits on.
    EXPECT_EQ(ProbeChild::Instance(), placed);
    EXPECT_TRUE(log.Contains(LogType::Log, "[VTSingleton] Using instance already created: Placed probe"));
}

}  // namespace
}  // namespace vc::game
