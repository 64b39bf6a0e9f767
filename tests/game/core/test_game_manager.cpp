/*
 * Drives a running test engine through the game's scenes and checks what GameManager does to the
 * state, panels, saved keys, adverts and progression events. The fixture records each progression
 * event from before the first scene loads, so a test that uses the full start-up finds that start
 * event at index 0 and its own events after it. Other tests load the game scene directly, which
 * leaves out the session object and therefore the events. Time moves only through the frame and
 * second helpers, so a delayed step such as the automatic start or the banner needs enough
 * simulated time before it is checked.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "game/core/GameManager.h"
#include "game/core/SavedKeys.h"
#include "game/core/SessionManager.h"
#include "game/levels/LevelManager.h"
#include "game/rewards/AdsManager.h"
#include "game/sdk/VTAnalytics.h"
#include "game/sdk/VTMediation.h"
#include "game/sdk/VTRemoteConfig.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/MenuManager.h"
#include "platform/anticheat/CheatDetectors.h"
#include "platform/anticheat/SecurePrefs.h"
#include "support/GameFixture.h"
#include "support/TestMediation.h"

namespace vc::game {
namespace {

using anticheat::SecurePrefs;

// One received progression event. The recorder fills it by brace initialisation, so the field
// order must stay that of the event's arguments.
struct ProgressionRecord {
    LevelStatus status;
    std::string level;
    std::string subLevel;
    int score;
};

class GameManagerTest : public test::GameFixture {
protected:
    // The base set-up has to come first; the recorder then listens before any scene exists, so the
    // event sent during start-up is not missed. The scoped subscription ends with the fixture,
    // which matters because the handler captures this.
    void SetUp() override {
        GameFixture::SetUp();
        subscription = VTAnalytics::ProgressionEvent.AddScoped(
            [this](LevelStatus status, std::string level, std::string subLevel, int score) {
                events.push_back({status, std::move(level), std::move(subLevel), score});
            });
    }

    // The full start-up: the first scene, its wait, the game scene and the loading bar.
    void StartUpFromFirstScene() {
        Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
        RunSeconds(4.0);
    }

    // Looks the manager up on each call on purpose: a scene reload replaces the GameManager, so a
    // reference kept across a load would point at the old one.
    GameManager& Game() { return *GameManager::instance(); }

    engine::ScopedSubscription subscription;
    std::vector<ProgressionRecord> events;
};

TEST_F(GameManagerTest, StartUpReachesPlayByItself) {
    StartUpFromFirstScene();
    ASSERT_EQ(Engine().Scenes().ActiveScene()->BuildIndex(), scenes::kGameSceneIndex);
    EXPECT_EQ(Game().gameState, GameState::Started);
    EXPECT_NE(SessionManager::Instance(), nullptr) << "the session object survives the scene load";

    MenuManager& menu = *MenuManager::instance();
    EXPECT_TRUE(menu.gamePlayPanel->activeSelf());
    EXPECT_FALSE(menu.menuPanel->activeSelf());
    EXPECT_FALSE(menu.loadingPanel->activeSelf()) << "both hand-over calls have happened";
    EXPECT_FLOAT_EQ(menu.loadingBar->value(), 1.0f);
    EXPECT_TRUE(TornadoController::instance()->startAttracting) << "the tornado was reset for play";
    // The fallback of -5 differs from the expected 0, so the check passes only if the key was
    // really written.
    EXPECT_EQ(SecurePrefs::GetInt(keys::NeedToResetChunks, -5), 0);

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, LevelStatus::Start);
    EXPECT_EQ(events[0].level, "level_1");
    EXPECT_EQ(events[0].subLevel, "");
    EXPECT_EQ(events[0].score, -1);
    // MonoSingleton logs a warning when a lookup finds no instance and creates a temporary one. A
    // count of zero therefore proves that the scenes supply each manager that was asked for.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0) << "no manager had to be made on the spot";
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

// The banner comes with a delay after the start of play. The count must be exactly 1, so a second
// request within the same time would fail the test too.
TEST_F(GameManagerTest, TheBannerShowsSoonAfterPlayStarts) {
    test::ReadyMediation mediation;
    test::AdvertRecorder adverts;
    StartUpFromFirstScene();
    RunSeconds(3.1);
    EXPECT_EQ(adverts.bannersShown, 1);
}

TEST_F(GameManagerTest, StartGameTwiceActsOnce) {
    test::ReadyMediation mediation;
    test::AdvertRecorder adverts;
    StartUpFromFirstScene();
    // Lets the banner from start-up appear first; otherwise its delay would overlap with that of
    // the start tested below and the total of 2 would prove little.
    RunSeconds(3.1);
    int raised = 0;
    auto counting = GameManager::OnGameStart.AddScoped([&] { ++raised; });
    // Both values are put back by hand: the cleared flag shows whether the tornado is reset again,
    // and NotStarted lets the first StartGame act. The second call then finds Started and must do
    // nothing.
    TornadoController::instance()->startAttracting = false;
    Game().gameState = GameState::NotStarted;
    Game().StartGame();
    Game().StartGame();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(events.size(), 2u) << "one start event from start-up, one from this start";
    RunSeconds(3.1);
    EXPECT_EQ(adverts.bannersShown, 2) << "one banner from start-up, one from this start";
    EXPECT_TRUE(TornadoController::instance()->startAttracting) << "the second start reset the tornado again";
}

// From state, event, expected state.
enum class Event { Start, Over, Finished, AdOpens };
// The names are indexed by the enumerator's value, so this array and Event must keep the same
// order and length. GoogleTest calls PrintTo to show a parameter by name instead of as raw bytes.
void PrintTo(Event event, std::ostream* out) {
    constexpr const char* kNames[] = {"StartGame", "GameOver", "GameFinished", "ToggleAdState(true)"};
    *out << kNames[static_cast<int>(event)];
}
}  // namespace

// Stands outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup in the namespace of GameState, and that lookup does not see into an unnamed namespace
// nested there.
void PrintTo(GameState state, std::ostream* out) { *out << ToString(state); }

namespace {
class GameStateTransitions : public GameManagerTest,
                             public ::testing::WithParamInterface<std::tuple<GameState, Event, GameState>> {};

// No frame runs between the load and the event, so the automatic start cannot change the state
// that was just forced. Each row gets a freshly loaded scene.
TEST_P(GameStateTransitions, FollowsTheTable) {
    const auto [from, event, expected] = GetParam();
    Engine().Scenes().LoadScene(scenes::kGameSceneIndex);
    Game().gameState = from;
    switch (event) {
        case Event::Start: Game().StartGame(); break;
        case Event::Over: Game().GameOver(); break;
        case Event::Finished: Game().GameFinished(); break;
        case Event::AdOpens: Game().ToggleAdState(true); break;
    }
    EXPECT_EQ(Game().gameState, expected);
}

// StartGame leads to Started from the four other states, while GameOver and GameFinished take
// effect from Started only. With an advert open both are ignored, so a late end of the level
// cannot overwrite ShowingAD. The last row shows that an advert may also open after the game is
// over.
INSTANTIATE_TEST_SUITE_P(
    Table, GameStateTransitions,
    ::testing::Values(std::make_tuple(GameState::NotStarted, Event::Start, GameState::Started),
                      std::make_tuple(GameState::GameOver, Event::Start, GameState::Started),
                      std::make_tuple(GameState::GameFinished, Event::Start, GameState::Started),
                      std::make_tuple(GameState::ShowingAD, Event::Start, GameState::Started),
                      std::make_tuple(GameState::Started, Event::Over, GameState::GameOver),
                      std::make_tuple(GameState::Started, Event::Finished, GameState::GameFinished),
                      std::make_tuple(GameState::ShowingAD, Event::Over, GameState::ShowingAD),
                      std::make_tuple(GameState::ShowingAD, Event::Finished, GameState::ShowingAD),
                      std::make_tuple(GameState::NotStarted, Event::Over, GameState::NotStarted),
                      std::make_tuple(GameState::GameFinished, Event::Over, GameState::GameFinished),
                      std::make_tuple(GameState::GameOver, Event::AdOpens, GameState::ShowingAD)));

TEST_F(GameManagerTest, AdvertReturnsToTheStateItInterruptedAndSilencesTheDetectors) {
    Engine().Scenes().LoadScene(scenes::kGameSceneIndex);
    // Two different starting states are used so that a return to a fixed state, such as Started,
    // would fail in the second pass. The detectors must be off exactly while the advert is open.
    for (GameState before : {GameState::Started, GameState::GameFinished}) {
        Game().gameState = before;
        Game().ToggleAdState(true);
        EXPECT_EQ(Game().gameState, GameState::ShowingAD);
        EXPECT_FALSE(anticheat::CheatDetectors::IsEnabled());
        Game().ToggleAdState(false);
        EXPECT_EQ(Game().gameState, before);
        EXPECT_TRUE(anticheat::CheatDetectors::IsEnabled());
    }
}

TEST_F(GameManagerTest, GameOverShowsItsPanelAndSendsAFailEvent) {
    StartUpFromFirstScene();
    // Sets the whole level as taken, so the score is 10 / 10 = 1. With fewer voxels taken it would
    // be 0, and the event could not be told from one that ignores the counts.
    LevelManager::instance()->voxelsTaken = 10;
    LevelManager::instance()->currentLevelTotalVoxels = 10;
    Game().GameOver();
    EXPECT_TRUE(MenuManager::instance()->gameOverPanel->activeSelf());
    EXPECT_FALSE(MenuManager::instance()->gamePlayPanel->activeSelf());
    // Index 0 holds the start event from start-up; the failure is the second event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].status, LevelStatus::Fail);
    EXPECT_EQ(events[1].score, 1);
}

TEST_F(GameManagerTest, GameFinishedHidesTheBannerAndShowsTheFinishedPanel) {
    StartUpFromFirstScene();
    int hides = 0;
    // Both listeners are added after start-up, so they count only what GameFinished itself raises.
    auto hideBanner = VTMediation::HideBannerNotification.AddScoped([&] { ++hides; });
    std::vector<bool> bannerStates;
    auto buttons = AdsManager::OnBannerShown.AddScoped([&](bool shown) { bannerStates.push_back(shown); });
    Game().GameFinished();
    EXPECT_EQ(Game().gameState, GameState::GameFinished);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(bannerStates, std::vector<bool>{false}) << "the upgrade buttons come down";
    EXPECT_TRUE(MenuManager::instance()->gameFinishedPanel->activeSelf());
}

TEST_F(GameManagerTest, CompletedLevelsAreCountedAndSurviveAReload) {
    StartUpFromFirstScene();
    EXPECT_EQ(static_cast<int>(Game().currentLevel), 1) << "a fresh install starts at level count 1";
    // The count goes from 1 to 4 in three calls. Each event names the level just completed, not
    // the one that follows, which is why the last one reads level_3 while the saved count is
    // already 4.
    for (int i = 0; i < 3; ++i) Game().LevelSegmentCompleted();
    EXPECT_EQ(SecurePrefs::GetInt(keys::LevelCount, 0), 4);
    EXPECT_EQ(events.back().status, LevelStatus::Complete);
    EXPECT_EQ(events.back().level, "level_3");
    EXPECT_EQ(Game().gameState, GameState::Started) << "a level inside a world leaves the state alone";

    Game().PlayNextLevel();
    EXPECT_EQ(SecurePrefs::GetInt(keys::AutoStart, 0), 1);
    // Enough frames for the new scene to be in place, but too little time for its automatic start.
    // The new manager reads its level from the saved count, so 4 proves that the progress went
    // through storage.
    RunFrames(3);
    ASSERT_EQ(Engine().Scenes().ActiveScene()->BuildIndex(), scenes::kGameSceneIndex);
    EXPECT_EQ(Game().gameState, GameState::NotStarted) << "a new GameManager starts over";
    EXPECT_EQ(static_cast<int>(Game().currentLevel), 4);
    RunSeconds(3.0);
    EXPECT_EQ(Game().gameState, GameState::Started) << "the game starts by itself after every scene load";
    EXPECT_EQ(events.back().level, "level_4");
}

TEST_F(GameManagerTest, SceneReloadKillsEveryRunningRoutine) {
    StartUpFromFirstScene();
    // This routine never ends by itself, so only the reload can bring the count to zero. The
    // lambda captures nothing because the closure is a temporary that is gone after this
    // statement, while the coroutine lives on and would be left with dangling captures.
    Engine().Routines().Start([]() -> engine::Routine {
        while (true) co_await engine::NextFrame{};
    }());
    ASSERT_GT(Engine().Routines().RunningCount(), 0u);
    Game().ChangeWorldAndPlayNextLevel();
    EXPECT_EQ(Engine().Routines().RunningCount(), 0u);
}

// The score is an integer division, so it stays 0 until the whole level is taken: 999 / 1000 gives
// 0 and 1000 / 1000 gives 1. A total of 0 must give 0 instead of dividing, and a negative count
// gives 0 as well.
TEST_F(GameManagerTest, ScoreIsTheWholeShareOfTheLevelTaken) {
    struct Case {
        int taken, total, score;
    };
    for (const Case& c :
         {Case{999, 1000, 0}, Case{1000, 1000, 1}, Case{0, 0, 0}, Case{5, 0, 0}, Case{-3, 10, 0}, Case{0, 1000, 0}}) {
        EXPECT_EQ(GameManager::Score(c.taken, c.total), c.score) << c.taken << " of " << c.total;
    }
}

TEST_F(GameManagerTest, DeleteDataErasesEveryKeyIncludingTheSdkLayersOwn) {
    // One key goes into the plain store and one into the secure store, since deletion has to empty
    // both. Level 1 afterwards, instead of the stored 7, shows that the manager read its level
    // after the deletion.
    engine::AppPrefs::SetInt(keys::GdprAnswered, 1);
    SecurePrefs::SetInt(keys::LevelCount, 7);
    settings.deleteData = true;
    // The scenes are registered again so that they are built with the changed settings; this must
    // happen before the load.
    scenes::RegisterScenes(Engine().Scenes(), settings);
    Engine().Scenes().LoadScene(scenes::kGameSceneIndex);
    EXPECT_FALSE(engine::AppPrefs::HasKey(keys::GdprAnswered));
    EXPECT_EQ(static_cast<int>(Game().currentLevel), 1);
}

TEST_F(GameManagerTest, ProgressionEventsNeedTheSessionAndTheSdkSwitch) {
    // The game scene alone has no session object: nothing is sent.
    Engine().Scenes().LoadScene(scenes::kGameSceneIndex);
    Game().StartGame();
    Game().LevelSegmentCompleted();
    EXPECT_TRUE(events.empty());

    // The second half has the session object but the SDK switched off, so each of the two
    // conditions is shown to block the events by itself.
    settings.shouldUseSDK = false;
    scenes::RegisterScenes(Engine().Scenes(), settings);
    StartUpFromFirstScene();
    EXPECT_TRUE(events.empty());
}

TEST_F(GameManagerTest, QuitWritesTheAutoStartAndFirstGameKeys) {
    StartUpFromFirstScene();
    Engine().SendApplicationQuit();
    // Both fallbacks, 0 here and 5 below, differ from the expected values, so a key that was never
    // written would fail.
    EXPECT_EQ(SecurePrefs::GetInt(keys::AutoStart, 0), -1);
    EXPECT_EQ(SecurePrefs::GetInt(keys::FirstGame, 5), 0);
}

TEST_F(GameManagerTest, FirstSceneEnteredAgainKeepsOneSilentSessionObject) {
    StartUpFromFirstScene();
    SessionManager* session = SessionManager::Instance();
    // Entering the first scene again would bring a second session object. The earlier one must
    // stay, and the surplus one must go without the error that a duplicate MonoSingleton logs.
    Engine().Scenes().LoadScene(scenes::kFirstSceneIndex);
    RunFrames(2);
    EXPECT_EQ(SessionManager::Instance(), session);
    EXPECT_EQ(Engine().Scenes().FindObjectsOfType<SessionManager>().size(), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

TEST_F(GameManagerTest, RemoteLevelOrderIsKeptWhenValuesArrive) {
    StartUpFromFirstScene();
    // The value is stored before the notification is raised, because the session takes up the new
    // order when it hears that values have arrived.
    VTRemoteConfig::SetIntValue("rv_level_order", 3);
    VTRemoteConfig::OnValueFetched.Raise();
    EXPECT_EQ(SessionManager::Instance()->GetLevelOrderIndex(), 3);
}

// The expected angles follow 60 x (height / width) / (16 / 9), held between 60 and 65. For
// 1080x2040 that is 60 x 2040 / 1920 = 63.75; 1080x2160 would give 67.5 and is held at 65;
// 1440x1920 would give 45 and is raised to 60, as is the landscape screen. No engine is needed for
// this calculation.
TEST(SessionCamera, FieldOfViewFollowsTheScreenShape) {
    SessionManager session;
    struct Case {
        int width, height;
        float fov;
    };
    for (const Case& c : {Case{1080, 1920, 60.0f}, Case{1080, 2400, 65.0f}, Case{1080, 2160, 65.0f},
                          Case{1440, 1920, 60.0f}, Case{1920, 1080, 60.0f}, Case{1080, 2040, 63.75f}}) {
        EXPECT_NEAR(session.AdaptedFieldOfView(c.width, c.height), c.fov, 1e-4f) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace vc::game
