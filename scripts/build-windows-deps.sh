#!/usr/bin/env bash
# Builds the libraries the Windows edition needs that Debian ships for Linux
# only, for one MinGW-w64 target, into a prefix folder:
#   libdeflate  from its Debian source package (apt-get source),
#   GoogleTest  from Debian's /usr/src/googletest.
# A library already built there (its stamp file present) is not built again.
#   usage: build-windows-deps.sh x86_64|i686 PREFIX [--no-tests]
# --no-tests: libdeflate only (a build without the test program).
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

if [ "${3:-}" != --no-tests ] && [ ! -e "$prefix/.googletest-done" ]; then
  rm -rf "$work/googletest"
  cmake -S /usr/src/googletest -B "$work/googletest" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64-$arch.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
  cmake --build "$work/googletest" -j"$(nproc)" >/dev/null
  cmake --install "$work/googletest" >/dev/null
  touch "$prefix/.googletest-done"
fi
