/*
 * Gives level statuses and design fields as text for the modules' log lines; an empty set of
 * fields reads "{}".
 */
#include "game/sdk/VTAnalyticsAbstract.h"

namespace vc::game {

std::string_view LevelStatusName(LevelStatus status) {
    switch (status) {
        case LevelStatus::Start: return "Start";
        case LevelStatus::Complete: return "Complete";
        case LevelStatus::Fail: return "Fail";
    }
    // Reached only by a value outside the three named statuses.
    return "Start";
}

std::string DesignFieldsText(const DesignEventFields& fields) {
    std::string text = "{";
    for (const auto& [name, value] : fields) {
        // The opening brace is the one character before the first field.
        if (text.size() > 1) text += ", ";
        text += name;
        text += '=';
        text += value;
    }
    text += '}';
    return text;
}

}  // namespace vc::game
