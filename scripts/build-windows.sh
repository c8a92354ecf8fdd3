#!/usr/bin/env bash
# Cross-builds the Windows edition with MinGW-w64:
#   build-win/    64-bit Windows (x86_64): the platform layer, ZipDll.dll, the programs, the
#                 test programs, the portable package (talvero-<version>-windows-x86_64.zip)
#                 and the setup program (talvero-<version>-windows-x86_64-setup.exe)
#   build-win32/  32-bit Windows (i686): the platform layer and ZipDll.dll,
#                 where the compiler checks the exec block's layout byte for
#                 byte (no test program: Wine here runs 64-bit programs only)
# Installs the cross toolchain first (scripts/install-windows-deps.sh, as
# root) and builds libdeflate, SQLite and GoogleTest for each target into
# <build>/deps, kept between runs; SQLite's amalgamation (sqlite3.c) is made
# once, in the 64-bit build folder, for both. Folders: $TALVERO_WIN_BUILD_DIR and
# $TALVERO_WIN32_BUILD_DIR override the two; TALVERO_WARNINGS_AS_ERRORS=ON|OFF,
# when set, decides whether a compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-windows-deps.sh
export TALVERO_SQLITE_AMALGAMATION
TALVERO_SQLITE_AMALGAMATION=$(realpath -m "${TALVERO_WIN_BUILD_DIR:-build-win}/sqlite3-amalgamation")

build_for() {
  local arch=$1 dir=$2 tests=$3
  bash scripts/build-windows-deps.sh "$arch" "$dir/deps" $([ "$tests" = ON ] || echo --no-tests)
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-$arch.cmake" \
    -DTALVERO_WINDOWS_DEPS="$(realpath "$dir/deps")" -DTALVERO_WINDOWS_TESTS=$tests \
    ${TALVERO_WARNINGS_AS_ERRORS:+-DTALVERO_WARNINGS_AS_ERRORS=$TALVERO_WARNINGS_AS_ERRORS} >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

build_for x86_64 "${TALVERO_WIN_BUILD_DIR:-build-win}" ON
# The packages of the 64-bit programs: the portable
# <build>/talvero-<version>-windows-x86_64.zip and the setup program
# <build>/talvero-<version>-windows-x86_64-setup.exe.
(cd "${TALVERO_WIN_BUILD_DIR:-build-win}" && cpack -G ZIP >/dev/null && cpack -G NSIS >/dev/null)
build_for i686 "${TALVERO_WIN32_BUILD_DIR:-build-win32}" OFF
