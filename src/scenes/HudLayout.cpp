/*
 * Turns the interface layout document into a live element tree and connects it to the game.
 * Building and lookup are separate passes: the elements are read, the stage holders are added from
 * their templates, then each element the game drives is found by path and kept in one plain struct
 * of pointers. The same passes run on a throwaway canvas to check a layout and on the scene's
 * canvas to use it. Only the second run copies the pointers into the menu and sets the click
 * handlers. The lookup must follow the stage holders, because it searches for elements that exist
 * only once those are made.
 */
#include "scenes/HudLayout.h"

#include <fmt/format.h>

#include <array>
#include <string>
#include <vector>

#include "game/economy/UpgradeManager.h"
#include "game/player/PlayerController.h"
#include "game/ui/AchievementPanelsLink.h"
#include "game/ui/CustomButton.h"
#include "game/ui/DynamicProgressBarController.h"
#include "game/ui/MenuManager.h"
#include "game/ui/PausePanel.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/GameObject.h"
#include "platform/uikit/Button.h"
#include "platform/uikit/LayoutReader.h"
#include "platform/uikit/ScrollList.h"
#include "platform/uikit/SpriteNames.h"
#include "scenes/LayoutParts.h"
#include "scenes/RewardHudLayout.h"

namespace vc::scenes {

using content::ContentNode;

// Describes "customButton" to the layout reader as a "button" that is made as a game::CustomButton
// and takes one more member. A fresh table is returned on each call, and every ReadLayout here
// gets one, so custom buttons also work inside the stage and list entry templates.
uikit::LayoutTypes HudLayoutTypes() {
    uikit::LayoutTypes types;
    uikit::CustomType button;
    button.base = "button";
    button.make = [](const std::string& name) { return std::make_unique<game::CustomButton>(name); };
    button.members = {"buttonIcon"};
    // Runs on an element that make above has built, so the reference cast to CustomButton holds; a
    // different type would throw std::bad_cast.
    button.finish = [](uikit::Element& element, const ContentNode& node) {
        // The icon is optional: a button without the member is left as it was built.
        if (!node.Has("buttonIcon")) return;
        auto& custom = dynamic_cast<game::CustomButton&>(element);
        // The member holds a path to an image, not a sprite name. A path that finds no image is
        // reported against the "buttonIcon" field itself, so the error points at the exact entry
        // to correct.
        if (!custom.SetButtonIcon(node.String("buttonIcon"))) {
            node.Field("buttonIcon").Fail(fmt::format("{} has no image at this path", custom.name));
        }
    };
    types.custom.emplace("customButton", std::move(button));
    return types;
}

namespace {

using Parts = LayoutParts;

// Prefix of the paths to what is shown during play. Renaming either element in the layout breaks
// every lookup built on it, including the tap hint's.
constexpr const char* kPlay = "GamePlayPanel/Safe";
// Length of the fill delay list only. The number of stage holders comes from the layout's
// "maxStages" and can differ from it.
constexpr auto kStages = static_cast<std::size_t>(game::DynamicProgressBarController::kStageCount);

// Keeps the purchase as a pointer to a member function, so one click handler can serve all
// upgrades without a switch on the type.
struct UpgradeButtonParts {
    game::UpgradeType type;
    void (game::UpgradeManager::*buy)();
    game::UpgradeButtonModel model;
};

// Everything the game drives in a built layout, and the layout's settings.
struct HudParts {
    // The element pointers in this struct belong to the canvas they were found on and must not be
    // used after it is gone.
    std::vector<UpgradeButtonParts> upgrades;
    uikit::Element* upgradeGroup = nullptr;
    // Both anchors are fractions from 0 to 1, checked when they are read.
    float normalYAnchor = 0.0f;
    float risenYAnchor = 0.0f;

