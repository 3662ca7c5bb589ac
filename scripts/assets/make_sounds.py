#!/usr/bin/python3
"""Synthesizes the game's sound effects into res/sounds/ as MP3. Needs lame (Debian)."""
import math
import os
import struct
import subprocess
import tempfile
import wave

RATE = 44100
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res", "sounds")


def tone(freq, dur, vol=0.5, attack=0.01, decay=None, shape="sine", bend=0.0):
    n = int(RATE * dur)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + bend * t / dur)
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            v = math.sin(phase) + 0.25 * math.sin(2 * phase)
        elif shape == "square":
            v = 0.6 if math.sin(phase) > 0 else -0.6
        else:  # soft saw
            v = 2 * ((phase / (2 * math.pi)) % 1) - 1
            v *= 0.6
        env = min(1.0, t / attack) if attack > 0 else 1.0
        d = decay if decay is not None else dur
        env *= math.exp(-3.0 * t / d)
        out.append(v * vol * env)
    return out


def silence(dur):
    return [0.0] * int(RATE * dur)


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def write(name, samples):
    os.makedirs(ROOT, exist_ok=True)
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.85 / peak if peak > 0.85 else 1.0
    with tempfile.NamedTemporaryFile(suffix=".wav", delete=False) as tmp:
        path = tmp.name
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s * scale)) * 32767)) for s in samples))
    subprocess.run(["lame", "--quiet", "-b", "96", path, os.path.join(ROOT, name)], check=True)
    os.unlink(path)


def main():
    write("click.mp3", tone(1800, 0.05, 0.6, 0.001, 0.015, "square"))
    write("055275406-good-idea.mp3", seq(tone(660, 0.12, 0.5), tone(880, 0.12, 0.5), tone(1320, 0.35, 0.5, decay=0.25)))
    write("022740663-wrong-answer-alert-14.mp3", seq(tone(220, 0.18, 0.5, shape="saw"), silence(0.05),
                                                    tone(180, 0.35, 0.5, shape="saw")))
    notes = [523, 659, 784, 1047]
    write("039475997-game-win-ident-4.mp3",
          seq(*[tone(f, 0.13, 0.45) for f in notes], mix(tone(1047, 0.8, 0.4, decay=0.6),
                                                         tone(1319, 0.8, 0.3, decay=0.6),
                                                         tone(1568, 0.8, 0.25, decay=0.6))))
    write("Positive Game Sound 4.mp3", seq(tone(988, 0.09, 0.45), tone(1319, 0.25, 0.45, decay=0.18)))
    write("Magic Wand 2.mp3", mix(*[seq(silence(0.04 * i), tone(1200 + 180 * i, 0.3, 0.18, decay=0.15))
                                    for i in range(10)], tone(600, 0.7, 0.12, bend=1.5, decay=0.5)))


if __name__ == "__main__":
    main()
