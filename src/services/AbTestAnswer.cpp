/*
 * Keeps a checked JSON text ready to serve and replaces it when its file changes. Load and Current
 * both pass file content through CheckedAnswer, so answer_ is either the initial empty array or
 * text that passed the check. Load reports a bad file to its caller, while Current logs it and
 * goes on serving what it had.
 */
#include "services/AbTestAnswer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/engine/Log.h"

namespace vc::services {
namespace {

// An empty file counts as read; the parse in CheckedAnswer then rejects it.
bool ReadWhole(const std::filesystem::path& file, std::string& text) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    text = content.str();
    return !in.bad();
}

}  // namespace

// Uses ordered_json so that dump() writes members in the order they came, though spacing is not
// kept. An empty array passes.
std::optional<std::string> CheckedAnswer(std::string_view text, std::string& error) {
    nlohmann::ordered_json answer;
    try {
        answer = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::exception& failure) {
        error = std::string("not JSON: ") + failure.what();
        return std::nullopt;
    }
    if (!answer.is_array()) {
        error = "the answer must be a JSON array of entries";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < answer.size(); ++i) {
        const nlohmann::ordered_json& entry = answer[i];
        if (!entry.is_object()) {
            error = fmt::format("/{}: an entry must be an object", i);
            return std::nullopt;
        }
        for (const char* member : {"type", "name"}) {
            const auto found = entry.find(member);
            if (found == entry.end() || !found->is_string()) {
                // Written as a JSON pointer with a zero-based index: a second entry without a name
                // gives "/1/name: must be text".
                error = fmt::format("/{}/{}: must be text", i, member);
                return std::nullopt;
            }
        }
    }
    return answer.dump();
}

bool AbTestAnswer::Load(const std::filesystem::path& file, std::string& error) {
    std::error_code failure;
    // Time and size are taken before the content, so a change made during the read shows up as a
    // difference at the next Current().
    const auto lastWrite = std::filesystem::last_write_time(file, failure);
    const std::uintmax_t size = failure ? 0 : std::filesystem::file_size(file, failure);
    std::string text;
    if (failure || !ReadWhole(file, text)) {
        error = fmt::format("{}: cannot be read", file.string());
        return false;
    }
    std::optional<std::string> answer = CheckedAnswer(text, error);
    if (!answer) {
        error = fmt::format("{}: {}", file.string(), error);
        return false;
    }
    // Locked only once everything has succeeded, so a failed Load leaves the earlier file and
    // answer in place.
    const std::lock_guard lock(mutex_);
    file_ = file;
    lastWrite_ = lastWrite;
    lastSize_ = size;
    answer_ = std::move(*answer);
    return true;
}

std::string AbTestAnswer::Current() {
    const std::lock_guard lock(mutex_);
    if (file_.empty()) return answer_;
    std::error_code failure;
    const auto lastWrite = std::filesystem::last_write_time(file_, failure);
    const std::uintmax_t size = failure ? 0 : std::filesystem::file_size(file_, failure);
    // A file that has vanished is not reported: the old answer is served and the stored time and
    // size stay, so the next call looks again.
    if (failure || (lastWrite == lastWrite_ && size == lastSize_)) return answer_;
    // Looked at once per change, good or bad.
    lastWrite_ = lastWrite;
    lastSize_ = size;
    std::string text;
    std::string error;
    std::optional<std::string> answer;
    if (ReadWhole(file_, text)) answer = CheckedAnswer(text, error);
    if (!answer) {
        engine::Log::Warning(fmt::format("{} changed and cannot be used ({}); the last good answer stays",
                                         file_.string(), error.empty() ? "unreadable" : error));
        return answer_;
    }
    answer_ = std::move(*answer);
    return answer_;
}

}  // namespace vc::services
