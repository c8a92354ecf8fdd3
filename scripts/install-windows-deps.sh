#!/usr/bin/env bash
# Installs the Debian packages the Windows edition is cross-built and tested
# with, beside the plain Linux set-up (scripts/install-deps.sh), and fetches
# the Debian sources of libdeflate and SQLite, which Debian ships for Linux
# only.
# Runs as root; skips the download when everything is already there.
#   g++-mingw-w64-x86-64-posix  64-bit Windows compiler, POSIX thread model (std::thread in the engine)
#   g++-mingw-w64-i686-posix    32-bit Windows compiler: the exec block's layout is checked on its real target
#   libz-mingw-w64-dev          zlib built for Windows (the engine's CRC-32, the read-back check)
#   wine64 wine                 runs the cross-built test programs on this machine
#   fonts-wine                  Wine's own fonts: Tahoma for the dialogs, Marlett for the title bars' buttons
#   xvfb                        an X display of its own for the desktop front end's windows under Wine
#   x11-apps netpbm xdotool     screenshots of those windows (xwd, xwdtopnm/pnmtopng) and the operator's keys
#   libxxhash-dev               xxHash's header, compiled into the Win32 layer (saved marks' digests)
#   console-setup-linux python3 the PNG report's font, made into a glyph table on the build machine
#   googletest                  GoogleTest's sources (/usr/src/googletest), built for the Windows target
#   dpkg-dev                    unpacks libdeflate's and SQLite's Debian source packages (apt-get source)
#   tcl                         tclsh, with which SQLite's build joins its sources into sqlite3.c
#   nsis                        makensis and its 64-bit stubs: the setup program (cpack -G NSIS)
#   librsvg2-bin icoutils       the program's Windows icon, drawn from its SVG icon (rsvg-convert, icotool)
set -euo pipefail

packages=(
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
  libz-mingw-w64-dev
  libxxhash-dev
  console-setup-linux python3
  wine64 wine fonts-wine
  xvfb
  x11-apps netpbm xdotool
  googletest
  dpkg-dev
  tcl
  nsis
  librsvg2-bin icoutils
)

# apt-get source needs a deb-src line for the same suites as the binaries.
src_list=/etc/apt/sources.list.d/talvero-deb-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-windows-deps: need root to add a deb-src entry" >&2
    exit 1
  fi
  cat > "$src_list" <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-windows-deps: need root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  [ ${#missing[@]} -eq 0 ] || apt-get install -y --no-install-recommends "${missing[@]}"
fi
