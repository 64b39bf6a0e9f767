/*
 * Turns the layout's reward section into a working part of the play screen. BuildWheelStrip has to
 * run first, because it creates the wheel's entry elements that FindWheel later looks up by the
 * same paths. FindRewardHudParts then resolves names from the layout into element pointers and
 * leaves the tree unchanged. AttachRewardHud calls it, puts controllers and click handlers on what
 * it found, and hands the results to the menu, options and adverts managers. The controllers keep
 * plain pointers into the canvas's tree, so those elements must outlive them.
 */
#include "scenes/RewardHudLayout.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "game/rewards/AdsManager.h"
#include "game/rewards/PopUpWindowAnimations.h"
#include "game/rewards/PopUpWindowController.h"
#include "game/rewards/RewardOptionsManager.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/GameObject.h"
#include "platform/uikit/LayoutReader.h"
#include "platform/uikit/Panel.h"
#include "platform/uikit/SpriteNames.h"
#include "scenes/HudLayout.h"
#include "scenes/LayoutParts.h"

namespace vc::scenes {

using content::ContentNode;

namespace {

constexpr const char* kPlay = "GamePlayPanel/Safe";
constexpr const char* kNotices = "GamePlayPanel/Notices";
// The part of a pop-up that springs in and shrinks out, under the pop-up's element.
constexpr const char* kPopUpCard = "Safe/Card";

// The pop-up names a layout may use. RewardPanel's error text lists the same names by hand, so a
// new pair here needs a change there too.
constexpr std::array<std::pair<std::string_view, game::GamePlayPanelsType>, 4> kRewardPanels{{
    {"AutoClick", game::GamePlayPanelsType::AutoClick},
    {"AirRush", game::GamePlayPanelsType::AirRush},
    {"RewardWheel", game::GamePlayPanelsType::RewardWheel},
    {"UnlockRareItems", game::GamePlayPanelsType::UnlockRareItems},
}};

// Matches the whole name, with case. There is no return after Fail, so the function relies on Fail
// throwing.
game::GamePlayPanelsType RewardPanel(const ContentNode& node) {
    const std::string name = node.String();
    for (const auto& [known, type] : kRewardPanels) {
        if (known == name) return type;
    }
    node.Fail(fmt::format("\"{}\" is no reward pop-up (AutoClick, AirRush, RewardWheel or UnlockRareItems)", name));
}

// The dereference at the end is valid only because Fail throws when the name gave no type.
game::RewardOptionsType RewardType(const ContentNode& node) {
    const std::string name = node.String();
    const std::optional<game::RewardOptionsType> type = game::RewardOptionsTypeFromName(name);
    if (!type) node.Fail(fmt::format("\"{}\" is no reward type", name));
    return *type;
}

// A pop-up named "Offer" gives "GamePlayPanel/Offer/Safe/Card". The tail has to stay equal to
// kPopUpCard, so that the controls found here sit on the card that is animated.
std::string PopUpPath(const std::string& name) { return fmt::format("GamePlayPanel/{}/Safe/Card", name); }

// Used both when the strip is built and when its parts are looked up, so the two cannot disagree
// on where the entries are.
std::string StripPath(const ContentNode& wheel) { return PopUpPath(wheel.String("name")) + "/Window/Strip"; }

// Read in one place so that the spacing of the built entries and the step given to the wheel's
// controller are the same number.
float EntryStep(const ContentNode& wheel) { return wheel.FloatIn("elementStep", 1.0f, 1000.0f); }

// Resolves one option's elements under the play panel. The fixed child names (Button, IconHolder,
// TimerHolder, Time) are a contract with the layout: renaming one there means changing it here.
RewardOptionParts FindOption(const LayoutParts& parts, const ContentNode& node) {
    RewardOptionParts option;
    option.type = RewardType(node.Field("rewardType"));
    option.name = node.String("name");
    const std::string path = fmt::format("{}/{}", kPlay, option.name);
    option.object = &parts.Element(path);
    option.button = &parts.Button(path + "/Button");
    option.iconHolder = &parts.Element(path + "/Button/IconHolder");
    option.timerHolder = &parts.Element(path + "/Button/TimerHolder");
    option.timer = &parts.Text(path + "/Button/TimerHolder/Time");
    // When the setting is missing the optional stays empty, and AttachRewardHud then makes the
    // button ask for an advert.
    if (node.Has("opensPanel")) option.opensPanel = RewardPanel(node.Field("opensPanel"));
    if (node.Has("info")) {
        // An option "Speed" with an info entry "Double" is looked up at
        // "GamePlayPanel/Safe/Speed/Info/Double". Each element is stored with its own reward type,
        // which is read separately from the option's.
        for (const ContentNode& entry : node.Elements("info")) {
            const std::string infoPath = fmt::format("{}/Info/{}", path, entry.String("name"));
            option.info.push_back({RewardType(entry.Field("rewardType")), &parts.Element(infoPath)});
        }
    }
    return option;
}

// The pop-up pointer is the whole element, while its two buttons are looked up on the card inside
// it.
OfferPopUpParts FindOffer(const LayoutParts& parts, const ContentNode& node) {
    OfferPopUpParts offer;
    offer.panel = RewardPanel(node.Field("panel"));
    offer.type = RewardType(node.Field("rewardType"));
    const std::string name = node.String("name");
    offer.popUp = &parts.Element(fmt::format("GamePlayPanel/{}", name));
    offer.watch = &parts.Button(PopUpPath(name) + "/Watch");
    offer.close = &parts.Button(PopUpPath(name) + "/Close");
    return offer;
}

// Takes the root beside the parts because the entry texts are searched for directly. A missing
// text can then be reported on the entry template, which all the entries are made from.
WheelPopUpParts FindWheel(const LayoutParts& parts, const ContentNode& node, const uikit::Element& root) {
    WheelPopUpParts wheel;
    wheel.panel = RewardPanel(node.Field("panel"));
    const std::string name = node.String("name");
    const std::string card = PopUpPath(name);
    wheel.popUp = &parts.Element(fmt::format("GamePlayPanel/{}", name));
    wheel.spin = &parts.Button(card + "/Spin");
    wheel.close = &parts.Button(card + "/Close");
    wheel.freeSpin = &parts.Element(card + "/Spin/FreeSpin");
    wheel.adSpin = &parts.Element(card + "/Spin/AdSpin");
    wheel.strip = &parts.Element(StripPath(node));
    wheel.elementStep = EntryStep(node);
    wheel.minY = node.FloatIn("minY", -1.0e5f, 1.0e5f);
    // The lower bound is the minY just read, so the range can be empty but never reversed.
    wheel.maxY = node.FloatIn("maxY", wheel.minY, 1.0e5f);
    wheel.winColor = uikit::ReadColor(node.Field("winColor"));
    const std::vector<ContentNode> entries = node.Elements("entries");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The index ties the three together: the element Entry2 was built from entries[2], so its
        // text is paired with that entry's reward type. Both functions must walk the list in the
        // same order.
        const std::string entry = fmt::format("{}/Entry{}", StripPath(node), i);
        auto* text = root.FindAs<uikit::Text>(entry + "/Text");
        if (text == nullptr) node.Field("entry").Fail(fmt::format("the wheel's entries need a text at \"{}\"", entry));
        wheel.entries.push_back({RewardType(entries[i].Field("rewardType")), text});
    }
    return wheel;
}

}  // namespace

