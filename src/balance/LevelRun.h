#pragma once
#include <optional>
#include <string>
#include <vector>

namespace vc::balance {

enum class UpgradeType { Radius, Speed, Income };

// One purchase of a level: when (game seconds into the level), what, the step reached and its price.
struct Purchase {
    double t = 0.0;
    UpgradeType type = UpgradeType::Radius;
    std::optional<int> step;
    std::optional<double> price;
};

// The state of a level at one game second. Values a report leaves out stay empty.
struct TimelineSample {
    double t = 0.0;
    std::optional<double> money;
    std::optional<double> moneyFromTaps;
    std::optional<double> moneyFromVoxels;
    std::optional<double> voxelsTaken;
    std::optional<int> radiusStep;
    std::optional<int> speedStep;
    std::optional<int> incomeStep;
};

// A reward the run was granted (a boost, a rush, ...), when and for how long; `type` is the
// reward's name as the report gives it, e.g. "EarningBoost".
struct RewardGrant {
    double t = 0.0;
    std::string type;
    double seconds = 0.0;
};

// The reward that shortens a level most, drawn strongest in the chart.
inline constexpr const char* kEarningsBoost = "EarningBoost";

// One level as one autoplay run played it.
struct LevelRun {
    // The report it was read from, as named on the command line.
    std::string source;
    int world = 0;
    std::string worldName;
    int level = 0;
    int levelIndex = 0;
    // How the run played: "human", "idle", "tapper", "offers" or any other name a report gives.
    std::string policy;
    bool finished = false;
    double gameSeconds = 0.0;
    std::optional<double> voxelsTaken;
    std::optional<double> levelTotalVoxels;
    std::optional<double> money;
    std::optional<double> moneyEarned;
    std::optional<double> moneyFromTaps;
    std::optional<double> moneyFromVoxels;
    std::optional<int> upgradesBought;
    std::optional<int> taps;
    std::vector<TimelineSample> timeline;
    std::vector<Purchase> purchases;
    std::vector<RewardGrant> grants;
};

// Reports written before runs had a policy were played the way "human" plays.
inline constexpr const char* kDefaultPolicy = "human";

const char* UpgradeTypeName(UpgradeType type);

}  // namespace vc::balance
