#pragma once
#include <array>
#include <string>
#include <string_view>

#include "game/core/MoneyFormat.h"
#include "platform/engine/GameObject.h"

namespace vc::game {

// Turns money, prices, rewards and counts into short texts with a thousands suffix. The
// first instance lives for the rest of the process.
class MoneyManager final : public engine::Component {
public:
    // The suffixes by power of 1000.
    const std::array<std::string_view, 12> shortNotations = vc::game::shortNotations;

    static MoneyManager* Instance() { return instance.Get(); }

    std::string FormatEveryThirdPower(float target, std::string_view lowDecimalFormat, bool dollarSign) const;

    void Awake() override;

private:
    static inline engine::Ref<MoneyManager> instance;
};

}  // namespace vc::game
