#!/usr/bin/env bash
# Typing into quillet.exe under Wine, then killing it: the next start offers the text back.
set -euo pipefail
. "$(dirname "$0")/lib.sh"
e2e_setup "$@"

start_editor
wait_until 60 window_named "$untitled" || fail "the editor did not start"
type_text "$untitled" "typed before the crash"
wait_until 20 one_recovery_file_holds "path=
typed before the crash" || fail "no recovery file within 20 s: $(recovery_files)"
crash_editor

start_editor
wait_until 60 window_named "$question" || fail "the recovery question did not appear"
keys "$question" Return
wait_until 20 window_named "$dirty" || fail "no changed untitled tab after recovering"
wait_until 20 one_recovery_file_holds "path=
typed before the crash" || fail "the restored tab lost its recovery file"
crash_editor
