// The achievement and mission pop-ups of the shipped layout, fed straight with records and
// answering to a recording listener in place of the missions below.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/core/MoneyManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "scenes/HudLayout.h"
#include "support/GameFixture.h"

namespace vc::game {
namespace {

// Stands in for the missions on both sides of the interface: calls from the menu are logged in
// order, and the queries answer from plain fields that a test may change between frames.
class RecordingListener final : public MissionPanelsListener {
public:
    void OnAchievementCollect(int id) override {
        achievementCollects.push_back(id);
        // The id is logged before the answer runs, so a callback that refreshes the menu already
        // finds the collect recorded. The flag tells the sources apart: false for an achievement,
        // true for a mission. With no callback set, the collect is just logged.
        if (answerCollect) answerCollect(false, id);
    }
    void OnMissionCollect(int id) override {
        missionCollects.push_back(id);
        if (answerCollect) answerCollect(true, id);
    }
    void UpdateAllAchievementsUI() override { ++achievementRefreshes; }
    void UpdateAllMissionsUI() override { ++missionRefreshes; }
    void ToggleShouldUpdateUI(bool state) override { shouldUpdateUI.push_back(state); }
    bool MissionsActive() const override { return active; }
    int CollectableAchievements() const override { return collectableAchievements; }
    int CollectableMissions() const override { return collectableMissions; }

    std::vector<int> achievementCollects;
    std::vector<int> missionCollects;
    int achievementRefreshes = 0;
    int missionRefreshes = 0;
    // Keeps the full history of states, not just the last one, so a test can check the order of
    // switching off and on.
    std::vector<bool> shouldUpdateUI;
    bool active = true;
    int collectableAchievements = 0;
    int collectableMissions = 0;
    // What the missions do at a collect call, as the real ones refresh the entry at once.
    std::function<void(bool mission, int id)> answerCollect;
};

// Collectable is passed in, not worked out from count and goal, so a test can pair them freely,
// such as a full 5 of 5 that is not yet collectable. The "{0}" in the description is where the
// menu writes the goal.
AchivementConfiguration Record(int id, int count, int goal, bool collectable = false) {
    AchivementConfiguration record;
    record.achivementID = id;
    record.achivementName = fmt::format("Record {}", id);
    record.achivementDescription = "Catch {0} cars";
    record.achievementProgressCount = count;
    record.baseAchievementGoal = goal;
    record.achievementGoal = goal;
    record.canCollect = collectable;
    record.reward = 250.0f;
    record.collectionIcone = "cars";
    record.rewardIcone = "coin";
    return record;
}

class MissionPanelsTest : public test::GameFixture {
protected:
    // The base fixture comes first, since the objects made here need what it sets up. BuildHud
    // then fills in the menu's element pointers from the shipped layout, so the menu component
    // must exist before it, and the panel calls at the end must follow it.
    void SetUp() override {
        GameFixture::SetUp();
        engine::GameObject::Create("MoneyManager")->AddComponent<MoneyManager>();
        canvasObject = engine::GameObject::Create("Canvas");
        menu = canvasObject->AddComponent<MenuManager>();
        scenes::BuildHud(SharedContent()->hud->Root(), *canvasObject, *menu);
        engine::Screen::SetSize(1080, 1920);
        canvasObject->GetComponent<UiCanvas>()->FitToScreen(1080, 1920);
        menu->missionPanelsListener = &listener;
        menu->TogglePanel(PanelType::GamePlay, true);
        menu->loadingPanel->SetActive(false);
    }
    void TearDown() override {
        // The menu holds a plain pointer to the fixture's listener. Clearing it first means
        // nothing in the base teardown can call into the listener through the menu.
        menu->missionPanelsListener = nullptr;
        GameFixture::TearDown();
    }

    uikit::Canvas& Canvas() { return canvasObject->GetComponent<UiCanvas>()->canvas(); }

    // The entry ids in the order the pop-up shows them, top to bottom.
    std::vector<int> ShownOrder(std::vector<AchievementUIConfig>& configs) {
        // Pointers are sorted instead of the entries, so the menu's own list keeps the order under
        // test. They hold as long as the list is not changed in the meantime.
        std::vector<const AchievementUIConfig*> shown;
        for (const AchievementUIConfig& config : configs) {
            if (config.contentHolder.container->activeSelf()) shown.push_back(&config);
        }
        // Screen y grows upwards, so the larger y is the higher entry: one at 900 comes before one
        // at 700.
        std::sort(shown.begin(), shown.end(), [](const AchievementUIConfig* a, const AchievementUIConfig* b) {
            return a->contentHolder.container->screenRect().y > b->contentHolder.container->screenRect().y;
        });
        std::vector<int> ids;
        for (const AchievementUIConfig* config : shown) ids.push_back(config->id);
        return ids;
    }

