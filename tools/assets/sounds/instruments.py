"""Building blocks shared by the effects and the music: struck and plucked notes,
bells, coin pings, noise bursts, whooshes, claps and crackle."""
import math
import random

from . import dsp

A4 = 440.0
NOTE_NAMES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def hz(note):
    """'C5', 'F#4', 'Bb3' -> frequency."""
    name = note[0]
    rest = note[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    octave = int(rest)
    semis = NOTE_NAMES[name] + shift + (octave - 4) * 12
    return A4 * 2.0 ** (semis / 12.0)


def midi_hz(m):
    return A4 * 2.0 ** ((m - 69) / 12.0)


def blip(f0, f1, seconds, sr, wave="sine", decay=0.05, attack=0.002):
    return dsp.perc(dsp.tone(f0, seconds, sr, wave, freq_end=f1), sr, attack, decay)


def bell(freq, seconds, sr, decay=0.35, brightness=1.0, ratio=3.5):
    """A clear bell: FM with a falling index, over a sine body."""
    body = dsp.fm(freq, ratio, 2.2 * brightness, seconds, sr, index_decay=decay * 0.5)
    pure = dsp.tone(freq, seconds, sr, harmonics=[(1, 0.7), (2.0, 0.18), (3.01, 0.08)])
    mixed = [0.55 * a + 0.45 * b for a, b in zip(body, pure)]
    return dsp.perc(mixed, sr, 0.001, decay)


def chime(freq, seconds, sr, decay=0.5):
    """Softer glockenspiel-like note (inharmonic partials, each with its own decay)."""
    n = int(seconds * sr)
    out = [0.0] * n
    for mult, amp, dec in ((1.0, 1.0, decay), (2.76, 0.32, decay * 0.45), (5.4, 0.12, decay * 0.25)):
        part = dsp.perc(dsp.tone(freq * mult, seconds, sr), sr, 0.001, dec)
        for i in range(n):
            out[i] += amp * part[i]
    return out


def marimba(freq, seconds, sr, decay=0.18):
    n = int(seconds * sr)
    fund = dsp.perc(dsp.tone(freq, seconds, sr), sr, 0.002, decay)
    over = dsp.perc(dsp.tone(freq * 3.93, seconds, sr), sr, 0.001, decay * 0.18)
    return [fund[i] + 0.22 * over[i] for i in range(n)]


def coin(f1, f2, sr, gap=0.065, tail=0.3, level2=1.0):
    """The classic two-tone coin: a short first ping, then a longer higher one."""
    def ping(f, secs, dec):
        n = int(secs * sr)
        out = [0.0] * n
        for mult, amp, d in ((1.0, 1.0, dec), (2.0, 0.25, dec * 0.6), (3.0, 0.12, dec * 0.4),
                             (4.2, 0.06, dec * 0.3)):
            part = dsp.perc(dsp.tone(f * mult, secs, sr, "sine"), sr, 0.0008, d)
            for i in range(n):
                out[i] += amp * part[i]
        return out

    a = ping(f1, gap + 0.02, 0.05)
    b = ping(f2, tail, tail * 0.4)
    out = dsp.silence(gap + tail, sr)
    dsp.mix_into(out, a, 0.0, sr, 0.8)
    dsp.mix_into(out, b, gap, sr, level2)
    return out


def pluck(freq, seconds, sr, seed=1, damping=0.996, brightness=0.5):
    """Karplus-Strong string: a bass or a harp-like pluck."""
    period = max(2, int(round(sr / freq)))
    rng = random.Random(seed)
    buf = [rng.uniform(-1, 1) for _ in range(period)]
    # Pre-smooth the excitation for a rounder tone.
    for _ in range(int((1.0 - brightness) * 4)):
        buf = [(buf[i] + buf[i - 1]) * 0.5 for i in range(period)]
    n = int(seconds * sr)
    out = [0.0] * n
    idx = 0
    for i in range(n):
        cur = buf[idx]
        nxt = buf[(idx + 1) % period]
        buf[idx] = damping * 0.5 * (cur + nxt)
        out[i] = cur
        idx = (idx + 1) % period
    return dsp.fade(out, sr, 0.001, 0.02)


def noise_burst(seconds, sr, seed, cutoff=3000.0, cutoff_end=None, decay=0.1, mode="low", q=0.7):
    n = dsp.noise(seconds, sr, seed)
    if mode == "low":
        n = dsp.lowpass(n, sr, cutoff, cutoff_end)
        n = dsp.lowpass(n, sr, cutoff * 1.5, (cutoff_end or cutoff) * 1.5)
    else:
        n = dsp.svf(n, sr, cutoff, q, mode, cutoff_end)
    return dsp.perc(n, sr, 0.001, decay)


def whoosh(seconds, sr, seed, f0, f1, q=1.2, peak_at=0.5, curve="exp"):
    """Filtered noise sweeping from f0 to f1, swelling to its peak at peak_at (0..1)."""
    n = dsp.noise(seconds, sr, seed)
    n = dsp.svf(n, sr, f0, q, "band", f1, curve)
    p = max(0.01, min(0.99, peak_at)) * seconds
    return dsp.envelope(n, [(0.0, 0.0), (p, 1.0), (seconds, 0.0)], sr)


def thump(seconds, sr, f0=110.0, f1=45.0, decay=0.12):
    return dsp.perc(dsp.tone(f0, seconds, sr, freq_end=f1), sr, 0.002, decay)


def clap(sr, rng, seconds=0.03):
    """One hand clap: a few very short noise bursts through a random band."""
    out = dsp.silence(seconds + 0.02, sr)
    centre = rng.uniform(900, 2600)
    for k in range(rng.randint(2, 3)):
        burst = dsp.noise(0.012, sr, rng.randint(0, 1 << 30))
        burst = dsp.svf(burst, sr, centre, 1.4, "band")
        burst = dsp.perc(burst, sr, 0.0005, 0.004 + rng.uniform(0, 0.004))
        dsp.mix_into(out, burst, k * 0.006, sr, 1.0)
    tail = dsp.svf(dsp.noise(seconds, sr, rng.randint(0, 1 << 30)), sr, centre * 0.8, 0.9, "band")
    dsp.mix_into(out, dsp.perc(tail, sr, 0.001, 0.012), 0.012, sr, 0.5)
    return out


def crackle(seconds, sr, seed, density=40.0, density_end=None, level=1.0, bright=5000.0):
    """Random little pops (fire, fireworks sizzle); density in pops per second."""
    rng = random.Random(seed)
    out = dsp.silence(seconds, sr)
    t = 0.0
    while t < seconds:
        d = density if density_end is None else density + (density_end - density) * t / seconds
        if d <= 0.1:
            break
        t += rng.expovariate(d)
        if t >= seconds:
            break
        dur = rng.uniform(0.002, 0.008)
        pop = dsp.noise(dur, sr, rng.randint(0, 1 << 30))
        pop = dsp.svf(pop, sr, rng.uniform(bright * 0.4, bright), 1.1, "band")
        pop = dsp.perc(pop, sr, 0.0003, dur * 0.5)
        dsp.mix_into(out, pop, t, sr, level * rng.uniform(0.3, 1.0))
    return out[:int(seconds * sr)]


def sparkle(seconds, sr, seed, count=10, low=2500.0, high=6000.0, decay=0.08, level=0.4):
    """Glittering high pings scattered over a stretch of time."""
    rng = random.Random(seed)
    out = dsp.silence(seconds, sr)
    for _ in range(count):
        f = rng.uniform(low, high)
        at = rng.uniform(0, max(0.0, seconds - decay * 3))
        ping = dsp.perc(dsp.tone(f, decay * 4, sr), sr, 0.001, decay)
        dsp.mix_into(out, ping, at, sr, level * rng.uniform(0.4, 1.0))
    return out[:int(seconds * sr)]


def arpeggio(notes, step, sr, voice, note_len=0.5, level=1.0):
    """Notes one after another, `step` seconds apart, with a voice(freq, secs) function."""
    out = dsp.silence(step * len(notes) + note_len, sr)
    for i, n in enumerate(notes):
        f = hz(n) if isinstance(n, str) else n
        dsp.mix_into(out, voice(f, note_len), i * step, sr, level)
    return out


def chord(notes, seconds, sr, voice, level=1.0):
    out = dsp.silence(seconds, sr)
    for n in notes:
        f = hz(n) if isinstance(n, str) else n
        dsp.mix_into(out, voice(f, seconds), 0.0, sr, level / math.sqrt(len(notes)))
    return out
