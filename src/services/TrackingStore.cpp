/*
 * Keeps tracking and attribution events in two tables of one SQLite file, reached through a single
 * connection that the store owns. Opening creates the tables if needed, stamps the schema version
 * and tries out both inserts before a store is handed out. After that each read or write locks the
 * store's mutex, prepares its own statement and finalizes it on return. Parameter and column
 * numbers follow the order of names in the SQL texts, so the two must be changed together.
 */
#include "services/TrackingStore.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>

#include "services/ServicesSettings.h"

namespace vc::services {
namespace {

// Kept in the file's `user_version`, which is 0 in a new database. Open accepts 0 and 1 and
// refuses 2 or more.
constexpr int kSchemaVersion = 1;

// IF NOT EXISTS makes this harmless on every later start, but also leaves an existing table's
// columns as they are. `id` is SQLite's row number, filled in on insert, and gives the reads their
// order. `revenue` and `sharing_enabled` may be NULL, for events that carry no such value.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS tracking_events ("
    " id INTEGER PRIMARY KEY,"
    " received_at INTEGER NOT NULL,"
    " idfa TEXT NOT NULL, bundle_id TEXT NOT NULL, session_id TEXT NOT NULL, os TEXT NOT NULL,"
    " build TEXT NOT NULL, evt TEXT NOT NULL, value TEXT NOT NULL, ts TEXT NOT NULL,"
    " user_agent TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS attribution_events ("
    " id INTEGER PRIMARY KEY,"
    " received_at INTEGER NOT NULL,"
    " app_token TEXT NOT NULL, device_id TEXT NOT NULL, kind TEXT NOT NULL, token TEXT NOT NULL,"
    " revenue REAL, currency TEXT NOT NULL, source TEXT NOT NULL, network TEXT NOT NULL,"
    " ad_unit TEXT NOT NULL, placement TEXT NOT NULL, sharing_enabled INTEGER, ts TEXT NOT NULL);";

constexpr const char* kInsert =
    "INSERT INTO tracking_events (received_at, idfa, bundle_id, session_id, os, build, evt, value, ts, user_agent)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

constexpr const char* kInsertAttribution =
    "INSERT INTO attribution_events (received_at, app_token, device_id, kind, token, revenue, currency, source,"
    " network, ad_unit, placement, sharing_enabled, ts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);";

constexpr const char* kSelectAttribution =
    "SELECT received_at, app_token, device_id, kind, token, revenue, currency, source, network, ad_unit, placement,"
    " sharing_enabled, ts FROM attribution_events ORDER BY id;";

constexpr const char* kSelect =
    "SELECT received_at, idfa, bundle_id, session_id, os, build, evt, value, ts, user_agent"
    " FROM tracking_events ORDER BY id;";

// Finalizes on every way out of a function. This matters beyond the memory: sqlite3_close refuses
// to close a connection that still has statements.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Null on failure, with the reason left on the connection for sqlite3_errmsg. The -1 means the SQL
// is read up to its terminating zero.
Statement Prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &raw, nullptr) != SQLITE_OK) return nullptr;
    return Statement(raw);
}

// `index` counts from 1. SQLITE_TRANSIENT makes SQLite take its own copy, so `text` need not
// outlive the call. An empty string is bound as empty text and not as NULL, which the NOT NULL
// columns would reject.
void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// `column` counts from 0, unlike the bind index. The text is copied because SQLite's pointer is
// good only until the next step or finalize.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text));
}

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// SQLite does not read the file's content when opening it, so this first query is where a file
// that is no database shows itself, as -1.
int SchemaVersion(sqlite3* db) {
    const Statement statement = Prepare(db, "PRAGMA user_version;");
    if (!statement || sqlite3_step(statement.get()) != SQLITE_ROW) return -1;
    return sqlite3_column_int(statement.get(), 0);
}

}  // namespace