    // A press and release at a point, as a finger makes them; whether the interface took it.
    bool Tap(glm::vec2 point) {
        // The result comes from the press alone. The release is sent whatever the press returned,
        // so finger 0 is not left down for the next tap.
        const bool taken = Canvas().HandlePointer({uikit::PointerPhase::Down, 0, point});
        Canvas().HandlePointer({uikit::PointerPhase::Up, 0, point});
        return taken;
    }

    RecordingListener listener;
    engine::GameObject* canvasObject = nullptr;
    MenuManager* menu = nullptr;
};

TEST_F(MissionPanelsTest, TheFirstFillMakesOneEntryPerAchievementAndRefreshesChangeThemInPlace) {
    for (int id = 0; id < 6; ++id) menu->UpdateAchievementUI(Record(id, 1, 10));
    ASSERT_EQ(menu->achievementUIConfigs.size(), 6u);
    EXPECT_EQ(menu->achievementUI_Container->childCount(), 6);
    // The element's address is the proof of reuse: a rebuilt entry could show the same text, but
    // it would not be this element.
    const uikit::Element* entryOf3 = menu->GetAchivementUIByID(3)->contentHolder.container;

    menu->UpdateAchievementUI(Record(3, 7, 10));
    EXPECT_EQ(menu->achievementUIConfigs.size(), 6u) << "a refresh makes no entry";
    EXPECT_EQ(menu->achievementUI_Container->childCount(), 6);
    // Looked up afresh after the refresh, because an update may reorder the list and move its
    // entries. The elements they point to stay where they are.
    const AchievementUIConfig& refreshed = *menu->GetAchivementUIByID(3);
    EXPECT_EQ(refreshed.contentHolder.container, entryOf3);
    EXPECT_EQ(refreshed.contentHolder.sliderText->text, "7/10");
    EXPECT_FLOAT_EQ(refreshed.contentHolder.progressSlider->value(), 0.7f);
    EXPECT_EQ(menu->GetAchivementUIByID(42), nullptr);
}

TEST_F(MissionPanelsTest, CollectableAchievementsComeFirstByIdThenTheRestByIdOnScreenToo) {
    // Ids arrive out of order so that insertion order cannot pass for sorting. With 7, 2 and 5
    // collectable, the list must come out as 2, 5, 7 and then 1, 3, 4, 6.
    for (const int id : {7, 1, 2, 6, 5, 3, 4}) {
        const bool collectable = id == 7 || id == 2 || id == 5;
        menu->UpdateAchievementUI(Record(id, collectable ? 10 : 1, 10, collectable));
    }
    std::vector<int> listed;
    for (const AchievementUIConfig& config : menu->achievementUIConfigs) listed.push_back(config.id);
    EXPECT_EQ(listed, (std::vector<int>{2, 5, 7, 1, 3, 4, 6}));
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Achievements));
    EXPECT_EQ(ShownOrder(menu->achievementUIConfigs), listed) << "the pop-up shows the list's order";

    // Collected: 5 drops back among the others.
    menu->UpdateAchievementUI(Record(5, 10, 15));
    // Entry 5 now stands at 10 of 15 and is not collectable, so it leaves the front group and
    // takes its place by id between 4 and 6. This happens with the pop-up open, so the elements on
    // screen must move along with the list.
    listed.clear();
    for (const AchievementUIConfig& config : menu->achievementUIConfigs) listed.push_back(config.id);
    EXPECT_EQ(listed, (std::vector<int>{2, 7, 1, 3, 4, 5, 6}));
    EXPECT_EQ(ShownOrder(menu->achievementUIConfigs), listed);
}

