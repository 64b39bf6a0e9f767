#include "platform/engine/PrefDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace vc::engine {
namespace {

// Raised when the layout changes; a file from a newer build is not guessed at.
constexpr int kFormatVersion = 1;
constexpr const char* kKeyCheckName = "key_check";

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS secure_prefs("
    " name_hash BLOB PRIMARY KEY NOT NULL, sealed BLOB NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS plain_prefs("
    " name TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS store_info("
    " name TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;";

// Finalises a statement used only while opening.
struct ScopedStatement {
    sqlite3_stmt* statement = nullptr;
    ~ScopedStatement() { sqlite3_finalize(statement); }
};

void ResetStatement(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Bound buffers stay alive until the statement is reset, so SQLite need not copy them
// (a null destructor means "static" to SQLite).
bool BindBlob(sqlite3_stmt* statement, int index, const unsigned char* data, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) return false;
    return sqlite3_bind_blob(statement, index, data, static_cast<int>(size), nullptr) == SQLITE_OK;
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    // A null pointer would bind SQL NULL; an empty name or value is still text.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), nullptr) == SQLITE_OK;
}

std::vector<unsigned char> ColumnBlob(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (data == nullptr || size <= 0) return {};
    return {data, data + size};
}

std::optional<PrefValue> ColumnPlainValue(sqlite3_stmt* statement, sqlite3_int64 type, int column) {
    const int stored = sqlite3_column_type(statement, column);
    switch (static_cast<PrefType>(type)) {
        case PrefType::Int: {
            if (stored != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(statement, column);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
                return std::nullopt;
            }
            return PrefValue{static_cast<std::int32_t>(v)};
        }
        case PrefType::Float: {
            if (stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) return std::nullopt;
            return PrefValue{static_cast<float>(sqlite3_column_double(statement, column))};
        }
        case PrefType::Bool: {
            if (stored != SQLITE_INTEGER) return std::nullopt;
            return PrefValue{sqlite3_column_int64(statement, column) != 0};
        }
        case PrefType::String: {
            if (stored != SQLITE_TEXT) return std::nullopt;
            const auto* text = sqlite3_column_text(statement, column);
            const int size = sqlite3_column_bytes(statement, column);
            if (text == nullptr) return PrefValue{std::string()};
            return PrefValue{std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))};
        }
    }
    return std::nullopt;
}

// The integrity report spans lines; a log line should not.
std::string OneLine(const char* report) {
    constexpr std::size_t kMaxChars = 200;
    std::string line;
    for (const char* c = report; *c != '\0' && line.size() < kMaxChars; ++c) {
        if (*c == '\n') {
            line += "; ";
        } else {
            line += *c;
        }
    }
    return line;
}

}  // namespace

PrefDatabase::OpenResult PrefDatabase::Open(const std::filesystem::path& file) {
    OpenResult result;
    sqlite3* raw = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(file.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
        result.error = std::string("cannot open: ") + (raw != nullptr ? sqlite3_errmsg(raw) : "out of memory");
        sqlite3_close(raw);
        return result;
    }
    std::unique_ptr<PrefDatabase> database(new PrefDatabase(raw));
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 250);
    // The file holds the install's saved game; other users have no business reading it.
    ::chmod(file.c_str(), 0600);

    std::string error;
    // WAL with synchronous=NORMAL: a commit costs no fsync, and a crash or power loss loses
    // at most the last commits while the file stays consistent.
    if (!database->Exec("PRAGMA journal_mode=WAL;", error) || !database->Exec("PRAGMA synchronous=NORMAL;", error)) {
        result.error = error;
        return result;
    }
    {
        ScopedStatement check;
        if (sqlite3_prepare_v2(raw, "PRAGMA quick_check;", -1, &check.statement, nullptr) != SQLITE_OK) {
            result.error = database->ErrorText("integrity check failed");
            return result;
        }
        const int rc = sqlite3_step(check.statement);
        const char* answer =
            rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check.statement, 0)) : nullptr;
        if (rc != SQLITE_ROW || answer == nullptr || std::strcmp(answer, "ok") != 0) {
            result.error = answer != nullptr ? "integrity check failed: " + OneLine(answer)
                                             : database->ErrorText("integrity check failed");
            return result;
        }
    }
    int version = 0;
    {
        ScopedStatement query;
        if (sqlite3_prepare_v2(raw, "PRAGMA user_version;", -1, &query.statement, nullptr) != SQLITE_OK ||
            sqlite3_step(query.statement) != SQLITE_ROW) {
            result.error = database->ErrorText("cannot read format version");
            return result;
        }
        version = sqlite3_column_int(query.statement, 0);
    }
    if (version > kFormatVersion) {
        result.error = "written in format " + std::to_string(version) + ", newer than this build's " +
                       std::to_string(kFormatVersion);
        return result;
    }
    if (!database->Exec(kSchema, error) ||
        (version < kFormatVersion &&
         !database->Exec(("PRAGMA user_version=" + std::to_string(kFormatVersion) + ";").c_str(), error)) ||
        !database->Prepare(error) || !database->Load(result.contents, error)) {
        result.error = error;
        return result;
    }
    result.database = std::move(database);
    return result;
}

