// Floating coin texts as the window places them: apart, inside the window and steady.
#include "platform/render/WorldTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TextMesh.h"
#include "support/LogCapture.h"

namespace vc::render {
namespace {

constexpr glm::ivec2 kWindow{540, 960};

class WorldTextsTest : public ::testing::Test {
protected:
    // A coin text standing `ahead` units in front of the camera, which looks along +Z.
    engine::TextMesh& Coin(glm::vec3 at, const std::string& text = "+$28.00") {
        engine::GameObject* object = engine::GameObject::Create("Coin Text");
        object->transform().SetPosition(at);
        auto* mesh = object->AddComponent<engine::TextMesh>();
        mesh->text = text;
        mesh->fontSize = 3.0f;
        mesh->color = glm::vec4(1.0f, 0.86f, 0.2f, 1.0f);
        return *mesh;
    }

    std::vector<uikit::DrawCommand> Frame() {
        std::vector<uikit::DrawCommand> commands;
        layout.AddCommands(MakeCameraView(nullptr, static_cast<float>(kWindow.x) / static_cast<float>(kWindow.y)),
                           kWindow, commands);
        return commands;
    }

    static bool Inside(const uikit::Rect& rect) {
        return rect.x >= 0.0f && rect.y >= 0.0f && rect.xMax() <= static_cast<float>(kWindow.x) &&
               rect.yMax() <= static_cast<float>(kWindow.y);
    }
    static void ExpectApartAndInside(const std::vector<uikit::DrawCommand>& commands) {
        for (std::size_t a = 0; a < commands.size(); ++a) {
            EXPECT_TRUE(Inside(commands[a].rect)) << commands[a].text;
            // The rect is where the text is centred; it must hold the whole line.
            EXPECT_GE(commands[a].rect.width, WorldTextLayout::EstimatedWidth(commands[a].text, commands[a].fontSize));
            for (std::size_t b = a + 1; b < commands.size(); ++b) {
                EXPECT_TRUE(uikit::Intersect(commands[a].rect, commands[b].rect).Empty()) << a << " covers " << b;
            }
        }
    }

    vc::test::LogCapture log;
    engine::Engine engine;
    WorldTextLayout layout;
};

TEST_F(WorldTextsTest, ABurstOfCoinsOnOneSpotSpreadsIntoSeparateNumbersUpToTheLimit) {
    for (int i = 0; i < 20; ++i) Coin({0.0f, 0.0f, 60.0f});
    const std::vector<uikit::DrawCommand> commands = Frame();
    EXPECT_GE(commands.size(), 3u) << "several lanes are used";
    EXPECT_LE(commands.size(), static_cast<std::size_t>(WorldTextLayout::kMostTexts));
    ExpectApartAndInside(commands);
    for (const uikit::DrawCommand& command : commands) {
        EXPECT_GE(command.fontSize, 12.0f) << "readable";
        EXPECT_LE(command.fontSize, 40.0f);
    }
}

TEST_F(WorldTextsTest, ATextAtTheWindowsEdgeIsMovedInsideNotCut) {
    // Far to the right and low: its centre lies near the corner of the window.
    const glm::vec3 corners[] = {{19.5f, -33.0f, 60.0f}, {-19.5f, 33.5f, 60.0f}, {19.0f, 0.0f, 60.0f}};
    for (const glm::vec3& at : corners) Coin(at, "+$1.23M");
    const std::vector<uikit::DrawCommand> commands = Frame();
    ASSERT_EQ(commands.size(), 3u);
    ExpectApartAndInside(commands);
}

TEST_F(WorldTextsTest, ARisingTextKeepsItsPlaceAndANewOneBesideItFindsAnother) {
    engine::TextMesh& first = Coin({0.0f, 0.0f, 60.0f});
    const std::vector<uikit::DrawCommand> alone = Frame();
    ASSERT_EQ(alone.size(), 1u);
    engine::TextMesh& second = Coin({0.0f, 0.0f, 60.0f});
    first.gameObject().transform().SetPosition({0.0f, 0.5f, 60.0f});
    first.color.a = 0.9f;
    const std::vector<uikit::DrawCommand> both = Frame();
    ASSERT_EQ(both.size(), 2u);
    ExpectApartAndInside(both);
    // The first text stays in its column as it rises; the second stands beside it.
    float firstX = 0.0f;
    float secondX = 0.0f;
    for (const uikit::DrawCommand& command : both) {
        (command.rect.y > both[0].rect.y || command.rect.y > both[1].rect.y ? firstX : secondX) =
            command.rect.Center().x;
    }
    EXPECT_FLOAT_EQ(firstX, alone[0].rect.Center().x);
    EXPECT_NE(secondX, firstX);
    second.gameObject().transform().SetPosition({0.0f, 0.3f, 60.0f});
    second.color.a = 0.95f;
    first.gameObject().transform().SetPosition({0.0f, 1.0f, 60.0f});
    first.color.a = 0.8f;
    const std::vector<uikit::DrawCommand> later = Frame();
    ASSERT_EQ(later.size(), 2u);
    for (const uikit::DrawCommand& command : later) {
        const float x = command.rect.Center().x;
        EXPECT_TRUE(x == firstX || x == secondX) << "no text jumps sideways";
    }
}

TEST_F(WorldTextsTest, ALeftOutTextStaysOutUntilItStartsOverAndThenShows) {
    std::vector<engine::TextMesh*> coins;
    for (int i = 0; i < WorldTextLayout::kMostTexts + 1; ++i) {
        // Apart from one another, so only the limit leaves one out.
        coins.push_back(&Coin({-16.0f + 4.0f * static_cast<float>(i), -20.0f + 5.0f * static_cast<float>(i), 60.0f}));
    }
    ASSERT_EQ(Frame().size(), static_cast<std::size_t>(WorldTextLayout::kMostTexts));
    // The others end; the left-out one, still on its way, does not pop in halfway.
    for (int i = 0; i < WorldTextLayout::kMostTexts; ++i)
        coins[static_cast<std::size_t>(i)]->gameObject().SetActive(false);
    engine::TextMesh& late = *coins.back();
    late.color.a = 0.5f;
    EXPECT_TRUE(Frame().empty());
    // Shown again from the start (a pooled coin reused), it is a new text with room to show.
    late.color.a = 1.0f;
    EXPECT_EQ(Frame().size(), 1u);
}

TEST_F(WorldTextsTest, TextsBehindTheCameraFadedOrBlankAreLeftOut) {
    Coin({0.0f, 0.0f, -20.0f});
    Coin({0.0f, 0.0f, 60.0f}).color.a = 0.0f;
    Coin({0.0f, 0.0f, 60.0f}, "");
    EXPECT_TRUE(Frame().empty());
}

}  // namespace
}  // namespace vc::render