std::unique_ptr<TrackingStore> TrackingStore::Open(const std::filesystem::path& folder, std::string& error) {
    std::error_code failure;
    // A folder that already exists is not a failure here.
    std::filesystem::create_directories(folder, failure);
    if (failure) {
        error = folder.string() + ": the data folder cannot be made: " + failure.message();
        return nullptr;
    }
    const std::filesystem::path file = folder / kTrackingDatabaseFile;
    sqlite3* raw = nullptr;
    // FULLMUTEX lets several threads use the connection, one call at a time; sequences of calls
    // still need the store's own mutex.
    if (sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed. The message is copied first, and closing null does nothing.
        error = file.string() + ": " + (raw != nullptr ? sqlite3_errmsg(raw) : "cannot be opened");
        sqlite3_close(raw);
        return nullptr;
    }
    // From here the store owns the connection, so each early return below closes it. The
    // constructor is private, hence no make_unique.
    std::unique_ptr<TrackingStore> store(new TrackingStore(raw, file));
    // Waits up to two seconds for a lock held by another connection instead of failing at once;
    // set before the first query so that it covers that too.
    sqlite3_busy_timeout(raw, 2000);
    const int version = SchemaVersion(raw);
    if (version < 0) {
        error = file.string() + ": not a database (" + sqlite3_errmsg(raw) + ")";
        return nullptr;
    }
    // Checked before the schema runs, so a file with a higher version is left unchanged.
    if (version > kSchemaVersion) {
        error = file.string() + ": made by a newer vortex-services (schema " + std::to_string(version) + ")";
        return nullptr;
    }
    if (!store->Execute(kSchema, error) ||
        !store->Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";").c_str(), error)) {
        error = file.string() + ": " + error;
        return nullptr;
    }
    // A table of the same name from elsewhere, with other columns, is found here, not at the
    // first event.
    if (!Prepare(raw, kInsert) || !Prepare(raw, kInsertAttribution)) {
        error = file.string() + ": the events table is not this service's (" + sqlite3_errmsg(raw) + ")";
        return nullptr;
    }
    return store;
}

// Takes no lock, so no other thread may still be using the store.
TrackingStore::~TrackingStore() { sqlite3_close(db_); }

// Does not lock: Add calls it with `mutex_` already held, and locking a std::mutex twice from one
// thread is an error. Open calls it before the store is shared. SQLite allocates `message`, so it
// is freed with sqlite3_free, which accepts null.
bool TrackingStore::Execute(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message != nullptr ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool TrackingStore::Add(const std::vector<TrackedEvent>& events, std::string& error) {
    // A transaction belongs to the connection, not the thread. Without the lock, an attribution
    // event stored meanwhile would land inside this transaction and vanish with its rollback.
    const std::lock_guard lock(mutex_);
    // IMMEDIATE takes the write lock now, so a conflict with another writer shows before any row
    // is inserted.
    if (!Execute("BEGIN IMMEDIATE;", error)) return false;
    const Statement insert = Prepare(db_, kInsert);
    bool stored = insert != nullptr;
    // Taken once, so the events of one request share a time; their own `receivedAt` is not used.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (const TrackedEvent& event : events) {
        if (!stored) break;
        // A statement that has been stepped must be reset before it accepts new values; on the
        // first pass this changes nothing.
        sqlite3_reset(insert.get());
        sqlite3_bind_int64(insert.get(), 1, now);
        BindText(insert.get(), 2, event.idfa);
        BindText(insert.get(), 3, event.bundleId);
        BindText(insert.get(), 4, event.sessionId);
        BindText(insert.get(), 5, event.os);
        BindText(insert.get(), 6, event.build);
        BindText(insert.get(), 7, event.evt);
        BindText(insert.get(), 8, event.value);
        BindText(insert.get(), 9, event.ts);
        BindText(insert.get(), 10, event.userAgent);
        stored = sqlite3_step(insert.get()) == SQLITE_DONE;
    }
    if (!stored) {
        // Read before the rollback, which would replace the connection's last error. The
        // rollback's own error is dropped in favour of this one.
        error = sqlite3_errmsg(db_);
        std::string ignored;
        Execute("ROLLBACK;", ignored);
        return false;
    }
    return Execute("COMMIT;", error);
}

