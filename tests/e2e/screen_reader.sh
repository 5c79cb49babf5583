#!/usr/bin/env bash
# The editor as a screen reader meets it: an AT-SPI client in its own D-Bus session,
# with the accessibility bus and registry of at-spi2-core, against the real window.
set -euo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/lib.sh"
e2e_setup

# Debian's Python, where python3-pyatspi is installed, whatever python3 is first in PATH.
python=/usr/bin/python3
"$python" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
dbus-run-session -- "$python" "$(dirname "$0")/screen_reader.py" "$binary" "$work" \
  >>"$work/editor.log" 2>&1 || fail "the screen reader's script failed"
grep -q "screen reader: passed" "$work/editor.log" || fail "the script did not finish"
echo "screen reader: passed"
