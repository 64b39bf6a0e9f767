/*
 * Checks how settings objects are found, read and kept. A resource path becomes a JSON file in a
 * temporary content folder, the first Get reads it, and later calls answer from the kept object. A
 * file that cannot be used still yields an object with default values, while the reason goes to
 * LoadError and the log. The kept object and its error are static for each settings type, so a
 * test that changes a file must also see to it that the old result is forgotten.
 */
#include <gtest/gtest.h>

#include "SdkFixture.h"
#include "game/sdk/VTDebugSettings.h"
#include "game/sdk/VTResources.h"
#include "game/sdk/VTSettingsObject.h"

namespace vc::game {
namespace {

using SdkSettings = test::SdkFixture;

// The leading "Vantor" becomes the lower-case folder "vantor"; the rest of the path keeps its case
// and gains ".json".
TEST_F(SdkSettings, AResourcePathNamesAJsonFileUnderTheContentFolder) {
    EXPECT_EQ(VTResources::FileOf("Vantor/Debug/VTDebugSettings"),
              content.path() / "vantor" / "Debug" / "VTDebugSettings.json");
    EXPECT_EQ(VTResources::FileOf("Vantor/VTMediationSdkSettings"),
              content.path() / "vantor" / "VTMediationSdkSettings.json");
}

TEST_F(SdkSettings, PathsOutsideTheResourcesAreRefused) {
    // Refused are a missing name, another root, empty, "." and ".." steps, a space, an absolute
    // path and a backslash.
    for (const char* path : {"", "Vantor/", "Vantor", "Other/VTDebugSettings", "Vantor/../secret", "Vantor/Debug/",
                             "Vantor//x", "Vantor/./x", "Vantor/a b", "/etc/passwd", "Vantor/a\\b"}) {
        EXPECT_THROW(VTResources::FileOf(path), content::ContentError) << path;
    }
}

TEST_F(SdkSettings, MissingDebugSettingsGiveSilentWhiteDefaults) {
    const VTDebugSettings& settings = VTDebugSettings::Get();
    EXPECT_FALSE(settings.logEnabled);
    EXPECT_EQ(settings.ColorOf(VTLogArea::RemoteConfig), 0xFFFFFFu);
    // For this type an absent file is a normal state, so neither LoadError nor the log may report
    // it.
    EXPECT_TRUE(VTSettingsObject<VTDebugSettings>::LoadError().empty());
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(SdkSettings, DebugSettingsAreReadOnceAndKept) {
    WriteResource("Debug/VTDebugSettings.json", R"({"logEnabled": true, "colors": {"RemoteConfig": "#102030"}})");
    EXPECT_TRUE(VTDebugSettings::Get().logEnabled);
    EXPECT_EQ(VTDebugSettings::Get().ColorOf(VTLogArea::RemoteConfig), 0x102030u);
    // With the file gone, a second read would give the default, false; true therefore proves that
    // the kept object answered.
    std::filesystem::remove(content.path() / "vantor" / "Debug" / "VTDebugSettings.json");
    EXPECT_TRUE(VTDebugSettings::Get().logEnabled);
}

TEST_F(SdkSettings, BrokenDebugSettingsNameTheFileAndFieldAndGiveTheDefaults) {
    struct Case {
        const char* text;
        const char* mentioned;
    };
    // A bad value is reported by its place in the JSON, such as /colors/RemoteConfig; an unknown
    // area and broken syntax have messages of their own.
    for (const Case& c : {Case{R"({"logEnabled": "yes"})", "/logEnabled"},
                          Case{R"({"colors": {"RemoteConfig": "green"}})", "/colors/RemoteConfig"},
                          Case{R"({"colors": {"Remote": "#000000"}})", "no SDK area is named"},
                          Case{R"({"logEnabled": tru)", "not valid JSON"}}) {
        WriteResource("Debug/VTDebugSettings.json", c.text);
        // Without this, an error line logged for the previous case could satisfy the Mentions
        // check below.
        log.lines.clear();
        EXPECT_FALSE(VTDebugSettings::Get().logEnabled) << c.text;
        const std::string& error = VTSettingsObject<VTDebugSettings>::LoadError();
        EXPECT_NE(error.find("VTDebugSettings.json"), std::string::npos) << error;
        EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
        EXPECT_TRUE(log.Mentions(engine::LogType::Error, "Vantor/Debug/VTDebugSettings")) << c.text;
    }
}

// A settings object that must exist.
struct RequiredSettings {
    static constexpr const char* kResourcePath = "Vantor/VTRequiredSettings";
    // With false, an absent file is reported through LoadError, although Get still returns an
    // object holding the defaults.
    static constexpr bool kMissingGivesDefaults = false;
    std::string key = "unset";
    static RequiredSettings Read(const content::ContentNode& root) { return {root.String("key")}; }
};

TEST_F(SdkSettings, AMissingRequiredResourceIsAnErrorAndLeavesTheDefaults) {
    VTSettingsObject<RequiredSettings>::Forget();
    EXPECT_EQ(VTSettingsObject<RequiredSettings>::Get().key, "unset");
    EXPECT_NE(VTSettingsObject<RequiredSettings>::LoadError().find("missing"), std::string::npos);
    WriteResource("VTRequiredSettings.json", R"({"key": "abc"})");
    // The Get above found no file, so its result is dropped to make the next Get read the new one.
    VTSettingsObject<RequiredSettings>::Forget();
    EXPECT_EQ(VTSettingsObject<RequiredSettings>::Get().key, "abc");
    EXPECT_TRUE(VTSettingsObject<RequiredSettings>::LoadError().empty());
}

}  // namespace
}  // namespace vc::game
