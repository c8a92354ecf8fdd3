// SQLite is linked into both builds (Debian's library on Linux, the static
// one built from Debian's source in the Windows edition): an in-memory
// database answers the version the program was built against.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

TEST(SqliteLink, AnInMemoryDatabaseAnswersItsVersion) {
  sqlite3* opened = nullptr;
  const int status = sqlite3_open(":memory:", &opened);
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(opened, &sqlite3_close);
  ASSERT_EQ(status, SQLITE_OK);
  sqlite3_stmt* prepared = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db.get(), "SELECT sqlite_version()", -1, &prepared, nullptr), SQLITE_OK)
      << sqlite3_errmsg(db.get());
  std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> query(prepared, &sqlite3_finalize);
  ASSERT_EQ(sqlite3_step(query.get()), SQLITE_ROW);
  const auto* version = reinterpret_cast<const char*>(sqlite3_column_text(query.get(), 0));
  ASSERT_NE(version, nullptr);
  EXPECT_EQ(std::string(version), SQLITE_VERSION);
  EXPECT_EQ(sqlite3_step(query.get()), SQLITE_DONE);
  // The register may be used from more than one thread.
  EXPECT_NE(sqlite3_threadsafe(), 0);
}

}  // namespace
