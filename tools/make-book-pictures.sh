#!/usr/bin/env bash
# Draws the "livros" scene's pictures (cartoon faces, answer buttons, disease panel pages) and the
# menu banners from the texts in tools/book-content/ and writes them under assets/ by resource path.
# Needs ImageMagick (convert), the DejaVu fonts and python3. Usage: tools/make-book-pictures.sh [assets-dir]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
content="$root/tools/book-content"
assets="${1:-$root/assets}"
font=DejaVu-Sans
bold=DejaVu-Sans-Bold

"$root/scripts/setup" --generators
grep -q "Font: $bold$" <<<"$(convert -list font)" || { echo "missing font $bold (fonts-dejavu-core)" >&2; exit 1; }

# Keeps the files byte-identical between runs: no time stamps in the PNG chunks.
png_opts=(-depth 8 -strip -define png:exclude-chunks=date,time)

skin="#ffd2a6"
lip="#b5485a"
inside="#5a1a22"
tongue="#e0707a"

# Open eyes are white ovals with pupils; the half-closed ones get a lid over the upper half; the
# closed ones are two downward arcs.
eyes_open=(-fill white -stroke black -strokewidth 3
  -draw "ellipse 88,100 22,28 0,360" -draw "ellipse 168,100 22,28 0,360"
  -fill black -stroke none -draw "circle 92,104 92,115" -draw "circle 172,104 172,115"
  -fill white -draw "circle 96,99 96,103" -draw "circle 176,99 176,103")
eyes_half=("${eyes_open[@]}" -fill "$skin" -stroke none
  -draw "rectangle 62,68 114,100" -draw "rectangle 142,68 194,100"
  -stroke black -strokewidth 4 -draw "line 66,100 110,100" -draw "line 146,100 190,100")
eyes_closed=(-fill none -stroke black -strokewidth 5
  -draw "arc 66,86 110,114 0,180" -draw "arc 146,86 190,114 0,180")

# Sets the global array "mouth" to the drawing arguments of one mouth shape.
set_mouth() {
  local open=(-fill "$inside" -stroke "$lip" -strokewidth 5)
  case "$1" in
    idle) mouth=(-fill none -stroke "$lip" -strokewidth 6 -draw "arc 96,160 160,200 20,160") ;;
    A) mouth=("${open[@]}" -draw "ellipse 128,188 34,30 0,360"
      -fill white -stroke none -draw "rectangle 106,161 150,170"
      -fill "$tongue" -draw "ellipse 128,205 20,9 0,360") ;;
    E) mouth=("${open[@]}" -draw "ellipse 128,186 40,15 0,360"
      -fill white -stroke none -draw "rectangle 100,174 156,182") ;;
    FV) mouth=("${open[@]}" -draw "ellipse 128,188 30,10 0,360"
      -fill white -stroke black -strokewidth 1 -draw "rectangle 110,176 146,188"
      -fill "$lip" -stroke none -draw "ellipse 128,196 30,6 0,360") ;;
    LN) mouth=("${open[@]}" -draw "ellipse 128,188 30,20 0,360"
      -fill "$tongue" -stroke none -draw "ellipse 128,176 16,7 0,360") ;;
    MBP) mouth=(-fill none -stroke "$lip" -strokewidth 10 -draw "line 100,186 156,186") ;;
    O) mouth=("${open[@]}" -strokewidth 7 -draw "circle 128,188 128,212") ;;
    TS) mouth=(-fill white -stroke "$lip" -strokewidth 5 -draw "roundrectangle 92,172 164,200 10,10"
      -stroke "#999999" -strokewidth 2 -draw "line 95,186 161,186"
      -draw "line 110,174 110,198" -draw "line 128,174 128,198" -draw "line 146,174 146,198") ;;
    UQ) mouth=("${open[@]}" -strokewidth 9 -draw "circle 128,188 128,200") ;;
    WR) mouth=("${open[@]}" -strokewidth 8 -draw "ellipse 128,188 18,14 0,360") ;;
    *) echo "unknown mouth $1" >&2; exit 1 ;;
  esac
}

# name mouth eyes
faces="idle idle open
idlePiscaMeio idle half
idlePisca idle closed
falaA A open
falaAPisca A closed
falaE E open
falaFV FV open
falaFVPisca FV closed
falaLN LN open
falaMBP MBP open
falaO O open
falaTS TS open
falaTSPisca TS closed
falaUQ UQ open
falaWR WR open"

