/*
 * Builds the modules' log lines and passes them to the engine log. The three writers check the
 * debug switch on each call, so changing it takes effect at once; only information lines are
 * coloured.
 */
#include "game/sdk/VTModuleLog.h"

#include <fmt/format.h>

#include "game/sdk/VTDebugSettings.h"
#include "platform/engine/Log.h"

namespace vc::game {
namespace {

// The result is a view into the caller's text, so it must not outlive it. Text of nothing but
// spaces ends up empty.
std::string_view Trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string FormatModuleLog(std::string_view moduleName, std::string_view message) {
    return fmt::format("[VT {}] {}", Trimmed(moduleName), message);
}

std::string ColourTagged(std::string_view text, std::uint32_t rgb) {
    // The mask keeps the low 24 bits, so the code has exactly six digits: 0x1FF8000 gives ff8000,
    // and 0xFF is padded to 0000ff.
    return fmt::format("<color=#{:06x}>{}</color>", rgb & 0xFFFFFFU, text);
}

void WriteModuleLine(std::string_view moduleName, std::uint32_t rgb, std::string_view message) {
    if (!VTDebugSettings::Get().logEnabled) return;
    engine::Log::Info(ColourTagged(FormatModuleLog(moduleName, message), rgb));
}

void WriteModuleWarning(std::string_view moduleName, std::string_view message) {
    if (!VTDebugSettings::Get().logEnabled) return;
    engine::Log::Warning(FormatModuleLog(moduleName, message));
}

void WriteModuleError(std::string_view moduleName, std::string_view message) {
    if (!VTDebugSettings::Get().logEnabled) return;
    engine::Log::Error(FormatModuleLog(moduleName, message));
}

}  // namespace vc::game
