#!/usr/bin/env bash
# Installs the build into a temporary prefix, as a package would, and checks what a
# desktop reads: the launcher and the AppStream data validate clean, the icon is there in
# every size, the editor runs from the installed tree, and the release tool stays out.
#   validate_install.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
desktop=$(find "$prefix/share/applications" -name '*.desktop')
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml')
[ -n "$desktop" ] && [ -n "$metainfo" ] || fail "no launcher or no AppStream data installed"
desktop-file-validate "$desktop" || fail "the launcher does not validate"
appstreamcli validate --no-net --pedantic "$metainfo" || fail "the AppStream data does not validate"

id=$(basename "$desktop" .desktop)
grep -qx "Icon=$id" "$desktop" || fail "the launcher names another icon"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the AppStream data names another launcher"
for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256; do
  [ -f "$prefix/share/icons/hicolor/$size/apps/$id.png" ] || fail "no $size icon"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/quillet" --version)" = "Quillet 0.3.0" ] ||
  fail "the installed editor does not run"
if find "$prefix" -name 'quillet-release*' | grep -q .; then fail "the release tool was installed"; fi
echo "installed tree: passed"
