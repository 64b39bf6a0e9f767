/*
 * Keeps preferences, a key check and records of staged files in a SQLite database. Open first
 * makes sure that the file and its log are not another program's, then checks, sets up and loads
 * it, handing all rows to the caller; afterwards the object serves for writes. A write method
 * first calls Settle, because a background commit may still be using the connection, then refuses
 * if the store is read-only, then binds and steps a prepared statement. Begin and Commit group
 * writes durably; CommitInBackground leaves the commit to a thread that the next Settle joins.
 */
#include "platform/engine/PrefDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "platform/engine/Files.h"

namespace vc::engine {
namespace {

// Raised when the layout changes; a file from a newer build is not guessed at.
constexpr int kFormatVersion = 1;
constexpr const char* kKeyCheckName = "key_check";
// "VCPS" in the header's application id field: what tells our file from another program's.
constexpr int kApplicationId = 0x56435053;
// Must name the tables that kSchema creates: ForeignReason recognises a file without an
// application id by them.
constexpr const char* kOurTables[] = {"secure_prefs", "plain_prefs", "store_info", "staged_files"};

// IF NOT EXISTS lets Open run this on each writable open. The value column of plain_prefs has no
// declared type, so SQLite keeps integers, floats and text as they were bound, and
// ColumnPlainValue can check them.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS secure_prefs("
    " name_hash BLOB PRIMARY KEY NOT NULL, sealed BLOB NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS plain_prefs("
    " name TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS store_info("
    " name TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS staged_files("
    " target TEXT PRIMARY KEY NOT NULL, staged TEXT NOT NULL, size INTEGER NOT NULL, hash BLOB NOT NULL)"
    " WITHOUT ROWID;";

bool IsOurTable(std::string_view name) {
    return std::find(std::begin(kOurTables), std::end(kOurTables), name) != std::end(kOurTables);
}

// A read-only "file:" URI for the path. Without a log beside it, a WAL database in a folder
// that cannot be written is readable only as immutable, which is what it is for this session.
std::string ReadOnlyUri(const std::filesystem::path& file, bool immutable) {
    std::string uri = "file:";
    // In a URI, characters such as '?', '#' and '%' have meanings of their own, so bytes outside
    // the plain set are escaped: "my prefs?" becomes "my%20prefs%3F". Working on bytes escapes
    // UTF-8 names as well.
    for (const char c : file.string()) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += fmt::format("%{:02X}", static_cast<unsigned>(byte));
        }
    }
    uri += immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    return uri;
}

// SQLite stores these header fields with the high byte first, whatever the machine: 00 00 10 00
// reads as 4096. Each byte is widened before the shift so that no bits are lost.
std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 |
           std::uint32_t{bytes[3]};
}

constexpr std::size_t kDatabaseHeaderBytes = 100;
constexpr std::size_t kLogHeaderBytes = 32;
constexpr std::size_t kLogFrameHeaderBytes = 24;
constexpr std::size_t kApplicationIdOffset = 68;
constexpr char kDatabaseMagic[] = "SQLite format 3";

// The page size in a database header (0 when the bytes are not one).
std::uint32_t DatabasePageSize(const std::vector<unsigned char>& header) {
    // The comparison includes the terminating zero, which is part of the 16-byte magic. A nonzero
    // result also promises at least 100 bytes, which IsWalModeFile relies on.
    if (header.size() < kDatabaseHeaderBytes ||
        std::memcmp(header.data(), kDatabaseMagic, sizeof kDatabaseMagic) != 0) {
        return 0;
    }
    // The size is a two-byte field at offset 16: 10 00 means 4096. As 65536 does not fit into two
    // bytes, the format writes it as 1.
    const std::uint32_t size = std::uint32_t{header[16]} << 8 | header[17];
    return size == 1 ? 65536u : size;
}

