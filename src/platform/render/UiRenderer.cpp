#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <epoxy/gl.h>
#include <fmt/format.h>
#include <imgui.h>

#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/render/DriverLeakScope.h"
#include "platform/render/ImGuiDrawer.h"
#include "platform/render/SpriteArt.h"
#include "platform/uikit/Canvas.h"

namespace vc::render {
namespace {

// Sizes the atlas holds; texts between them use the next larger one scaled down, which keeps
// edges sharp where scaling up would blur them.
constexpr float kFontPixelSizes[] = {16.0f, 32.0f, 64.0f};

// Latin-1, general punctuation (dashes, quotes, ellipsis), currency signs and arrows. Static:
// the atlas keeps a pointer to the ranges until it is built.
constexpr ImWchar kGlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x205E, 0x20A0, 0x20CF, 0x2190, 0x21FF, 0};

// Makes one ImGui context current for a scope and puts back whatever was current before, so
// neither this renderer nor anyone else finds a stranger's context current.
class ContextScope {
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext()) {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

bool IsFinite(const uikit::Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// A fill amount as a fraction of the sprite, clamped; NaN shows nothing.
float UvFraction(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

// Below this share of its sprite an image is not drawn: the sprite's full size would be a
// division by (nearly) nothing.
constexpr float kMinimumUvSpan = 1e-4f;

// How far each outline copy of a text sits from the text: a pixel for small labels, up to three
// for big titles, where a thinner edge would be lost against the city.
float OutlineOffset(float fontSize) { return std::clamp(fontSize / 20.0f, 1.0f, 3.0f); }

// 0 left, 0.5 centre, 1 right.
float HorizontalFraction(uikit::TextAlignment alignment) {
    switch (alignment) {
        case uikit::TextAlignment::UpperLeft:
        case uikit::TextAlignment::MiddleLeft:
        case uikit::TextAlignment::LowerLeft: return 0.0f;
        case uikit::TextAlignment::UpperCenter:
        case uikit::TextAlignment::MiddleCenter:
        case uikit::TextAlignment::LowerCenter: return 0.5f;
        case uikit::TextAlignment::UpperRight:
        case uikit::TextAlignment::MiddleRight:
        case uikit::TextAlignment::LowerRight: return 1.0f;
    }
    return 0.5f;
}

// In top-down space: 0 top, 0.5 middle, 1 bottom.
float VerticalFraction(uikit::TextAlignment alignment) {
    switch (alignment) {
        case uikit::TextAlignment::UpperLeft:
        case uikit::TextAlignment::UpperCenter:
        case uikit::TextAlignment::UpperRight: return 0.0f;
        case uikit::TextAlignment::MiddleLeft:
        case uikit::TextAlignment::MiddleCenter:
        case uikit::TextAlignment::MiddleRight: return 0.5f;
        case uikit::TextAlignment::LowerLeft:
        case uikit::TextAlignment::LowerCenter:
        case uikit::TextAlignment::LowerRight: return 1.0f;
    }
    return 0.5f;
}

}  // namespace

uikit::Rect FlipToTopDown(const uikit::Rect& rect, float screenHeight) {
    return uikit::Rect{rect.x, screenHeight - rect.yMax(), rect.width, rect.height};
}

glm::vec2 AlignTextBlock(const uikit::Rect& topDownRect, glm::vec2 textSize, uikit::TextAlignment alignment) {
    const glm::vec2 slack = topDownRect.Size() - textSize;
    return topDownRect.Min() + slack * glm::vec2(HorizontalFraction(alignment), VerticalFraction(alignment));
}

std::unique_ptr<UiRenderer> UiRenderer::Create(std::string& error, const std::filesystem::path& fontPath) {
    std::unique_ptr<UiRenderer> renderer(new UiRenderer());
    if (!renderer->Start(fontPath, error)) return nullptr;
    return renderer;
}

UiRenderer::~UiRenderer() {
    if (context_ == nullptr) return;
    drawer_.reset();
    // Restores the previously current context itself (or none, if it was this one).
    ImGui::DestroyContext(context_);
}

bool UiRenderer::Start(const std::filesystem::path& fontPath, std::string& error) {
    {
        // CreateContext makes the new context current when none was; the scope undoes that.
        ContextScope keep(ImGui::GetCurrentContext());
        context_ = ImGui::CreateContext();
    }
    if (context_ == nullptr) {
        error = "could not create an ImGui context";
        return false;
    }
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    // Nothing of ImGui's own windows is used, so it has nothing worth saving between runs.
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    LoadFonts(fontPath);

    {
        // The driver's shader compiler sets itself up on first use.
        DriverLeakScope driverSetup;
        drawer_ = ImGuiDrawer::Create(io, error);
    }
    if (!drawer_) return false;
    WarmUp();
    return true;
}

void UiRenderer::LoadFonts(const std::filesystem::path& fontPath) {
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    const engine::FileRead file = engine::ReadWholeFile(fontPath);
    std::string problem;
    if (!file.exists) {
        problem = "it does not exist";
    } else if (!file.error.empty()) {
        problem = file.error;
    } else if (!raster::LooksLikeTrueType(file.bytes)) {
        // A file that stb_truetype cannot open would trip an assertion inside the atlas build.
        problem = "it is not a TrueType font";
    }

    if (problem.empty()) {
        fontData_ = file.bytes;
        for (const float size : kFontPixelSizes) {
            ImFontConfig config;
            config.FontDataOwnedByAtlas = false;
            // Horizontal oversampling only pays at small sizes; large glyphs are sharp anyway and
            // would double the atlas.
            config.OversampleH = size < 24.0f ? 2 : 1;
            config.OversampleV = 1;
            ImFont* font = atlas.AddFontFromMemoryTTF(fontData_.data(), static_cast<int>(fontData_.size()), size,
                                                      &config, kGlyphRanges);
            if (font != nullptr) fonts_.push_back(font);
        }
        if (fonts_.size() == std::size(kFontPixelSizes) && atlas.Build()) {
            trueType_ = true;
            return;
        }
        problem = "its glyphs could not be built";
    }

    engine::Log::Warning(fmt::format("UI font {} not used ({}); using the built-in font", fontPath.string(), problem));
    atlas.Clear();
    fonts_.clear();
    fontData_.clear();
    fonts_.push_back(atlas.AddFontDefault());
    atlas.Build();
}

ImFont* UiRenderer::FontFor(float pixelSize) const {
    for (ImFont* font : fonts_) {
        if (font->FontSize >= pixelSize) return font;
    }
    return fonts_.back();
}

void UiRenderer::Draw(const uikit::Canvas& canvas, glm::ivec2 drawableSize) {
    std::vector<uikit::DrawCommand> commands;
    canvas.CollectDrawCommands(commands);
    Draw(commands, drawableSize);
}

void UiRenderer::Draw(const std::vector<uikit::DrawCommand>& commands, glm::ivec2 drawableSize) {
    Prepare(commands, drawableSize);
    Submit();
}

void UiRenderer::Prepare(const std::vector<uikit::DrawCommand>& commands, glm::ivec2 drawableSize) {
    skipped_ = 0;
    vertices_ = 0;
    prepared_ = false;
    if (drawableSize.x < 1 || drawableSize.y < 1) {
        skipped_ = static_cast<int>(commands.size());
        return;
    }
    ContextScope scope(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(drawableSize.x), static_cast<float>(drawableSize.y));
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    // Nothing here animates, but ImGui insists on a positive frame time.
    io.DeltaTime = 1.0f / 60.0f;

    ImGui::NewFrame();
    const float screenHeight = io.DisplaySize.y;
    for (const uikit::DrawCommand& command : commands) AddCommand(command, screenHeight);
    ImGui::Render();
    vertices_ = ImGui::GetDrawData()->TotalVtxCount;
    prepared_ = true;
}

void UiRenderer::Submit() {
    if (!prepared_) return;
    prepared_ = false;
    ContextScope scope(context_);
    drawer_->Draw(*ImGui::GetDrawData());
}

void UiRenderer::WarmUp() {
    // The driver sets up scissored, blended, textured drawing on its first such draw: one-time
    // driver set-up, done here inside the leak scope with a frame that shows nothing.
    DriverLeakScope driverSetup;
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1.0f, 1.0f);
    io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f), IM_COL32_WHITE);
    ImGui::Render();
    // Drawn with colour writes off, so the warm-up leaves no mark on the frame.
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    drawer_->Draw(*ImGui::GetDrawData());
    glFinish();
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
}

