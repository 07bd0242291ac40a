#!/usr/bin/env bash
# What the native console prints for tests/web-console/transcript.saude, with the options of
# transcript.args: its standard output into transcript.out, its error line into transcript.err.
# The browser build's driver is tested against these files; the native build's ctest runs this
# with --check, so that they stay what the native console prints.
# Usage: tools/console-transcript.sh [--check] [build-dir]   (default: build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
check=false
if [ "${1:-}" = --check ]; then
  check=true
  shift
fi
build="${1:-$root/build}"
saude="$build/saude"
[ -x "$saude" ] || { echo "missing $saude: build the project first" >&2; exit 1; }
cases="$root/tests/web-console"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t args < "$cases/transcript.args"
status=0
"$saude" --assets "$root/assets" --data-dir "$work/data" --log "$work/log" "${args[@]}" \
  --script "$cases/transcript.saude" > "$work/out" 2> "$work/err" || status=$?
if [ "$status" -ne 2 ]; then
  echo "$saude: the script's last line is to fail (status 2), but the run ended with $status" >&2
  exit 1
fi
if ! $check; then
  cp "$work/out" "$cases/transcript.out"
  cp "$work/err" "$cases/transcript.err"
  exit 0
fi
for part in out err; do
  if ! cmp -s "$work/$part" "$cases/transcript.$part"; then
    echo "the native console no longer prints tests/web-console/transcript.$part" \
         "(run tools/console-transcript.sh):" >&2
    diff "$cases/transcript.$part" "$work/$part" | head -20 >&2
    exit 1
  fi
done
