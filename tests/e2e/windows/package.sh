#!/usr/bin/env bash
# The Windows packages under Wine: the zip's editor starts from a folder of its own with
# nothing else on the DLL path and shows its window; the installer installs for the user
# (files, Start-menu entry, "Open with" for .txt, an uninstaller), the installed editor
# starts, and the uninstaller takes all that away again but leaves the settings and
# recovery files, which may hold unsaved work.
#   package.sh ZIP INSTALLER
set -euo pipefail
root="$(cd "$(dirname "$0")/../../.." && pwd)"
zip="$1" installer="$2"
. "$(dirname "$0")/lib.sh"
e2e_setup "" "$root/scripts/wine-run" "$root/build/windows/wine-e2e" ""
wine=(env QUILLET_WINE_DLL_FOLDERS= "$wine_run")

# The zip, extracted into an empty folder.
mkdir "$work/unzipped"
unzip -q "$zip" -d "$work/unzipped"
binary=$(find "$work/unzipped" -name quillet.exe)
[ -n "$binary" ] || fail "the zip holds no quillet.exe"
start_editor
wait_until 60 window_named "$untitled" || fail "the editor from the zip did not show '$untitled'"
crash_editor

# The installer, silently, for this user.
user_folder="$QUILLET_WINEPREFIX/drive_c/users/$(id -un)"
installed="$user_folder/AppData/Local/Programs/Quillet"
shortcut="$user_folder/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Quillet.lnk"
rm -rf "$installed"
"${wine[@]}" "$installer" /S
[ -f "$installed/quillet.exe" ] && [ -f "$installed/platforms/qwindows.dll" ] ||
  fail "the installer did not install the editor: $(ls -R "$installed" 2>&1 | head)"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu entry"
registry() { "${wine[@]}" reg query "$@" 2>/dev/null | tr -d '\r'; }
registry 'HKCU\Software\Classes\.txt\OpenWithProgids' | grep -q 'Quillet.txt' ||
  fail "Quillet is not offered for .txt files"
registry 'HKCU\Software\Classes\Quillet.txt\shell\open\command' | grep -qF 'quillet.exe" "%1"' ||
  fail "the .txt open command is missing"
cmp -s "$installed/quillet.exe" "$binary" || fail "the installed editor is not the zip's"
binary="$installed/quillet.exe"
start_editor
wait_until 60 window_named "$untitled" || fail "the installed editor did not start"
crash_editor

# The uninstaller, silently and in place (_?= keeps it from copying itself away first).
mkdir -p "$recovery"
printf 'unsaved work' >"$recovery/kept.recovery"
"${wine[@]}" "$installed/uninstall.exe" /S "_?=$(windows_path "$installed")"
[ ! -e "$installed/quillet.exe" ] && [ ! -e "$installed/platforms" ] ||
  fail "the uninstaller left the editor: $(ls -R "$installed" 2>&1 | head)"
rm -f "$installed/uninstall.exe"  # run in place, it cannot remove itself
[ ! -e "$shortcut" ] || fail "the uninstaller left the Start-menu entry"
if registry 'HKCU\Software\Classes\Quillet.txt' | grep -q .; then fail "the .txt entry was left"; fi
[ "$(cat "$recovery/kept.recovery")" = "unsaved work" ] || fail "the uninstaller removed recovery files"
echo "package.sh: the zip starts from an empty folder; the installer installs and uninstalls"
