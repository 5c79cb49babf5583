#!/usr/bin/env bash
# Applies the patch series to a fresh extraction of the pinned tarball, each patch checked
# with `git apply --check` before it is applied, so that a hunk that only fits approximately
# fails here rather than in someone's upgrade. Also requires every patch to be listed, and
# each to carry the headers a reader of the series relies on.
#
#   applies.sh TARBALL SERIES
set -euo pipefail
tarball="$(realpath "$1")"
series="$2"
patches="$(cd "$(dirname "$series")" && pwd)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tar -xzf "$tarball" -C "$work" --no-same-owner
root="$(find "$work" -mindepth 1 -maxdepth 1 -type d)"

failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

mapfile -t listed < <(grep -v '^#' "$series" | grep -v '^$')
for file in "$patches"/*.patch; do
  name="$(basename "$file")"
  printf '%s\n' "${listed[@]}" | grep -qxF "$name" || fail "$name is not listed in series"
done

for name in "${listed[@]}"; do
  file="$patches/$name"
  [ -f "$file" ] || { fail "series lists $name, which does not exist"; continue; }
  for header in '^Subject: ' '^Changes contract: ' '^Tested by: ' '^diff --git '; do
    grep -q "$header" "$file" || fail "$name has no line matching '$header'"
  done
  # The extraction lies in no repository: without the ceiling, git apply run inside a
  # checkout would take the paths as relative to it and skip them all.
  if ! (cd "$root" && GIT_CEILING_DIRECTORIES="$work" git apply --check "$file" &&
        GIT_CEILING_DIRECTORIES="$work" git apply "$file"); then
    fail "$name does not apply exactly after the patches before it"
    break
  fi
done

# A patch git apply took as outside its tree would be skipped without an error: the files
# changed must be exactly those the series names.
if [ "$failed" -eq 0 ]; then
  mkdir "$work/pristine"
  tar -xzf "$tarball" -C "$work/pristine" --no-same-owner
  pristine="$(find "$work/pristine" -mindepth 1 -maxdepth 1 -type d)"
  named="$(for name in "${listed[@]}"; do sed -n 's|^+++ b/||p' "$patches/$name"; done | sort -u)"
  changed="$({ diff -rq "$pristine" "$root" || true; } | sed -n "s|^Files $pristine/\(.*\) and .* differ$|\1|p" | sort -u)"
  [ "$named" = "$changed" ] || fail "the files changed are not those the series names:
$(diff <(echo "$named") <(echo "$changed"))"
fi

[ "$failed" -eq 0 ] && echo "the series of ${#listed[@]} patches applies exactly"
exit "$failed"
