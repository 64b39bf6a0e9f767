#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/PrefCipher.h"
#include "platform/engine/PrefValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vc::engine {

// Everything the database held when it was opened.
struct PrefDatabaseContents {
    struct SecureRow {
        PrefNameHash nameHash{};
        std::vector<unsigned char> sealed;
    };
    struct PlainRow {
        std::string name;
        PrefValue value;
    };
    std::vector<SecureRow> secure;
    std::vector<PlainRow> plain;
    std::optional<PrefKeyCheck> keyCheck;
    // Rows of an unknown shape that were left out (the rest of the store still loads).
    std::size_t skippedRows = 0;
};

// The preference store's SQLite file: one table for the encrypted mode (hashed names,
// sealed values), one for the plain mode (names, type tag, value) and one for the store's
// own facts (the key check). Statements are prepared once; every write commits on its own.
class PrefDatabase {
public:
    struct OpenResult {
        std::unique_ptr<PrefDatabase> database;
        PrefDatabaseContents contents;
        std::string error;  // set when database is null
    };
    // Opens or creates the file, checks its integrity and layout, and reads every row.
    static OpenResult Open(const std::filesystem::path& file);

    ~PrefDatabase();
    PrefDatabase(const PrefDatabase&) = delete;
    PrefDatabase& operator=(const PrefDatabase&) = delete;

    bool PutSecure(const PrefNameHash& nameHash, const std::vector<unsigned char>& sealed, std::string& error);
    bool DeleteSecure(const PrefNameHash& nameHash, std::string& error);
    bool PutPlain(std::string_view name, const PrefValue& value, std::string& error);
    bool DeletePlain(std::string_view name, std::string& error);
    bool PutKeyCheck(const PrefKeyCheck& check, std::string& error);
    // Removes the rows of both modes in one transaction.
    bool DeleteAll(std::string& error);

private:
    explicit PrefDatabase(sqlite3* db) : db_(db) {}
    bool Prepare(std::string& error);
    bool Load(PrefDatabaseContents& contents, std::string& error);
    bool Exec(const char* sql, std::string& error);
    bool Step(sqlite3_stmt* statement, std::string& error);
    std::string ErrorText(const char* what) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* putSecure_ = nullptr;
    sqlite3_stmt* deleteSecure_ = nullptr;
    sqlite3_stmt* putPlain_ = nullptr;
    sqlite3_stmt* deletePlain_ = nullptr;
    sqlite3_stmt* putInfo_ = nullptr;
};

}  // namespace vc::engine
