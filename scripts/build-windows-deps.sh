#!/usr/bin/env bash
# Builds the libraries the Windows edition needs that Debian ships for Linux
# only, for one MinGW-w64 target, into a prefix folder:
#   libdeflate  from its Debian source package (apt-get source),
#   SQLite      from its Debian source package: the amalgamation sqlite3.c,
#               made once (it is the same C file for every target) in
#               $TALVERO_SQLITE_AMALGAMATION (default PREFIX/src/sqlite3-amalgamation),
#               compiled into a static libsqlite3.a for the target,
#   GoogleTest  from Debian's /usr/src/googletest.
# A library already built there (its stamp file present) is not built again.
#   usage: build-windows-deps.sh x86_64|i686 PREFIX [--no-tests]
# --no-tests: libdeflate and SQLite only (a build without the test program).
set -euo pipefail
arch=$1
prefix=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
triplet=$arch-w64-mingw32
work=$prefix/src
mkdir -p "$work" "$prefix/include" "$prefix/lib/pkgconfig"

if [ ! -e "$prefix/.libdeflate-done" ]; then
  # The same version as the Linux build's libdeflate-dev.
  rm -rf "$work/libdeflate"
  mkdir -p "$work/libdeflate"
  (cd "$work/libdeflate" && apt-get source -qq libdeflate >/dev/null 2>&1) ||
    { echo "build-windows-deps: apt-get source libdeflate failed (run scripts/install-windows-deps.sh as root)" >&2; exit 1; }
  src=$(find "$work/libdeflate" -mindepth 1 -maxdepth 1 -type d -name 'libdeflate-*' | head -1)
  version=${src##*/libdeflate-}
  make -s -C "$src" CC=$triplet-gcc-posix AR=$triplet-ar CFLAGS=-O2 libdeflatestatic.lib
  cp "$src/libdeflate.h" "$prefix/include/"
  cp "$src/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  cat > "$prefix/lib/pkgconfig/libdeflate.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: libdeflate
Description: Fast implementation of DEFLATE, zlib, and gzip
Version: $version
Cflags: -I\${includedir}
Libs: -L\${libdir} -ldeflate
PC
  touch "$prefix/.libdeflate-done"
fi

# SQLite's amalgamation: Debian's source with Debian's patches, configured
# for the build machine, whose `make sqlite3.c` joins the sources with
# tclsh (Debian's tcl). The source tree (with its documentation, some
# 150 MB) goes once the amalgamation is made.
make_sqlite_amalgamation() {
  local into=$1 tree
  tree=$(mktemp -d "$work/sqlite3-source.XXXXXX")
  (cd "$tree" && apt-get source -qq sqlite3 >/dev/null 2>&1) ||
    { echo "build-windows-deps: apt-get source sqlite3 failed (run scripts/install-windows-deps.sh as root)" >&2; exit 1; }
  local src
  src=$(find "$tree" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
  mkdir -p "$tree/build"
  (cd "$tree/build" && "$src/configure" --disable-tcl --disable-readline >/dev/null && make -s sqlite3.c >/dev/null 2>&1) ||
    { echo "build-windows-deps: the SQLite amalgamation failed (in $tree/build)" >&2; exit 1; }
  rm -rf "$into"
  mkdir -p "$into.new"
  cp "$tree/build/sqlite3.c" "$tree/build/sqlite3.h" "$into.new/"
  echo "${src##*/sqlite3-}" >"$into.new/VERSION"
  mv "$into.new" "$into"
  rm -rf "$tree"
}

if [ ! -e "$prefix/.sqlite3-done" ]; then
  amalgamation=$(realpath -m "${TALVERO_SQLITE_AMALGAMATION:-$work/sqlite3-amalgamation}")
  [ -e "$amalgamation/VERSION" ] || make_sqlite_amalgamation "$amalgamation"
  version=$(cat "$amalgamation/VERSION")
  # The library's behaviour the register relies on (foreign keys, no
  # double-quoted strings) it asks for itself when it opens a database, as
  # on Linux, where Debian's build decides these defaults.
  rm -rf "$work/sqlite3" && mkdir -p "$work/sqlite3"
  ${CMAKE_C_COMPILER_LAUNCHER:-} $triplet-gcc-posix -c -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_FOREIGN_KEYS=1 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DQS=0 "$amalgamation/sqlite3.c" -o "$work/sqlite3/sqlite3.o"
  rm -f "$prefix/lib/libsqlite3.a"
  $triplet-ar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3/sqlite3.o"
  cp "$amalgamation/sqlite3.h" "$prefix/include/"
  cat > "$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
includedir=\${prefix}/include
libdir=\${prefix}/lib

Name: SQLite
Description: SQL database engine
Version: $version
Cflags: -I\${includedir}
Libs: -L\${libdir} -lsqlite3
PC
  rm -rf "$work/sqlite3"
  touch "$prefix/.sqlite3-done"
fi

if [ "${3:-}" != --no-tests ] && [ ! -e "$prefix/.googletest-done" ]; then
  rm -rf "$work/googletest"
  cmake -S /usr/src/googletest -B "$work/googletest" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$work/googletest" -j"$(nproc)" >/dev/null
  cmake --install "$work/googletest" >/dev/null
  touch "$prefix/.googletest-done"
fi
