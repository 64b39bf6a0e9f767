/*
 * Reads an autoplay report into LevelRun records, going from file to text to JSON nodes.
 * ReadReport loads the bytes and hands them to ParseReport, which calls ReadLevel for each entry
 * of "levels"; that in turn reads the samples, purchases and grants nested in it. Problems are
 * raised as content::ContentError, and nothing here catches one except the type test in
 * UpgradeTypeOf, so a single bad value rejects the whole report instead of yielding part of it.
 */
#include "balance/ReportReader.h"

#include <fmt/format.h>
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/content/ContentReader.h"
#include "platform/engine/Files.h"

namespace vc::balance {
namespace {

using content::ContentNode;

// An absent member stays an empty optional, which keeps "not reported" apart from a reported 0.
std::optional<double> OptionalNumber(const ContentNode& node, std::string_view name) {
    const std::optional<ContentNode> field = node.OptionalField(name);
    if (!field) return std::nullopt;
    return static_cast<double>(field->Float());
}

// Fails on the field, not on the node around it, so that the error points at the value itself.
double NonNegative(const ContentNode& node, std::string_view name) {
    const ContentNode field = node.Field(name);
    const double value = static_cast<double>(field.Float());
    if (value < 0.0) field.Fail(fmt::format("must not be negative, not {}", value));
    return value;
}

std::optional<int> OptionalInt(const ContentNode& node, std::string_view name) {
    const std::optional<ContentNode> field = node.OptionalField(name);
    if (!field) return std::nullopt;
    return field->Int();
}

// Accepts a string or an integer. The string is tried first, and a ContentError from it means "not
// a string" here rather than a bad report; only when the integer read fails too is the field
// rejected.
UpgradeType UpgradeTypeOf(const ContentNode& field) {
    constexpr UpgradeType kTypes[] = {UpgradeType::Radius, UpgradeType::Speed, UpgradeType::Income};
    // Written by name, or by the number the game gives the type.
    std::string text;
    try {
        text = field.String();
    } catch (const content::ContentError&) {
        int number = -1;
        try {
            number = field.Int();
        } catch (const content::ContentError&) {
            field.Fail("expected \"Radius\", \"Speed\", \"Income\" or 0, 1, 2");
        }
        // The range must be checked before the number is used as an index into kTypes, whose order
        // therefore defines the numbers: 0 is Radius, 1 Speed and 2 Income.
        if (number < 0 || number > 2) field.Fail(fmt::format("an upgrade type is 0, 1 or 2, not {}", number));
        return kTypes[number];
    }
    // The autoplay writes the names in lower case ("radius"); either case is the same type.
    const auto lower = [](std::string word) {
        // The unsigned char parameter matters: std::tolower is undefined for negative values,
        // which a plain char can hold for non-ASCII text.
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return word;
    };
    for (const UpgradeType type : kTypes) {
        if (lower(text) == lower(UpgradeTypeName(type))) return type;
    }
    field.Fail(fmt::format("expected \"Radius\", \"Speed\" or \"Income\", not \"{}\"", text));
}

TimelineSample ReadSample(const ContentNode& node) {
    TimelineSample sample;
    sample.t = NonNegative(node, "t");
    sample.money = OptionalNumber(node, "money");
    sample.moneyFromTaps = OptionalNumber(node, "moneyFromTaps");
    sample.moneyFromVoxels = OptionalNumber(node, "moneyFromVoxels");
    sample.voxelsTaken = OptionalNumber(node, "voxelsTaken");
    sample.radiusStep = OptionalInt(node, "radiusStep");
    sample.speedStep = OptionalInt(node, "speedStep");
    sample.incomeStep = OptionalInt(node, "incomeStep");
    return sample;
}

Purchase ReadPurchase(const ContentNode& node) {
    Purchase purchase;
    purchase.t = NonNegative(node, "t");
    purchase.type = UpgradeTypeOf(node.Field("type"));
    purchase.step = OptionalInt(node, "step");
    purchase.price = OptionalNumber(node, "price");
    return purchase;
}

RewardGrant ReadGrant(const ContentNode& node) {
    RewardGrant grant;
    grant.t = NonNegative(node, "t");
    grant.type = node.StringOr("type", "");
    // A missing type and an empty one both arrive here as an empty string, so one check covers
    // both.
    if (grant.type.empty()) node.Field("type").Fail("a reward needs its type");
    // The duration may be left out and then counts as 0, but one that is given must not be
    // negative.
    grant.seconds = node.Has("seconds") ? NonNegative(node, "seconds") : 0.0;
    return grant;
}

// World and level come first because other members fall back on them: world 2 without a
// "worldName" becomes "World 2", and a missing "levelIndex" takes the level number. Identity,
// "finished" and "gameSeconds" are required, while the totals may be absent.
LevelRun ReadLevel(const ContentNode& node, const std::string& source) {
    LevelRun run;
    run.source = source;
    run.world = node.IntAtLeast("world", 0);
    run.level = node.IntAtLeast("level", 0);
    run.worldName = node.StringOr("worldName", fmt::format("World {}", run.world));
    run.levelIndex = node.IntOr("levelIndex", run.level);
    run.policy = node.StringOr("policy", kDefaultPolicy);
    if (run.policy.empty()) node.Field("policy").Fail("a policy needs a name");
    run.finished = node.Bool("finished");
    run.gameSeconds = NonNegative(node, "gameSeconds");
    run.voxelsTaken = OptionalNumber(node, "voxelsTaken");
    run.levelTotalVoxels = OptionalNumber(node, "levelTotalVoxels");
    run.money = OptionalNumber(node, "money");
    run.moneyEarned = OptionalNumber(node, "moneyEarned");
    run.moneyFromTaps = OptionalNumber(node, "moneyFromTaps");
    run.moneyFromVoxels = OptionalNumber(node, "moneyFromVoxels");
    run.upgradesBought = OptionalInt(node, "upgradesBought");
    run.taps = OptionalInt(node, "taps");
    // This list and the two after it are optional; a missing one leaves its vector empty. Elements
    // keep the report's order, and nothing here sorts them by time.
    if (const auto timeline = node.OptionalField("timeline")) {
        for (const ContentNode& sample : timeline->Elements()) run.timeline.push_back(ReadSample(sample));
    }
    if (const auto purchases = node.OptionalField("purchases")) {
        for (const ContentNode& purchase : purchases->Elements()) run.purchases.push_back(ReadPurchase(purchase));
    }
    if (const auto grants = node.OptionalField("rewardsGranted")) {
        for (const ContentNode& grant : grants->Elements()) run.grants.push_back(ReadGrant(grant));
    }
    return run;
}

}  // namespace

// UpgradeTypeOf compares report text with these names, so changing one also changes which reports
// can be read.
const char* UpgradeTypeName(UpgradeType type) {
    switch (type) {
        case UpgradeType::Radius: return "Radius";
        case UpgradeType::Speed: return "Speed";
        case UpgradeType::Income: return "Income";
    }
    return "Radius";
}

// The name goes both to the parser, for its errors, and into each run's source.
std::vector<LevelRun> ParseReport(std::string_view text, const std::string& name) {
    const auto document = content::ContentDocument::Parse(text, name);
    const ContentNode root = document->Root();
    if (!root.Has("levels")) {
        // Also says so for an array or a number at the top: such a file is no report either.
        root.Fail("not an autoplay report: it has no \"levels\" list");
    }
    std::vector<LevelRun> runs;
    for (const ContentNode& level : root.Elements("levels")) runs.push_back(ReadLevel(level, name));
    return runs;
}

std::vector<LevelRun> ReadReport(const std::filesystem::path& path) {
    const engine::FileRead file = engine::ReadWholeFile(path);
    // Both checks come before the bytes are used, so a missing or unreadable file is not reported
    // as bad JSON. The second argument is empty because no value inside the document is at fault.
    if (!file.exists) throw content::ContentError(path.string(), "", "the file does not exist");
    if (!file.error.empty()) throw content::ContentError(path.string(), "", "the file cannot be read: " + file.error);
    // The view borrows the bytes held by the local file, which outlives the call; the runs
    // returned own their strings.
    return ParseReport(std::string_view(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()),
                       path.string());
}

}  // namespace vc::balance
