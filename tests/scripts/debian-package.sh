#!/usr/bin/env bash
# The Debian package: cpack builds it with its dependencies computed by
# dpkg-shlibdeps, lintian finds no error or warning in it (overrides only
# with their reasons, packaging/debian/lintian-overrides), apt-get installs
# it, its programs start, a station set up as the README says works with
# the programs in /usr/bin, and apt-get remove takes it away. Installing
# needs root and apt-get (exit 77: skipped after the package's checks);
# never touches a talvero package installed beforehand.
#
#   debian-package.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
fail() { echo "FAILED: $*" >&2; exit 1; }
skip() { echo "SKIPPED: $*"; exit 77; }

# scripts/install-deps.sh installs both: a missing one is a fault of the set-up.
command -v dpkg-shlibdeps >/dev/null || fail "no dpkg-shlibdeps (dpkg-dev)"
command -v lintian >/dev/null || fail "no lintian"

out=$(mktemp -d "$build_dir/.debian-package.XXXXXX")
installed=0
cleanup() {
  [ $installed -eq 0 ] || apt-get remove -y talvero >/dev/null 2>&1 || true
  rm -rf "$out"
}
trap cleanup EXIT
(cd "$out" && cpack -G DEB --config "$build_dir/CPackConfig.cmake" >cpack.log 2>&1) ||
  { cat "$out/cpack.log"; fail "cpack -G DEB"; }
deb=$(ls "$out"/talvero_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libqt6widgets6 libdeflate0 zlib1g; do
  grep -q "$library" <<<"$depends" || fail "the computed dependencies lack $library"
done

# Debian's policy checks, as the distribution runs them. Infos are shown,
# an error or a warning fails; overridden tags count as neither.
lintian_status=0
lintian --fail-on error,warning --display-info "$deb" >"$out/lintian.log" 2>&1 || lintian_status=$?
cat "$out/lintian.log"
[ $lintian_status -eq 0 ] || fail "lintian finds errors or warnings in the package"

[ "$(id -u)" -eq 0 ] || skip "the package is lintian-clean; installing it needs root"
command -v apt-get >/dev/null || skip "the package is lintian-clean; no apt-get to install it"
! dpkg-query -W -f='${Status}' talvero 2>/dev/null | grep -q "install ok installed" ||
  skip "the package is lintian-clean; a talvero package is installed already and is left alone"

(cd "$out" && DEBIAN_FRONTEND=noninteractive apt-get install -y "./$(basename "$deb")") >"$out/install.log" 2>&1 ||
  { cat "$out/install.log"; fail "apt-get install"; }
installed=1
for program in talvero-batch talvero-zip talvero-make-station; do
  "/usr/bin/$program" --help >/dev/null || fail "$program --help"
done
QT_QPA_PLATFORM=offscreen /usr/bin/talvero --help >/dev/null || fail "talvero --help"
[ -f /usr/share/applications/org.talvero.talvero.desktop ] || fail "no desktop entry"
[ -f /usr/share/doc/talvero/example-config/TALVERO.INI ] || fail "no example configuration"

TALVERO_TEST_WORK="$build_dir" bash "$source_dir/tests/scripts/installed-station.sh" "$source_dir" /usr/bin

apt-get remove -y talvero >"$out/remove.log" 2>&1 || { cat "$out/remove.log"; fail "apt-get remove"; }
installed=0
[ ! -e /usr/bin/talvero-batch ] && [ ! -e /usr/lib/talvero/libzipdll.so ] || fail "apt-get remove left files"
echo "Debian package: OK"
