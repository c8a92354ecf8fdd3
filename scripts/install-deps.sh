#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Runs as root (CI and the developers' machines); skips the download when
# every package is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config          # toolchain
  libgtest-dev libgmock-dev libbenchmark-dev # tests and benchmarks
  libdeflate-dev zlib1g-dev                 # the compression engine
  libxxhash-dev                             # content digests of saved marks
  libsqlite3-dev                            # the register of verified copies: an embedded database, one file per station
  console-setup-linux python3               # the PNG report's font: a console font made into a glyph table by the build
  qt6-base-dev libxcb1-dev                  # the desktop program
  xvfb xauth fonts-dejavu-core               # desktop tests and screenshots under X
  zip unzip p7zip-full attr python3         # real tools the tests check archives and attributes with
  7zip                                       # the benchmark's 7-Zip peer (7zz)
  dpkg-dev                                  # the Debian package: cpack computes its dependencies (dpkg-shlibdeps)
  man-db                                    # the install test checks the manual pages with man -l
  desktop-file-utils appstream              # the install test validates the desktop entry and the AppStream data
  lintian                                   # the package test holds the .deb to Debian's policy checks
  clang libclang-rt-dev                     # the fuzzers: libFuzzer and the sanitizers' runtimes
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: need root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
