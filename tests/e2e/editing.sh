#!/usr/bin/env bash
# Editing as a new user tries it, with the keyboard alone in the real window: Find Next
# then Replace Next replaces the match that was shown, Replace All and its Undo, and
# Ctrl+Tab between two files.
#   editing.sh QUILLET_BINARY
set -euo pipefail
binary="$1"
. "$(dirname "$0")/lib.sh"
e2e_setup

# menu_item WINDOW-TITLE MENU-KEY ITEM-KEY: a menu item through the access keys (menu
# items have no shortcuts).
menu_item() {
  focus "$1"
  xdotool key "alt+$2"
  sleep 0.4
  xdotool key "$3"
}
save() { menu_item "$1" f s; }
holds() { [ "$(cat "$1")" = "$2" ]; }

# Find "fox", then Replace Next with "cat": the first fox, the one Find showed, goes.
printf 'fox a fox b fox' >"$work/fox.txt"
start_editor "$work/fox.txt"
wait_until 20 window_named "fox.txt — Quillet" || fail "the file did not open"
menu_item "fox.txt — Quillet" e f
wait_until 10 window_named "Find" || fail "Edit > Find did not open the dialog"
focus "Find"
xdotool type --delay 15 "fox"
xdotool key Return Escape
wait_until 10 sh -c "! xdotool search --onlyvisible --name '^Find\$' | grep -q ." ||
  fail "the Find dialog did not close"
menu_item "fox.txt — Quillet" e e
wait_until 10 window_named "Find and Replace" || fail "Edit > Replace did not open the dialog"
focus "Find and Replace"
# The Find field, the Replace field, then Find Next and Replace Next.
xdotool type --delay 15 "fox"
xdotool key Tab
xdotool type --delay 15 "cat"
xdotool key Tab Tab space Escape
wait_until 10 window_named "fox.txt \* — Quillet" || fail "Replace Next changed nothing"
save "fox.txt \* — Quillet"
wait_until 10 window_named "fox.txt — Quillet" || fail "the replacement was not saved"
holds "$work/fox.txt" "cat a fox b fox" || fail "Replace Next left: $(cat "$work/fox.txt")"

crash_editor

# Typing, Replace All, then Undo twice (Ctrl+Z, then Edit > Undo): the original bytes.
printf 'one two one\r\n' >"$work/all.txt"
start_editor "$work/all.txt"
wait_until 20 window_named "all.txt — Quillet" || fail "the second file did not open"
focus_and_type "all.txt — Quillet" "typed "
menu_item "all.txt \* — Quillet" e e
wait_until 10 window_named "Find and Replace" || fail "Edit > Replace did not open the dialog"
focus "Find and Replace"
xdotool type --delay 15 "one"
xdotool key Tab
xdotool type --delay 15 "1"
xdotool key Tab Tab Tab space Escape
sleep 0.5
save "all.txt \* — Quillet"
wait_until 10 window_named "all.txt — Quillet" || fail "the replaced text was not saved"
[ "$(cat "$work/all.txt")" = "$(printf 'typed 1 two 1\r\n')" ] ||
  fail "Replace All left: $(cat "$work/all.txt")"
focus "all.txt — Quillet"
xdotool key ctrl+z
wait_until 10 window_named "all.txt \* — Quillet" || fail "Ctrl+Z changed nothing"
menu_item "all.txt \* — Quillet" e u
sleep 0.5
save "all.txt \* — Quillet"
wait_until 10 window_named "all.txt — Quillet" || fail "the undone text was not saved"
[ "$(cat "$work/all.txt")" = "$(printf 'one two one\r\n')" ] ||
  fail "two Undos left: $(cat "$work/all.txt")"

crash_editor

# Two tabs in one window: Ctrl+Tab goes round to the first, Ctrl+Page Down back to the
# second, Ctrl+Shift+Tab to the first again.
start_editor "$work/fox.txt" "$work/all.txt"
wait_until 20 window_named "all.txt — Quillet" || fail "the two files did not open"
focus "all.txt — Quillet"
xdotool key ctrl+Tab
wait_until 10 window_named "fox.txt — Quillet" || fail "Ctrl+Tab did not go round to the first tab"
xdotool key ctrl+Next
wait_until 10 window_named "all.txt — Quillet" || fail "Ctrl+Page Down did not go to the next tab"
xdotool key ctrl+shift+Tab
wait_until 10 window_named "fox.txt — Quillet" || fail "Ctrl+Shift+Tab did not go back"
holds "$work/fox.txt" "cat a fox b fox" || fail "switching tabs changed a file"
crash_editor
echo "editing: passed"