draw_faces() {
  local dir="$assets/Personagem/Faces" name shape eyes
  rm -rf "$dir"
  mkdir -p "$dir"
  while read -r name shape eyes; do
    local eye_args
    case "$eyes" in
      open) eye_args=("${eyes_open[@]}") ;;
      half) eye_args=("${eyes_half[@]}") ;;
      closed) eye_args=("${eyes_closed[@]}") ;;
    esac
    set_mouth "$shape"
    convert -size 256x256 xc:"$skin" \
      -fill "#6b3e26" -stroke none -draw "ellipse 128,0 140,44 0,360" \
      -fill "#ff9e9e" -draw "ellipse 56,150 18,11 0,360" -draw "ellipse 200,150 18,11 0,360" \
      -fill none -stroke "#6b3e26" -strokewidth 5 \
      -draw "arc 62,58 114,74 200,340" -draw "arc 142,58 194,74 200,340" \
      "${eye_args[@]}" "${mouth[@]}" \
      "${png_opts[@]}" "$dir/$name.png"
  done <<<"$faces"
}

# Prints "kind<TAB>resource<TAB>fields..." lines for the pictures that carry texts.
list_pictures() {
  python3 - "$content" <<'EOF'
import json
import pathlib
import sys

content = pathlib.Path(sys.argv[1])


def load(name):
    with open(content / name, encoding="utf-8") as f:
        return json.load(f)


def emit(*fields):
    if any("\t" in f or "\n" in f for f in fields):
        sys.exit(f"{content}: a text holds a tab or line break: {fields}")
    print("\t".join(fields))


for pergunta in load("personagem.json")["perguntas"]:
    for letter in "ABC":
        emit("resposta", f"Respostas/{pergunta['numero']}{letter}", letter, pergunta["palavras"][letter])

doencas = load("doencas.json")
for modelo in doencas["modelos"]:
    for page, style in doencas["paginas"].items():
        emit("pagina", f"Doencas/{modelo['nome']}_{page}", style["cor"],
             f"{modelo['tema']} · {style['titulo']}", modelo[page])

for banner in load("banners.json")["banners"]:
    emit("banner", f"Banners/{banner['nome']}", *banner["cores"], banner["titulo"], banner["texto"])
EOF
}

# One colour per option letter, so that the three buttons are told apart at a glance.
letter_colour() {
  case "$1" in
    A) echo "#2e86c1" ;;
    B) echo "#28a745" ;;
    C) echo "#e67e22" ;;
  esac
}

draw_answer() {
  local out=$1 letter=$2 word=$3 colour
  colour=$(letter_colour "$letter")
  convert -size 256x256 xc:white \
    -fill "$colour" -draw "roundrectangle 8,8 248,248 28,28" \
    -fill white -font "$bold" -pointsize 120 -gravity north -annotate +0+6 "$letter" \
    \( +pointsize -size 224x78 -background none -fill white -font "$bold" -gravity center caption:"$word" \) \
    -gravity south -geometry +0+18 -composite \
    "${png_opts[@]}" "$out"
}

draw_page() {
  local out=$1 colour=$2 title=$3 body=$4
  convert -size 512x384 xc:"#fdfefe" \
    -fill "$colour" -draw "rectangle 0,0 512,72" -draw "rectangle 0,372 512,384" \
    \( -size 480x56 -background none -fill white -font "$bold" -gravity west caption:"$title" \) \
    -gravity northwest -geometry +16+8 -composite \
    \( -size 464x270 -background none -fill "#1c2833" -font "$font" -pointsize 26 \
       -gravity northwest caption:"$body" \) \
    -gravity northwest -geometry +24+90 -composite \
    "${png_opts[@]}" "$out"
}

draw_banner() {
  local out=$1 from=$2 to=$3 title=$4 text=$5
  convert -size 200x540 gradient:"$from-$to" -rotate 90 \
    \( -size 500x110 -background none -fill white -font "$bold" -gravity center caption:"$title" \) \
    -gravity north -geometry +0+18 -composite \
    \( -size 480x50 -background none -fill white -font "$font" -gravity center caption:"$text" \) \
    -gravity south -geometry +0+16 -composite \
    "${png_opts[@]}" "$out"
}

draw_faces

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
list_pictures >"$work/pictures.tsv"

rm -rf "$assets/Respostas" "$assets/Doencas" "$assets/Banners"
mkdir -p "$assets/Respostas" "$assets/Doencas" "$assets/Banners"
count=0
while IFS=$'\t' read -r kind resource a b c d; do
  out="$assets/$resource.png"
  case "$kind" in
    resposta) draw_answer "$out" "$a" "$b" ;;
    pagina) draw_page "$out" "$a" "$b" "$c" ;;
    banner) draw_banner "$out" "$a" "$b" "$c" "$d" ;;
  esac
  count=$((count + 1))
done <"$work/pictures.tsv"

echo "wrote 15 faces and $count text pictures under $assets"
