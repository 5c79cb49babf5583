#!/usr/bin/env bash
# The real editor against what another process or a careless hand leaves behind: odd
# entries in the recovery folder at start-up, a second editor running beside the first,
# and File > Quit straight after typing; then a file given on the command line, saved
# with the keyboard alone, and asked about once it is made read-only.
#   hostile_start.sh QUILLET_BINARY
set -euo pipefail
binary="$1"
. "$(dirname "$0")/lib.sh"
e2e_setup

# A link to itself, a FIFO and a link to an endless device under recovery names: none is
# a snapshot, so the editor starts, asks nothing and leaves them as they are.
mkdir -p "$recovery"
ln -s loop.recovery "$recovery/loop.recovery"
mkfifo "$recovery/fifo.recovery"
ln -s /dev/zero "$recovery/zero.recovery"
start_editor
wait_until 20 window_named "$untitled" || fail "the editor did not start beside odd recovery entries"
if wait_until 2 window_named "$question"; then fail "odd entries were offered as recovered tabs"; fi
[ -L "$recovery/loop.recovery" ] && [ -p "$recovery/fifo.recovery" ] && [ -L "$recovery/zero.recovery" ] ||
  fail "the odd entries were changed"
[ "$(stat -c %a "$recovery")" = 700 ] || fail "the recovery folder is not private"
rm -f "$recovery/loop.recovery" "$recovery/fifo.recovery" "$recovery/zero.recovery"

# Two editors share the folder: the second neither offers nor deletes the first one's
# live snapshot; once the first is gone, the next start offers it.
focus_and_type "$untitled" "first editor"
wait_until 10 one_recovery_file_holds "path=
first editor" || fail "the first editor wrote no recovery file"
first_pid=$editor_pid
start_editor
second_pid=$editor_pid
wait_until 20 window_named "$untitled" || fail "the second editor did not start"
if wait_until 2 window_named "$question"; then fail "the second editor offered the first one's tab"; fi
one_recovery_file_holds "path=
first editor" || fail "the second editor touched the first one's file"
kill -9 "$second_pid" "$first_pid"
wait "$second_pid" "$first_pid" 2>/dev/null || true
editor_pid=
start_editor
wait_until 20 window_named "$question" || fail "the crashed editor's tab was not offered"
press "$question" Escape
wait_until 10 no_recovery_files || fail "answering no left the recovery file"
wait_until 10 window_named "$untitled" || fail "no untitled tab after answering no"

# File > Quit right after typing: what was typed since the last tick is in the file.
focus_and_type "$untitled" "before "
wait_until 10 one_recovery_file_holds "path=
before " || fail "no recovery file before quitting"
focus_and_type "$dirty" "quit"
open_file_menu "$dirty"
xdotool key Down Down Down Down Down Down Down Return
wait_until 10 sh -c "! kill -0 $editor_pid" || fail "Quit did not end the editor"
wait "$editor_pid" 2>/dev/null || true
editor_pid=
one_recovery_file_holds "path=
before quit" || fail "Quit lost the last typing: $(cat "$(recovery_files)")"
start_editor
wait_until 20 window_named "$question" || fail "the tab left by Quit was not offered"
press "$question" Return
wait_until 10 window_named "$dirty" || fail "the tab left by Quit did not come back"
crash_editor


# A file named on the command line opens in its tab, and the keyboard alone saves it:
# Alt+F opens File, S is Save's access key.
printf 'line\n' >"$work/keys.txt"
rm -f "$recovery"/*.recovery
start_editor "$work/keys.txt"
wait_until 20 window_named "keys.txt — Quillet" || fail "quillet FILE did not open the file"
focus_and_type "keys.txt — Quillet" "typed "
wait_until 10 window_named "keys.txt \* — Quillet" || fail "typing did not mark the tab"
xdotool key alt+f
sleep 0.4
xdotool key s
wait_until 10 window_named "keys.txt — Quillet" || fail "Alt+F, S did not save"
[ "$(cat "$work/keys.txt")" = "typed line" ] || fail "the file holds: $(cat "$work/keys.txt")"

# Made read-only behind the editor's back: Save asks first, and No leaves file and tab.
chmod 0444 "$work/keys.txt"
focus_and_type "keys.txt — Quillet" "more "
xdotool key alt+f
sleep 0.4
xdotool key s
wait_until 10 window_named "Protected file" || fail "saving over a read-only file did not ask"
press "Protected file" Escape
wait_until 10 window_named "keys.txt \* — Quillet" || fail "answering no did not leave the tab unsaved"
[ "$(cat "$work/keys.txt")" = "typed line" ] || fail "answering no changed the read-only file"

# File > Close Tab on the unsaved tab, and a reflexive Enter: the tab and its text stay.
open_file_menu "keys.txt \* — Quillet"
xdotool key Down Down Down Down Down Down Return
wait_until 10 window_named "Unsaved changes" || fail "closing the unsaved tab did not ask"
press "Unsaved changes" Return
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Unsaved changes\$' | grep -q ." ||
  fail "Enter did not answer the question"
window_named "keys.txt \* — Quillet" || fail "Enter at the discard question closed the tab"
crash_editor

# After "--" every argument is a file, even one that Qt would take as its own option.
printf 'not an option\n' >"$work/-reverse"
cd "$work"
start_editor -- -reverse
cd - >/dev/null
wait_until 20 window_named "-reverse — Quillet" || fail "quillet -- -reverse did not open the file"
crash_editor
echo "hostile start: passed"
