#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "balance/ChartScene.h"
#include "platform/raster/Image.h"
#include "platform/raster/TrueTypeFont.h"

namespace vc::balance {

// The game's font in its regular and bold faces; measures for the layout and paints for the painter.
class ChartFonts : public TextMeasure {
public:
    // Nothing, with the reason in `error`, when the regular face cannot be used. A missing
    // bold face is replaced by the regular one.
    static std::unique_ptr<ChartFonts> Load(const std::filesystem::path& regular, std::string& error);

    float Width(std::string_view text, float size, bool bold) const override;
    float LineHeight(float size) const override;
    const raster::TrueTypeFont& Face(bool bold) const { return bold && bold_ ? *bold_ : *regular_; }

private:
    std::unique_ptr<raster::TrueTypeFont> regular_;
    std::unique_ptr<raster::TrueTypeFont> bold_;
};

// Paints every item of the scene in order.
raster::Image PaintChart(const ChartScene& scene, const ChartFonts& fonts);

}  // namespace vc::balance