// SQLite keeps nothing in a log that names its database, so a log is tested by what it would
// write: its page size must be the file's, and any first page it holds must carry our id.
// Frames count only while their salts match the header's, as SQLite counts them.
std::optional<std::string> ForeignLogReason(const std::filesystem::path& file) {
    const FileRead log = ReadWholeFile(file.string() + "-wal");
    // A log that is missing, unreadable or shorter than its own header gives no reason to refuse.
    if (!log.exists || !log.error.empty() || log.bytes.size() < kLogHeaderBytes) return std::nullopt;
    const unsigned char* header = log.bytes.data();
    const std::uint32_t magic = BigEndian32(header);
    // SQLite ignores a log without a valid header and writes over it; so may we.
    if (magic != 0x377f0682u && magic != 0x377f0683u) return std::nullopt;
    const std::uint32_t logPageSize = BigEndian32(header + 8);
    const FileRead database = ReadWholeFile(file);
    // Zero when the database is unreadable, empty or not yet there; the comparison of page sizes
    // is then left out and the first page alone decides.
    const std::uint32_t filePageSize = database.error.empty() ? DatabasePageSize(database.bytes) : 0;
    if (filePageSize != 0 && logPageSize != filePageSize) {
        return fmt::format("holds pages of {} bytes where the database has pages of {}", logPageSize, filePageSize);
    }
    if (logPageSize < 512 || logPageSize > 65536) return std::nullopt;
    // With pages of 4096 bytes a frame takes 24 + 4096 = 4120 bytes, so frames start at 32, 4152,
    // 8272 and so on. A frame cut short at the end is not read.
    const std::size_t frameBytes = kLogFrameHeaderBytes + logPageSize;
    // The last copy of the first page is the one SQLite would read.
    std::optional<std::uint32_t> lastId;
    for (std::size_t at = kLogHeaderBytes; at + frameBytes <= log.bytes.size(); at += frameBytes) {
        const unsigned char* frame = log.bytes.data() + at;
        // The salts are bytes 16 to 23 of the log header and 8 to 15 of a frame. The first
        // mismatch marks frames left from an earlier use of the log, so the walk ends there.
        if (std::memcmp(frame + 8, header + 16, 8) != 0) break;
        // A frame starts with its page number. Page 1 begins with the database header, which puts
        // the application id at 24 + 68 = 92 bytes into the frame.
        if (BigEndian32(frame) == 1) lastId = BigEndian32(frame + kLogFrameHeaderBytes + kApplicationIdOffset);
    }
    if (lastId && *lastId != static_cast<std::uint32_t>(kApplicationId)) {
        return fmt::format("belongs to another database (it holds a first page with application id {:#x})", *lastId);
    }
    return std::nullopt;
}

// Finalises a statement used only while opening.
struct ScopedStatement {
    // Stays null when preparing fails; finalising null does nothing, so early returns need no
    // special case.
    sqlite3_stmt* statement = nullptr;
    ~ScopedStatement() { sqlite3_finalize(statement); }
};

// Clearing the bindings matters because they point into the callers' buffers, which may be gone by
// the next use.
void ResetStatement(sqlite3_stmt* statement) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

// Bound buffers stay alive until the statement is reset, so SQLite need not copy them
// (a null destructor means "static" to SQLite).
bool BindBlob(sqlite3_stmt* statement, int index, const unsigned char* data, std::size_t size) {
    // SQLite takes the length as an int; a larger size would change its value in the cast.
    if (size > static_cast<std::size_t>(INT_MAX)) return false;
    return sqlite3_bind_blob(statement, index, data, static_cast<int>(size), nullptr) == SQLITE_OK;
}

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return false;
    // A null pointer would bind SQL NULL; an empty name or value is still text.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text(statement, index, data, static_cast<int>(text.size()), nullptr) == SQLITE_OK;
}

// Returns a copy, since SQLite's pointer holds only until the next step or reset. An empty blob
// comes back as a null pointer and gives an empty vector.
std::vector<unsigned char> ColumnBlob(sqlite3_stmt* statement, int column) {
    const auto* data = static_cast<const unsigned char*>(sqlite3_column_blob(statement, column));
    const int size = sqlite3_column_bytes(statement, column);
    if (data == nullptr || size <= 0) return {};
    return {data, data + size};
}

