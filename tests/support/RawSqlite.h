#pragma once
// Reads and writes a save file with plain SQLite, beside the store, so tests check what is really
// on disk (and can plant damaged files). Each call opens and closes its own connection; failures
// throw std::runtime_error with SQLite's message.

#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct RawValue {
    std::string type;  // SQLite's typeof(): "integer", "text", "real", "null", "blob"
    std::string text;  // the value cast to TEXT
    bool operator==(const RawValue&) const = default;
};

/// Every row of kv, by key.
std::map<std::string, RawValue> readKv(const std::string& path);
/// Runs statements (separated by ';') on the file, creating it when missing.
void execSql(const std::string& path, const std::string& sql);
/// The first column of every row of a query.
std::vector<std::string> querySql(const std::string& path, const std::string& sql);

/// The whole file, or an empty vector when it is not a regular file.
std::vector<char> readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::vector<char>& bytes);
/// Files in `dir` whose name starts with `prefix`.
std::vector<std::string> filesStartingWith(const std::string& dir, const std::string& prefix);

}  // namespace testsupport
