/*
 * Loads a font and sets text with stb_truetype: UTF-8 is decoded to code points, and a pen moves
 * right by each glyph's scaled advance plus the kerning to the next. Width and Draw take the same
 * steps, so a measured width equals the distance the pen travels; a change to one must be made in
 * the other. Draw rasterises glyph by glyph and passes the coverage to Canvas::Blend.
 */
#include "platform/raster/TrueTypeFont.h"

#include <fmt/format.h>
#include <stb_truetype.h>
#include <cmath>

#include "platform/engine/Files.h"

namespace vc::raster {

bool LooksLikeTrueType(const std::vector<unsigned char>& bytes) {
    // stb_truetype is given no length, so input too short for the font header is turned away
    // before it is read.
    if (bytes.size() < 12) return false;
    const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0) return false;
    stbtt_fontinfo info;
    return stbtt_InitFont(&info, bytes.data(), offset) != 0;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> points;
    // Each step uses at least one byte, so there are never more points than bytes.
    points.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the first byte tell the length of the sequence; 0 marks a byte that
        // cannot start one, such as a stray continuation byte.
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        // Keeps the lead byte's payload bits; each continuation byte adds six more. C3 A9 starts
        // as 3 and becomes (3 << 6) | 0x29, which is U+00E9.
        char32_t point = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        // A sequence cut off by the end of the text fails here, before the loop could read past
        // it.
        bool good = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            point = (point << 6) | (next & 0x3F);
        }
        if (!good) {
            points.push_back(U'\uFFFD');
            // Only one byte is skipped, so a good character after a broken lead survives: C3 41
            // gives U+FFFD and then A.
            ++i;
            continue;
        }
        points.push_back(point);
        i += static_cast<std::size_t>(length);
    }
    return points;
}

std::unique_ptr<TrueTypeFont> TrueTypeFont::Load(const std::filesystem::path& path, std::string& error) {
    engine::FileRead file = engine::ReadWholeFile(path);
    if (!file.exists) {
        error = fmt::format("the font {} does not exist", path.string());
        return nullptr;
    }
    if (!file.error.empty()) {
        error = fmt::format("the font {} cannot be read: {}", path.string(), file.error);
        return nullptr;
    }
    if (!LooksLikeTrueType(file.bytes)) {
        error = fmt::format("{} is not a TrueType font", path.string());
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<TrueTypeFont> font(new TrueTypeFont());
    // The bytes move to their final place before stbtt_InitFont, because the font info keeps a
    // pointer into them. Changing bytes_ afterwards would leave that pointer dangling.
    font->bytes_ = std::move(file.bytes);
    font->info_ = std::make_unique<stbtt_fontinfo>();
    stbtt_InitFont(font->info_.get(), font->bytes_.data(), stbtt_GetFontOffsetForIndex(font->bytes_.data(), 0));
    stbtt_GetFontVMetrics(font->info_.get(), &font->ascent_, &font->descent_, &font->lineGap_);
    return font;
}

// Defined here, where stbtt_fontinfo is complete; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
TrueTypeFont::~TrueTypeFont() = default;

float TrueTypeFont::Width(std::string_view text, float size) const {
    const float scale = stbtt_ScaleForPixelHeight(info_.get(), size);
    const std::vector<char32_t> points = DecodeUtf8(text);
    float width = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i) {
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info_.get(), static_cast<int>(points[i]), &advance, &bearing);
        width += static_cast<float>(advance) * scale;
        // Kerning belongs to a pair, so the last point has none.
        if (i + 1 < points.size()) {
            width += static_cast<float>(stbtt_GetCodepointKernAdvance(info_.get(), static_cast<int>(points[i]),
                                                                      static_cast<int>(points[i + 1]))) *
                     scale;
        }
    }
    return width;
}

float TrueTypeFont::Ascent(float size) const {
    return static_cast<float>(ascent_) * stbtt_ScaleForPixelHeight(info_.get(), size);
}

float TrueTypeFont::LineHeight(float size) const {
    // Descent is normally negative, below the baseline, so subtracting it adds its depth. Ascent
    // 1900, descent -500 and gap 100 at size 24 give a scale of 0.01 and a line height of 25.
    return static_cast<float>(ascent_ - descent_ + lineGap_) * stbtt_ScaleForPixelHeight(info_.get(), size);
}

void TrueTypeFont::Draw(Canvas& canvas, std::string_view text, glm::vec2 topLeft, float size, Colour colour) const {
    const float scale = stbtt_ScaleForPixelHeight(info_.get(), size);
    // Rounded once for the whole line, so all its glyphs stand on the same pixel row.
    const int baseline = static_cast<int>(std::lround(topLeft.y + Ascent(size)));
    const std::vector<char32_t> points = DecodeUtf8(text);
    std::vector<unsigned char> coverage;
    float x = topLeft.x;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const int point = static_cast<int>(points[i]);
        // The whole part places the bitmap and the fraction goes into rasterising it, which keeps
        // spacing even. Floor also works left of the canvas: -0.25 gives -1 and a shift of 0.75.
        const float whole = std::floor(x);
        const float shift = x - whole;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetCodepointBitmapBoxSubpixel(info_.get(), point, scale, scale, shift, 0.0f, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        // A space has an empty box: nothing is painted, but the pen still advances below.
        if (w > 0 && h > 0) {
            coverage.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeCodepointBitmapSubpixel(info_.get(), coverage.data(), w, h, w, scale, scale, shift, 0.0f, point);
            for (int gy = 0; gy < h; ++gy) {
                for (int gx = 0; gx < w; ++gx) {
                    const unsigned char c = coverage[static_cast<std::size_t>(gy * w + gx)];
                    if (c != 0) {
                        // The box is relative to the pen and the baseline with y downwards, so y0
                        // is negative for the parts above the baseline.
                        canvas.Blend(static_cast<int>(whole) + x0 + gx, baseline + y0 + gy, colour,
                                     static_cast<float>(c) / 255.0f);
                    }
                }
            }
        }
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(info_.get(), point, &advance, &bearing);
        x += static_cast<float>(advance) * scale;
        if (i + 1 < points.size()) {
            x +=
                static_cast<float>(stbtt_GetCodepointKernAdvance(info_.get(), point, static_cast<int>(points[i + 1]))) *
                scale;
        }
    }
}

}  // namespace vc::raster