// Run it once for a tree, before FindRewardHudParts. It doesn't remove earlier entries, so a
// second run would add another set under the same names.
void BuildWheelStrip(const ContentNode& layout, uikit::Element& root) {
    const ContentNode wheel = layout.Field("rewardHud").Field("wheel");
    const std::string path = StripPath(wheel);
    uikit::Element* strip = root.Find(path);
    if (strip == nullptr) wheel.Fail(fmt::format("the wheel's entries need an element at \"{}\"", path));
    const std::vector<ContentNode> entries = wheel.Elements("entries");
    // The draw picks one of the inner entries, so a strip needs three at least.
    if (entries.size() < 3) wheel.Field("entries").Fail("expected three entries at least");
    const float step = EntryStep(wheel);
    const glm::vec2 size = wheel.Vec2("entrySize");
    // Limiting the height to the step keeps neighbouring entries from overlapping. The condition
    // is written as a negation so that a NaN, which fails every comparison, is refused as well.
    if (!(size.x >= 1.0f && size.y >= 1.0f && size.y <= step)) {
        wheel.Field("entrySize").Fail("expected a width of at least 1 and a height from 1 to elementStep");
    }
    // The width stays as the layout set it and only the height follows the entries: 8 entries with
    // a step of 130 make a strip 1040 high.
    strip->SetSizeDelta({strip->sizeDelta().x, step * static_cast<float>(entries.size())});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& holder = strip->AddChild<uikit::Element>(fmt::format("Entry{}", i));
        // Both anchors are the strip's top middle, so positions count down from the top as
        // negative numbers. With a step of 130 the first entry is at -65, the second at -195.
        holder.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        holder.SetSizeDelta(size);
        // Entry i sits (i + 0.5) steps below the strip's top.
        holder.SetAnchoredPosition({0.0f, -step * (static_cast<float>(i) + 0.5f)});
        // The shared template goes in first, because it creates the children searched for below
        // and sets the values that this entry's own text, icon and color then replace.
        uikit::ReadLayout(wheel.Field("entry"), holder, HudLayoutTypes());
        const ContentNode& entry = entries[i];
        if (auto* text = holder.FindAs<uikit::Text>("Text")) text->text = entry.String("text");
        // The icon is optional. Without one in the entry the template's sprite stays, and a
        // template with no icon element is accepted.
        if (auto* icon = holder.FindAs<uikit::Image>("Icon"); icon != nullptr && entry.Has("icon")) {
            const std::string sprite = entry.String("icon");
            // Checked here so that a misspelt sprite name stops the build and is reported on the
            // entry that holds it.
            if (!uikit::IsKnownSprite(sprite)) entry.Field("icon").Fail(fmt::format("\"{}\" is no sprite", sprite));
            icon->sprite = sprite;
        }
        if (auto* back = holder.FindAs<uikit::Panel>("Back"); back != nullptr && entry.Has("color")) {
            back->backgroundColor = uikit::ReadColor(entry.Field("color"));
        }
    }
}