// Whichever parts an entry shows, none covers another, and all stay on the entry.
TEST_F(MissionPanelsTest, AnEntrysPartsStayApartAndOnTheEntry) {
    menu->UpdateMissionUI(Record(1, 0, 10), false);
    const ContentHolder& holder = menu->GetMissionUIByID(1)->contentHolder;
    const uikit::Rect entry = holder.container->screenRect();
    // An entry under way hides its button, yet the button's rectangle is measured all the same.
    // The layout has to leave room for it before it is shown.
    const uikit::Element* parts[] = {holder.collectrionIconeHolder, holder.textHolder, holder.sliderHolder,
                                     holder.rewardIconeHolder, holder.buttonHolder};
    // Starting b one past a compares a pair once and a part never with itself, so the five parts
    // give ten pairs. Touching the entry's edge is allowed, and so is touching a neighbour, as
    // long as the overlap is empty.
    for (std::size_t a = 0; a < std::size(parts); ++a) {
        const uikit::Rect rect = parts[a]->screenRect();
        EXPECT_TRUE(rect.x >= entry.x && rect.xMax() <= entry.xMax() && rect.y >= entry.y &&
                    rect.yMax() <= entry.yMax())
            << parts[a]->name;
        for (std::size_t b = a + 1; b < std::size(parts); ++b) {
            EXPECT_TRUE(uikit::Intersect(rect, parts[b]->screenRect()).Empty())
                << parts[a]->name << " covers " << parts[b]->name;
        }
    }
}

TEST_F(MissionPanelsTest, ACountPastItsGoalShowsTheGoalAndAFullBar) {
    // A count of 130 against a goal of 100 must be capped in both places: the label would
    // otherwise read "130/100", and the bar would be asked for 1.3.
    menu->UpdateAchievementUI(Record(9, 130, 100, true));
    const ContentHolder& holder = menu->GetAchivementUIByID(9)->contentHolder;
    EXPECT_EQ(holder.sliderText->text, "100/100");
    EXPECT_FLOAT_EQ(holder.progressSlider->value(), 1.0f);
}

TEST_F(MissionPanelsTest, TheGoalIsWrittenIntoTheDescriptionFormatted) {
    struct Case {
        const char* description;
        int goal;
        const char* shown;
    };
    // The cases cover a goal shortened with "k", one shortened with "M" and used twice in the
    // sentence, a sentence without a placeholder, and a goal small enough to stay as it is.
    const Case cases[] = {{"Catch {0} cars", 1500, "Catch 1.5k cars"},
                          {"Take {0} blocks, then {0} more", 2000000, "Take 2.00M blocks, then 2.00M more"},
                          {"Finish a level", 1, "Finish a level"},
                          {"{0} taps", 150, "150 taps"}};
    // The cases share entry 1, so a refresh must start from the record's description. Filling in
    // the text already shown would find no "{0}" left and keep the previous case's goal.
    for (const Case& c : cases) {
        AchivementConfiguration record = Record(1, 0, c.goal);
        record.achivementDescription = c.description;
        menu->UpdateAchievementUI(record);
        EXPECT_EQ(menu->GetAchivementUIByID(1)->contentHolder.description->text, c.shown);
        menu->UpdateMissionUI(record, false);
        EXPECT_EQ(menu->GetMissionUIByID(1)->contentHolder.description->text, c.shown);
    }
}

TEST_F(MissionPanelsTest, TheRewardIsRoundedHalfToEvenAndFormatted) {
    // The two halves tell the rounding rules apart: 2.5 goes down to 2 and 3.5 goes up to 4, where
    // rounding halves up would give 3 for the first. 249.6 is an ordinary round up, and 1500 shows
    // that the short form is applied to rewards as well.
    const std::pair<float, const char*> cases[] = {{2.5f, "2"}, {3.5f, "4"}, {249.6f, "250"}, {1500.0f, "1.5k"}};
    for (const auto& [reward, shown] : cases) {
        AchivementConfiguration record = Record(1, 0, 10);
        record.reward = reward;
        menu->UpdateAchievementUI(record);
        EXPECT_EQ(menu->GetAchivementUIByID(1)->contentHolder.rewardText->text, shown) << reward;
    }
}

