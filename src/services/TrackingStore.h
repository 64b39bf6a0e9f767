#pragma once
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "services/AttributionEvent.h"
#include "services/TrackedEvent.h"

struct sqlite3;

namespace vc::services {

// The tracking service's events (one row per metric) and the attribution events in one SQLite
// database. Safe to use from the server's threads at once.
class TrackingStore {
public:
    // Opens (or makes) the database in `folder`, made too when missing. Nothing, with the reason
    // in `error`, when the file is not a tracking database of this version or cannot be written.
    static std::unique_ptr<TrackingStore> Open(const std::filesystem::path& folder, std::string& error);
    ~TrackingStore();
    TrackingStore(const TrackingStore&) = delete;
    TrackingStore& operator=(const TrackingStore&) = delete;

    // All the events of one request, or none of them. False with the reason in `error`.
    bool Add(const std::vector<TrackedEvent>& events, std::string& error);
    // Every event in the order stored.
    std::vector<TrackedEvent> All();

    bool AddAttribution(const AttributionEvent& event, std::string& error);
    std::vector<AttributionEvent> AllAttribution();

    const std::filesystem::path& File() const { return file_; }

private:
    TrackingStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    bool Execute(const char* sql, std::string& error);

    std::mutex mutex_;
    sqlite3* db_;
    std::filesystem::path file_;
};

}  // namespace vc::services
