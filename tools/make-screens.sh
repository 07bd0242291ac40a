#!/usr/bin/env bash
# Draws every scene, and the states that matter (a BMI result, a diary with entries, the book
# camera with a found cover), into docs/screens/ with the console's `snap`, offscreen.
# The pictures are then cut to 256 colours (python3-pil), which flat screens of a few colours
# bear without a visible change, so that the committed files stay small.
# Usage: tools/make-screens.sh [build-dir] [WxH]   (default: build, 540x960)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="${1:-$root/build}"
screen="${2:-540x960}"
out="$root/docs/screens"
saude="$build/saude"
[ -x "$saude" ] || { echo "missing $saude: build the project first" >&2; exit 1; }
"$root/scripts/setup" --generators
mkdir -p "$out"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# snap SCENE NAME [commands...]: starts at SCENE, runs the commands, snaps docs/screens/NAME.png.
snap() {
  local scene=$1 name=$2
  shift 2
  {
    printf 'frames 2\n'
    for command in "$@"; do printf '%s\n' "$command"; done
    printf 'snap %s/%s.png\n' "$out" "$name"
  } | SAUDE_SPEECH_APIKEY=screens "$saude" --assets "$root/assets" --data-dir "$data" \
        --settings "$root/assets/settings.json" --screen "$screen" --scene "$scene" \
        --now "2026-03-02 09:30" --log /dev/null --script -
  echo "wrote $out/$name.png"
}

snap principal_2 principal_2
snap principal principal
snap indiceLivro indiceLivro
snap indiceLivroDigital indiceLivroDigital
snap Relaxamento Relaxamento
snap CheckUp CheckUp
snap Vacinas2 Vacinas2
snap Batimentos Batimentos
snap AguaCafe AguaCafe
snap IMC IMC
snap Config Config
snap AI_BuscaPorVoz AI_BuscaPorVoz
snap AI_PreAtendimento AI_PreAtendimento
snap livros livros
snap IMC IMC-resultado "type peso 70" "type altura 175" "choose Gender 0" "press btCalcular" \
  "wait 1.1"
snap principal Batimentos-diario "press btPressao" "frames 1" "slide _slider 82" \
  "slide _slider2 125" "press btGravar" "wait 90" "slide _slider 78" "slide _slider2 118" \
  "press btGravar" "wait 90" "slide _slider 88" "slide _slider2 134" "press btGravar" "frames 2" \
  "pointer down 270 820" "pointer move 270 700" "pointer move 270 560" "pointer move 270 420" \
  "pointer up 270 420" "wait 2"
snap livros livros-capa "track Capalivro TRACKED" "wait 2.2"

/usr/bin/python3 - "$out" <<'PY'
import pathlib
import sys

from PIL import Image

for file in sorted(pathlib.Path(sys.argv[1]).glob("*.png")):
    picture = Image.open(file).convert("RGB")
    picture.quantize(256, dither=Image.Dither.NONE).save(file, optimize=True)
PY
du -sh "$out"