void UiRenderer::AddCommand(const uikit::DrawCommand& command, float screenHeight) {
    if (!IsFinite(command.rect) || !IsFinite(command.clipRect) || command.clipRect.Empty()) {
        ++skipped_;
        return;
    }
    const uikit::Rect rect = FlipToTopDown(command.rect, screenHeight);
    const uikit::Rect clip = FlipToTopDown(command.clipRect, screenHeight);
    // Text may spill out of its rect (only the clip rect bounds it); shapes cannot.
    if (command.kind != uikit::DrawKind::Text && uikit::Intersect(rect, clip).Empty()) {
        ++skipped_;
        return;
    }

    if (command.kind == uikit::DrawKind::Image) {
        AddImageCommand(command, screenHeight);
        return;
    }

    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PushClipRect(ImVec2(clip.x, clip.y), ImVec2(clip.xMax(), clip.yMax()), true);
    if (command.kind == uikit::DrawKind::Text) {
        AddTextCommand(command, rect);
    } else {
        list.AddRectFilled(ImVec2(rect.x, rect.y), ImVec2(rect.xMax(), rect.yMax()), PackColor(command.color));
    }
    list.PopClipRect();
}

void UiRenderer::AddImageCommand(const uikit::DrawCommand& command, float screenHeight) {
    // A partly filled image shows the left part of its sprite at full size, not all of it
    // squashed: the sprite is drawn at the size the whole would have and cut to the rect.
    const float u0 = UvFraction(command.uvMin.x);
    const float u1 = UvFraction(command.uvMax.x);
    const float v0 = UvFraction(command.uvMin.y);
    const float v1 = UvFraction(command.uvMax.y);
    if (!(u1 - u0 > kMinimumUvSpan) || !(v1 - v0 > kMinimumUvSpan)) {
        ++skipped_;
        return;
    }
    const float fullWidth = command.rect.width / (u1 - u0);
    const float fullHeight = command.rect.height / (v1 - v0);
    const uikit::Rect whole{command.rect.x - u0 * fullWidth, command.rect.y - v0 * fullHeight, fullWidth, fullHeight};

    const uikit::Rect shown = FlipToTopDown(uikit::Intersect(command.rect, command.clipRect), screenHeight);
    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    list.PushClipRect(ImVec2(shown.x, shown.y), ImVec2(shown.xMax(), shown.yMax()), true);
    ImFont* font = FontFor(std::min(whole.width, whole.height) * 0.6f);
    if (!DrawSprite(list, command.image, FlipToTopDown(whole, screenHeight), command.color, font)) {
        list.AddRectFilled(ImVec2(shown.x, shown.y), ImVec2(shown.xMax(), shown.yMax()), PackColor(command.color));
        if (!command.image.empty() && unknownSprites_.insert(command.image).second) {
            engine::Log::Warning(fmt::format(
                "UI sprite \"{}\" is unknown; it is drawn as a plain rectangle of its tint", command.image));
        }
    }
    list.PopClipRect();
}

