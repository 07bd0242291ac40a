#!/usr/bin/env python3
"""Writes the captions of the book's speech clips: one Legendas.txt per folder of clips.

Each line is "clip<TAB>start<TAB>end<TAB>sentence", times in seconds into the clip. The texts are
the ones tools/make-book-audio.sh speaks; a sentence's share of its clip is what espeak-ng takes
to say that sentence alone, scaled so that the sentences fill the speech measured in the clip
(the clip less the silence the audio script pads it with).

Needs espeak-ng and ffprobe. Usage: tools/make-captions.py [ASSETS_DIR]
"""

import collections
import pathlib
import re
import subprocess
import sys
import tempfile
import wave

VOICE = "pt-br"
WORDS_PER_MINUTE = "155"
# The silence tools/make-book-audio.sh puts before and after the speech.
LEAD = 0.1
TAIL = 0.2
SENTENCE_END = re.compile(r"(?<=[.!?])\s+")


def sentences(text):
    return [s for s in SENTENCE_END.split(text.strip()) if s]


def spoken_seconds(text):
    with tempfile.NamedTemporaryFile(suffix=".wav") as raw:
        # The text goes in on standard input so that it can never be read as an option.
        subprocess.run(["espeak-ng", "-v", VOICE, "-s", WORDS_PER_MINUTE, "-w", raw.name,
                        "--stdin"], input=text.encode("utf-8"), check=True)
        with wave.open(raw.name) as w:
            return w.getnframes() / w.getframerate()


def clip_seconds(file):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of",
                          "csv=p=0", str(file)], capture_output=True, text=True, check=True)
    return float(out.stdout)


def timed(text, length):
    parts = sentences(text)
    own = [spoken_seconds(s) for s in parts]
    scale = max(length - LEAD - TAIL, 0.01) / sum(own)
    start = LEAD
    for sentence, seconds in zip(parts, own):
        end = start + seconds * scale
        yield start, end, sentence
        start = end


def main():
    root = pathlib.Path(__file__).resolve().parent.parent
    assets = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "assets"
    listing = subprocess.run([str(root / "tools" / "make-book-audio.sh"), "--list"],
                             capture_output=True, text=True, check=True)
    folders = collections.defaultdict(list)
    for line in listing.stdout.splitlines():
        resource, text = line.split("\t", 1)
        folder, clip = resource.rsplit("/", 1)
        length = clip_seconds(assets / f"{resource}.mp3")
        for start, end, sentence in timed(text, length):
            folders[folder].append(f"{clip}\t{start:.2f}\t{end:.2f}\t{sentence}")
    for folder, lines in folders.items():
        (assets / folder / "Legendas.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
    print(f"captions for {len(listing.stdout.splitlines())} clips in {len(folders)} folders",
          file=sys.stderr)


if __name__ == "__main__":
    main()