TEST_F(MissionPanelsTest, ARotationReusesTheEntriesAndAShortSetHidesTheRest) {
    menu->SetupNewMissionUIConfig({Record(1, 0, 5), Record(2, 0, 5), Record(3, 0, 5)});
    ASSERT_EQ(menu->missionUIConfigs.size(), 3u);
    // The containers are remembered before the rotation, so that the second set can be shown to
    // sit in the same elements under new ids.
    std::vector<const uikit::Element*> entries;
    for (const AchievementUIConfig& config : menu->missionUIConfigs) entries.push_back(config.contentHolder.container);

    menu->SetupNewMissionUIConfig({Record(4, 0, 5), Record(5, 0, 5), Record(6, 0, 5)});
    ASSERT_EQ(menu->missionUIConfigs.size(), 3u) << "no new entries";
    EXPECT_EQ(menu->missionUI_Container->childCount(), 3);
    // Slot i must keep its old element and take id i + 4, so the slot that held mission 1 now
    // holds mission 4.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(menu->missionUIConfigs[i].contentHolder.container, entries[i]);
        EXPECT_EQ(menu->missionUIConfigs[i].id, static_cast<int>(i) + 4);
    }
    EXPECT_EQ(menu->GetMissionUIByID(1), nullptr) << "the outgoing missions are gone";

    // A short set: one entry stays free and hidden, and comes back at the next full set.
    menu->SetupNewMissionUIConfig({Record(7, 0, 5), Record(8, 0, 5)});
    EXPECT_EQ(menu->missionUIConfigs.size(), 3u);
    // An id of -1 marks the free slot. It stays in the list and keeps its hidden element, which is
    // why the next full set needs no fourth entry.
    EXPECT_EQ(menu->missionUIConfigs[2].id, -1);
    EXPECT_FALSE(menu->missionUIConfigs[2].contentHolder.container->activeSelf());
    menu->SetupNewMissionUIConfig({Record(1, 0, 5), Record(2, 0, 5), Record(3, 0, 5)});
    EXPECT_EQ(menu->missionUIConfigs.size(), 3u);
    EXPECT_TRUE(menu->missionUIConfigs[2].contentHolder.container->activeSelf());
    // A refresh of a current mission changes its own entry.
    menu->UpdateMissionUI(Record(2, 4, 5), false);
    EXPECT_EQ(menu->missionUIConfigs.size(), 3u);
    EXPECT_EQ(menu->GetMissionUIByID(2)->contentHolder.sliderText->text, "4/5");
}

TEST_F(MissionPanelsTest, AMissionEntryShowsWhereItStands) {
    struct Case {
        const char* name;
        bool collectable;
        bool finished;
        bool buttonShown;
        bool buttonPressable;
        const char* buttonText;
        bool barShown;
        bool rewardShown;
        bool tickShown;
        const char* background;
    };
    // Two flags give three states. In the last row the record is still collectable as well as
    // finished, so finished has to win: the button stays visible but dead, and the reward is
    // hidden. The button's text is checked even in the row where the button is hidden.
    const Case cases[] = {
        {"under way", false, false, false, false, "Collect", true, true, false, "entryPlain"},
        {"to collect", true, false, true, true, "Collect", false, true, true, "entryReady"},
        {"collected", true, true, true, false, "Collected", true, false, true, "entryPlain"},
    };
    for (const Case& c : cases) {
        // The count is 5 of 5 in all three rows, so the state has to come from the flags and not
        // from the numbers. The rows also reuse one entry, so a refresh must undo what the row
        // before left behind, such as the bar hidden in the second row and shown again in the
        // third.
        AchivementConfiguration record = Record(3, 5, 5, c.collectable);
        record.isFinished = c.finished;
        menu->UpdateMissionUI(record, false);
        const ContentHolder& holder = menu->GetMissionUIByID(3)->contentHolder;
        EXPECT_EQ(holder.buttonHolder->activeSelf(), c.buttonShown) << c.name;
        EXPECT_EQ(holder.button->interactable(), c.buttonPressable) << c.name;
        EXPECT_EQ(holder.buttonText->text, c.buttonText) << c.name;
        EXPECT_EQ(holder.sliderHolder->activeSelf(), c.barShown) << c.name;
        EXPECT_EQ(holder.rewardIconeHolder->activeSelf(), c.rewardShown) << c.name;
        EXPECT_EQ(holder.collectionTickIcone->activeSelf(), c.tickShown) << c.name;
        EXPECT_EQ(holder.containerImg->sprite, c.background) << c.name;
    }
}