// Any missing element or wrong setting ends the search with an error, so a caller never gets a
// half-filled result.
RewardHudParts FindRewardHudParts(const ContentNode& layout, const uikit::Element& root) {
    const ContentNode settings = layout.Field("rewardHud");
    const ContentNode elements = layout.Field("elements");
    const LayoutParts parts(root, elements);
    RewardHudParts hud;
    for (const ContentNode& node : settings.Elements("optionButtons")) {
        RewardOptionParts option = FindOption(parts, node);
        // Types must be unique because AttachRewardHud takes the first button of a model's type. A
        // second one would be left without a handler.
        for (const RewardOptionParts& earlier : hud.options) {
            if (earlier.type == option.type) node.Field("rewardType").Fail("a second button of this type");
        }
        hud.options.push_back(std::move(option));
    }
    for (const ContentNode& node : settings.Elements("offerPopUps")) hud.offers.push_back(FindOffer(parts, node));
    hud.wheel = FindWheel(parts, settings.Field("wheel"), root);
    const std::string notices = kNotices;
    hud.noAdNotice = &parts.Element(notices + "/NoAdNotice");
    hud.adWarning = &parts.Element(notices + "/AdWarning");
    hud.adWarningTimer = &parts.Text(notices + "/AdWarning/Timer");
    hud.adWarningFill = &parts.Image(notices + "/AdWarning/Fill");
    return hud;
}

