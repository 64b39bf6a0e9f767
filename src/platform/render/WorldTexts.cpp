#include "platform/render/WorldTexts.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/GameObject.h"
#include "platform/engine/TextMesh.h"

namespace vc::render {
namespace {

// Smaller is unreadable; larger would be a text right in front of the lens.
constexpr float kSmallestPixels = 10.0f;
constexpr float kLargestPixels = 44.0f;
// A dark rim keeps the gold coin texts readable over a light sky or a white wall.
constexpr glm::vec4 kOutline{0.12f, 0.08f, 0.0f, 0.75f};

struct Placed {
    uikit::DrawCommand command;
    float depth = 0.0f;
};

}  // namespace

void AddWorldTextCommands(const CameraView& camera, glm::ivec2 viewport, std::vector<uikit::DrawCommand>& commands) {
    if (viewport.x < 1 || viewport.y < 1) return;
    const glm::vec2 size(viewport);
    const glm::mat4 viewProjection = camera.ViewProjection();
    const glm::vec3 cameraUp = glm::vec3(glm::inverse(camera.view)[1]);
    const uikit::Rect screen{0.0f, 0.0f, size.x, size.y};

    const auto toScreen = [&](const glm::vec3& world, float& depth) -> std::optional<glm::vec2> {
        const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        if (!(clip.w > camera.nearPlane * 0.5f)) return std::nullopt;
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        depth = clip.w;
        return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y);
    };

    std::vector<Placed> placed;
    for (const engine::TextMesh* mesh : engine::TextMesh::AllEnabled()) {
        if (mesh->text.empty() || !(mesh->color.a > 0.0f) || !(mesh->fontSize > 0.0f)) continue;
        if (mesh->IsDestroyed() || mesh->IsBeingDestroyed() || !mesh->IsActiveAndEnabled()) continue;
        const engine::Transform& transform = mesh->gameObject().transform();
        const glm::vec3 position = transform.Position();
        const float height = mesh->fontSize * std::abs(transform.LossyScale().y);
        float depth = 0.0f;
        float topDepth = 0.0f;
        const std::optional<glm::vec2> centre = toScreen(position, depth);
        const std::optional<glm::vec2> top = toScreen(position + cameraUp * height, topDepth);
        if (!centre || !top) continue;
        const float pixels = glm::distance(*centre, *top);
        if (!std::isfinite(pixels) || pixels < kSmallestPixels * 0.5f) continue;
        const float fontSize = std::min(pixels, kLargestPixels);

        uikit::DrawCommand command;
        command.kind = uikit::DrawKind::Text;
        command.text = mesh->text;
        command.fontSize = std::max(fontSize, kSmallestPixels);
        command.color = mesh->color;
        command.outlineColor = glm::vec4(glm::vec3(kOutline), kOutline.a * mesh->color.a);
        // Wide enough for any coin text; the text is centred on its place and may spill over.
        const glm::vec2 box(command.fontSize * 8.0f, command.fontSize * 1.4f);
        command.rect = {centre->x - box.x * 0.5f, centre->y - box.y * 0.5f, box.x, box.y};
        command.clipRect = screen;
        command.alignment = uikit::TextAlignment::MiddleCenter;
        if (uikit::Intersect(command.rect, screen).Empty()) continue;
        placed.push_back({std::move(command), depth});
    }
    std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.depth > b.depth; });
    for (Placed& text : placed) commands.push_back(std::move(text.command));
}

}  // namespace vc::render
