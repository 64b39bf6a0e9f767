/*
 * Gives a test its own content folder, log capture and engine. The constructor points the
 * resources at the folder and drops settings read earlier, WriteResource fills the folder, and the
 * destructor undoes the set-up so that the next test does not inherit it.
 */
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/sdk/VTDebugSettings.h"
#include "game/sdk/VTResources.h"
#include "game/sdk/VTSettingsObject.h"
#include "platform/engine/Engine.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace vc::test {

// An engine and a content folder of the test's own, so the SDK settings are the test's.
class SdkFixture : public ::testing::Test {
protected:
    SdkFixture() {
        game::VTResources::SetFolder(content.path());
        game::VTSettingsObject<game::VTDebugSettings>::Forget();
    }
    ~SdkFixture() override {
        game::VTResources::SetFolder({});
        game::VTSettingsObject<game::VTDebugSettings>::Forget();
    }

    // Writes content/vantor/<relative> with the text.
    void WriteResource(const std::string& relative, const std::string& text) {
        const std::filesystem::path file = content.path() / "vantor" / relative;
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the cached settings are dropped.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        game::VTSettingsObject<game::VTDebugSettings>::Forget();
    }
    void EnableModuleLogs() { WriteResource("Debug/VTDebugSettings.json", R"({"logEnabled": true})"); }

    TempFolder content;
    LogCapture log;
    engine::Engine engineInstance;
};

}  // namespace vc::test
