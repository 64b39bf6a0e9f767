#pragma once
#include <array>
#include <vector>

namespace vc::app {

// One sample of a level in play, taken every game second.
struct TimelineSample {
    int t = 0;
    float money = 0.0f;
    float moneyFromTaps = 0.0f;
    float moneyFromVoxels = 0.0f;
    int voxelsTaken = 0;
    int radiusStep = 0;
    int speedStep = 0;
    int incomeStep = 0;
};

// One upgrade step bought, at its price.
struct PurchaseRecord {
    double t = 0.0;
    // "radius", "speed" or "income".
    const char* type = "";
    int step = 0;
    float price = 0.0f;
};

// Watches one level frame by frame: the money the tornado and the taps brought since the level
// began, a sample every game second, and every step bought (seen as a step index going up,
// at the price shown the frame before), however it was bought.
class AutoplayTimeline {
public:
    // At the level's start: the counters of the game as they stand become zero.
    void Begin(double now);
    // After every frame of the level.
    void AfterFrame(double now);

    float MoneyFromTaps() const;
    float MoneyFromVoxels() const;
    const std::vector<TimelineSample>& Samples() const { return samples_; }
    const std::vector<PurchaseRecord>& Purchases() const { return purchases_; }

private:
    struct Ladder {
        std::array<int, 3> steps{};
        std::array<float, 3> prices{};
        bool known = false;
    };
    static Ladder ReadLadder();
    void Sample(int t);

    double startedAt_ = 0.0;
    float tapsAtStart_ = 0.0f;
    float takesAtStart_ = 0.0f;
    int nextSample_ = 0;
    Ladder ladder_;
    std::vector<TimelineSample> samples_;
    std::vector<PurchaseRecord> purchases_;
};

}  // namespace vc::app