// Needs the canvas layout, including the wheel's strip, and the option models to be in place. The
// lookup comes before any object is created, so an element it can't find leaves the managers
// untouched. Calling this twice would add every pop-up to the menu again.
void AttachRewardHud(const ContentNode& layout, engine::GameObject& canvasObject, game::MenuManager& menu,
                     game::RewardOptionsManager& options, game::AdsManager& ads,
                     std::optional<std::uint32_t> wheelSeed) {
    auto* host = canvasObject.GetComponent<game::UiCanvas>();
    if (host == nullptr) layout.Fail("the reward interface needs the layout built on the canvas first");
    const RewardHudParts hud = FindRewardHudParts(layout, host->canvas().root());
    engine::Transform* under = &canvasObject.transform();
    // The click handlers keep this pointer, so the menu must live as long as the buttons do.
    game::MenuManager* manager = &menu;

    // The models decide what gets wired. A model without a button is an error, while a layout
    // button without a model is simply left alone.
    for (game::RewardOptionButtonModel& model : options.rewardOptionButtonModels) {
        const auto found = std::find_if(hud.options.begin(), hud.options.end(), [&](const RewardOptionParts& option) {
            return option.type == model.rewardOptions;
        });
        if (found == hud.options.end()) {
            layout.Field("rewardHud")
                .Field("optionButtons")
                .Fail(fmt::format("the reward options offer {} and no button here is of that type",
                                  game::RewardOptionsTypeName(model.rewardOptions)));
        }
        // The reward options may have made the button's component already (with its timer setting).
        game::RewardOptionButtonController* controller = model.rewardOptionButtonController;
        // A new controller is stored back in the model, so the options manager works with the same
        // component that is filled in below.
        if (controller == nullptr) {
            controller = engine::GameObject::Create(fmt::format("{} Option", found->name), under)
                             ->AddComponent<game::RewardOptionButtonController>();
            model.rewardOptionButtonController = controller;
        }
        controller->buttonObject = found->object;
        controller->button = found->button;
        controller->iconHolder = found->iconHolder;
        controller->timerHolder = found->timerHolder;
        controller->timerTMP = found->timer;
        controller->multiplierInfoHolder = found->info;
        if (found->opensPanel) {
            // Panel 0 is the same request the close buttons make, so it comes before the request
            // for this button's pop-up. The panel is captured by value because the found parts are
            // gone once this function returns.
            found->button->onClick = [manager, panel = *found->opensPanel] {
                manager->ToggleGamePlayPanels(0);
                manager->ToggleGamePlayPanels(static_cast<int>(panel));
            };
        } else {
            found->button->onClick = [type = static_cast<int>(model.rewardOptions)] {
                // The adverts manager is looked up at the moment of the press, not kept from the
                // setup. If none exists then, the press does nothing.
                if (game::AdsManager* adverts = game::AdsManager::Existing()) adverts->ShowRewardOptionAd(type);
            };
        }
    }

    // Each offer gets a window controller of its own, and the menu receives the element, panel
    // type and controller together, as one model.
    for (const OfferPopUpParts& offer : hud.offers) {
        auto* window = engine::GameObject::Create(fmt::format("{} Window", offer.popUp->name), under)
                           ->AddComponent<game::PopUpWindowController>();
        window->window = offer.popUp;
        window->animator = game::MakePopUpWindowAnimator(*offer.popUp, kPopUpCard);
        offer.watch->onClick = [type = static_cast<int>(offer.type)] {
            if (game::AdsManager* adverts = game::AdsManager::Existing()) adverts->ShowRewardOptionAd(type);
        };
        offer.close->onClick = [manager] { manager->ToggleGamePlayPanels(0); };
        menu.popUpWindowModels.push_back({offer.popUp, offer.panel, window});
    }

    const WheelPopUpParts& wheelParts = hud.wheel;
    auto* wheel = engine::GameObject::Create("Fortune Wheel", under)->AddComponent<game::FortuneWheelController>();
    // This must be the step the strip was built with, or the controller's positions would drift
    // away from the entries. Both come from EntryStep.
    wheel->elementStep = wheelParts.elementStep;
    wheel->minY = wheelParts.minY;
    wheel->maxY = wheelParts.maxY;
    wheel->winColor = wheelParts.winColor;
    wheel->fortuneWheelElements = wheelParts.entries;
    wheel->rectTransform = wheelParts.strip;
    // A seed is passed on only when the caller gives one. Otherwise the wheel keeps the draws it
    // was constructed with.
    if (wheelSeed) wheel->SeedDraws(*wheelSeed);
    // The strip rests where a sweep starts, its first three entries in the window.
    wheelParts.strip->SetAnchoredPosition({wheelParts.strip->anchoredPosition().x, wheelParts.minY});
    auto* window = engine::GameObject::Create("Wheel Window", under)->AddComponent<game::PopUpWindowController>();
    window->window = wheelParts.popUp;
    window->animator = game::MakePopUpWindowAnimator(*wheelParts.popUp, kPopUpCard);
    // From here on come the fields that only the wheel's window is given. Its spin button goes
    // through the window's FortuneWheelSpin, where an offer's button asks for its advert directly.
    window->isFortuneWheel = true;
    window->fortuneWheelSpinButton = wheelParts.spin;
    window->freeSpinHolder = wheelParts.freeSpin;
    window->adSpinHolder = wheelParts.adSpin;
    window->fortuneWheelController = wheel;
    wheelParts.spin->onClick = [window] { window->FortuneWheelSpin(); };
    wheelParts.close->onClick = [manager] { manager->ToggleGamePlayPanels(0); };
    menu.popUpWindowModels.push_back({wheelParts.popUp, wheelParts.panel, window});

    // The adverts manager gets only pointers to its notices. Nothing here shows or hides them.
    ads.noAdTextObj = hud.noAdNotice;
    ads.adInfoHolder = hud.adWarning;
    ads.adInfoTimerTMP = hud.adWarningTimer;
    ads.adInfoProgress = hud.adWarningFill;
}

}  // namespace vc::scenes
