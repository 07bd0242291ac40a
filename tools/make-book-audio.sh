#!/usr/bin/env bash
# Speaks the "livros" scene's recordings (cover greetings, symptom quizzes, safety guide, cartoon
# character) from the texts in tools/book-content/ and writes them under assets/ by resource path,
# with each quiz question's text beside its recording.
# Needs espeak-ng, sox, lame and python3. Usage: tools/make-book-audio.sh [assets-dir]
# With --list, prints each clip's "resource-path<TAB>text" line and writes nothing.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
content="$root/tools/book-content"
assets="${1:-$root/assets}"
voice=pt-br
words_per_minute=155


# Prints one "resource-path<TAB>text" line per clip, after checking the content files.
list_clips() {
  python3 - "$content" <<'EOF'
import json
import pathlib
import sys

content = pathlib.Path(sys.argv[1])


def load(name):
    with open(content / name, encoding="utf-8") as f:
        return json.load(f)


def fail(message):
    sys.exit(f"{content}: {message}")


def emit(path, text):
    if "\t" in text or "\n" in text:
        fail(f"{path}: text holds a tab or line break")
    print(f"{path}\t{text}")


def check_tree(folder, nodes):
    for path in nodes:
        if path[0] != "P" or any(c not in "01" for c in path[1:]):
            fail(f"{folder}: bad path {path}")
        if len(path) > 1 and path[:-1] not in nodes:
            fail(f"{folder}: {path} has no parent node")
    if "P" not in nodes or max(len(p) for p in nodes) < 4:
        fail(f"{folder}: the tree must start at P and be at least 3 answers deep")
    leaves = [p for p in nodes if p + "1" not in nodes and p + "0" not in nodes]
    if not leaves:
        fail(f"{folder}: the quiz never ends")


for fala in load("falas.json")["falas"]:
    emit(f"Falas/{fala.get('arquivo', fala['grupo'])}", fala["texto"])

quizzes = load("quizzes.json")["quizzes"]
if len({q["pasta"] for q in quizzes}) != len(quizzes):
    fail("quiz folders repeat")
for quiz in quizzes:
    folder = quiz["pasta"]
    check_tree(folder, quiz["nos"])
    emit(f"Quiz/{folder}/Intro1", quiz["Intro1"])
    emit(f"Quiz/{folder}/Intro2", quiz["Intro2"])
    for path, text in quiz["nos"].items():
        emit(f"Quiz/{folder}/{path}", text)

for fala in load("seguranca.json")["falas"]:
    emit(f"Seguranca/{fala['nome']}", fala["texto"])

personagem = load("personagem.json")
for fala in personagem["falas"]:
    emit(f"Personagem/{fala['nome']}", fala["texto"])
# The character's answer key is fixed in the scene; the recordings must agree with it.
key = "BCBACBAC"
for n, pergunta in enumerate(personagem["perguntas"], start=1):
    if pergunta["numero"] != n or pergunta["certa"] != key[n - 1]:
        fail(f"question {n} does not match the answer key {key}")
    options = " ".join(f"Opção {letter}: {pergunta['opcoes'][letter]}." for letter in "ABC")
    emit(f"Personagem/Pergunta{n}", f"Pergunta {n}. {pergunta['texto']} {options}")
EOF
}

# espeak-ng writes 22.05 kHz; the lip sync's spectrum bands assume 48 kHz playback.
speak() {
  local resource=$1 text=$2
  local out="$assets/$resource.mp3"
  mkdir -p "$(dirname "$out")"
  espeak-ng -v "$voice" -s "$words_per_minute" -w "$work/raw.wav" -- "$text"
  sox -D "$work/raw.wav" -r 48000 -c 1 -b 16 "$work/48k.wav" pad 0.1 0.2 norm -1
  lame --quiet -m m -b 32 --resample 48 "$work/48k.wav" "$out"
  check_length "$resource" "$(soxi -D "$work/48k.wav")"
}

# Cover greetings must fit the avatar's wave; a second quiz intro of a second or less would let
# the first question follow it without the pause.
check_length() {
  local resource=$1 seconds=$2 low=0 high=600
  case "$resource" in
    Falas/*) low=3 high=6 ;;
    Quiz/*/Intro2) low=1 ;;
  esac
  if ! awk -v s="$seconds" -v lo="$low" -v hi="$high" 'BEGIN { exit !(s > lo && s <= hi) }'; then
    echo "$resource lasts ${seconds}s, outside ${low}-${high}s" >&2
    exit 1
  fi
}

if [[ ${1:-} == --list ]]; then
  list_clips
  exit 0
fi

"$root/scripts/setup" --generators

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

clips="$work/clips.tsv"
list_clips >"$clips"

rm -rf "$assets/Falas" "$assets/Quiz" "$assets/Seguranca"
rm -f "$assets"/Personagem/*.mp3
while IFS=$'\t' read -r resource text; do
  speak "$resource" "$text"
  # The screen writes each question as it is spoken.
  case "$resource" in
    Quiz/*/P*) printf '%s' "$text" >"$assets/$resource.txt" ;;
  esac
done <"$clips"

mkdir -p "$assets/Sons"
# A 25 ms tick for the 3D buttons: a short tone burst with a fast decay.
sox -D -n -r 48000 -c 1 -b 16 "$assets/Sons/Click.wav" synth 0.025 sine 1800 fade q 0.002 0.025 0.02 gain -6

# Captions beside the clips, timed from the clips just written.
python3 "$root/tools/make-captions.py" "$assets"

echo "wrote $(wc -l <"$clips") speech clips and Sons/Click under $assets"
