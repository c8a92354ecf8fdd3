# SQLite, the register's embedded database, as one target for both builds:
# Talvero::SQLite3. On Linux it is Debian's libsqlite3 (libsqlite3-dev); in
# the Windows edition the static libsqlite3.a that
# scripts/build-windows-deps.sh builds from Debian's source into the deps
# folder, where the toolchain file points pkg-config. Both builds answer
# to the same sqlite3.pc. Behaviour the register relies on (foreign keys,
# no double-quoted strings) it sets on each database it opens: the two
# libraries' compile-time defaults differ.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET GLOBAL sqlite3)
add_library(Talvero::SQLite3 ALIAS PkgConfig::SQLITE3)
