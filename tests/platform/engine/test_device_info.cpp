/*
 * Checks that the device identifier is made once, stored in the file device-id under the
 * persistent data path and reused, and that the application and system descriptions are filled in.
 * Each identifier test first points Application at a fresh temporary folder, then works from one
 * side of the file or the other: reading what a call wrote, or writing the file before the call.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "platform/engine/Application.h"
#include "platform/engine/DeviceInfo.h"
#include "support/TempFolder.h"

namespace vc::engine {
namespace {

std::string FirstLine(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST(DeviceInfo, IdentifiersAreMadeOnceAndKeptInTheDataFolder) {
    test::TempFolder folder;
    Application::SetPersistentDataPath(folder.path());
    const std::string id = DeviceInfo::UniqueIdentifier();
    // The 4 that opens the third group and the 8, 9, a or b that opens the fourth are the marks of
    // a random (version 4) UUID.
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << id;
    EXPECT_EQ(FirstLine(folder.path() / "device-id"), id);
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), id);
    EXPECT_NE(DeviceInfo::AdvertisingIdentifier(), id);
    EXPECT_EQ(std::filesystem::status(folder.path() / "device-id").permissions() & std::filesystem::perms::others_read,
              std::filesystem::perms::none);
}

TEST(DeviceInfo, AKeptIdentifierIsReadBack) {
    test::TempFolder folder;
    Application::SetPersistentDataPath(folder.path());
    // Written before the first call for this folder, so the expected value has to come from the
    // file, without its newline.
    std::ofstream(folder.path() / "device-id") << "0123abcd-0000-4000-8000-00000000beef\n";
    EXPECT_EQ(DeviceInfo::UniqueIdentifier(), "0123abcd-0000-4000-8000-00000000beef");
}

TEST(DeviceInfo, ADamagedIdentifierFileIsReplaced) {
    test::TempFolder folder;
    Application::SetPersistentDataPath(folder.path());
    std::ofstream(folder.path() / "device-id") << "not an id; rm -rf /\n";
    const std::string id = DeviceInfo::UniqueIdentifier();
    // 32 hex digits and 4 hyphens make 36; the damaged text has 19 characters, so it cannot pass.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(FirstLine(folder.path() / "device-id"), id);
}

TEST(DeviceInfo, DescribesTheApplicationAndSystem) {
    EXPECT_EQ(DeviceInfo::ApplicationVersion(), VC_VERSION);
    EXPECT_FALSE(DeviceInfo::ApplicationIdentifier().empty());
    EXPECT_FALSE(DeviceInfo::Model().empty());
    // rfind with position 0 matches at the start of the text alone, so this is a prefix test.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux", 0), 0u);
}

}  // namespace
}  // namespace vc::engine
