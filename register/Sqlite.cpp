/*
 * Gives SQLite's connection and statement handles single owners that release them, and turns
 * failing result codes into errors in the operator's words. A Database prepares Statements, and
 * each keeps a pointer to it to fetch the error when a step fails. The Database must therefore
 * outlive its Statements and stay where it is while they are in use. A statement is bound first,
 * then either stepped with its columns read row by row, or run to the end, which also resets it.
 */
#include "register/Sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace reg {

namespace {

// What the operator is told of SQLite's failures, by primary result code;
// SQLite's own words follow in brackets.
struct Said {
  int code;
  const char* text;
};
constexpr Said kSaid[] = {
    {SQLITE_FULL, "диск заполнен"},
    {SQLITE_READONLY, "запись запрещена"},
    {SQLITE_PERM, "запись запрещена"},
    {SQLITE_CANTOPEN, "файл не открывается"},
    {SQLITE_CORRUPT, "файл повреждён"},
    {SQLITE_NOTADB, "это не файл реестра"},
    {SQLITE_BUSY, "занят другой программой"},
    {SQLITE_LOCKED, "занят другой программой"},
    {SQLITE_IOERR, "ошибка чтения или записи"},
};

// The low byte of an extended code is its primary code, so one row covers a whole family:
// SQLITE_IOERR_READ is 266, and 266 & 0xff is 10, SQLITE_IOERR. A code not in the table gets
// SQLite's words alone.
std::string saidOf(int code, const char* own) {
  for (const Said& said : kSaid)
    if (said.code == (code & 0xff)) return std::string(said.text) + " (SQLite: " + own + ")";
  return std::string("SQLite: ") + own;
}

}  // namespace

plat::Expected<Database> Database::open(const std::string& hostPath, bool create, const std::string& name) {
  return openWith(hostPath, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), name);
}

plat::Expected<Database> Database::openReadOnly(const std::string& hostPath, const std::string& name) {
  return openWith(hostPath, SQLITE_OPEN_READONLY, name);
}

plat::Expected<Database> Database::openWith(const std::string& hostPath, int flags, const std::string& name) {
  sqlite3* db = nullptr;
  // SQLite takes no lock of its own on such a connection, so it and its statements must not be
  // used by two threads at once.
  flags |= SQLITE_OPEN_NOMUTEX;
  const std::string named = name.empty() ? hostPath : name;
  const int rc = sqlite3_open_v2(hostPath.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed
    // after it is read. The handle is null when memory ran out; then the text comes from the code,
    // and closing null does nothing.
    plat::PlatformError error{rc, named, saidOf(rc, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc))};
    sqlite3_close(db);
    return error;
  }
  // Another of the station's programs writing the register waits its turn
  // rather than failing the command.
  sqlite3_busy_timeout(db, 10000);
  sqlite3_extended_result_codes(db, 1);
  // A double-quoted word is a name, never a string: Debian's library and
  // the Windows edition's are built with different defaults.
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
  return Database(db, named);
}

Database::Database(Database&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), path_(std::move(other.path_)) {}

Database& Database::operator=(Database&& other) noexcept {
  // Without this test a self-move would close the handle and then keep it.
  if (this != &other) {
    sqlite3_close(db_);
    db_ = std::exchange(other.db_, nullptr);
    path_ = std::move(other.path_);
  }
  return *this;
}

// sqlite3_close refuses while statements are unfinalised, so they must be destroyed first.
Database::~Database() { sqlite3_close(db_); }

plat::Status Database::exec(std::string_view sql) {
  // Copied because sqlite3_exec needs a terminating zero, which a string_view does not promise.
  const std::string text(sql);
  if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return error();
  return {};
}

plat::Expected<Statement> Database::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  // The length is passed, so no terminating zero is needed. Just the first statement in the text
  // is compiled.
  if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
    return error();
  return Statement(stmt, this);
}

int64_t Database::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

plat::PlatformError Database::error() const {
  // The code belongs to the latest call on the connection, so it must be read before another one.
  // A moved-from Database has no handle and answers the generic code.
  const int code = db_ ? sqlite3_extended_errcode(db_) : SQLITE_ERROR;
  return plat::PlatformError{code, path_, saidOf(code, db_ ? sqlite3_errmsg(db_) : "no database")};
}

Statement::Statement(Statement&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), db_(other.db_) {}

Statement& Statement::operator=(Statement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
    db_ = other.db_;
  }
  return *this;
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may be gone by the time the
  // statement is stepped.
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::bindNull(int index) {
  sqlite3_bind_null(stmt_, index);
  return *this;
}

plat::Expected<bool> Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return db_->error();
}

plat::Status Statement::run() {
  for (;;) {
    auto row = step();
    if (!row.ok()) {
      // The row already holds its own error, so resetting first does not lose it.
      reset();
      return row.error();
    }
    if (!*row) break;
  }
  reset();
  return {};
}

// sqlite3_reset keeps the bound values; clearing them makes a parameter left out next time NULL
// instead of the previous row's value.
void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }

std::optional<int64_t> Statement::optionalInteger(int column) const {
  // Asked first because sqlite3_column_int64 reads NULL as 0, which would hide the difference
  // between an absent value and a real zero.
  if (sqlite3_column_type(stmt_, column) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
  // The text is fetched before its length, since sqlite3_column_bytes then counts the bytes of
  // that UTF-8 form. NULL reads as an empty string.
  const auto* bytes = sqlite3_column_text(stmt_, column);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
               : std::string();
}

}  // namespace reg
