#!/usr/bin/env python3
"""Writes the buttons' two short sounds, resources/click.wav and resources/over.wav.

Both are mono 16-bit PCM at 22050 Hz: a 40 ms click (a decaying noise burst over a low thump)
and a 60 ms soft rising blip for the pointer coming over a button. The output is the same on
every run, so the committed files can be checked against it.
"""
import math
import random
import struct
import sys
import wave
from pathlib import Path

RATE = 22050


def write_wav(path, samples):
    with wave.open(str(path), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def click():
    noise = random.Random(7)
    count = int(RATE * 0.040)
    for i in range(count):
        t = i / RATE
        decay = math.exp(-t / 0.006)
        thump = math.sin(2 * math.pi * 180 * t) * math.exp(-t / 0.012)
        yield 0.6 * decay * (noise.random() * 2 - 1) + 0.4 * thump


def over():
    count = int(RATE * 0.060)
    phase = 0.0
    for i in range(count):
        t = i / RATE
        frequency = 900 + 600 * t / 0.060
        phase += 2 * math.pi * frequency / RATE
        envelope = math.sin(math.pi * i / count)
        yield 0.25 * envelope * math.sin(phase)


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "resources"
    folder.mkdir(parents=True, exist_ok=True)
    write_wav(folder / "click.wav", list(click()))
    write_wav(folder / "over.wav", list(over()))


if __name__ == "__main__":
    main()
