#!/usr/bin/env bash
# quillet.exe under Wine opens a file named on its command line (a name outside the ANSI
# code page), takes typing, saves through the File menu, and the file keeps its CR LF line
# ends and its bytes that are not UTF-8.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_setup "$@"

name="Grüße ✓.txt"
document="$work/$name"
printf 'first line\r\ncaf\xe9 in Latin-1\r\n' >"$document"
start_editor "$(windows_path "$document")"
wait_until 60 window_named "$name — Quillet" || fail "the editor did not open '$name'"
type_text "$name — Quillet" "typed"
wait_until 10 window_named "$name \\* — Quillet" || fail "typing did not mark the tab changed"
keys "$name \\* — Quillet" Return
# File > Save by its access keys.
keys "$name \\* — Quillet" alt+f s
wait_until 20 window_named "$name — Quillet" || fail "saving did not finish"
printf 'typed\r\nfirst line\r\ncaf\xe9 in Latin-1\r\n' >"$work/expected"
cmp "$work/expected" "$document" || fail "the file holds: $(od -c "$document" | head -5)"
[ -z "$(find "$work" -name '*.tmp*' -o -name '.*quillet*')" ] || fail "a temporary file was left"
crash_editor
