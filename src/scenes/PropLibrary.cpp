#include "scenes/PropLibrary.h"

#include <functional>
#include <map>

#include "platform/engine/BoxCollider.h"
#include "platform/engine/BoxModel.h"

namespace vc::scenes {
namespace {

struct Box {
    glm::vec3 size;
    glm::vec3 offset;
    glm::vec4 color;
};

engine::Prefab Prop(std::string name, std::vector<Box> boxes) {
    return engine::Prefab{std::move(name), [boxes = std::move(boxes)](engine::GameObject& object) {
                              object.SetLayer(14);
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
                                  low = i == 0 ? boxLow : glm::min(low, boxLow);
                                  high = i == 0 ? boxHigh : glm::max(high, boxHigh);
                              }
                              // One still box around the whole prop: what the tornado's trigger meets.
                              auto* collider = object.AddComponent<engine::BoxCollider>();
                              collider->center = (low + high) * 0.5f;
                              collider->size = high - low;
                              collider->SetStatic(true);
                          }};
}

const std::map<std::string, engine::Prefab>& Library() {
    static const std::map<std::string, engine::Prefab> props = [] {
        const glm::vec4 wood{0.55f, 0.36f, 0.2f, 1.0f};
        const glm::vec4 iron{0.2f, 0.22f, 0.25f, 1.0f};
        std::map<std::string, engine::Prefab> library;
        auto add = [&](engine::Prefab prefab) { library.emplace(prefab.name, std::move(prefab)); };
        add(Prop("bench", {{{3.0f, 0.4f, 1.0f}, {0, 1.0f, 0}, wood}, {{3.0f, 1.0f, 0.3f}, {0, 1.6f, -0.4f}, wood},
                           {{0.3f, 1.0f, 0.8f}, {-1.2f, 0.5f, 0}, iron}, {{0.3f, 1.0f, 0.8f}, {1.2f, 0.5f, 0}, iron}}));
        add(Prop("lamp", {{{0.4f, 6.0f, 0.4f}, {0, 3.0f, 0}, iron}, {{1.2f, 0.5f, 0.8f}, {0.4f, 6.1f, 0}, {1, 0.95f, 0.7f, 1}}}));
        add(Prop("hydrant", {{{0.8f, 1.2f, 0.8f}, {0, 0.6f, 0}, {0.85f, 0.1f, 0.1f, 1}},
                             {{1.2f, 0.3f, 0.3f}, {0, 0.8f, 0}, {0.85f, 0.1f, 0.1f, 1}}}));
        add(Prop("bin", {{{1.0f, 1.4f, 1.0f}, {0, 0.7f, 0}, {0.15f, 0.45f, 0.2f, 1}}}));
        add(Prop("cone", {{{0.8f, 0.2f, 0.8f}, {0, 0.1f, 0}, {1, 0.45f, 0.05f, 1}},
                          {{0.5f, 1.0f, 0.5f}, {0, 0.7f, 0}, {1, 0.45f, 0.05f, 1}}}));
        add(Prop("planter", {{{2.0f, 1.0f, 2.0f}, {0, 0.5f, 0}, {0.6f, 0.55f, 0.5f, 1}},
                             {{1.6f, 1.2f, 1.6f}, {0, 1.5f, 0}, {0.2f, 0.6f, 0.25f, 1}}}));
        add(Prop("kiosk", {{{3.0f, 3.0f, 3.0f}, {0, 1.5f, 0}, {0.9f, 0.8f, 0.3f, 1}},
                           {{3.6f, 0.4f, 3.6f}, {0, 3.2f, 0}, {0.8f, 0.2f, 0.2f, 1}}}));
        for (const auto& [name, color] : std::vector<std::pair<std::string, glm::vec4>>{
                 {"car_red", {0.8f, 0.1f, 0.1f, 1}}, {"car_blue", {0.15f, 0.3f, 0.8f, 1}},
                 {"car_white", {0.92f, 0.92f, 0.9f, 1}}, {"car_yellow", {0.95f, 0.8f, 0.1f, 1}}}) {
            add(Prop(name, {{{2.6f, 1.2f, 5.0f}, {0, 0.9f, 0}, color},
                            {{2.2f, 1.0f, 2.6f}, {0, 2.0f, -0.3f}, {0.6f, 0.8f, 0.9f, 1}},
                            {{2.8f, 0.8f, 0.9f}, {0, 0.4f, 1.6f}, iron},
                            {{2.8f, 0.8f, 0.9f}, {0, 0.4f, -1.6f}, iron}}));
        }
        return library;
    }();
    return props;
}

}  // namespace

std::optional<engine::Prefab> FindProp(const std::string& name) {
    const auto& library = Library();
    auto it = library.find(name);
    if (it == library.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> PropNames() {
    std::vector<std::string> names;
    for (const auto& [name, prefab] : Library()) names.push_back(name);
    return names;
}

}  // namespace vc::scenes