PrefDatabase::~PrefDatabase() {
    sqlite3_finalize(putSecure_);
    sqlite3_finalize(deleteSecure_);
    sqlite3_finalize(putPlain_);
    sqlite3_finalize(deletePlain_);
    sqlite3_finalize(putInfo_);
    // The last connection to close checkpoints the WAL into the main file and removes it.
    sqlite3_close(db_);
}

bool PrefDatabase::Prepare(std::string& error) {
    struct Wanted {
        sqlite3_stmt** statement;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&putSecure_, "INSERT OR REPLACE INTO secure_prefs(name_hash, sealed) VALUES(?1, ?2);"},
        {&deleteSecure_, "DELETE FROM secure_prefs WHERE name_hash = ?1;"},
        {&putPlain_, "INSERT OR REPLACE INTO plain_prefs(name, type, value) VALUES(?1, ?2, ?3);"},
        {&deletePlain_, "DELETE FROM plain_prefs WHERE name = ?1;"},
        {&putInfo_, "INSERT OR REPLACE INTO store_info(name, value) VALUES(?1, ?2);"},
    };
    for (const Wanted& w : wanted) {
        if (sqlite3_prepare_v3(db_, w.sql, -1, SQLITE_PREPARE_PERSISTENT, w.statement, nullptr) != SQLITE_OK) {
            error = ErrorText("unexpected layout");
            return false;
        }
    }
    return true;
}

bool PrefDatabase::Load(PrefDatabaseContents& contents, std::string& error) {
    {
        ScopedStatement query;
        if (sqlite3_prepare_v2(db_, "SELECT name_hash, sealed FROM secure_prefs;", -1, &query.statement, nullptr) !=
            SQLITE_OK) {
            error = ErrorText("unexpected layout");
            return false;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW) {
            std::vector<unsigned char> hash = ColumnBlob(query.statement, 0);
            // Keep in step with the clean-up below.
            if (sqlite3_column_type(query.statement, 0) != SQLITE_BLOB || hash.size() != kPrefNameHashBytes ||
                sqlite3_column_type(query.statement, 1) != SQLITE_BLOB) {
                ++contents.skippedRows;
                continue;
            }
            PrefDatabaseContents::SecureRow row;
            std::copy(hash.begin(), hash.end(), row.nameHash.begin());
            row.sealed = ColumnBlob(query.statement, 1);
            contents.secure.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE) {
            error = ErrorText("cannot read encrypted entries");
            return false;
        }
    }
    std::vector<std::string> badPlainNames;
    {
        ScopedStatement query;
        if (sqlite3_prepare_v2(db_, "SELECT name, type, value FROM plain_prefs;", -1, &query.statement, nullptr) !=
            SQLITE_OK) {
            error = ErrorText("unexpected layout");
            return false;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW) {
            const auto* name = sqlite3_column_text(query.statement, 0);
            const int nameBytes = sqlite3_column_bytes(query.statement, 0);
            std::optional<PrefValue> value =
                sqlite3_column_type(query.statement, 1) == SQLITE_INTEGER
                    ? ColumnPlainValue(query.statement, sqlite3_column_int64(query.statement, 1), 2)
                    : std::nullopt;
            if (name == nullptr || !value) {
                ++contents.skippedRows;
                if (name != nullptr) {
                    badPlainNames.emplace_back(reinterpret_cast<const char*>(name),
                                               static_cast<std::size_t>(nameBytes));
                }
                continue;
            }
            contents.plain.push_back(
                {std::string(reinterpret_cast<const char*>(name), static_cast<std::size_t>(nameBytes)),
                 std::move(*value)});
        }
        if (rc != SQLITE_DONE) {
            error = ErrorText("cannot read plain entries");
            return false;
        }
    }
    // Rows that can never be read are removed, so the error about them is logged once.
    // A failure here only means they are skipped again next time.
    if (contents.skippedRows > 0) {
        std::string ignored;
        const std::string sql = "DELETE FROM secure_prefs WHERE typeof(name_hash) != 'blob' OR length(name_hash) != " +
                                std::to_string(kPrefNameHashBytes) + " OR typeof(sealed) != 'blob';";
        Exec(sql.c_str(), ignored);
        for (const std::string& name : badPlainNames) DeletePlain(name, ignored);
    }
    {
        ScopedStatement query;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM store_info WHERE name = ?1;", -1, &query.statement, nullptr) !=
                SQLITE_OK ||
            !BindText(query.statement, 1, kKeyCheckName)) {
            error = ErrorText("unexpected layout");
            return false;
        }
        const int rc = sqlite3_step(query.statement);
        if (rc == SQLITE_ROW) {
            std::vector<unsigned char> check = ColumnBlob(query.statement, 0);
            PrefKeyCheck stored{};
            // A check of the wrong size can match no key, which is what it should do.
            std::copy_n(check.begin(), std::min(check.size(), stored.size()), stored.begin());
            if (check.size() != stored.size()) stored[0] ^= 0xFFu;
            contents.keyCheck = stored;
        } else if (rc != SQLITE_DONE) {
            error = ErrorText("cannot read the key check");
            return false;
        }
    }
    return true;
}

