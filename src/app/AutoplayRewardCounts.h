#pragma once
#include <array>
#include <string>
#include <vector>

#include "game/core/RewardOptionsType.h"
#include "platform/engine/Notification.h"

namespace vc::engine {
class Engine;
}

namespace vc::game {
class FortuneWheelController;
}

namespace vc::app {

// The adverts a level showed, by the kind of request the game made.
struct AdvertCounts {
    int interstitial = 0;
    // Rewarded: a FREE upgrade, a boost offer, a spin of the wheel.
    int upgrade = 0;
    int option = 0;
    int wheel = 0;
    int Rewarded() const { return upgrade + option + wheel; }
    int Total() const { return interstitial + Rewarded(); }
};

// One reward granted, in game seconds into the level, and how long its effect lasts (0 for a
// reward that is over at once).
struct RewardGrant {
    double t = 0.0;
    game::RewardOptionsType type = game::RewardOptionsType::EarningBoost;
    double seconds = 0.0;
};

// What the reward interface did in one level, whoever pressed it: the adverts shown, the
// seconds they were on screen (or the game stood still waiting for one), the rewards granted by type and the wheel's
// spins.
struct RewardCounts {
    AdvertCounts adverts;
    double advertSeconds = 0.0;
    // Indexed by RewardOptionsType.
    std::array<int, static_cast<std::size_t>(game::RewardOptionsType::FortuneWheel) + 1> boosts{};
    int wheelSpins = 0;
    std::vector<RewardGrant> grants;
    int BoostsTotal() const;
};

// Hears the advert requests and the granted rewards and watches the wheel, for the report.
// Every advert the game asks for is one a provider said was ready, so each request is an
// advert shown.
class AutoplayRewardCounts {
public:
    AutoplayRewardCounts();
    // The handlers hold this object's address.
    AutoplayRewardCounts(const AutoplayRewardCounts&) = delete;
    AutoplayRewardCounts& operator=(const AutoplayRewardCounts&) = delete;

    // At a level's start (game seconds): the counts begin again.
    void Begin(double levelStartedAt);
    // After every frame of the level, with the frame's game time.
    void AfterFrame(engine::Engine& engine, double frameSeconds);
    const RewardCounts& Counts() const { return counts_; }

private:
    void CountRequest(const std::string& placement);
    void CountGrant(game::RewardOptionsType type);
    // The auto-clicker and the rush say how long they run as they start, after the grant.
    void TimeLastGrant(game::RewardOptionsType type, float seconds);

    RewardCounts counts_;
    double levelStartedAt_ = 0.0;
    game::FortuneWheelController* wheel_ = nullptr;
    bool wheelWasSpinning_ = false;
    engine::ScopedSubscription interstitials_;
    engine::ScopedSubscription rewarded_;
    engine::ScopedSubscription rewards_;
    engine::ScopedSubscription autoClicker_;
    engine::ScopedSubscription rush_;
};

}  // namespace vc::app