// Accepts a value only if its storage class fits the type number in the row; an unknown number
// matches no case and falls through to nothing. Load counts such rows as skipped.
std::optional<PrefValue> ColumnPlainValue(sqlite3_stmt* statement, sqlite3_int64 type, int column) {
    const int stored = sqlite3_column_type(statement, column);
    switch (static_cast<PrefType>(type)) {
        case PrefType::Int: {
            if (stored != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(statement, column);
            // Refuses instead of wrapping: 2147483648 would otherwise turn into a negative number.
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

// The order of steps matters: nothing is written into the database until its log and tables have
// been checked, tables are created before statements are prepared on them, and loading comes after
// both because it may delete bad rows. Each failure returns without a database, and the unique_ptr
// closes the connection.
PrefDatabase::OpenResult PrefDatabase::Open(const std::filesystem::path& file, bool readOnly) {
    OpenResult result;
    // The default for the early returns below; the two foreign cases set their own value.
    result.failure = Failure::Unreadable;
    sqlite3* raw = nullptr;
    // Read directly from disk before SQLite sees the file, because SQLite would apply a log it
    // finds there as part of the database.
    const std::optional<std::string> foreignLog = ForeignLogReason(file);
    if (foreignLog && !readOnly) {
        result.failure = Failure::ForeignLog;
        result.error = *foreignLog;
        return result;
    }
    // Read-only, a foreign log cannot be set aside; an immutable open reads past it.
    const std::string name = readOnly ? ReadOnlyUri(file, foreignLog || !HasWriteAheadLog(file)) : file.string();
    // NOMUTEX turns off SQLite's own locking of the connection, so two threads must not use it at
    // once; Settle provides for that.
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX
                               : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(name.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
        result.error = std::string("cannot open: ") + (raw != nullptr ? sqlite3_errmsg(raw) : "out of memory");
        // SQLite usually gives back a handle even when opening fails, and it has to be closed;
        // closing null does nothing.
        sqlite3_close(raw);
        return result;
    }
    std::unique_ptr<PrefDatabase> database(new PrefDatabase(raw));
    database->readOnly_ = readOnly;
    // Until the file has proved to be ours, closing must not fold a log into it: the log may be
    // another database's, and the file is to be kept as it is.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_extended_result_codes(raw, 1);
    // Waits up to 250 milliseconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(raw, 250);
    if (!readOnly) {
        // The file holds the install's saved game; other users have no business reading it.
        // Only the group and other bits go: a file made read-only stays read-only.
        struct stat info {};
        // Mode 0644 becomes 0600 and 0444 becomes 0400; a file already without group and other
        // bits is not touched.
        if (::stat(file.c_str(), &info) == 0 && (info.st_mode & 077) != 0) {
            ::chmod(file.c_str(), info.st_mode & 0700);
        }
    }

    std::string error;
    // Runs before the switch to WAL mode, which would already rewrite the header of another
    // program's file.
    const std::optional<std::string> foreign = database->ForeignReason(error);
    if (!error.empty()) {
        result.error = error;
        return result;
    }
    if (foreign) {
        result.failure = Failure::Foreign;
        result.error = *foreign;
        return result;
    }
    // WAL with synchronous=NORMAL: a commit costs no fsync, and a crash or power loss loses
    // at most the last commits while the file stays consistent. Saves ask for durable commits.
    if (!readOnly &&
        (!database->Exec("PRAGMA journal_mode=WAL;", error) || !database->Exec("PRAGMA synchronous=NORMAL;", error))) {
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
        // A sound file answers with the single row "ok". Otherwise the rows describe problems, and
        // the first one goes into the error.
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
    // A new file has version 0 and an older one a smaller number; both go on to the set-up, which
    // raises the number in the same commit as the tables.
    if (version > kFormatVersion) {
        result.error = "written in format " + std::to_string(version) + ", newer than this build's " +
                       std::to_string(kFormatVersion);
        return result;
    }
    if (!readOnly) {
        // One commit: the first page never goes out without our id.
        const std::string setUp =
            std::string("BEGIN IMMEDIATE;") + kSchema + "PRAGMA application_id=" + std::to_string(kApplicationId) +
            ";" +
            (version < kFormatVersion ? "PRAGMA user_version=" + std::to_string(kFormatVersion) + ";" : std::string()) +
            "COMMIT;";
        if (!database->Exec(setUp.c_str(), error)) {
            // Exec stops at the first failing statement and can leave the BEGIN open, so the rest
            // has to be undone.
            database->Rollback();
            result.error = error;
            return result;
        }
        // A read-only store skips this and keeps null statements; its write methods return in
        // RefuseWrite before they use one.
        if (!database->Prepare(error)) {
            result.error = error;
            return result;
        }
    }
    // Follows Prepare because Load removes unreadable plain rows through the prepared
    // deletePlain_.
    if (!database->Load(result.contents, error) || !database->LoadStagedFiles(result.contents, error)) {
        result.error = error;
        return result;
    }
    // Ours: from now on closing folds the log into the file as usual.
    if (!readOnly) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    result.failure = Failure::None;
    result.database = std::move(database);
    return result;
}

// Has three outcomes: a reason means the file is another program's, nothing with an empty error
// means it may be used, and nothing with an error set means it could not be told. Open therefore
// looks at the error first.
std::optional<std::string> PrefDatabase::ForeignReason(std::string& error) {
    int applicationId = 0;
    {
        ScopedStatement query;
        if (sqlite3_prepare_v2(db_, "PRAGMA application_id;", -1, &query.statement, nullptr) != SQLITE_OK ||
            sqlite3_step(query.statement) != SQLITE_ROW) {
            error = ErrorText("cannot read the file's header");
            return std::nullopt;
        }
        applicationId = sqlite3_column_int(query.statement, 0);
    }
    if (applicationId == kApplicationId) return std::nullopt;
    std::vector<std::string> others;
    bool anyOfOurs = false;
    {
        ScopedStatement query;
        // In LIKE an underscore matches any character, so it is escaped to leave out just the
        // names that start with "sqlite_", SQLite's own tables.
        if (sqlite3_prepare_v2(db_,
                               "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
                               "ESCAPE '\\' ORDER BY name;",
                               -1, &query.statement, nullptr) != SQLITE_OK) {
            error = ErrorText("cannot list the file's tables");
            return std::nullopt;
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(query.statement, 0);
            const std::string table = text != nullptr ? reinterpret_cast<const char*>(text) : "";
            if (IsOurTable(table)) {
                anyOfOurs = true;
            } else {
                others.push_back(table);
            }
        }
        // A list that broke off halfway must not decide whose file this is.
        if (rc != SQLITE_DONE) {
            error = ErrorText("cannot list the file's tables");
            return std::nullopt;
        }
    }
    if (applicationId != 0) return fmt::format("belongs to another program (application id {:#x})", applicationId);
    // An empty file is a new store; a file of an earlier build has our tables and no id yet.
    if (anyOfOurs || others.empty()) return std::nullopt;
    constexpr std::size_t kNamesShown = 5;
    std::string names;
    // Six tables a to f come out as "a, b, c, d, e, ...".
    for (std::size_t i = 0; i < others.size() && i < kNamesShown; ++i) names += (i > 0 ? ", " : "") + others[i];
    if (others.size() > kNamesShown) names += ", ...";
    return "is another program's database (its tables: " + names + ")";
}

// An empty log counts as none; so does one whose size cannot be read.
bool PrefDatabase::HasWriteAheadLog(const std::filesystem::path& file) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file.string() + "-wal", ec);
    return !ec && size > 0;
}

bool PrefDatabase::IsWalModeFile(const std::filesystem::path& file) {
    const FileRead read = ReadWholeFile(file);
    // Bytes 18 and 19 of the header are the write and read versions, and 2 in both means WAL. The
    // page size test before them makes sure the bytes are there.
    return read.error.empty() && DatabasePageSize(read.bytes) != 0 && read.bytes[18] == 2 && read.bytes[19] == 2;
}

// Settle joins the commit thread first: it uses the connection, and destroying a joinable
// std::thread ends the program. Statements are finalised before the close because sqlite3_close
// refuses while any remain. A transaction still open is rolled back, not committed.
PrefDatabase::~PrefDatabase() {
    Settle();
    sqlite3_finalize(putSecure_);
    sqlite3_finalize(deleteSecure_);
    sqlite3_finalize(putPlain_);
    sqlite3_finalize(deletePlain_);
    sqlite3_finalize(putInfo_);
    sqlite3_finalize(putStaged_);
    sqlite3_finalize(deleteStaged_);
    if (inTransaction_) Rollback();
    // The last connection to close checkpoints the WAL into the main file and removes it.
    sqlite3_close(db_);
}

// Preparing also tests the layout, since a missing table or column fails here. INSERT OR REPLACE
// lets one statement serve both new and existing keys. After a failure the destructor finalises
// those already made.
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
        {&putStaged_, "INSERT OR REPLACE INTO staged_files(target, staged, size, hash) VALUES(?1, ?2, ?3, ?4);"},
        {&deleteStaged_, "DELETE FROM staged_files WHERE target = ?1;"},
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
    // Names are collected and deleted after the SELECT has finished, so that the table does not
    // change under it.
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
            // The type column itself must hold an integer before its number is used to choose how
            // the value is read.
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
    if (contents.skippedRows > 0 && !readOnly_) {
        std::string ignored;
        // Repeats in SQL the tests made on each row above. If the two differed, rows could be
        // skipped forever or readable ones deleted.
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
        // No row leaves contents.keyCheck as it was, which differs from a row that holds an
        // unusable check.
        const int rc = sqlite3_step(query.statement);
        if (rc == SQLITE_ROW) {
            std::vector<unsigned char> check = ColumnBlob(query.statement, 0);
            PrefKeyCheck stored{};
            // A check of the wrong size can match no key, which is what it should do.
            std::copy_n(check.begin(), std::min(check.size(), stored.size()), stored.begin());
            // Without the flipped byte, a 20-byte check whose first 16 bytes are right would pass
            // after being cut to size.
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
    Settle();
    if (RefuseWrite(error)) return false;
    if (!BindBlob(putSecure_, 1, nameHash.data(), nameHash.size()) ||
        !BindBlob(putSecure_, 2, sealed.data(), sealed.size())) {
        ResetStatement(putSecure_);
        error = "value too large";
        return false;
    }
    return Step(putSecure_, error);
}

// Deleting a name that has no row also succeeds, because the statement still ends with
// SQLITE_DONE.
bool PrefDatabase::DeleteSecure(const PrefNameHash& nameHash, std::string& error) {
    Settle();
    if (RefuseWrite(error)) return false;
    BindBlob(deleteSecure_, 1, nameHash.data(), nameHash.size());
    return Step(deleteSecure_, error);
}

// Stores the type number beside the value, since the storage class alone cannot tell a bool from
// an int.
bool PrefDatabase::PutPlain(std::string_view name, const PrefValue& value, std::string& error) {
    Settle();
    if (RefuseWrite(error)) return false;
    bool bound =
        BindText(putPlain_, 1, name) && sqlite3_bind_int(putPlain_, 2, static_cast<int>(TypeOf(value))) == SQLITE_OK;
    if (bound) {
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            bound = sqlite3_bind_int(putPlain_, 3, *i) == SQLITE_OK;
        } else if (const auto* f = std::get_if<float>(&value)) {
            // A float survives the trip through double exactly. SQLite turns NaN into NULL, which
            // the NOT NULL column rejects, so such a value ends in "write failed".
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
    Settle();
    if (RefuseWrite(error)) return false;
    if (!BindText(deletePlain_, 1, name)) {
        ResetStatement(deletePlain_);
        error = "name too large";
        return false;
    }
    return Step(deletePlain_, error);
}

bool PrefDatabase::PutKeyCheck(const PrefKeyCheck& check, std::string& error) {
    Settle();
    if (RefuseWrite(error)) return false;
    BindText(putInfo_, 1, kKeyCheckName);
    BindBlob(putInfo_, 2, check.data(), check.size());
    return Step(putInfo_, error);
}

// The target is the primary key, so a second record for the same target replaces the first.
bool PrefDatabase::PutStagedFile(const PrefDatabaseContents::StagedFileRow& row, std::string& error) {
    Settle();
    if (RefuseWrite(error)) return false;
    if (!BindText(putStaged_, 1, row.target) || !BindText(putStaged_, 2, row.staged) ||
        sqlite3_bind_int64(putStaged_, 3, row.size) != SQLITE_OK ||
        !BindBlob(putStaged_, 4, row.hash.data(), row.hash.size())) {
        ResetStatement(putStaged_);
        error = "file record too large";
        return false;
    }
    return Step(putStaged_, error);
}

bool PrefDatabase::DeleteStagedFile(std::string_view target, std::string& error) {
    Settle();
    if (RefuseWrite(error)) return false;
    if (!BindText(deleteStaged_, 1, target)) {
        ResetStatement(deleteStaged_);
        error = "name too large";
        return false;
    }
    return Step(deleteStaged_, error);
}

// Empties the two preference tables and leaves the key check and the staged file records. Inside a
// transaction the caller's commit decides; otherwise it opens its own, so that either both tables
// are emptied or neither.
bool PrefDatabase::DeleteAll(std::string& error) {
    Settle();
    if (RefuseWrite(error)) return false;
    if (inTransaction_) return Exec("DELETE FROM secure_prefs; DELETE FROM plain_prefs;", error);
    if (!Exec("BEGIN IMMEDIATE;", error)) return false;
    if (Exec("DELETE FROM secure_prefs; DELETE FROM plain_prefs;", error) && Exec("COMMIT;", error)) return true;
    // A separate string keeps the rollback from overwriting the error that caused it.
    std::string ignored;
    Exec("ROLLBACK;", ignored);
    return false;
}

bool PrefDatabase::Begin(std::string& error) {
    Settle();
    if (RefuseWrite(error)) return false;
    if (inTransaction_) {
        error = "a transaction is already open";
        return false;
    }
    // A transaction is a save that others depend on (files put in place after it): in WAL mode
    // FULL syncs the log at its commit. SQLite takes the setting only outside a transaction.
    if (!Exec("PRAGMA synchronous=FULL;", error)) return false;
    // IMMEDIATE takes the write lock now, so a conflict with another connection shows up here and
    // not at the first write.
    if (!Exec("BEGIN IMMEDIATE;", error)) {
        RestoreSynchronous();
        return false;
    }
    inTransaction_ = true;
    return true;
}

// After a failure the transaction is rolled back, so none is open on return either way. The
// synchronous setting is put back only after the COMMIT, as SQLite does not change it inside a
// transaction.
bool PrefDatabase::Commit(std::string& error) {
    Settle();
    if (!inTransaction_) {
        error = "no transaction is open";
        return false;
    }
    const bool committed = Exec("COMMIT;", error);
    if (!committed) Rollback();
    inTransaction_ = false;
    RestoreSynchronous();
    return committed;
}

// True means that the outcome goes to settled, not that the commit succeeded; false means that no
// transaction was open and settled is not called. With a background commit the callback runs on
// the thread that calls Settle, not on the committing one.
bool PrefDatabase::CommitInBackground(CommitSettled settled, std::string& error) {
    Settle();
    if (!inTransaction_) {
        error = "no transaction is open";
        return false;
    }
    // A SQLite built without thread support must not be used from a second thread, so the commit
    // is made and reported before returning.
    if (sqlite3_threadsafe() == 0) {
        std::string commitError;
        const bool committed = Commit(commitError);
        if (settled) settled(committed, commitError);
        return true;
    }
    // The caller touches the connection again only after Settle has joined this thread.
    inTransaction_ = false;
    settled_ = std::move(settled);
    committerDone_.store(false, std::memory_order_release);
    try {
        committer_ = std::thread([this] {
            std::string commitError;
            // The thread uses Exec directly: Commit and Rollback begin with Settle, which would
            // make the thread join itself.
            backgroundCommitted_ = Exec("COMMIT;", commitError);
            if (!backgroundCommitted_ && sqlite3_get_autocommit(db_) == 0) {
                std::string ignored;
                Exec("ROLLBACK;", ignored);
            }
            backgroundError_ = std::move(commitError);
            RestoreSynchronous();
            // Stored last, so a thread that reads true with acquire order also sees the results
            // written before it.
            committerDone_.store(true, std::memory_order_release);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the commit is made here.
        inTransaction_ = true;
        std::string commitError;
        const bool committed = Commit(commitError);
        CommitSettled report = std::move(settled_);
        settled_ = nullptr;
        if (report) report(committed, commitError);
    }
    return true;
}

// Returns at once when no background commit is running. Otherwise it blocks until the thread has
// finished; after the join its results can be read without a lock.
void PrefDatabase::Settle() {
    if (!committer_.joinable()) return;
    committer_.join();
    // The callback is moved out before it is called, and the thread is already joined, so a
    // callback that uses the database passes through Settle without being called a second time.
    CommitSettled report = std::move(settled_);
    settled_ = nullptr;
    if (report) report(backgroundCommitted_, backgroundError_);
}

// A failure is ignored because the setting then stays at FULL, which costs time on later commits
// but no durability.
void PrefDatabase::RestoreSynchronous() {
    std::string ignored;
    Exec("PRAGMA synchronous=NORMAL;", ignored);
}

void PrefDatabase::Rollback() {
    Settle();
    std::string ignored;
    // After some failures SQLite has already rolled back; then there is nothing to undo.
    if (sqlite3_get_autocommit(db_) == 0) Exec("ROLLBACK;", ignored);
    // False when Open rolls back its set-up, which never raised synchronous; there is then nothing
    // to restore.
    if (inTransaction_) {
        inTransaction_ = false;
        RestoreSynchronous();
    }
}

// Returns true when the write must not go on, with the reason in error.
bool PrefDatabase::RefuseWrite(std::string& error) const {
    if (!readOnly_) return false;
    error = "the store was opened read-only";
    return true;
}

bool PrefDatabase::LoadStagedFiles(PrefDatabaseContents& contents, std::string& error) {
    // An earlier build's file opened read-only may not have the table yet: nothing is staged.
    ScopedStatement query;
    if (sqlite3_prepare_v2(db_, "SELECT target, staged, size, hash FROM staged_files;", -1, &query.statement,
                           nullptr) != SQLITE_OK) {
        if (readOnly_) return true;
        error = ErrorText("unexpected layout");
        return false;
    }
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(query.statement)) == SQLITE_ROW) {
        const auto* target = sqlite3_column_text(query.statement, 0);
        const auto* staged = sqlite3_column_text(query.statement, 1);
        // Such a record names no file to act on; it is passed over without being counted in
        // skippedRows.
        if (target == nullptr || staged == nullptr) continue;
        PrefDatabaseContents::StagedFileRow row;
        row.target = reinterpret_cast<const char*>(target);
        row.staged = reinterpret_cast<const char*>(staged);
        row.size = sqlite3_column_int64(query.statement, 2);
        row.hash = ColumnBlob(query.statement, 3);
        contents.stagedFiles.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        error = ErrorText("cannot read the staged files");
        return false;
    }
    return true;
}

// Runs one or more statements and stops at the first that fails, leaving any transaction begun
// before it open for the caller to handle. On success error keeps its old text.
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
    // The text is taken before the reset, while the failed step is still the connection's latest
    // call.
    if (!ok) error = ErrorText("write failed");
    // Done on failure too: a statement that has been stepped accepts no new bindings until it is
    // reset.
    ResetStatement(statement);
    return ok;
}

// sqlite3_errmsg describes the latest call on the connection, so this has to be used before any
// other SQLite call.
std::string PrefDatabase::ErrorText(const char* what) const { return std::string(what) + ": " + sqlite3_errmsg(db_); }

}  // namespace vc::engine