    uikit::Slider* bar = nullptr;
    uikit::Image* firstWorld = nullptr;
    uikit::Image* secondWorld = nullptr;
    // The three lists run in parallel: index i is stage i's fill image, background holder and
    // foreground holder, and all have "maxStages" entries.
    std::vector<uikit::Image*> stageFills;
    std::vector<uikit::Element*> backHolders;
    std::vector<uikit::Element*> frontHolders;
    // The defaults from here to foregroundShare don't stand in for missing settings:
    // FindProgressBar reads a value for each of them from the layout.
    float stagePercent = 0.25f;
    float diffToStartFill = 0.1f;
    float minSliderValue = 0.06f;
    bool dynamicBar = false;
    float animationSpeed = 1.0f;
    std::array<float, kStages> fillDelays{};
    // Partly measured from the built elements and partly read from the settings, so it can be
    // filled only after the tree exists.
    game::StageBarShape stageShape;
    float foregroundShare = 0.8f;

    uikit::Element* menuPanel = nullptr;
    uikit::Element* gamePlayPanel = nullptr;
    uikit::Element* gameOverPanel = nullptr;
    uikit::Element* gameFinishedPanel = nullptr;
    uikit::Element* antiCheatPanel = nullptr;
    uikit::Element* loadingPanel = nullptr;
    uikit::Slider* loadingBar = nullptr;
    uikit::Text* money = nullptr;
    uikit::Element* cityDestroyed = nullptr;
    uikit::Element* cityDestroyedFX = nullptr;
    uikit::Text* endTime = nullptr;
    uikit::Text* endMoney = nullptr;
    uikit::Text* endWorld = nullptr;
    uikit::Text* finishedWorld = nullptr;
    uikit::Text* finishedLevel = nullptr;
    uikit::Text* finishedMoney = nullptr;
    uikit::Text* finishedVoxels = nullptr;
    uikit::Button* finishedContinue = nullptr;
    uikit::Element* tapHint = nullptr;
    uikit::Button* play = nullptr;
    uikit::Button* gameOverReplay = nullptr;
    uikit::Button* next = nullptr;
    uikit::Element* pausePanel = nullptr;
    uikit::Button* pauseResume = nullptr;
    uikit::Button* pauseQuit = nullptr;

    // The achievement and mission pop-ups and their HUD buttons.
    uikit::Button* achievementButton = nullptr;
    uikit::Element* achievementBadge = nullptr;
    uikit::Text* achievementBadgeText = nullptr;
    uikit::Button* missionButton = nullptr;
    uikit::Element* missionBadge = nullptr;
    uikit::Text* missionBadgeText = nullptr;
    uikit::Element* achievementPopUp = nullptr;
    uikit::Button* achievementClose = nullptr;
    uikit::ScrollList* achievementList = nullptr;
    uikit::Element* missionPopUp = nullptr;
    uikit::Button* missionClose = nullptr;
    uikit::ScrollList* missionList = nullptr;
    uikit::Text* missionTimer = nullptr;
    uikit::Element* rewardFlight = nullptr;
    float entrySpacing = 20.0f;
};

// These two paths stop at the card inside each pop-up. The pop-up's own element, which the menu is
// given as its window, sits two levels higher and is looked up separately.
constexpr const char* kAchievementsPopUp = "GamePlayPanel/AchievementsPopUp/Safe/Card";
constexpr const char* kMissionsPopUp = "GamePlayPanel/MissionsPopUp/Safe/Card";

// One entry of the lists, as the layout's template lays it out: built under a holder of the
// template's size, so entries of one list never clash by name.
class EntryTemplate {
public:
    // Reads and checks all settings up front, so a bad size or sprite name fails when the template
    // is created and not when a list is first filled.
    explicit EntryTemplate(const ContentNode& settings)
        : parts_(settings.Field("entry")),
          size_(settings.Vec2("entrySize")),
          canCollect_(Sprite(settings, "canCollectSprite")),
          canNotCollect_(Sprite(settings, "canNotCollectSprite")) {
        // Written as a negated "at least" test so that a NaN, for which every comparison is false,
        // is refused as well.
        if (!(size_.x >= 1.0f && size_.y >= 1.0f)) {
            settings.Field("entrySize").Fail("expected a width and a height of at least 1");
        }
    }

