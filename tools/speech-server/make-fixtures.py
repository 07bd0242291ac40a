#!/usr/bin/env python3
"""Speaks every phrase of fixtures/catalogue.json into fixtures/<file>, the audio that the
reference speech server recognises (and that tests feed to the microphone).

16 kHz, 16-bit mono PCM WAV (the rate the app streams at), with the leading silence trimmed and
0.2 s of silence before and 1 s after the phrase, so that the server sees the phrase end. Needs
espeak-ng (voice pt-br) and sox.

Usage: tools/speech-server/make-fixtures.py
"""

import json
import pathlib
import subprocess
import sys
import tempfile


def speak(text, out):
    with tempfile.NamedTemporaryFile(suffix=".wav") as raw:
        # The text goes in on standard input so that it can never be read as an option.
        subprocess.run(["espeak-ng", "-v", "pt-br", "-s", "150", "-w", raw.name, "--stdin"],
                       input=text.encode("utf-8"), check=True)
        subprocess.run(["sox", raw.name, "-r", "16000", "-b", "16", "-e", "signed-integer",
                        "-c", "1", str(out), "silence", "1", "0.02", "0.5%", "reverse",
                        "silence", "1", "0.02", "0.5%", "reverse", "pad", "0.2", "1"],
                       check=True)


def main():
    here = pathlib.Path(__file__).resolve().parent
    subprocess.run([here.parent.parent / "scripts" / "setup", "--generators"], check=True)
    fixtures = here / "fixtures"
    catalogue = json.loads((fixtures / "catalogue.json").read_text(encoding="utf-8"))
    for phrase in catalogue:
        speak(phrase["transcript"], fixtures / phrase["file"])
        print(phrase["file"], file=sys.stderr)


if __name__ == "__main__":
    main()
