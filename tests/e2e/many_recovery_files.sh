#!/usr/bin/env bash
# The real editor starting beside more recovery files than it may open descriptors: every
# one is offered and restored, and the window answers throughout. Prints how long the
# question and the restoring took.
#   many_recovery_files.sh QUILLET_BINARY [COUNT]
set -euo pipefail
binary="$1"
count="${2:-1500}"
. "$(dirname "$0")/lib.sh"
e2e_setup

mkdir -p "$recovery"
for i in $(seq -w 2 "$count"); do
  printf 'path=\nrecovered text %s' "$i" >"$recovery/tab$i.recovery"
done
# Restored last, in name order, and the only one with a name: its title says all are in.
last="$recovery/zz-last.recovery"
printf 'path=%s\nlast text' "$(printf '%s' "$work/last.txt" | base64 -w0 | tr -d '=')" >"$last"

ulimit -n 1024
started=$(date +%s%N)
start_editor
wait_until 60 window_named "$question" || fail "the question for $count files did not appear"
asked=$(date +%s%N)
press "$question" Return
wait_until 120 window_named "last.txt \\* — Quillet" || fail "restoring $count files did not finish"
restored=$(date +%s%N)
kill -0 "$editor_pid" || fail "the editor ended while restoring"
[ "$(recovery_files | wc -l)" -eq "$count" ] || fail "restored tabs did not keep their recovery files"
# Still answering: typing reaches the last restored tab, and its recovery file follows.
focus_and_type "last.txt \\* — Quillet" "typed "
wait_until 10 grep -q "typed last text" "$last" ||
  fail "the restored tab's recovery file did not follow typing"
crash_editor
echo "many recovery files: $count offered in $(( (asked - started) / 1000000 )) ms," \
  "restored in $(( (restored - asked) / 1000000 )) ms: passed"
