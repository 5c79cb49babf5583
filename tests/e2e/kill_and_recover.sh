#!/usr/bin/env bash
# Types into the real editor, kills it with SIGKILL and starts it again: the typed text
# comes back as an unsaved tab; answering no discards it for good.
#   kill_and_recover.sh QUILLET_BINARY
set -euo pipefail
binary="$1"
. "$(dirname "$0")/lib.sh"
e2e_setup

# An untitled tab: typed, snapshotted, killed, recovered.
start_editor
wait_until 20 window_named "$untitled" || fail "the editor did not start"
focus_and_type "$untitled" "typed before the crash"
wait_until 10 one_recovery_file_holds "path=
typed before the crash" || fail "no recovery file within 10 s: $(recovery_files)"
crash_editor

start_editor
wait_until 20 window_named "$question" || fail "the recovery question did not appear"
press "$question" Return
wait_until 10 window_named "$dirty" || fail "no dirty untitled tab after recovering"
wait_until 10 one_recovery_file_holds "path=
typed before the crash" || fail "the restored tab lost its recovery file"
crash_editor

# Answering no removes the files, and the next start asks nothing.
start_editor
wait_until 20 window_named "$question" || fail "the recovery question did not come back"
press "$question" Escape
wait_until 10 no_recovery_files || fail "answering no left recovery files"
wait_until 10 window_named "$untitled" || fail "no untitled tab after answering no"
crash_editor
start_editor
wait_until 20 window_named "$untitled" || fail "the editor did not start again"
if wait_until 2 window_named "$question"; then fail "the question came back after answering no"; fi
crash_editor

# A file opened from Recent Files keeps its path through a crash and saves back to it.
document="$work/notes.txt"
printf 'original line\n' >"$document"
printf 'recent_1 = "%s"\n' "$document" >"$XDG_CONFIG_HOME/Quillet/config.toml"
start_editor
wait_until 20 window_named "$untitled" || fail "the editor did not start with recent files"
open_file_menu "$untitled"
xdotool key Down Down Down Right Return
wait_until 10 window_named "notes.txt — Quillet" || fail "Recent Files did not open the file"
focus_and_type "notes.txt — Quillet" "edited "
wait_until 10 one_recovery_file_holds "path=$(printf '%s' "$document" | base64 -w0 | tr -d '=')
edited original line" || fail "no recovery file for the opened file: $(cat $(recovery_files))"
crash_editor

start_editor
wait_until 20 window_named "$question" || fail "the recovery question did not appear for the file"
press "$question" Return
wait_until 10 window_named "notes.txt \\* — Quillet" || fail "the recovered tab lost its path"
open_file_menu "notes.txt \\* — Quillet"
xdotool key Down Down Down Down Return
wait_until 10 window_named "notes.txt — Quillet" || fail "saving the recovered tab did not finish"
[ "$(cat "$document")" = "edited original line" ] || fail "the file holds: $(cat "$document")"
wait_until 10 no_recovery_files || fail "saving left the recovery file"
crash_editor

# The state a power cut can leave when a save's removal of the snapshot was lost: the file
# holds the newer text, the snapshot the older. Recovering it must not write the older
# text over the file unasked.
printf 'first part. second part.' >"$document"
printf 'path=%s\nfirst part.' "$(printf '%s' "$document" | base64 -w0 | tr -d '=')" \
  >"$recovery/olderthanitsfile.recovery"
touch -d "@$(( $(date +%s) + 3600 ))" "$document"
start_editor
wait_until 20 window_named "$question" || fail "the older snapshot was not offered"
press "$question" Return
wait_until 10 window_named "notes.txt \\* — Quillet" || fail "the older snapshot did not come back"
open_file_menu "notes.txt \\* — Quillet"
xdotool key Down Down Down Down Return
wait_until 10 window_named "File changed on disk" || fail "saving the older text did not ask first"
press "File changed on disk" Escape
sleep 0.5
[ "$(cat "$document")" = "first part. second part." ] || fail "the newer file was overwritten"
crash_editor
echo "kill and recover: passed"