std::vector<TrackedEvent> TrackingStore::All() {
    const std::lock_guard lock(mutex_);
    std::vector<TrackedEvent> events;
    const Statement select = Prepare(db_, kSelect);
    // An empty list can thus also mean that the query could not be prepared.
    if (!select) return events;
    while (sqlite3_step(select.get()) == SQLITE_ROW) {
        TrackedEvent event;
        event.receivedAt = sqlite3_column_int64(select.get(), 0);
        event.idfa = ColumnText(select.get(), 1);
        event.bundleId = ColumnText(select.get(), 2);
        event.sessionId = ColumnText(select.get(), 3);
        event.os = ColumnText(select.get(), 4);
        event.build = ColumnText(select.get(), 5);
        event.evt = ColumnText(select.get(), 6);
        event.value = ColumnText(select.get(), 7);
        event.ts = ColumnText(select.get(), 8);
        event.userAgent = ColumnText(select.get(), 9);
        events.push_back(std::move(event));
    }
    return events;
}

// A single insert is its own transaction, so no BEGIN or COMMIT is needed.
bool TrackingStore::AddAttribution(const AttributionEvent& event, std::string& error) {
    const std::lock_guard lock(mutex_);
    const Statement insert = Prepare(db_, kInsertAttribution);
    if (!insert) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    sqlite3_stmt* s = insert.get();
    sqlite3_bind_int64(s, 1, UnixNow());
    BindText(s, 2, event.appToken);
    BindText(s, 3, event.deviceId);
    BindText(s, 4, event.kind);
    BindText(s, 5, event.token);
    // A missing revenue is stored as NULL, which keeps it apart from a revenue of 0.
    if (event.revenue) {
        sqlite3_bind_double(s, 6, *event.revenue);
    } else {
        sqlite3_bind_null(s, 6);
    }
    BindText(s, 7, event.currency);
    BindText(s, 8, event.source);
    BindText(s, 9, event.network);
    BindText(s, 10, event.adUnit);
    BindText(s, 11, event.placement);
    // Three states are kept: true as 1, false as 0, not given as NULL.
    if (event.sharingEnabled) {
        sqlite3_bind_int(s, 12, *event.sharingEnabled ? 1 : 0);
    } else {
        sqlite3_bind_null(s, 12);
    }
    BindText(s, 13, event.ts);
    if (sqlite3_step(s) != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

std::vector<AttributionEvent> TrackingStore::AllAttribution() {
    const std::lock_guard lock(mutex_);
    std::vector<AttributionEvent> events;
    const Statement select = Prepare(db_, kSelectAttribution);
    if (!select) return events;
    sqlite3_stmt* s = select.get();
    while (sqlite3_step(s) == SQLITE_ROW) {
        AttributionEvent event;
        event.receivedAt = sqlite3_column_int64(s, 0);
        event.appToken = ColumnText(s, 1);
        event.deviceId = ColumnText(s, 2);
        event.kind = ColumnText(s, 3);
        event.token = ColumnText(s, 4);
        // The type is asked first because sqlite3_column_double turns NULL into 0.0, and a missing
        // revenue would come back as zero.
        if (sqlite3_column_type(s, 5) != SQLITE_NULL) event.revenue = sqlite3_column_double(s, 5);
        event.currency = ColumnText(s, 6);
        event.source = ColumnText(s, 7);
        event.network = ColumnText(s, 8);
        event.adUnit = ColumnText(s, 9);
        event.placement = ColumnText(s, 10);
        // Likewise NULL would read as 0, turning "not given" into false.
        if (sqlite3_column_type(s, 11) != SQLITE_NULL) event.sharingEnabled = sqlite3_column_int(s, 11) != 0;
        event.ts = ColumnText(s, 12);
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace vc::services
