#include "platform/render/WorldTexts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/TextMesh.h"

namespace vc::render {
namespace {

// Smaller is unreadable; larger would be a text right in front of the lens or a wall of figures.
constexpr float kSmallestPixels = 12.0f;
constexpr float kLargestPixels = 40.0f;
// The largest size as a share of the window's height, so a small window is not crowded.
constexpr float kLargestShareOfHeight = 0.032f;
// A dark rim keeps the gold coin texts readable over a light sky or a white wall.
constexpr glm::vec4 kOutline{0.12f, 0.08f, 0.0f, 0.75f};
// Pixels kept free around a text and between a text and the window's edge.
constexpr float kSpacing = 4.0f;
// A text brighter than it was last frame has started over (a pooled coin shown again).
constexpr float kRestartAlphaStep = 0.05f;
// Lane order: the spot itself, then right, left, further right, further left.
constexpr int kLaneOrder[WorldTextLayout::kLanes] = {0, 1, -1, 2, -2};

struct Candidate {
    const engine::TextMesh* mesh = nullptr;
    glm::vec2 centre{0.0f};
    float fontSize = 0.0f;
    float depth = 0.0f;
    WorldTextLayout::Placement* placement = nullptr;
};

uikit::Rect BoxAt(glm::vec2 centre, glm::vec2 box) {
    return {centre.x - box.x * 0.5f, centre.y - box.y * 0.5f, box.x, box.y};
}

// Moves a box inside the window, keeping the spacing where it fits.
uikit::Rect KeepInside(uikit::Rect rect, glm::vec2 size) {
    const float left = std::min(kSpacing, std::max(0.0f, (size.x - rect.width) * 0.5f));
    const float bottom = std::min(kSpacing, std::max(0.0f, (size.y - rect.height) * 0.5f));
    rect.x = std::clamp(rect.x, left, std::max(left, size.x - left - rect.width));
    rect.y = std::clamp(rect.y, bottom, std::max(bottom, size.y - bottom - rect.height));
    return rect;
}

bool Overlaps(const uikit::Rect& rect, const std::vector<uikit::Rect>& taken) {
    const uikit::Rect padded{rect.x - kSpacing * 0.5f, rect.y - kSpacing * 0.5f, rect.width + kSpacing,
                             rect.height + kSpacing};
    return std::any_of(taken.begin(), taken.end(),
                       [&](const uikit::Rect& other) { return !uikit::Intersect(padded, other).Empty(); });
}

}  // namespace

float WorldTextLayout::EstimatedWidth(const std::string& text, float fontSize) {
    return static_cast<float>(text.size()) * fontSize * 0.7f;
}

void WorldTextLayout::AddCommands(const CameraView& camera, glm::ivec2 viewport,
                                  std::vector<uikit::DrawCommand>& commands) {
    ++frame_;
    if (viewport.x < 1 || viewport.y < 1) return;
    const glm::vec2 size(viewport);
    const glm::mat4 viewProjection = camera.ViewProjection();
    const glm::vec3 cameraUp = glm::vec3(glm::inverse(camera.view)[1]);
    const uikit::Rect screen{0.0f, 0.0f, size.x, size.y};
    const float largest = std::max(kSmallestPixels, std::min(kLargestPixels, size.y * kLargestShareOfHeight));

    const auto toScreen = [&](const glm::vec3& world, float& depth) -> std::optional<glm::vec2> {
        const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        if (!(clip.w > camera.nearPlane * 0.5f)) return std::nullopt;
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        depth = clip.w;
        return glm::vec2((ndc.x * 0.5f + 0.5f) * size.x, (ndc.y * 0.5f + 0.5f) * size.y);
    };

    std::vector<Candidate> candidates;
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
        const float fontSize = std::clamp(pixels, kSmallestPixels, largest);
        const glm::vec2 box(EstimatedWidth(mesh->text, fontSize), fontSize * 1.3f);
        if (uikit::Intersect(BoxAt(*centre, box), screen).Empty()) continue;

        auto [found, isNew] = placements_.try_emplace(mesh->GetInstanceID());
        Placement& placement = found->second;
        // A text that has faded out and come back is a new one.
        if (!isNew && mesh->color.a > placement.alpha + kRestartAlphaStep) isNew = true;
        if (isNew) placement = Placement{0, false, mesh->color.a, 0};
        // Known texts keep their place; the new ones look for one after them.
        placement.frame = isNew ? -frame_ : frame_;
        placement.alpha = mesh->color.a;
        candidates.push_back({mesh, *centre, fontSize, depth, &placement});
    }

    std::vector<uikit::Rect> taken;
    std::vector<std::pair<uikit::DrawCommand, float>> placed;
    const auto place = [&](const Candidate& text, const uikit::Rect& rect) {
        uikit::DrawCommand command;
        command.kind = uikit::DrawKind::Text;
        command.text = text.mesh->text;
        command.fontSize = text.fontSize;
        command.color = text.mesh->color;
        command.outlineColor = glm::vec4(glm::vec3(kOutline), kOutline.a * text.mesh->color.a);
        command.rect = rect;
        command.clipRect = screen;
        command.alignment = uikit::TextAlignment::MiddleCenter;
        taken.push_back(rect);
        placed.emplace_back(std::move(command), text.depth);
    };
    const auto rectFor = [&](const Candidate& text, int lane) {
        const glm::vec2 box(EstimatedWidth(text.mesh->text, text.fontSize), text.fontSize * 1.3f);
        const glm::vec2 centre = text.centre + glm::vec2(static_cast<float>(lane) * (box.x + kSpacing), 0.0f);
        return KeepInside(BoxAt(centre, box), size);
    };
    for (const Candidate& text : candidates) {
        if (text.placement->frame == frame_ && text.placement->shown) place(text, rectFor(text, text.placement->lane));
    }
    for (Candidate& text : candidates) {
        Placement& placement = *text.placement;
        if (placement.frame != -frame_) continue;
        placement.frame = frame_;
        if (static_cast<int>(taken.size()) >= kMostTexts) continue;
        for (int lane : kLaneOrder) {
            const uikit::Rect rect = rectFor(text, lane);
            if (Overlaps(rect, taken)) continue;
            placement.lane = lane;
            placement.shown = true;
            place(text, rect);
            break;
        }
    }
    // Texts gone from the scene are forgotten.
    std::erase_if(placements_, [this](const auto& entry) { return entry.second.frame != frame_; });

    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (auto& [command, depth] : placed) commands.push_back(std::move(command));
}

}  // namespace vc::render
