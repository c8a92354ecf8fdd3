#!/usr/bin/env bash
# cmake --install into a fresh prefix outside every drive: everything a user
# needs is there, the programs find their libraries and engine in the
# prefix, and a station set up as the README says works with them.
#
#   install-prefix.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
source_dir=$(realpath "$1")
build_dir=$(realpath "$2")
fail() { echo "FAILED: $*" >&2; exit 1; }

prefix=$(mktemp -d "$build_dir/.install-prefix.XXXXXX")
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

for file in bin/talvero bin/talvero-batch bin/talvero-zip bin/talvero-make-station \
  lib/talvero/libzipdll.so lib/talvero/libtalvero_platform.so \
  share/applications/org.talvero.talvero.desktop share/metainfo/org.talvero.talvero.metainfo.xml \
  share/icons/hicolor/scalable/apps/talvero.svg \
  share/man/man1/talvero.1.gz share/man/man1/talvero-batch.1.gz share/man/man1/talvero-zip.1.gz \
  share/man/man1/talvero-make-station.1.gz share/doc/talvero/README.md \
  share/doc/talvero/copyright share/doc/talvero/changelog.gz \
  share/doc/talvero/example-config/TALVERO.INI share/doc/talvero/example-config/AE_STN.INI \
  share/doc/talvero/example-config/DRIVES.INI; do
  [ -f "$prefix/$file" ] || fail "$file not installed"
done
# The distribution's own validator (scripts/install-deps.sh installs it):
# a missing validator fails the test rather than passing it unchecked.
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate missing (desktop-file-utils)"
# Its hints (more than one main category, say) count as faults too.
report=$(desktop-file-validate "$prefix/share/applications/org.talvero.talvero.desktop" 2>&1) &&
  [ -z "$report" ] || fail "the desktop entry is invalid: $report"
# The software centres' entry: valid without the network (a warning or an
# info fails too: --strict), named after the desktop entry, and each
# screenshot one of the README's pictures in docs/.
command -v appstreamcli >/dev/null || fail "appstreamcli missing (appstream)"
metainfo=$prefix/share/metainfo/org.talvero.talvero.metainfo.xml
report=$(appstreamcli validate --no-net --strict --no-color "$metainfo" 2>&1) || fail "the AppStream entry is invalid: $report"
grep -q '<launchable type="desktop-id">org.talvero.talvero.desktop</launchable>' "$metainfo" ||
  fail "the AppStream entry does not launch the desktop entry"
shots=$(sed -n 's|.*<image>https://talvero.org/docs/\([^<]*\)</image>.*|\1|p' "$metainfo")
[ -n "$shots" ] || fail "the AppStream entry shows no screenshot of docs/"
[ "$(grep -c '<image>' "$metainfo")" -eq "$(wc -l <<<"$shots")" ] || fail "a screenshot is not one of docs/"
for shot in $shots; do
  [ -f "$source_dir/docs/$shot" ] || fail "the AppStream entry shows docs/$shot, which does not exist"
done
for page in "$prefix"/share/man/man1/*.1.gz; do
  [ -z "$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>&1 >/dev/null)" ] || fail "$page has errors"
done
# The libraries come from the prefix, not from the build tree.
# (ldd's output is taken whole first: grep -q closing the pipe early would
# fail the pipeline under pipefail.)
for program in talvero talvero-batch; do
  libs=$(ldd "$prefix/bin/$program")
  grep -q "libtalvero_platform.so => $prefix/bin/../lib/talvero/" <<<"$libs" ||
    fail "$program does not load the platform library from the prefix"
  ! grep -q "$build_dir/bin" <<<"$libs" || fail "$program reaches into the build tree"
done
"$prefix/bin/talvero-batch" --help >/dev/null || fail "talvero-batch --help"

TALVERO_TEST_WORK="$build_dir" bash "$source_dir/tests/scripts/installed-station.sh" "$source_dir" "$prefix/bin"
echo "cmake --install: OK"
