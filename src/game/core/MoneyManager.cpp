/*
 * Keeps the first instance alive across scene loads and formats amounts with the culture current
 * at each call.
 */
#include "game/core/MoneyManager.h"

#include "platform/engine/Culture.h"
#include "platform/engine/Engine.h"

namespace vc::game {

void MoneyManager::Awake() {
    if (instance != nullptr && instance.Get() != this) {
        engine::Object::DestroyImmediate(&gameObject());
        return;
    }
    instance = this;
    engine::Engine::Current().Scenes().DontDestroyOnLoad(&gameObject());
}

std::string MoneyManager::FormatEveryThirdPower(float target, std::string_view lowDecimalFormat,
                                                bool dollarSign) const {
    // The game:: qualifier is required: unqualified, the name would find this member instead of
    // the free function.
    return game::FormatEveryThirdPower(target, lowDecimalFormat, dollarSign, engine::Culture::Current());
}

}  // namespace vc::game