    // Builds one entry at the end of the container and returns pointers into it. The elements
    // belong to the container, so the returned holder is valid only as long as the entry stays
    // there.
    game::ContentHolder Make(uikit::Element& container) const {
        // The count is taken before the child is added: an empty container gets "Entry0", one with
        // three children gets "Entry3".
        auto& root = container.AddChild<uikit::Element>(fmt::format("Entry{}", container.childCount()));
        root.SetSizeDelta(size_);
        uikit::ReadLayout(parts_, root, HudLayoutTypes());
        // Paths are looked up from this entry's root, so "IconHolder/Icon" finds this entry's icon
        // and not a neighbour's.
        const Parts parts(root, parts_);
        game::ContentHolder holder;
        holder.container = &root;
        holder.containerImg = &parts.Image("Background");
        holder.canCollectSpirte = canCollect_;
        holder.canNotCollectSpirte = canNotCollect_;
        holder.collectrionIconeHolder = &parts.Element("IconHolder");
        holder.collectionIcone = &parts.Image("IconHolder/Icon");
        holder.collectionTickIcone = &parts.Image("IconHolder/Tick");
        holder.textHolder = &parts.Element("TextHolder");
        holder.name = &parts.Text("TextHolder/Name");
        holder.description = &parts.Text("TextHolder/Description");
        holder.sliderHolder = &parts.Element("SliderHolder");
        holder.progressSlider = &parts.Slider("SliderHolder/Progress");
        holder.sliderText = &parts.Text("SliderHolder/Count");
        holder.rewardIconeHolder = &parts.Element("RewardHolder");
        holder.rewardIcone = &parts.Image("RewardHolder/Icon");
        holder.rewardText = &parts.Text("RewardHolder/Amount");
        holder.buttonHolder = &parts.Element("ButtonHolder");
        holder.button = &parts.Button("ButtonHolder/Collect");
        // The label comes from the button itself, so the template needs no separate path for it.
        holder.buttonText = &holder.button->label();
        return holder;
    }

private:
    // Returns the member's text once it is known to name a sprite. It is static because it runs in
    // the initialiser list, before the object is complete.
    static std::string Sprite(const ContentNode& settings, const char* member) {
        std::string name = settings.String(member);
        if (!uikit::IsKnownSprite(name)) settings.Field(member).Fail(fmt::format("\"{}\" is no sprite", name));
        return name;
    }

