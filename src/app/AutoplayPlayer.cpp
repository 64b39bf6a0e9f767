#include "app/AutoplayPlayer.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "game/core/GameManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/levels/LevelManager.h"
#include "game/tornado/TornadoController.h"
#include "game/ui/MenuManager.h"
#include "game/ui/UiCanvas.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/uikit/Canvas.h"
#include "platform/vendors/DesktopAdScreen.h"

namespace vc::app {
namespace {

constexpr int kFinger = 0;
// The thumb that presses the upgrade buttons while the other one taps.
constexpr int kButtonFinger = 1;
// A quick thumb: about six taps a second inside a burst, bursts of eight to twenty taps with
// short rests, some four taps a second over a minute: what a player keeps up, not a machine.
// From the sixth tap of a burst on the tornado is in fever.
constexpr double kTapGapMin = 0.12;
constexpr double kTapGapMax = 0.22;
constexpr int kBurstMin = 8;
constexpr int kBurstMax = 20;
constexpr double kRestMin = 0.3;
constexpr double kRestMax = 1.2;
// Upgrades are looked at twice a second, as a player glances at the buttons.
constexpr double kPurchaseInterval = 0.5;
constexpr double kDragIntervalMin = 15.0;
constexpr double kDragIntervalMax = 30.0;
constexpr int kDragFrames = 24;
// Places a tap tries before it gives up keeping off the controls.
constexpr int kPlacesToTry = 6;
// Long enough to read the finished level's figures.
constexpr double kPanelReadSeconds = 2.0;
// After pressing FREE (an advert, or the notice that none is ready) a while before the next.
constexpr double kFreeRetrySeconds = 5.0;
// A FREE step is worth its advert (some eight seconds, the game standing still, and the moment
// to press) only when saving up for it would take longer; the earnings of the last stretch of
// play say how long that is.
constexpr double kFreeWorthSeconds = 12.0;
constexpr double kEarningsWindowSeconds = 10.0;

}  // namespace

bool AdvertOnScreen() {
    const vendors::DesktopAdScreen* screen = vendors::DesktopAdScreen::Current();
    return screen != nullptr && screen->advertShown();
}

std::optional<glm::vec2> AutoplayPlayer::SomewhereOnScreen() {
    // The middle of the screen, away from the buttons at the bottom and the money at the top.
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // A thumb on the city keeps off the controls over it (an offer's pop-up opens in the middle).
    for (int attempt = 0; attempt < kPlacesToTry; ++attempt) {
        const glm::vec2 point{static_cast<float>(Uniform(0.2, 0.8)) * width,
                              static_cast<float>(Uniform(0.3, 0.75)) * height};
        if (!OnAControl(point)) return point;
    }
    return std::nullopt;
}

bool AutoplayPlayer::OnAControl(glm::vec2 point) {
    const game::MenuManager* menu = game::MenuManager::Existing();
    const game::UiCanvas* canvas = menu != nullptr ? menu->GetComponent<game::UiCanvas>() : nullptr;
    if (canvas == nullptr) return false;
    return dynamic_cast<const uikit::Button*>(canvas->canvas().HitTest(point)) != nullptr;
}

void AutoplayPlayer::Tap(double now) {
    const std::optional<glm::vec2> place = SomewhereOnScreen();
    if (!place) {
        // Controls everywhere it looked: the thumb waits a moment.
        hand_ = Hand::Resting;
        nextActionAt_ = now + Uniform(kRestMin, kRestMax);
        return;
    }
    fingerAt_ = *place;
    engine::Input::PressFinger(kFinger, fingerAt_);
    hand_ = Hand::Lifting;
    ++taps_;
    --tapsLeftInBurst_;
    nextActionAt_ = now;
}

void AutoplayPlayer::StartDrag(double now) {
    const std::optional<glm::vec2> place = SomewhereOnScreen();
    if (!place) {
        nextActionAt_ = now + Uniform(kRestMin, kRestMax);
        return;
    }
    fingerAt_ = *place;
    engine::Input::PressFinger(kFinger, fingerAt_);
    hand_ = Hand::Dragging;
    dragFramesLeft_ = kDragFrames;
}

bool AutoplayPlayer::BuyWhatIsAffordable() {
    game::UpgradeManager* upgrades = game::UpgradeManager::Existing();
    const game::TornadoController* tornado = game::TornadoController::Existing();
    if (upgrades == nullptr || tornado == nullptr) return false;
    const game::LevelBasedUpgradeConfig* ladder = upgrades->GetCurrentLevelBasedUpgradeConfig();
    if (ladder == nullptr) return false;
    struct Offer {
        game::UpgradeType type;
        int index;
        int count;
        float price;
    };
    const Offer offers[] = {
        {game::UpgradeType::Radius, ladder->radiusUpgradeIndex, ladder->maxRadiusUpgradesCount, ladder->radiusPrice},
        {game::UpgradeType::Speed, ladder->speedUpgradeIndex, ladder->maxSpeedUpgradesCount, ladder->speedPrice},
        {game::UpgradeType::Income, ladder->incomUpgradeIndex, ladder->maxIncomeUpgradesCount, ladder->incomePrice},
    };
    const Offer* cheapest = nullptr;
    for (const Offer& offer : offers) {
        if (offer.index >= offer.count || offer.price > tornado->money) continue;
        if (cheapest == nullptr || offer.price < cheapest->price) cheapest = &offer;
    }
    if (cheapest == nullptr) return false;
    if (PressUpgradeButton(cheapest->type)) return true;
    switch (cheapest->type) {
        case game::UpgradeType::Radius: upgrades->UpgradeTornadoRadius(); break;
        case game::UpgradeType::Speed: upgrades->UpgradeTornadoSpeed(); break;
        case game::UpgradeType::Income: upgrades->UpgradeTornadoIncome(); break;
    }
    return true;
}

void AutoplayPlayer::NoteEarnings(double now) {
    const game::LevelManager* levels = game::LevelManager::Existing();
    if (levels == nullptr) return;
    // A new level starts its count again, and so does play after an advert or a pause: the game
    // earned nothing while it stood still, which says nothing of what play brings.
    if (!earnings_.empty() && (levels->thisLevelMoneyEarned < earnings_.back().second ||
                               now - earnings_.back().first > 2.0 * kPurchaseInterval)) {
        earnings_.clear();
    }
    earnings_.emplace_back(now, levels->thisLevelMoneyEarned);
    while (earnings_.size() > 2 && now - earnings_.front().first > kEarningsWindowSeconds) earnings_.pop_front();
}

double AutoplayPlayer::SecondsToAfford(float price, float money) const {
    if (price <= money) return 0.0;
    // Too little play yet to judge: no advert for it.
    if (earnings_.size() < 2) return 0.0;
    const double span = earnings_.back().first - earnings_.front().first;
    const double earned = static_cast<double>(earnings_.back().second - earnings_.front().second);
    if (span < kEarningsWindowSeconds * 0.5) return 0.0;
    if (earned <= 0.0) return std::numeric_limits<double>::infinity();
    return static_cast<double>(price - money) / (earned / span);
}

void AutoplayPlayer::TakeFreeUpgrade(double now) {
    const game::UpgradeManager* upgrades = game::UpgradeManager::Existing();
    const game::TornadoController* tornado = game::TornadoController::Existing();
    if (upgrades == nullptr || tornado == nullptr || now < nextFreeAt_) return;
    // Of the steps offered FREE, the one furthest out of reach, if saving up for it would take
    // longer than watching the advert.
    std::optional<game::UpgradeType> chosen;
    double longestWait = kFreeWorthSeconds;
    for (const game::UpgradeType type :
         {game::UpgradeType::Radius, game::UpgradeType::Speed, game::UpgradeType::Income}) {
        const std::optional<game::UpgradeManager::Offer> offer = upgrades->OfferOf(type);
        // A step is FREE on its button only while it is offered for an advert and not affordable.
        if (!offer || offer->AtLastStep() || !offer->offersAd || offer->price <= tornado->money) continue;
        const double wait = SecondsToAfford(offer->price, tornado->money);
        if (wait > longestWait) {
            longestWait = wait;
            chosen = type;
        }
    }
    if (!chosen || !PressUpgradeButton(*chosen)) return;
    --buttonPresses_;
    ++freePresses_;
    nextFreeAt_ = now + kFreeRetrySeconds;
}

bool AutoplayPlayer::PressUpgradeButton(game::UpgradeType type) {
    game::MenuManager* menu = game::MenuManager::Existing();
    const game::UpgradeButtonModel* model = menu != nullptr ? menu->Model(type) : nullptr;
    if (model == nullptr || model->upgradeButton == nullptr || model->upgradeButton->canvas() == nullptr) return false;
    uikit::Canvas& canvas = *model->upgradeButton->canvas();
    const glm::vec2 centre = model->upgradeButton->screenRect().Center();
    // Only where a person's thumb would find the button; anything else would be a game tap.
    if (canvas.HitTest(centre) != model->upgradeButton) return false;
    engine::Input::PressFinger(kButtonFinger, centre);
    engine::Input::ReleaseFinger(kButtonFinger);
    ++buttonPresses_;
    return true;
}

bool AutoplayPlayer::WaitBetweenLevels(double now) {
    const game::LevelManager* levels = game::LevelManager::Existing();
    if (levels == nullptr || !levels->loadingNextLevel) {
        panelSeenAt_ = -1.0;
        return false;
    }
    if (hand_ != Hand::Resting) engine::Input::ReleaseFinger(kFinger);
    hand_ = Hand::Resting;
    const game::MenuManager* menu = game::MenuManager::Existing();
    const uikit::Button* next = menu != nullptr ? menu->levelFinishedContinue : nullptr;
    if (next == nullptr || !next->activeInHierarchy() || next->canvas() == nullptr) return true;
    if (panelSeenAt_ < 0.0) panelSeenAt_ = now;
    if (now - panelSeenAt_ < kPanelReadSeconds) return true;
    const glm::vec2 centre = next->screenRect().Center();
    if (next->canvas()->HitTest(centre) != next) return true;
    engine::Input::PressFinger(kButtonFinger, centre);
    engine::Input::ReleaseFinger(kButtonFinger);
    panelSeenAt_ = -1.0;
    return true;
}

void AutoplayPlayer::BeforeFrame(engine::Engine& engine) {
    const game::GameManager* gameManager = game::GameManager::Existing();
    const double now = engine.GetTime().time;
    // An advert on screen is watched: nothing of the game can be pressed under it.
    if (gameManager == nullptr || gameManager->gameState != game::GameState::Started || AdvertOnScreen()) {
        if (hand_ != Hand::Resting) engine::Input::ReleaseFinger(kFinger);
        hand_ = Hand::Resting;
        return;
    }
    if (WaitBetweenLevels(now)) return;

    if (policy_ == AutoplayPolicy::Idle) return;
    if (BuysUpgrades(policy_)) offerTaker_.BeforeFrame(engine);
    if (BuysUpgrades(policy_) && now >= nextPurchaseCheckAt_) {
        nextPurchaseCheckAt_ = now + kPurchaseInterval;
        NoteEarnings(now);
        if (!BuyWhatIsAffordable() && policy_ == AutoplayPolicy::Offers) TakeFreeUpgrade(now);
    }

    switch (hand_) {
        case Hand::Lifting:
            // A tap is a press and a lift on the next frame, in the same place.
            engine::Input::ReleaseFinger(kFinger);
            hand_ = tapsLeftInBurst_ > 0 ? Hand::Tapping : Hand::Resting;
            nextActionAt_ =
                now + (hand_ == Hand::Tapping ? Uniform(kTapGapMin, kTapGapMax) : Uniform(kRestMin, kRestMax));
            return;
        case Hand::Dragging: {
            const float step = static_cast<float>(engine::Screen::width()) * 0.012f;
            fingerAt_.x = std::clamp(fingerAt_.x + step, 0.0f, static_cast<float>(engine::Screen::width()));
            engine::Input::MoveFinger(kFinger, fingerAt_);
            if (--dragFramesLeft_ <= 0) {
                engine::Input::ReleaseFinger(kFinger);
                hand_ = Hand::Resting;
                nextActionAt_ = now + Uniform(kRestMin, kRestMax);
                nextDragAt_ = now + Uniform(kDragIntervalMin, kDragIntervalMax);
            }
            return;
        }
        case Hand::Tapping:
            if (now >= nextActionAt_) Tap(now);
            return;
        case Hand::Resting:
            if (now < nextActionAt_) return;
            if (now >= nextDragAt_) {
                StartDrag(now);
                return;
            }
            tapsLeftInBurst_ = std::uniform_int_distribution<int>(kBurstMin, kBurstMax)(random_);
            Tap(now);
            return;
    }
}

}  // namespace vc::app
