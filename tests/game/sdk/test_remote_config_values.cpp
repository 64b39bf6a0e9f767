/*
 * Checks how stored remote values convert when they are read as int, double, boolean or text, and
 * what happens when a key is missing. Most tests write a value directly into the shared dictionary
 * and read it back through the getters, counting the error lines. The last test covers the
 * replaceable handlers behind setting defaults and fetching.
 */
#include <gtest/gtest.h>

#include "game/sdk/VTRemoteConfig.h"
#include "support/LogCapture.h"

namespace vc::game {
namespace {

using engine::LogType;

class RemoteConfigValues : public ::testing::Test {
protected:
    // The dictionary is static and outlives a test, so it is emptied before and after each one.
    RemoteConfigValues() { VTRemoteConfig::ClearValuesDictionary(); }
    ~RemoteConfigValues() override { VTRemoteConfig::ClearValuesDictionary(); }

    static void Set(const VTRemoteValue& value) { VTRemoteConfig::GetValuesDictionary()["k"] = value; }
    test::LogCapture log;
};

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Texts may have
// spaces around them but must be whole numbers, so "2.5" is an error although the number 2.5 is
// not. Values beyond the range of int give -1 and an error. A value that was never set gives 0
// without one, unlike the empty text.
TEST_F(RemoteConfigValues, IntsRoundNumbersHalvesToEvenAndReadWholeTexts) {
    struct Case {
        VTRemoteValue value;
        int expected;
        bool error;
    };
    for (const Case& c :
         {Case{45.0, 45, false}, Case{2.5, 2, false}, Case{3.5, 4, false}, Case{-2.5, -2, false}, Case{2.6, 3, false},
          Case{true, 1, false}, Case{false, 0, false}, Case{VTRemoteValue{}, 0, false},
          Case{std::string("12"), 12, false}, Case{std::string(" -7 "), -7, false}, Case{std::string("2.5"), -1, true},
          Case{std::string("ten"), -1, true}, Case{std::string(""), -1, true},
          Case{std::string("99999999999"), -1, true}, Case{1e12, -1, true}}) {
        // Emptied for each case, so the count of errors belongs to that case alone.
        log.lines.clear();
        Set(c.value);
        EXPECT_EQ(VTRemoteConfig::GetIntValue("k"), c.expected) << RemoteValueText(c.value);
        EXPECT_EQ(log.Count(LogType::Error), c.error ? 1 : 0) << RemoteValueText(c.value);
    }
}

TEST_F(RemoteConfigValues, DoublesAndBooleansConvertAsTheirTypesAllow) {
    Set(std::string("0.25"));
    EXPECT_EQ(VTRemoteConfig::GetDoubleValue("k"), 0.25);
    Set(true);
    EXPECT_EQ(VTRemoteConfig::GetDoubleValue("k"), 1.0);
    Set(std::string("abc"));
    EXPECT_EQ(VTRemoteConfig::GetDoubleValue("k"), -1.0);
    EXPECT_EQ(log.Count(LogType::Error), 1);

    struct Case {
        VTRemoteValue value;
        bool expected;
    };
    // Texts are true only for "true" in any case, so "yes" is false. Numbers are true when they
    // are not zero, which makes 0.1 true.
    for (const Case& c :
         {Case{std::string("TRUE"), true}, Case{std::string("false"), false}, Case{std::string("yes"), false},
          Case{0.0, false}, Case{0.1, true}, Case{VTRemoteValue{}, false}}) {
        Set(c.value);
        EXPECT_EQ(VTRemoteConfig::GetBooleanValue("k"), c.expected) << RemoteValueText(c.value);
    }
}

TEST_F(RemoteConfigValues, AKeyWithoutADefaultIsAnErrorForEveryGetter) {
    EXPECT_EQ(VTRemoteConfig::GetIntValue("missing"), -1);
    EXPECT_EQ(VTRemoteConfig::GetDoubleValue("missing"), -1.0);
    EXPECT_FALSE(VTRemoteConfig::GetBooleanValue("missing"));
    EXPECT_EQ(log.Count(LogType::Error), 3);
    EXPECT_TRUE(log.Mentions(LogType::Error, "\"missing\""));
    // These two getters have no value that could signal a missing key, so they throw; the three
    // above log an error and return -1 or false.
    EXPECT_THROW(VTRemoteConfig::GetStringValue("missing"), VTRemoteConfigKeyError);
    EXPECT_THROW(VTRemoteConfig::GetValueByKey("missing"), VTRemoteConfigKeyError);
}

TEST_F(RemoteConfigValues, TextsOfValues) {
    EXPECT_EQ(RemoteValueText(45.0), "45");
    EXPECT_EQ(RemoteValueText(2.5), "2.5");
    EXPECT_EQ(RemoteValueText(true), "True");
    EXPECT_EQ(RemoteValueText(VTRemoteValue{}), "");
}

TEST_F(RemoteConfigValues, TheHandlersArePassedOnOnlyWhenSet) {
    VTRemoteConfig::SetDefaultVariables = nullptr;
    VTRemoteConfig::FetchVariables = nullptr;
    VTRemoteConfig::SetDefaultValues({{"a", std::string("1")}});
    // With no handlers set, both calls must simply return, even when the callback is null.
    VTRemoteConfig::FetchValue(nullptr);
    int fetchesAsked = 0;
    VTRemoteConfig::FetchVariables = [&](const VTFetchCallback& callback) {
        ++fetchesAsked;
        if (callback) callback();
    };
    bool calledBack = false;
    VTRemoteConfig::FetchValue([&] { calledBack = true; });
    // The handler refers to a local counter, so it must not stay in the static slot after this
    // test.
    VTRemoteConfig::FetchVariables = nullptr;
    EXPECT_EQ(fetchesAsked, 1);
    EXPECT_TRUE(calledBack);
}

}  // namespace
}  // namespace vc::game