    // Kept because Make reads the template again for each new entry. Members are initialised in
    // this order, so the layout node is ready first.
    ContentNode parts_;
    glm::vec2 size_;
    std::string canCollect_;
    std::string canNotCollect_;
};

// Collects the side buttons with their badges, the two pop-ups and the layer for reward flights.
// The scroll lists go through the typed Get, with the wording for what was expected at that path.
void FindMissionPanels(const Parts& parts, const ContentNode& settings, HudParts& hud) {
    const std::string side = fmt::format("{}/SideButtons", kPlay);
    hud.achievementButton = &parts.Button(side + "/Achievements");
    hud.achievementBadge = &parts.Element(side + "/Achievements/Badge");
    hud.achievementBadgeText = &parts.Text(side + "/Achievements/Badge/Count");
    hud.missionButton = &parts.Button(side + "/Missions");
    hud.missionBadge = &parts.Element(side + "/Missions/Badge");
    hud.missionBadgeText = &parts.Text(side + "/Missions/Badge/Count");
    const std::string achievements = kAchievementsPopUp;
    const std::string missions = kMissionsPopUp;
    hud.achievementPopUp = &parts.Element("GamePlayPanel/AchievementsPopUp");
    hud.achievementClose = &parts.Button(achievements + "/Close");
    hud.achievementList = &parts.Get<uikit::ScrollList>(achievements + "/List", "a scroll list");
    hud.missionPopUp = &parts.Element("GamePlayPanel/MissionsPopUp");
    hud.missionClose = &parts.Button(missions + "/Close");
    hud.missionList = &parts.Get<uikit::ScrollList>(missions + "/List", "a scroll list");
    hud.missionTimer = &parts.Text(missions + "/TimerRow/Timer");
    hud.rewardFlight = &parts.Element("GamePlayPanel/RewardFlight");
    hud.entrySpacing = settings.FloatIn("entrySpacing", 0.0f, 200.0f);
}

// Fills one model per upgrade from the same sub-paths, so all three buttons must have the same
// inner structure in the layout.
void FindUpgradeButtons(const Parts& parts, const ContentNode& settings, HudParts& hud) {
    struct Entry {
        game::UpgradeType type;
        const char* name;
        void (game::UpgradeManager::*buy)();
    };
    // Ties type, element name and purchase together in one row. The "Radius" row looks for its
    // price at "GamePlayPanel/Safe/UpgradeButtons/Radius/PriceRow/Price" and buys through
    // UpgradeTornadoRadius.
    const Entry entries[] = {{game::UpgradeType::Radius, "Radius", &game::UpgradeManager::UpgradeTornadoRadius},
                             {game::UpgradeType::Speed, "Speed", &game::UpgradeManager::UpgradeTornadoSpeed},
                             {game::UpgradeType::Income, "Income", &game::UpgradeManager::UpgradeTornadoIncome}};
    const std::string group = fmt::format("{}/UpgradeButtons", kPlay);
    hud.upgradeGroup = &parts.Element(group);
    hud.normalYAnchor = settings.FloatIn("normalYAnchor", 0.0f, 1.0f);
    hud.risenYAnchor = settings.FloatIn("risenYAnchorAndroid", 0.0f, 1.0f);
    for (const Entry& entry : entries) {
        const std::string path = group + "/" + entry.name;
        game::UpgradeButtonModel model;
        model.upgradeType = entry.type;
        // A plain "button" at this path is not enough: the model needs the CustomButton that
        // HudLayoutTypes makes.
        model.upgradeButton = &parts.Get<game::CustomButton>(path, "an upgrade button (customButton)");
        model.buttonText = &parts.Text(path + "/PriceRow/Price");
        model.buttonPaymentIcon = &parts.Image(path + "/PriceRow/PayIcon");
        model.levelText = &parts.Text(path + "/Level");
        hud.upgrades.push_back({entry.type, entry.buy, model});
    }
}

// The track's stage holders, one background and one foreground holder per stage up to the
// layout's most stages, each made from its template; every background comes first, so no
// foreground icon is ever drawn under another stage's background.
void BuildStageHolders(const ContentNode& settings, uikit::Element& root) {
    // The track must already have been read from the layout's elements, as the holders become its
    // children.
    const std::string trackPath = fmt::format("{}/ProgressBar/Track", kPlay);
    uikit::Element* track = root.Find(trackPath);
    // The pointer is dereferenced in the loop below, so this relies on Fail leaving the function
    // by an exception.
    if (track == nullptr) settings.Fail(fmt::format("the progress bar's stages need an element at \"{}\"", trackPath));
    const int most = settings.IntAtLeast("maxStages", 1);
    // The upper limit is checked here alone. FindProgressBar reads the same setting again and
    // counts on this function having run first.
    if (most > game::DynamicProgressBarController::kMostStages) {
        settings.Field("maxStages")
            .Fail(fmt::format("the bar lays out at most {} stages", game::DynamicProgressBarController::kMostStages));
    }
    // The layer is the outer loop. With "maxStages" at 2 the children are added as Back0, Back1,
    // Front0, Front1; swapping the loops would put Back1 over Front0.
    const std::pair<const char*, const char*> layers[] = {{"backgroundHolder", "Back"}, {"foregroundHolder", "Front"}};
    for (const auto& [layer, prefix] : layers) {
        for (int i = 0; i < most; ++i) {
            auto& holder = track->AddChild<uikit::Element>(fmt::format("{}{}", prefix, i));
            // Both anchors sit on the same point, so a holder's place is counted from that corner
            // of the track and it does not stretch with the track.
            holder.SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
            uikit::ReadLayout(settings.Field(layer), holder, HudLayoutTypes());
        }
    }
}

// Reads the bar's settings and finds its elements, among them the holders made by
// BuildStageHolders, which the layout's element list does not contain.
void FindProgressBar(const Parts& parts, const ContentNode& settings, HudParts& hud) {
    const std::string bar = fmt::format("{}/ProgressBar", kPlay);
    const std::string track = bar + "/Track";
    hud.bar = &parts.Slider(track + "/Bar");
    hud.firstWorld = &parts.Image(bar + "/FirstWorld");
    hud.secondWorld = &parts.Image(bar + "/SecondWorld");
    hud.stagePercent = settings.FloatIn("stagePercent", 0.0f, 1.0f);
    hud.diffToStartFill = settings.FloatIn("diffToStartFill", 0.0f, 1.0f);
    hud.minSliderValue = settings.FloatIn("minSliderValue", 0.0f, 1.0f);
    hud.dynamicBar = settings.Bool("dynamic");
    hud.animationSpeed = settings.FloatIn("animationSpeed", 0.01f, 100.0f);
    const std::vector<ContentNode> delays = settings.Elements("stageFillDelayDiff");
    // Checked before the loop, which indexes the list by the fixed stage count and would run past
    // the end of a shorter one.
    if (delays.size() != kStages) settings.Field("stageFillDelayDiff").Fail(fmt::format("expected {} values", kStages));
    for (std::size_t i = 0; i < kStages; ++i) {
        const float delay = delays[i].Float();
        // Zero is excluded here, unlike in the neighbouring fractions, and the negated test
        // refuses NaN too.
        if (!(delay > 0.0f && delay <= 1.0f)) delays[i].Fail("expected a width above 0 and at most 1");
        hud.fillDelays[i] = delay;
    }
    // Lengths come from the layout's own elements, so resizing the bar needs no second setting. A
    // track 40 high gives a holderY of 20, its middle.
    hud.stageShape.trackLength = hud.bar->sizeDelta().x;
    hud.stageShape.holderY = parts.Element(track).sizeDelta().y * 0.5f;
    hud.stageShape.iconSize = settings.FloatIn("stageIconSize", 4.0f, 400.0f);
    hud.stageShape.iconGap = settings.FloatIn("stageIconGap", 0.0f, 100.0f);
    // The stage shape and the slider must share one minimum, so it is copied and not read as a
    // setting of its own.
    hud.stageShape.minValue = hud.minSliderValue;
    hud.foregroundShare = settings.FloatIn("foregroundIconShare", 0.1f, 1.0f);
    // The same setting that decided how many holders were built, so Front0 up to Front(most - 1)
    // all exist.
    const int most = settings.IntAtLeast("maxStages", 1);
    for (int i = 0; i < most; ++i) {
        hud.stageFills.push_back(&parts.Image(fmt::format("{}/Front{}/Fill", track, i)));
        hud.backHolders.push_back(&parts.Element(fmt::format("{}/Back{}", track, i)));
        hud.frontHolders.push_back(&parts.Element(fmt::format("{}/Front{}", track, i)));
    }
}

// Gathers every pointer in one pass over a finished tree. Parts returns references, so no element
// pointer set here is null, and the wiring code uses them without checks. A new element the game
// drives should be looked up here, which also brings it under the start-up check.
HudParts FindHudParts(const uikit::Element& root, const ContentNode& layout) {
    const ContentNode elements = layout.Field("elements");
    const Parts parts(root, elements);
    HudParts hud;
    hud.menuPanel = &parts.Element("MenuPanel");
    hud.gamePlayPanel = &parts.Element("GamePlayPanel");
    hud.gameOverPanel = &parts.Element("GameOverPanel");
    hud.gameFinishedPanel = &parts.Element("GameFinishedPanel");
    hud.antiCheatPanel = &parts.Element("AntiCheatPanel");
    hud.loadingPanel = &parts.Element("LoadingPanel");
    hud.loadingBar = &parts.Slider("LoadingPanel/Safe/Bar");
    hud.money = &parts.Text(fmt::format("{}/Money/Text", kPlay));
    hud.cityDestroyed = &parts.Element(fmt::format("{}/CityDestroyed", kPlay));
    hud.cityDestroyedFX = &parts.Element(fmt::format("{}/CityDestroyedFX", kPlay));
    hud.endTime = &parts.Text("GameFinishedPanel/Safe/Card/TimeRow/Value");
    hud.endMoney = &parts.Text("GameFinishedPanel/Safe/Card/MoneyRow/Value");
    hud.endWorld = &parts.Text("GameFinishedPanel/Safe/Card/World");
    const std::string card = fmt::format("{}/CityDestroyed/Card", kPlay);
    hud.finishedWorld = &parts.Text(card + "/World");
    hud.finishedLevel = &parts.Text(card + "/Level");
    hud.finishedMoney = &parts.Text(card + "/MoneyRow/Value");
    hud.finishedVoxels = &parts.Text(card + "/VoxelsRow/Value");
    hud.finishedContinue = &parts.Button(card + "/Continue");
    hud.tapHint = &parts.Element(fmt::format("{}/TapHint", kPlay));
    hud.play = &parts.Button("MenuPanel/Safe/Play");
    hud.gameOverReplay = &parts.Button("GameOverPanel/Safe/Replay");
    hud.next = &parts.Button("GameFinishedPanel/Safe/Card/Next");
    hud.pausePanel = &parts.Element("PausePanel");
    hud.pauseResume = &parts.Button("PausePanel/Safe/Card/Resume");
    hud.pauseQuit = &parts.Button("PausePanel/Safe/Card/Quit");
    FindUpgradeButtons(parts, layout.Field("upgradeButtons"), hud);
    FindProgressBar(parts, layout.Field("progressBar"), hud);
    FindMissionPanels(parts, layout.Field("missionPanels"), hud);
    return hud;
}

// Adds the controller for the staged bar and hands it the parts already found. The holders and
// fill images are assigned before the stage count is set, and the menu learns of the controller
// last, when it is complete.
void SetUpDynamicBar(const HudParts& hud, engine::GameObject& canvasObject, game::MenuManager& menu) {
    auto* dynamic = canvasObject.AddComponent<game::DynamicProgressBarController>();
    dynamic->progressBar = hud.bar;
    dynamic->minValue = hud.minSliderValue;
    dynamic->firstWorldIcone = hud.firstWorld;
    dynamic->secondWorldIcone = hud.secondWorld;
    dynamic->stageHolderAnimationSpeed = hud.animationSpeed;
    dynamic->stageFillDelayDiff = hud.fillDelays;
    // The controller starts from the first stage's delay, while the menu gets the layout's
    // separate "diffToStartFill" value.
    dynamic->diffToStartFill = hud.fillDelays[0];
    dynamic->stageBarShape = hud.stageShape;
    dynamic->foregroundIconShare = hud.foregroundShare;
    dynamic->backgroundItemHolders = hud.backHolders;
    dynamic->foregroundItemHolders = hud.frontHolders;
    dynamic->stageFillImages = hud.stageFills;
    // Four stages until the level in play names its world's count.
    dynamic->SetStageCount(game::DynamicProgressBarController::kStageCount);
    menu.dynamicProgressBarController = dynamic;
}

// Gives the menu what it needs to fill, open and close the two lists. Entries are not built here:
// the menu receives a function that makes them on demand.
void WireMissionPanels(const HudParts& hud, const ContentNode& settings, game::MenuManager& menu) {
    menu.achievementBtn = hud.achievementButton;
    menu.missionBtn = hud.missionButton;
    menu.achievementBadge = hud.achievementBadge;
    menu.achievementBadgeText = hud.achievementBadgeText;
    menu.missionBadge = hud.missionBadge;
    menu.missionBadgeText = hud.missionBadgeText;
    menu.popUpWindowModels = {{hud.achievementPopUp, game::GamePlayPanelsType::Achievements},
                              {hud.missionPopUp, game::GamePlayPanelsType::Missions}};
    menu.achievementScrollList = hud.achievementList;
    // Entries go into the list's content element, not into the list itself.
    menu.achievementUI_Container = &hud.achievementList->content();
    menu.missionScrollList = hud.missionList;
    menu.missionUI_Container = &hud.missionList->content();
    menu.missionTimerText = hud.missionTimer;
    menu.rewardFlightLayer = hud.rewardFlight;
    menu.entrySpacing = hud.entrySpacing;
    // The template is moved into the function object and lives as long as the menu keeps it,
    // independent of this call. A lambda's captures are const by default, which is why Make must
    // be const.
    menu.contentHolderTemplate = [entry = EntryTemplate(settings)](uikit::Element& container) {
        return entry.Make(container);
    };
    // Handlers capture this plain pointer by value. Capturing the parts struct by reference would
    // dangle, as it is gone once BuildHud returns.
    game::MenuManager* manager = &menu;
    hud.achievementButton->onClick = [manager] {
        manager->ToggleSidePanelFromHud(game::GamePlayPanelsType::Achievements);
    };
    hud.missionButton->onClick = [manager] { manager->ToggleSidePanelFromHud(game::GamePlayPanelsType::Missions); };
    // Both close buttons make the same call with 0 and name no panel, unlike the opening buttons,
    // which pass their own type.
    hud.achievementClose->onClick = [manager] { manager->ToggleGamePlayPanels(0); };
    hud.missionClose->onClick = [manager] { manager->ToggleGamePlayPanels(0); };
}

}  // namespace

// Builds everything once on a local canvas that is discarded on return, so a broken layout is
// reported before any scene needs it. The results are ignored because only the errors matter. Any
// building step added to BuildHud belongs here too, or its mistakes surface only when the scene is
// built.
void CheckHudLayout(const ContentNode& layout) {
    uikit::Canvas canvas(game::UiCanvas::kReferenceResolution);
    uikit::ReadLayout(layout.Field("elements"), canvas.root(), HudLayoutTypes());
    BuildStageHolders(layout.Field("progressBar"), canvas.root());
    FindHudParts(canvas.root(), layout);
    // The strip is built before the reward parts are looked up, in the same order the scene uses.
    BuildWheelStrip(layout, canvas.root());
    FindRewardHudParts(layout, canvas.root());
    // One entry made aside shows a broken template at start, not at the first opening.
    EntryTemplate(layout.Field("missionPanels")).Make(canvas.root());
}

// Builds the interface on the canvas object and fills in the menu. The reward buttons and adverts
// get their elements later through AttachRewardHud, which works on the tree made here.
void BuildHud(const ContentNode& layout, engine::GameObject& canvasObject, game::MenuManager& menu) {
    auto* host = canvasObject.AddComponent<game::UiCanvas>();
    uikit::Element& root = host->canvas().root();
    uikit::ReadLayout(layout.Field("elements"), root, HudLayoutTypes());
    BuildStageHolders(layout.Field("progressBar"), root);
    // A local whose pointers are copied out below. It may go out of scope because the elements
    // belong to the UiCanvas component.
    const HudParts hud = FindHudParts(root, layout);
    BuildWheelStrip(layout, root);

    menu.menuPanel = hud.menuPanel;
    menu.gamePlayPanel = hud.gamePlayPanel;
    menu.gameOverPanel = hud.gameOverPanel;
    menu.gameFinishedPanel = hud.gameFinishedPanel;
    menu.antiCheatPanel = hud.antiCheatPanel;
    menu.loadingPanel = hud.loadingPanel;
    menu.loadingBar = hud.loadingBar;
    menu.moneyTxt = hud.money;
    menu.cityDestroyedUI = hud.cityDestroyed;
    menu.cityDestroyedFX = hud.cityDestroyedFX;
    menu.endGameTime = hud.endTime;
    menu.levelMoneyEarned = hud.endMoney;
    menu.worldFinishedName = hud.endWorld;
    menu.levelFinishedWorld = hud.finishedWorld;
    menu.levelFinishedLevel = hud.finishedLevel;
    menu.levelFinishedMoney = hud.finishedMoney;
    menu.levelFinishedVoxels = hud.finishedVoxels;
    menu.levelFinishedContinue = hud.finishedContinue;

    menu.upgradeButtonsRect = hud.upgradeGroup;
    menu.normalYAnchor = hud.normalYAnchor;
    menu.risenYAnchorAndroid = hud.risenYAnchor;
    // Starts from an empty list so that the menu holds exactly the buttons of this layout.
    menu.upgradeButtonModels.clear();
    for (const UpgradeButtonParts& button : hud.upgrades) {
        // Copies just the member pointer, since the loop variable refers into the local parts
        // struct.
        button.model.upgradeButton->onClick = [buy = button.buy] {
            // The manager is looked up at each click because BuildGameScene creates it after the
            // interface. A click while there is none does nothing.
            if (game::UpgradeManager* upgrades = game::UpgradeManager::Existing()) (upgrades->*buy)();
        };
        menu.upgradeButtonModels.push_back(button.model);
    }

    // The plain slider's fields are filled in even when the staged bar is used; the flag below
    // tells the menu which one is in play.
    menu.gameProgressSlider = hud.bar;
    menu.firstWorldIcone = hud.firstWorld;
    menu.secondWorldIcone = hud.secondWorld;
    menu.progressStageImages = hud.stageFills;
    menu.stagePercent = hud.stagePercent;
    menu.diffToStartFill = hud.diffToStartFill;
    menu.minSliderValue = hud.minSliderValue;
    menu.isUsingDynamicProgressBar = hud.dynamicBar;
    if (hud.dynamicBar) SetUpDynamicBar(hud, canvasObject, menu);

    game::MenuManager* manager = &menu;
    hud.play->onClick = [manager] { manager->PlayGame(); };
    hud.gameOverReplay->onClick = [manager] { manager->ReplayLevel(); };
    hud.next->onClick = [manager] { manager->NextLevel(); };
    hud.finishedContinue->onClick = [manager] { manager->ContinueToNextLevel(); };

    WireMissionPanels(hud, layout.Field("missionPanels"), menu);
    // The pop-ups reach the scene's achievements through this link.
    menu.missionPanelsListener = canvasObject.AddComponent<game::AchievementPanelsLink>();

    // The pause panel is a component of its own on the canvas object, so its buttons call it
    // directly and not the menu.
    auto* pause = canvasObject.AddComponent<game::PausePanel>();
    pause->panel = hud.pausePanel;
    pause->resumeButton = hud.pauseResume;
    pause->quitButton = hud.pauseQuit;
    hud.pauseResume->onClick = [pause] { pause->Resume(); };
    hud.pauseQuit->onClick = [pause] { pause->Quit(); };
}

// Must run after BuildHud, which adds the UiCanvas searched here. A scene built without a layout
// has none, and the player's hint is then left untouched.
void AttachTapHint(engine::GameObject& canvasObject, game::PlayerController& player) {
    auto* host = canvasObject.GetComponent<game::UiCanvas>();
    if (host == nullptr) return;
    // Find gives a null pointer for a path that does not exist, so the player can end up without a
    // hint element.
    player.tapTutorialUI = host->canvas().root().Find(fmt::format("{}/TapHint", kPlay));
}

}  // namespace vc::scenes
