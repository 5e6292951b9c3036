"""Spoken words from espeak-ng, brightened and given some room with sox, returned as
float buffers for mixing. espeak-ng and sox give the same bytes for the same input."""
import os
import subprocess

from . import dsp

SOX = ["sox", "-D", "-R", "-V1"]


def speak(text, workdir, tag, sr, voice="en-us", speed=150, pitch=50, amplitude=150,
          word_gap=0, effects=()):
    """Renders text with espeak-ng, then resamples and shapes it with sox.

    effects: extra sox effect arguments applied after the standard chain
    (e.g. ("pitch", "300") or ("tempo", "1.1"))."""
    raw = os.path.join(workdir, tag + "_raw.wav")
    shaped = os.path.join(workdir, tag + "_voice.wav")
    cmd = ["espeak-ng", "-v", voice, "-s", str(speed), "-p", str(pitch), "-a", str(amplitude),
           "-g", str(word_gap), "-w", raw, text]
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    chain = ["highpass", "110", "lowpass", "9000"]
    chain += list(effects)
    chain += ["compand", "0.005,0.12", "6:-40,-30,-12,-8,0,-4", "-4", "-60", "0.02",
              "rate", "-v", str(sr), "silence", "1", "0.01", "0.5%", "reverse",
              "silence", "1", "0.01", "0.5%", "reverse", "norm", "-1"]
    subprocess.run(SOX + [raw, "-b", "16", "-c", "1", shaped] + chain, check=True)
    buf, rate = dsp.read_wav(shaped)
    assert rate == sr
    return dsp.fade(buf, sr, 0.003, 0.03)


def roomy(buf, sr, workdir, tag, reverberance=35, room=40, wet_db=-8):
    """Adds a short reverb tail with sox (the buffer grows by the tail)."""
    src = os.path.join(workdir, tag + "_dry.wav")
    dst = os.path.join(workdir, tag + "_wet.wav")
    dsp.write_wav(src, dsp.gain(buf, 0.7), sr)
    subprocess.run(SOX + [src, dst, "pad", "0", "0.6", "reverb", str(reverberance), "50",
                          str(room), "100", "0", str(wet_db),
                          "reverse", "silence", "1", "0.005", "-58d", "reverse"], check=True)
    out, _ = dsp.read_wav(dst)
    return out
