/*
 * Builds a library of prefabs from a JSON description in which each prop is a list of coloured
 * boxes. ReadPropLibrary first reads the colour palette and the achievement tables, because each
 * prop needs both when its turn comes. ReadBoxes then checks a prop's boxes, and Prop wraps them
 * in a recipe that adds the boxes, one collider around them and, if asked, an achievement. After
 * loading, the library is only looked up by name.
 */
#include "scenes/PropLibrary.h"

#include <fmt/format.h>

#include "game/movers/AchievementElement.h"
#include "game/tornado/TornadoController.h"
#include "platform/content/ContentReader.h"
#include "platform/engine/BoxCollider.h"
#include "platform/engine/BoxModel.h"

namespace vc::scenes {
namespace {

using content::ContentNode;

// A prop is street furniture or a parked car: a box outside these bounds (world units) is a
// typing slip, and the tornado's reach could never take it.
constexpr float kLargestBoxSide = 50.0f;
constexpr float kFarthestBoxOffset = 50.0f;
constexpr std::size_t kMostBoxes = 32;
constexpr std::size_t kMostProps = 256;
// The movers' reader has its own constant with this same limit, so a higher id range has to be
// raised in both places.
constexpr int kMostAchievementId = 1000;

// `size` holds full side lengths and `offset` is the box's centre, both in the prop's own space.
struct Box {
    glm::vec3 size;
    glm::vec3 offset;
    glm::vec4 color;
};

engine::Prefab Prop(std::string name, std::vector<Box> boxes, int achievementId) {
    // The recipe owns the boxes and the id, so it can be run many times and does not depend on the
    // reader's data staying alive.
    return engine::Prefab{std::move(name), [boxes = std::move(boxes), achievementId](engine::GameObject& object) {
                              // The layer the tornado's trigger catches loose objects on.
                              object.SetLayer(game::TornadoController::kCatchableObjectLayer);
                              glm::vec3 low(0.0f);
                              glm::vec3 high(0.0f);
                              for (std::size_t i = 0; i < boxes.size(); ++i) {
                                  const Box& box = boxes[i];
                                  auto* model = object.AddComponent<engine::BoxModel>();
                                  model->size = box.size;
                                  model->offset = box.offset;
                                  model->color = box.color;
                                  const glm::vec3 boxLow = box.offset - box.size * 0.5f;
                                  const glm::vec3 boxHigh = box.offset + box.size * 0.5f;
                                  // The first box sets the bounds instead of being compared with
                                  // the zeros, which would pull them to the origin. With heights
                                  // of 2 centred at y = 5 and y = 8, the boxes span 4 to 6 and 7
                                  // to 9, so the collider is centred at 6.5 and is 5 high.
                                  low = i == 0 ? boxLow : glm::min(low, boxLow);
                                  high = i == 0 ? boxHigh : glm::max(high, boxHigh);
                              }
                              // One still box around the whole prop: what the tornado's trigger meets.
                              auto* collider = object.AddComponent<engine::BoxCollider>();
                              collider->center = (low + high) * 0.5f;
                              collider->size = high - low;
                              collider->SetStatic(true);
                              // Taking it advances an achievement (street props, parked cars).
                              if (achievementId != -1) {
                                  object.AddComponent<game::AchievementElement>()->achievementIdentification =
                                      achievementId;
                              }
                          }};
}

// A box's colour: a name from the palette or four numbers from 0 to 1.
glm::vec4 ReadBoxColor(const ContentNode& node, const std::map<std::string, glm::vec4>& palette) {
    // The value's type decides: a string is looked up in the palette, and anything else is left to
    // Color to read or refuse.
    if (!node.IsString()) return node.Color();
    const std::string name = node.String();
    const auto found = palette.find(name);
    if (found == palette.end()) node.Fail(fmt::format("\"{}\" is not a colour of the palette", name));
    return found->second;
}

std::vector<Box> ReadBoxes(const ContentNode& node, const std::map<std::string, glm::vec4>& palette) {
    const std::vector<ContentNode> entries = node.Elements();
    // Refusing an empty list matters to Prop, whose bounds would otherwise stay zero and give a
    // collider of no size.
    if (entries.empty() || entries.size() > kMostBoxes) {
        node.Fail(fmt::format("a prop is from 1 to {} boxes, not {}", kMostBoxes, entries.size()));
    }
    std::vector<Box> boxes;
    for (const ContentNode& entry : entries) {
        Box box;
        box.size = entry.Field("size").Vec3In(0.01f, kLargestBoxSide);
        box.offset = entry.Field("offset").Vec3In(-kFarthestBoxOffset, kFarthestBoxOffset);
        box.color = ReadBoxColor(entry.Field("color"), palette);
        boxes.push_back(box);
    }
    return boxes;
}

}  // namespace

// An unknown name gives an empty result rather than an error; FindLook relies on that when it
// tries one library after another.
std::optional<engine::Prefab> PropLibrary::Find(const std::string& name) const {
    auto it = props_.find(name);
    if (it == props_.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> PropLibrary::Names() const {
    std::vector<std::string> names;
    // std::map keeps its keys sorted, so the names come out in that order and not in the order of
    // the file.
    for (const auto& [name, prefab] : props_) names.push_back(name);
    return names;
}

PropLibrary ReadPropLibrary(const ContentNode& root) {
    std::map<std::string, glm::vec4> palette;
    // The palette is optional: without it each box must give its colour as numbers, since any
    // colour name would be refused.
    if (auto colors = root.OptionalField("colors")) {
        for (const std::string& name : colors->Keys()) palette.emplace(name, colors->Field(name).Color());
    }
    const ContentNode props = root.Field("props");
    const std::vector<std::string> names = props.Keys();
    if (names.empty() || names.size() > kMostProps) {
        props.Fail(fmt::format("the game has from 1 to {} props, not {}", kMostProps, names.size()));
    }
    // The achievement taking a prop advances: one for all, and others for some by name.
    int defaultAchievement = -1;
    std::map<std::string, int> achievementByProp;
    if (auto achievements = root.OptionalField("achievements")) {
        defaultAchievement = achievements->IntInOr("default", -1, -1, kMostAchievementId);
        if (auto byProp = achievements->OptionalField("byProp")) {
            for (const std::string& name : byProp->Keys()) {
                // A name that matches no prop would otherwise be ignored, and the prop it was
                // meant for would quietly get the default.
                if (!props.Has(name)) byProp->Field(name).Fail(fmt::format("\"{}\" is not a prop", name));
                // -1 is accepted so that one prop can be exempt from the default.
                achievementByProp.emplace(name, byProp->IntIn(name, -1, kMostAchievementId));
            }
        }
    }
    PropLibrary library;
    for (const std::string& name : names) {
        if (name.empty()) props.Field(name).Fail("a prop needs a name");
        const auto special = achievementByProp.find(name);
        // An entry of its own wins even when it is -1: with a default of 4, a prop listed as -1
        // advances nothing, one listed as 7 advances 7, and an unlisted one advances 4.
        const int achievement = special != achievementByProp.end() ? special->second : defaultAchievement;
        library.props_.emplace(name, Prop(name, ReadBoxes(props.Field(name), palette), achievement));
    }
    return library;
}

}  // namespace vc::scenes