TEST_F(MissionPanelsTest, TheTimerShowsHoursOfTheDayAndRunsOnlyWhileAPopUpIsOpen) {
    const std::string before = menu->missionTimerText->text;
    // One day and two hours. The text uses the hours of the day, so it will read 02:00:00 and not
    // 26:00:00 once the pop-up is open.
    menu->UpdateMissionTimer(engine::TimeSpan::FromParts(1, 2, 0, 0));
    EXPECT_EQ(menu->missionTimerText->text, before) << "closed: the text stays";
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Missions));
    menu->UpdateMissionTimer(engine::TimeSpan::FromParts(1, 2, 0, 0));
    EXPECT_EQ(menu->missionTimerText->text, "Next missions in 02:00:00");
    menu->UpdateMissionTimer(engine::TimeSpan::FromParts(0, 0, 9, 5));
    EXPECT_EQ(menu->missionTimerText->text, "Next missions in 00:09:05");
    menu->UpdateMissionTimer(engine::TimeSpan::Zero());
    EXPECT_EQ(menu->missionTimerText->text, "Next missions in 00:00:00");
}

TEST_F(MissionPanelsTest, ACollectButtonCallsTheMissionsWithItsEntrysIdAndCoinsFly) {
    menu->UpdateAchievementUI(Record(22, 12, 10, true));
    menu->UpdateAchievementUI(Record(20, 1, 10));
    menu->UpdateMissionUI(Record(13, 60, 60, true), false);
    // Both pop-ups open at once, as the menu allows.
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Achievements));
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Missions));
    // Click answers whether the press was accepted. Entry 20 stands at 1 of 10 and must refuse it,
    // and the listener's lists then show that no call slipped through for it.
    EXPECT_TRUE(menu->GetAchivementUIByID(22)->contentHolder.button->Click());
    EXPECT_FALSE(menu->GetAchivementUIByID(20)->contentHolder.button->Click()) << "not pressable before its goal";
    EXPECT_TRUE(menu->GetMissionUIByID(13)->contentHolder.button->Click());
    EXPECT_EQ(listener.achievementCollects, (std::vector<int>{22}));
    EXPECT_EQ(listener.missionCollects, (std::vector<int>{13}));
    // Gives the flights two frames to appear before they are counted. The 1.5 seconds further down
    // have to outlast the whole flight.
    RunFrames(2);
    EXPECT_GT(menu->rewardFlightLayer->childCount(), 0) << "coins fly to the money";
    RunSeconds(1.5);
    EXPECT_EQ(menu->rewardFlightLayer->childCount(), 0) << "and are gone once they landed";
}

// The missions refresh an entry from within its own button's press, with its next goal.
TEST_F(MissionPanelsTest, ACollectAnsweredAtOnceRefreshesTheEntryAndItsButtonStillWorks) {
    AchivementConfiguration record = Record(22, 30, 10, true);
    AchivementConfiguration mission = Record(13, 60, 60, true);
    // This runs inside the button's own Click, so the menu rewrites the entry while its press is
    // still being handled. The records are captured by reference, which lets one collect build on
    // the state the last one left.
    listener.answerCollect = [&](bool isMission, int id) {
        if (isMission) {
            mission.isFinished = true;
            menu->UpdateMissionUI(mission, false);
        } else {
            record.collectedCount += 1;
            record.achievementGoal = 20;
            menu->UpdateAchievementUI(record);
        }
        EXPECT_TRUE(id == 22 || id == 13);
    };
    menu->UpdateAchievementUI(record);
    menu->UpdateMissionUI(mission, false);
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Achievements));
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Missions));
    // The pointer is held across both presses on purpose. If a refresh replaced the button, the
    // second Click would not be on the entry's current one.
    uikit::Button* button = menu->GetAchivementUIByID(22)->contentHolder.button;
    ASSERT_TRUE(button->Click());
    // The progress is 30 and the new goal 20, so the label is capped at the goal and the record
    // stays collectable.
    EXPECT_EQ(menu->GetAchivementUIByID(22)->contentHolder.sliderText->text, "20/20");
    // 30 of 20: at once collectable again, and the same button collects again.
    ASSERT_TRUE(button->Click());
    EXPECT_EQ(listener.achievementCollects, (std::vector<int>{22, 22}));
    ASSERT_TRUE(menu->GetMissionUIByID(13)->contentHolder.button->Click());
    EXPECT_EQ(menu->GetMissionUIByID(13)->contentHolder.buttonText->text, "Collected");
    EXPECT_FALSE(menu->GetMissionUIByID(13)->contentHolder.button->Click()) << "a collected mission pays once";
    EXPECT_EQ(listener.missionCollects, (std::vector<int>{13}));
}