bool PrefDatabase::PutSecure(const PrefNameHash& nameHash, const std::vector<unsigned char>& sealed,
                             std::string& error) {
    if (!BindBlob(putSecure_, 1, nameHash.data(), nameHash.size()) ||
        !BindBlob(putSecure_, 2, sealed.data(), sealed.size())) {
        ResetStatement(putSecure_);
        error = "value too large";
        return false;
    }
    return Step(putSecure_, error);
}

bool PrefDatabase::DeleteSecure(const PrefNameHash& nameHash, std::string& error) {
    BindBlob(deleteSecure_, 1, nameHash.data(), nameHash.size());
    return Step(deleteSecure_, error);
}

bool PrefDatabase::PutPlain(std::string_view name, const PrefValue& value, std::string& error) {
    bool bound =
        BindText(putPlain_, 1, name) && sqlite3_bind_int(putPlain_, 2, static_cast<int>(TypeOf(value))) == SQLITE_OK;
    if (bound) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            bound = sqlite3_bind_int(putPlain_, 3, *i) == SQLITE_OK;
        } else if (const auto* f = std::get_if<float>(&value)) {
            bound = sqlite3_bind_double(putPlain_, 3, static_cast<double>(*f)) == SQLITE_OK;
        } else if (const auto* b = std::get_if<bool>(&value)) {
            bound = sqlite3_bind_int(putPlain_, 3, *b ? 1 : 0) == SQLITE_OK;
        } else {
            bound = BindText(putPlain_, 3, std::get<std::string>(value));
        }
    }
    if (!bound) {
        ResetStatement(putPlain_);
        error = "value too large";
        return false;
    }
    return Step(putPlain_, error);
}

bool PrefDatabase::DeletePlain(std::string_view name, std::string& error) {
    if (!BindText(deletePlain_, 1, name)) {
        ResetStatement(deletePlain_);
        error = "name too large";
        return false;
    }
    return Step(deletePlain_, error);
}

bool PrefDatabase::PutKeyCheck(const PrefKeyCheck& check, std::string& error) {
    BindText(putInfo_, 1, kKeyCheckName);
    BindBlob(putInfo_, 2, check.data(), check.size());
    return Step(putInfo_, error);
}

bool PrefDatabase::DeleteAll(std::string& error) {
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    if (Exec("DELETE FROM secure_prefs; DELETE FROM plain_prefs;", error) && Exec("COMMIT;", error)) return true;
    std::string ignored;
    Exec("ROLLBACK;", ignored);
    return false;
}

bool PrefDatabase::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message != nullptr ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool PrefDatabase::Step(sqlite3_stmt* statement, std::string& error) {
    const int rc = sqlite3_step(statement);
    const bool ok = rc == SQLITE_DONE;
    if (!ok) error = ErrorText("write failed");
    ResetStatement(statement);
    return ok;
}

std::string PrefDatabase::ErrorText(const char* what) const { return std::string(what) + ": " + sqlite3_errmsg(db_); }

}  // namespace vc::engine
