#include "platform/engine/LogMarkup.h"

#include <fmt/format.h>
#include <array>
#include <charconv>
#include <utility>
#include <vector>

namespace vc::engine {
namespace {

constexpr std::string_view kOpenTag = "<color=";
constexpr std::string_view kCloseTag = "</color>";

// The names rich text knows, with the values it gives them.
constexpr std::array<std::pair<std::string_view, std::uint32_t>, 17> kNamedColours{{
    {"aqua", 0x00FFFF},
    {"black", 0x000000},
    {"blue", 0x0000FF},
    {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},
    {"darkblue", 0x0000A0},
    {"green", 0x008000},
    {"grey", 0x808080},
    {"gray", 0x808080},
    {"lightblue", 0xADD8E6},
    {"lime", 0x00FF00},
    {"magenta", 0xFF00FF},
    {"orange", 0xFFA500},
    {"purple", 0x800080},
    {"red", 0xFF0000},
    {"white", 0xFFFFFF},
    {"yellow", 0xFFFF00},
}};

std::string Escape(std::uint32_t rgb) {
    return fmt::format("\x1b[38;2;{};{};{}m", (rgb >> 16) & 0xFFu, (rgb >> 8) & 0xFFu, rgb & 0xFFu);
}

constexpr std::string_view kReset = "\x1b[0m";

}  // namespace

std::optional<std::uint32_t> MarkupColour(std::string_view value) {
    // Tags written with quotes, as some rich text allows: <color="red">.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        const std::string_view digits = value.substr(1);
        if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
        for (const char c : digits) {
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex) return std::nullopt;
        }
        // The alpha of "#rrggbbaa" has no terminal equivalent and is left out.
        std::uint32_t rgb = 0;
        std::from_chars(digits.data(), digits.data() + 6, rgb, 16);
        return rgb;
    }
    for (const auto& [name, rgb] : kNamedColours) {
        if (name == value) return rgb;
    }
    return std::nullopt;
}

std::string RenderLogMarkup(std::string_view text, MarkupOutput output, std::optional<std::uint32_t> base) {
    const bool colours = output == MarkupOutput::TerminalColours;
    std::string out;
    out.reserve(text.size() + 16);
    // The colours in force, innermost last; empty means the terminal's own.
    std::vector<std::uint32_t> open;
    if (base) open.push_back(*base);
    if (colours && base) out += Escape(*base);

    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t tag = text.find('<', at);
        if (tag == std::string_view::npos) {
            out.append(text.substr(at));
            break;
        }
        out.append(text.substr(at, tag - at));
        const std::string_view rest = text.substr(tag);
        if (rest.starts_with(kCloseTag)) {
            // A closing tag with nothing open is dropped rather than shown.
            if (open.size() > (base ? 1u : 0u)) {
                open.pop_back();
                if (colours) out += open.empty() ? std::string(kReset) : Escape(open.back());
            }
            at = tag + kCloseTag.size();
            continue;
        }
        if (rest.starts_with(kOpenTag)) {
            const std::size_t end = rest.find('>');
            if (end != std::string_view::npos) {
                const std::optional<std::uint32_t> rgb =
                    MarkupColour(rest.substr(kOpenTag.size(), end - kOpenTag.size()));
                if (rgb) {
                    open.push_back(*rgb);
                    if (colours) out += Escape(*rgb);
                    at = tag + end + 1;
                    continue;
                }
            }
        }
        out += '<';
        at = tag + 1;
    }
    // An unclosed tag must not tint what the terminal prints next.
    if (colours && (!open.empty() || base)) out += kReset;
    return out;
}

}  // namespace vc::engine
