#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/raster/Canvas.h"

struct stbtt_fontinfo;

namespace vc::raster {

// The game's font, DejaVu Sans, inside the content folder: the game ships it (its licence lies
// beside it), so no system font is needed. The bold face sits next to it as DejaVuSans-Bold.ttf.
inline constexpr const char* kGameFontFile = "fonts/DejaVuSans.ttf";

// Whether stb_truetype can open the bytes as a font; it asserts on some files it cannot, so
// anything read from disk is checked with this first.
bool LooksLikeTrueType(const std::vector<unsigned char>& bytes);

// A TrueType font that measures and paints UTF-8 text on a canvas, anti-aliased, with kerning.
// Sizes are pixel heights from the highest ascender to the lowest descender.
class TrueTypeFont {
public:
    // Nothing, with the reason in `error`, when the file is missing, unreadable or not a font.
    static std::unique_ptr<TrueTypeFont> Load(const std::filesystem::path& path, std::string& error);
    ~TrueTypeFont();
    TrueTypeFont(const TrueTypeFont&) = delete;
    TrueTypeFont& operator=(const TrueTypeFont&) = delete;

    float Width(std::string_view text, float size) const;
    // From the top of a line to its baseline.
    float Ascent(float size) const;
    float LineHeight(float size) const;
    // `topLeft` is the top left corner of the line's box.
    void Draw(Canvas& canvas, std::string_view text, glm::vec2 topLeft, float size, Colour colour) const;

private:
    TrueTypeFont() = default;

    std::vector<unsigned char> bytes_;
    std::unique_ptr<stbtt_fontinfo> info_;
    int ascent_ = 0;
    int descent_ = 0;
    int lineGap_ = 0;
};

// The code points of UTF-8 text; a broken sequence becomes U+FFFD.
std::vector<char32_t> DecodeUtf8(std::string_view text);

}  // namespace vc::raster
