/*
 * Turns the offers of UpgradeManager into the state of the menu's upgrade buttons. ShowUpgradeStep
 * writes one button's level and price, while ShowUpgradeOffers goes through the three types and
 * picks the maxed, ad or priced state from the money given.
 */
#include "game/ui/UpgradeButtonsView.h"

#include <fmt/format.h>

#include "game/core/MoneyManager.h"
#include "game/economy/UpgradeManager.h"
#include "game/ui/MenuManager.h"

namespace vc::game {

namespace {

constexpr UpgradeType kUpgradeTypes[] = {UpgradeType::Radius, UpgradeType::Speed, UpgradeType::Income};

std::string PriceText(float price) {
    if (const MoneyManager* money = MoneyManager::Instance()) return money->FormatEveryThirdPower(price, "N2", false);
    return fmt::format("{:.2f}", price);
}

}  // namespace

void ShowUpgradeStep(MenuManager& menu, const UpgradeManager& upgrades, UpgradeType type) {
    const std::optional<UpgradeManager::Offer> offer = upgrades.OfferOf(type);
    if (!offer) return;
    menu.UpdateButtonLevel(type, offer->index, offer->count);
    menu.UpdateButtonText(type, offer->AtLastStep() ? std::string("MAX") : PriceText(offer->price));
}

void ShowUpgradeOffers(MenuManager& menu, const UpgradeManager& upgrades, float money) {
    for (const UpgradeType type : kUpgradeTypes) {
        const std::optional<UpgradeManager::Offer> offer = upgrades.OfferOf(type);
        // A type without an offer ends the whole pass, so the buttons after it keep their state
        // too.
        if (!offer) return;
        if (offer->AtLastStep()) {
            menu.SwitchButtonAdState(type, false);
            menu.SwitchButtonState(type, false, true);
        } else if (offer->offersAd && money < offer->price) {
            menu.SwitchButtonAdState(type, true);
        } else {
            menu.SwitchButtonAdState(type, false);
            menu.UpdateButtonText(type, PriceText(offer->price));
            menu.SwitchButtonState(type, money >= offer->price, false);
        }
    }
}

}  // namespace vc::game