void UiRenderer::AddTextCommand(const uikit::DrawCommand& command, const uikit::Rect& rect) {
    const float size = command.fontSize;
    if (command.text.empty() || !std::isfinite(size) || !(size > 0.0f)) {
        ++skipped_;
        return;
    }
    ImFont* font = FontFor(size);
    const std::string_view text = command.text;

    // Each line is aligned on its own, as a centred label of two lines centres both.
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    std::vector<float> widths;
    float blockWidth = 0.0f;
    for (const std::string_view line : lines) {
        const ImVec2 measured = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.data(), line.data() + line.size());
        widths.push_back(measured.x);
        blockWidth = std::max(blockWidth, measured.x);
    }
    const float lineHeight = size;
    const glm::vec2 blockOrigin =
        AlignTextBlock(rect, {blockWidth, lineHeight * static_cast<float>(lines.size())}, command.alignment);

    ImDrawList& list = *ImGui::GetBackgroundDrawList();
    std::vector<ImVec2> origins;
    origins.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const uikit::Rect row{rect.x, blockOrigin.y + lineHeight * static_cast<float>(i), rect.width, lineHeight};
        const glm::vec2 origin = AlignTextBlock(row, {widths[i], lineHeight}, command.alignment);
        origins.emplace_back(origin.x, origin.y);
    }
    const auto addLines = [&](ImU32 color, float dx, float dy) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            list.AddText(font, size, ImVec2(origins[i].x + dx, origins[i].y + dy), color, lines[i].data(),
                         lines[i].data() + lines[i].size());
        }
    };
    // The outline is the text drawn eight times around its place, under the text itself; every
    // line's outline goes first so none covers a neighbouring line's glyphs. It fades with the text.
    if (command.outlineColor.a > 0.0f) {
        glm::vec4 outline = command.outlineColor;
        outline.a *= std::isfinite(command.color.a) ? std::clamp(command.color.a, 0.0f, 1.0f) : 0.0f;
        const ImU32 outlineColor = PackColor(outline);
        const float d = OutlineOffset(size);
        const float diagonal = d * 0.7071f;
        const ImVec2 offsets[] = {{d, 0.0f},
                                  {-d, 0.0f},
                                  {0.0f, d},
                                  {0.0f, -d},
                                  {diagonal, diagonal},
                                  {diagonal, -diagonal},
                                  {-diagonal, diagonal},
                                  {-diagonal, -diagonal}};
        for (const ImVec2& offset : offsets) addLines(outlineColor, offset.x, offset.y);
    }
    addLines(PackColor(command.color), 0.0f, 0.0f);
}

}  // namespace vc::render
