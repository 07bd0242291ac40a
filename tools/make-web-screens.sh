#!/usr/bin/env bash
# The web app's screens, as a phone shows them (headless Chromium emulating 412x915 CSS pixels at
# a ratio of 2.625, the browser tests' fake camera), into docs/screens/web/, beside the desktop's
# of tools/make-screens.sh, cut to 256 colours the same way.
# Usage: tools/make-web-screens.sh [web-build-dir] [native-build-dir]   (default: build-web, build)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
web="${1:-$root/build-web}"
native="${2:-$root/build}"
out="$root/docs/screens/web"
"$root/scripts/setup" --generators
cmake --build "$web" --target saude-web browser_camera >/dev/null
mkdir -p "$out"
state=$(mktemp -d)
trap '"$root/tests/browser/servers.sh" stop "$native" "$state"; rm -rf "$state"' EXIT
"$root/tests/browser/servers.sh" start "$native" "$state" "$web/page"
node "$root/tools/web-screens.js" "http://127.0.0.1:$(cat "$state/app/port")/" \
  "$web/tests/browser/cover.y4m" "$out"

/usr/bin/python3 - "$out" <<'PY'
import pathlib
import sys

from PIL import Image

for file in sorted(pathlib.Path(sys.argv[1]).glob("*.png")):
    picture = Image.open(file).convert("RGB")
    picture.quantize(256, dither=Image.Dither.NONE).save(file, optimize=True)
PY
du -sh "$out"