TEST_F(MissionPanelsTest, OpeningAndClosingThePopUpsTellsTheMissions) {
    menu->ToggleSidePanelFromHud(GamePlayPanelsType::Achievements);
    EXPECT_EQ(listener.achievementRefreshes, 1);
    EXPECT_EQ(menu->currentGameplayPanelType, GamePlayPanelsType::Achievements);
    // In the shipped layout, model 0 is the achievements' pop-up and model 1 the missions'.
    EXPECT_TRUE(menu->popUpWindowModels[0].popUpPanel->activeSelf());

    // The other HUD button swaps the pop-ups; the first closes on the way.
    menu->ToggleSidePanelFromHud(GamePlayPanelsType::Missions);
    EXPECT_FALSE(menu->popUpWindowModels[0].popUpPanel->activeSelf());
    EXPECT_TRUE(menu->popUpWindowModels[1].popUpPanel->activeSelf());
    EXPECT_EQ(listener.missionRefreshes, 1);
    // This is the whole history after two presses: one false followed by one true. Opening the
    // missions has to be the last word, or their updates would stay switched off with the pop-up
    // open.
    EXPECT_EQ(listener.shouldUpdateUI, (std::vector<bool>{false, true}));

    // A second press closes it.
    menu->ToggleSidePanelFromHud(GamePlayPanelsType::Missions);
    EXPECT_FALSE(menu->popUpWindowModels[1].popUpPanel->activeSelf());
    EXPECT_EQ(menu->currentGameplayPanelType, GamePlayPanelsType::nothing);
    EXPECT_EQ(listener.shouldUpdateUI.back(), false);
}

TEST_F(MissionPanelsTest, TheHudButtonsShowWithTheMissionsAndBadgeWhatWaits) {
    // The menu picks up the listener's answers as frames run, so a changed field needs a frame
    // before the HUD can show it.
    RunFrames(1);
    EXPECT_TRUE(menu->achievementBtn->activeSelf());
    EXPECT_TRUE(menu->missionBtn->activeSelf());
    EXPECT_FALSE(menu->achievementBadge->activeSelf());
    listener.collectableAchievements = 3;
    listener.collectableMissions = 12;
    RunFrames(1);
    EXPECT_TRUE(menu->achievementBadge->activeSelf());
    EXPECT_EQ(menu->achievementBadgeText->text, "3");
    // Twelve wait, but the badge stops at one digit and shows "9+".
    EXPECT_EQ(menu->missionBadgeText->text, "9+");
    listener.collectableAchievements = 0;
    RunFrames(1);
    EXPECT_FALSE(menu->achievementBadge->activeSelf());
}

TEST_F(MissionPanelsTest, WithTheMissionsSwitchedOffTheHudShowsNeitherButton) {
    listener.active = false;
    RunFrames(1);
    EXPECT_FALSE(menu->achievementBtn->activeSelf());
    EXPECT_FALSE(menu->missionBtn->activeSelf());
}

