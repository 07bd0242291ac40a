#!/usr/bin/env python3
"""Speaks every step of every topic in content/topics/ into content/audio/<id>_<path>.wav.

The clip names are the ones the app asks for: <id>_.wav for the opening question, then
<id>_<path>.wav with one "1" (yes) or "0" (no) per answer. Needs espeak-ng (voice pt-br) and
sox. Clips in content/audio/ that no step names any more are removed.

Usage: tools/app-server/make-audio.py [CONTENT_DIR]
"""

import json
import pathlib
import re
import subprocess
import sys
import tempfile

# 8 kHz, 8-bit mono PCM (telephone quality) keeps the whole set near 3 MB; any WAV reader plays it.
RATE = "8000"
CLIP = re.compile(r"[0-9]+_[01]*\.wav")


def steps(node, path=""):
    yield path, node["texto"]
    if "sim" in node:
        yield from steps(node["sim"], path + "1")
        yield from steps(node["nao"], path + "0")


def speak(text, out):
    with tempfile.NamedTemporaryFile(suffix=".wav") as raw:
        # The text goes in on standard input so that it can never be read as an option.
        subprocess.run(["espeak-ng", "-v", "pt-br", "-s", "150", "-w", raw.name, "--stdin"],
                       input=text.encode("utf-8"), check=True)
        # Trim the leading and trailing silence, keep a short tail so the end is not clipped.
        subprocess.run(["sox", raw.name, "-r", RATE, "-b", "8", "-e", "unsigned-integer", str(out),
                        "silence", "1", "0.02", "0.5%", "reverse", "silence", "1", "0.02", "0.5%",
                        "reverse", "pad", "0", "0.15"], check=True)


def main():
    here = pathlib.Path(__file__).resolve().parent
    subprocess.run([here.parent.parent / "scripts" / "setup", "--generators"], check=True)
    content = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else here / "content"
    audio = content / "audio"
    audio.mkdir(parents=True, exist_ok=True)
    wanted = set()
    for topic_file in sorted((content / "topics").glob("*.json")):
        topic = json.loads(topic_file.read_text(encoding="utf-8"))
        for path, text in steps(topic["inicio"]):
            name = f"{topic['id']}_{path}.wav"
            speak(text, audio / name)
            wanted.add(name)
            print(name, file=sys.stderr)
    for old in audio.glob("*.wav"):
        if CLIP.fullmatch(old.name) and old.name not in wanted:
            old.unlink()
    total = sum(f.stat().st_size for f in audio.glob("*.wav"))
    print(f"{len(wanted)} clips, {total} bytes", file=sys.stderr)


if __name__ == "__main__":
    main()
