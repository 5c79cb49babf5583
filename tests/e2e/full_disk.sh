#!/usr/bin/env bash
# The real editor with its settings and recovery files on a tiny file system that fills
# up: a snapshot that can't be written makes File > Quit ask before the typing is lost;
# once there is room again, the snapshot is written and Quit asks nothing.
#   full_disk.sh QUILLET_BINARY
set -euo pipefail
binary="$1"
. "$(dirname "$0")/lib.sh"
e2e_setup

mkdir -p "$XDG_CONFIG_HOME"
if ! mount -t tmpfs -o size=1m,mode=0700 quillet-full "$XDG_CONFIG_HOME" 2>/dev/null; then
  echo "skipped: mounting a small tmpfs needs root"
  exit 77
fi
trap 'umount -l "$XDG_CONFIG_HOME" 2>/dev/null; e2e_cleanup' EXIT

quit_from_menu() {
  open_file_menu "$1"
  xdotool key Down Down Down Down Down Down Down Return
}

start_editor
wait_until 20 window_named "$untitled" || fail "the editor did not start"
focus_and_type "$untitled" "written while there was room"
wait_until 10 one_recovery_file_holds "path=
written while there was room" || fail "no recovery file while there was room"

# The disk fills up; what is typed now can reach no recovery file.
dd if=/dev/zero of="$XDG_CONFIG_HOME/filler" bs=4k 2>/dev/null || true
focus_and_type "$dirty" ", and this on a full disk"
sleep 3.5
quit_from_menu "$dirty"
wait_until 10 window_named "Unsaved tabs" || fail "Quit on a full disk did not ask"
press "Unsaved tabs" Escape
sleep 0.5
kill -0 "$editor_pid" || fail "answering no to Quit still ended the editor"

# Room again: the next tick writes the whole text, and Quit leaves it to the next start.
rm -f "$XDG_CONFIG_HOME/filler"
wait_until 10 one_recovery_file_holds "path=
written while there was room, and this on a full disk" ||
  fail "the snapshot was not written once there was room: $(cat "$(recovery_files)")"
quit_from_menu "$dirty"
wait_until 10 sh -c "! kill -0 $editor_pid" || fail "Quit with room on the disk did not end the editor"
wait "$editor_pid" 2>/dev/null || true
editor_pid=
echo "full disk: passed"
