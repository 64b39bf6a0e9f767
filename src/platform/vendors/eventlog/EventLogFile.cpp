/*
 * Appends events as compact JSON lines to a size-limited log file and supplies the time text for
 * records. Append opens the file on its first call, and any failure to open or write turns the
 * object off for good.
 */
#include "platform/vendors/eventlog/EventLogFile.h"

#include <chrono>

#include "platform/engine/Clock.h"
#include "platform/engine/Log.h"

namespace vc::vendors {

EventLogFile::EventLogFile(std::filesystem::path path, std::uintmax_t maxBytes, int keptFiles)
    : path_(std::move(path)), maxBytes_(maxBytes), keptFiles_(keptFiles) {}

bool EventLogFile::Append(const nlohmann::ordered_json& event) {
    // There is no retry after a failure, which keeps a full disk from causing a warning per event.
    if (failed_) return false;
    std::string error;
    if (!file_.IsOpen() && !file_.Open(path_, maxBytes_, keptFiles_, error)) {
        failed_ = true;
        engine::Log::Warning("events are not recorded: " + error);
        return false;
    }
    // Replacement keeps a line whole when a provider hands over text that is not UTF-8.
    const std::string line = event.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (!file_.WriteLine(line, error)) {
        failed_ = true;
        engine::Log::Warning("events are no longer recorded: " + error);
        return false;
    }
    return true;
}

std::string UnixSecondsText() {
    const auto since = engine::Clock::Current().WallNow().time_since_epoch();
    // The fraction is cut, not rounded: 1700000000.9 gives "1700000000".
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(since).count());
}

}  // namespace vc::vendors
