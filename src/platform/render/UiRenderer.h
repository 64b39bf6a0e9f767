#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/raster/TrueTypeFont.h"
#include "platform/uikit/DrawCommand.h"
#include "platform/uikit/Rect.h"
#include "platform/uikit/TextAlignment.h"

struct ImGuiContext;
struct ImFont;

namespace vc::uikit {
class Canvas;
}

namespace vc::render {

class ImGuiDrawer;

// A rectangle in pixels with the origin at the top left and y down (the space ImGui draws in),
// from one with the origin at the bottom left and y up on a screen of the given height.
uikit::Rect FlipToTopDown(const uikit::Rect& rect, float screenHeight);
// Where a block of text of the given size starts (its top-left corner) in a top-down rect.
glm::vec2 AlignTextBlock(const uikit::Rect& topDownRect, glm::vec2 textSize, uikit::TextAlignment alignment);

// Draws an interface's commands over whatever the frame already holds: filled rects, images
// (sprites drawn as vector art, see SpriteArt.h; an unknown sprite as its tint) and texts in
// the game's font, optionally outlined, each scissored to its clip rect, alpha blended and
// without a depth test, by ImGuiDrawer in a desktop or an ES context alike. It owns its own
// ImGui context, so two renderers (or other ImGui users) never see each other's fonts or frames,
// and it leaves no context current after a call. Needs the GL context it was made under to be
// current.
class UiRenderer {
public:
    // Null with the reason when its GL drawing cannot start. A font file (the game's is
    // raster::kGameFontFile in the content folder) that is missing or unreadable is not fatal:
    // ImGui's built-in font stands in and a warning is logged.
    static std::unique_ptr<UiRenderer> Create(std::string& error, const std::filesystem::path& fontPath);
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    void Draw(const uikit::Canvas& canvas, glm::ivec2 drawableSize);
    void Draw(const std::vector<uikit::DrawCommand>& commands, glm::ivec2 drawableSize);
    // Draw in its two steps, for timing them apart: Prepare builds the frame's vertices on the
    // CPU (the interface's own cost), Submit hands the last prepared frame to GL, once.
    void Prepare(const std::vector<uikit::DrawCommand>& commands, glm::ivec2 drawableSize);
    void Submit();

    // Whether the TTF font loaded (false: the built-in fallback font is in use).
    bool usesTrueTypeFont() const { return trueType_; }
    // Commands the last Draw skipped: outside their clip rect, empty or not finite.
    int skippedLastFrame() const { return skipped_; }
    // Vertices the last Draw sent to GL, a measure of what the interface costs.
    int verticesLastFrame() const { return vertices_; }

private:
    UiRenderer() = default;
    bool Start(const std::filesystem::path& fontPath, std::string& error);
    void LoadFonts(const std::filesystem::path& fontPath);
    void WarmUp();
    // The loaded size closest above the wanted one, so glyphs shrink rather than blur.
    ImFont* FontFor(float pixelSize) const;
    void AddCommand(const uikit::DrawCommand& command, float screenHeight);
    void AddImageCommand(const uikit::DrawCommand& command, float screenHeight);
    void AddTextCommand(const uikit::DrawCommand& command, const uikit::Rect& rect);

    ImGuiContext* context_ = nullptr;
    std::unique_ptr<ImGuiDrawer> drawer_;
    bool trueType_ = false;
    int skipped_ = 0;
    int vertices_ = 0;
    bool prepared_ = false;
    // Sprite names already warned about, so a missing sprite costs one log line, not one a frame.
    std::unordered_set<std::string> unknownSprites_;
    // Ascending pixel sizes, one font each.
    std::vector<ImFont*> fonts_;
    // The TTF bytes every size reads from; the atlas borrows them rather than copying per size.
    std::vector<unsigned char> fontData_;
};

}  // namespace vc::render
