#!/usr/bin/env bash
# Kills the real editor with SIGKILL at random moments while it types and autosaves.
# After every kill each recovery file must be absent or a complete snapshot of text that
# was in the editor: the header, then typed characters in their order. (Under load the X
# server can drop a synthetic key now and then, so the text is checked as a subsequence
# of what xdotool was asked to type, not as an exact prefix.) Prints the loss window: how old the newest typed text missing from
# the recovery file was at the kill.
#   crash_consistency.sh QUILLET_BINARY [ITERATIONS]
set -euo pipefail
binary="$1"
iterations="${2:-24}"
. "$(dirname "$0")/lib.sh"
e2e_setup
text="the quick brown fox jumps over the lazy dog again and again until the editor is killed "
delay_ms=25  # per typed character
worst_ms=0
RANDOM=20261215

# is_subsequence PART WHOLE: every character of PART appears in WHOLE, in order.
is_subsequence() {
  local part="$1" whole="$2" i=0 j=0
  while [ "$i" -lt "${#part}" ] && [ "$j" -lt "${#whole}" ]; do
    [ "${part:i:1}" = "${whole:j:1}" ] && i=$((i + 1))
    j=$((j + 1))
  done
  [ "$i" -eq "${#part}" ]
}

for ((i = 1; i <= iterations; i++)); do
  rm -rf "$recovery"
  start_editor
  wait_until 20 window_named "$untitled" || fail "iteration $i: the editor did not start"
  focus "$untitled"
  typing_started=$(date +%s%N)
  xdotool type --delay "$delay_ms" "$text" &
  typist=$!
  # Kill somewhere between 0.5 s and 4 s into the typing: before, between and during writes.
  sleep "$((RANDOM % 35 / 10 + 0)).$((RANDOM % 10))5"
  killed_at=$(date +%s%N)
  crash_editor
  kill "$typist" 2>/dev/null || true
  wait "$typist" 2>/dev/null || true

  for file in $(recovery_files); do
    content=$(cat "$file"; printf x)
    content=${content%x}
    [ "${content:0:6}" = "path=
" ] || fail "iteration $i: $file does not start with an empty path header"
    snapshot=${content:6}
    is_subsequence "$snapshot" "$text" ||
      fail "iteration $i: $file holds text that was never typed: '$snapshot'"
    # Characters typed before the kill that the snapshot lacks, and the age of the oldest.
    typed=$(( (killed_at - typing_started) / 1000000 / delay_ms ))
    (( typed > ${#text} )) && typed=${#text}
    missing=$(( typed - ${#snapshot} ))
    if (( missing > 0 )); then
      age_ms=$(( (killed_at - typing_started) / 1000000 - ${#snapshot} * delay_ms ))
      (( age_ms > worst_ms )) && worst_ms=$age_ms
    fi
  done
  if [ -z "$(recovery_files)" ]; then
    elapsed_ms=$(( (killed_at - typing_started) / 1000000 ))
    (( elapsed_ms > worst_ms )) && worst_ms=$elapsed_ms
  fi
done
echo "crash consistency: $iterations kills, every recovery file complete; loss window at most ${worst_ms} ms"
