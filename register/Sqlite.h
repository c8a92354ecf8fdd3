// A thin hold on SQLite: the connection and prepared statements as owning
// values, and each failure as a plat::PlatformError naming the database
// and SQLite's own message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Expected.h"

struct sqlite3;
struct sqlite3_stmt;

namespace reg {

class Statement;

class Database {
 public:
  /// Opens (creating when `create`) the database file at a host path;
  /// its failures name it `name` (the host path when empty).
  static plat::Expected<Database> open(const std::string& hostPath, bool create, const std::string& name = {});
  /// Opens an existing database file for reading only: SQLite then never
  /// writes the file nor creates one beside it.
  static plat::Expected<Database> openReadOnly(const std::string& hostPath, const std::string& name = {});
  Database(Database&& other) noexcept;
  Database& operator=(Database&& other) noexcept;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  /// Runs one or more statements that take no parameters.
  plat::Status exec(std::string_view sql);
  plat::Expected<Statement> prepare(std::string_view sql);
  int64_t lastInsertId() const;
  /// SQLite's failure of the last call as the platform's error: the
  /// operator's words for it, SQLite's own in brackets.
  plat::PlatformError error() const;
  const std::string& path() const { return path_; }

 private:
  Database(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
  static plat::Expected<Database> openWith(const std::string& hostPath, int flags, const std::string& name);
  sqlite3* db_ = nullptr;
  std::string path_;
};

/// A prepared statement; parameters are bound by position from 1.
class Statement {
 public:
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement();

  Statement& bind(int index, int64_t value);
  Statement& bind(int index, const std::string& value);
  Statement& bindNull(int index);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, static_cast<int64_t>(*value)) : bindNull(index);
  }

  /// Steps once: true while a row is there, false when done; a failure
  /// answers the error.
  plat::Expected<bool> step();
  /// Steps to the end (a statement that returns no rows).
  plat::Status run();
  /// Ready to run again with new parameters.
  void reset();

  int64_t integer(int column) const;
  std::optional<int64_t> optionalInteger(int column) const;
  std::string text(int column) const;

 private:
  friend class Database;
  Statement(sqlite3_stmt* stmt, const Database* db) : stmt_(stmt), db_(db) {}
  sqlite3_stmt* stmt_ = nullptr;
  const Database* db_ = nullptr;
};

}  // namespace reg