// Every pressable control on either pop-up, filled with every kind of entry, does something;
// and no press on an open pop-up reaches the city behind it.
TEST_F(MissionPanelsTest, EveryPressableControlOfBothPopUpsDoesSomethingAndNoPressFallsThrough) {
    for (const GamePlayPanelsType type : {GamePlayPanelsType::Achievements, GamePlayPanelsType::Missions}) {
        menu->ToggleGamePlayPanels(static_cast<int>(type));
        menu->UpdateAchievementUI(Record(1, 10, 10, true));
        menu->UpdateAchievementUI(Record(2, 3, 10));
        // With this one the missions cover the three states: ready, under way and collected. The
        // last keeps a visible button that cannot be pressed.
        AchivementConfiguration finished = Record(3, 10, 10, true);
        finished.isFinished = true;
        menu->SetupNewMissionUIConfig({Record(4, 10, 10, true), Record(5, 1, 10), finished});
        uikit::Element* popUp = type == GamePlayPanelsType::Achievements ? menu->popUpWindowModels[0].popUpPanel
                                                                         : menu->popUpWindowModels[1].popUpPanel;
        std::vector<uikit::Button*> buttons;
        std::vector<uikit::Element*> open{popUp};
        // Walks the element tree with its own stack. A hidden element is dropped together with
        // everything below it, so a button is gathered only if it can be seen.
        while (!open.empty()) {
            uikit::Element* element = open.back();
            open.pop_back();
            if (!element->activeInHierarchy()) continue;
            if (auto* button = dynamic_cast<uikit::Button*>(element)) buttons.push_back(button);
            for (int i = 0; i < element->childCount(); ++i) open.push_back(element->GetChild(i));
        }
        int pressable = 0;
        // The buttons were gathered before the first press because pressing one of them closes the
        // pop-up.
        for (uikit::Button* button : buttons) {
            // An entry under way hides its button, so a visible button that refuses presses can
            // only belong to a collected mission.
            if (!button->interactable()) {
                EXPECT_EQ(button->label().text, "Collected") << button->name << ": only a collected mission's label";
                continue;
            }
            ++pressable;
            const std::size_t collectsBefore = listener.achievementCollects.size() + listener.missionCollects.size();
            // Reopens the pop-up if the previous press was on the close control, and leaves it as
            // it is otherwise.
            menu->ToggleGamePlayPanels(static_cast<int>(type));
            ASSERT_TRUE(Tap(button->screenRect().Center())) << button->name;
            // Both lists are added up, so either kind of collect counts. A press that neither adds
            // a call nor closes the pop-up has done nothing.
            const bool collected =
                listener.achievementCollects.size() + listener.missionCollects.size() > collectsBefore;
            const bool closed = !popUp->activeSelf();
            EXPECT_TRUE(collected || closed) << button->name << " did nothing";
        }
        EXPECT_GE(pressable, 2) << "the close control and a collect button";
        // Presses anywhere on the open pop-up stay with it: the dim, the card, the list.
        menu->ToggleGamePlayPanels(static_cast<int>(type));
        // Points on the 1080 by 1920 screen: near the lower left corner, the centre, high up in
        // the middle, and near the upper right corner. Each must be taken by the interface even
        // where there is no button.
        for (const glm::vec2 point : {glm::vec2(20.0f, 20.0f), glm::vec2(540.0f, 960.0f), glm::vec2(540.0f, 1700.0f),
                                      glm::vec2(1060.0f, 1900.0f)}) {
            EXPECT_TRUE(Tap(point)) << point.x << ", " << point.y;
        }
        // Closed before the next round, so the other pop-up is tested without this one open beside
        // it.
        menu->ToggleGamePlayPanels(0);
    }
}

TEST_F(MissionPanelsTest, TheListsScrollWithADragAndTheWheel) {
    for (int id = 0; id < 12; ++id) menu->UpdateAchievementUI(Record(id, 1, 10));
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Achievements));
    uikit::ScrollList& list = *menu->achievementScrollList;
    ASSERT_GT(list.maxScrollOffset(), 0.0f) << "twelve entries are more than the pop-up holds";
    const glm::vec2 centre = list.screenRect().Center();
    EXPECT_TRUE(UiCanvas::RouteWheel(centre, -2.0f));
    // Turning down is negative, and the offset grows by the notch size for each notch. This exact
    // value needs a list that can scroll at least two notches, as the drag below needs 300 units.
    EXPECT_FLOAT_EQ(list.scrollOffset(), 2.0f * UiCanvas::kWheelNotchPixels) << "the wheel turned down shows more";
    EXPECT_TRUE(UiCanvas::RouteWheel(centre, 5.0f));
    // Five notches up from an offset of two would go negative, so the offset is held at zero.
    EXPECT_FLOAT_EQ(list.scrollOffset(), 0.0f) << "and never above the top";

    Canvas().HandlePointer({uikit::PointerPhase::Down, 0, centre});
    // The move of 300 turns the press into a drag. The finger went down in the middle of the list,
    // over an entry, and the release must not count as a click there.
    Canvas().HandlePointer({uikit::PointerPhase::Move, 0, centre + glm::vec2(0.0f, 300.0f)});
    Canvas().HandlePointer({uikit::PointerPhase::Up, 0, centre + glm::vec2(0.0f, 300.0f)});
    EXPECT_FLOAT_EQ(list.scrollOffset(), 300.0f) << "a finger moving up pushes the list up";
    EXPECT_TRUE(listener.achievementCollects.empty()) << "a drag over an entry collects nothing";

    // Opening again starts at the first entry.
    menu->ToggleGamePlayPanels(0);
    menu->ToggleGamePlayPanels(static_cast<int>(GamePlayPanelsType::Achievements));
    EXPECT_FLOAT_EQ(list.scrollOffset(), 0.0f);
}

}  // namespace
}  // namespace vc::game
