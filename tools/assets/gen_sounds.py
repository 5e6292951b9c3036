#!/usr/bin/env python3
"""Writes every sound effect and music loop of the game as Ogg Vorbis.

    /usr/bin/python3 tools/assets/gen_sounds.py <Resources dir>

Effects are synthesised in tools/assets/sounds/effects.py (spoken words come from
espeak-ng), the music loops in tools/assets/sounds/music.py. Each is written as a
16-bit WAV, encoded by sox's Vorbis writer and stored in Resources/OggFiles/ under its
exact game name (".caf.OGG" and all: the content is Ogg Vorbis whatever the name says).
The encoder's random stream serial is replaced by a fixed one, so reruns give the same
bytes.
"""
import os
import subprocess
import sys
import tempfile
import time
from multiprocessing import Pool

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from sounds import dsp, effects, music, ogg  # noqa: E402

QUALITY = "3"


def encode(wav_path, out_path):
    tmp = out_path + ".tmp.ogg"
    subprocess.run(["sox", "-D", "-R", "-V1", wav_path, "--comment", "Glintra", "-C", QUALITY, tmp],
                   check=True)
    with open(tmp, "rb") as f:
        data = ogg.fix_serials(f.read())
    os.remove(tmp)
    with open(out_path, "wb") as f:
        f.write(data)


def build(job):
    name, kind, out_dir = job
    started = time.time()
    with tempfile.TemporaryDirectory(prefix="glintra-snd-") as work:
        if kind == "music":
            buf = music.render(name, work)
            sr = music.SR
        else:
            ctx = effects.Context(name, work)
            buf = effects.EFFECTS[name](ctx)
            sr = ctx.sr
            buf = dsp.normalize(buf, 0.86)
            if name not in effects.LOOPED:
                buf = dsp.fade(buf, sr, 0.001, 0.012)
        wav = os.path.join(work, "final.wav")
        dsp.write_wav(wav, buf, sr)
        encode(wav, os.path.join(out_dir, name))
    return name, len(buf) / float(sr), time.time() - started


def main():
    if len(sys.argv) != 2:
        print("usage: gen_sounds.py <Resources dir>", file=sys.stderr)
        return 2
    out_dir = os.path.join(os.path.abspath(sys.argv[1]), "OggFiles")
    os.makedirs(out_dir, exist_ok=True)
    jobs = [(name, "music", out_dir) for name in music.SONGS]
    # Longest first, so the pool finishes early.
    heavy = {"ChildrenCheers.caf.OGG", "Applause.caf.OGG", "TimeUpSound.caf.OGG", "FireSound.caf.OGG"}
    names = sorted(effects.EFFECTS, key=lambda n: (n not in heavy, n))
    jobs += [(name, "effect", out_dir) for name in names]
    with Pool(os.cpu_count() or 1) as pool:
        results = pool.map(build, jobs, chunksize=1)
    total = 0
    for name, seconds, _took in sorted(results):
        total += os.path.getsize(os.path.join(out_dir, name))
    print("  %d sounds (%d music loops), %.1f MB" % (len(results), len(music.SONGS), total / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
