"""A small synthesiser in plain Python: oscillators, noise, envelopes, filters and
mixing on float buffers (lists), plus 16-bit WAV input and output. Everything is
deterministic: noise comes from seeded generators."""
import array
import math
import random
import wave

TWO_PI = 2.0 * math.pi
TABLE_SIZE = 4096
_SINE = [math.sin(TWO_PI * i / TABLE_SIZE) for i in range(TABLE_SIZE + 1)]


def silence(seconds, sr):
    return [0.0] * int(round(seconds * sr))


def length(buf, sr):
    return len(buf) / float(sr)


# ---- oscillators ---------------------------------------------------------------------

def _freq_curve(f0, f1, n, curve):
    """Per-sample frequency from f0 to f1: 'exp' (musical glide) or 'lin'."""
    if f1 is None or f1 == f0 or n <= 1:
        return None
    if curve == "exp":
        k = math.log(f1 / f0) / (n - 1)
        return lambda i: f0 * math.exp(k * i)
    return lambda i: f0 + (f1 - f0) * i / (n - 1)


def tone(freq, seconds, sr, wave_="sine", freq_end=None, curve="exp", phase=0.0,
         vibrato=0.0, vibrato_rate=5.5, harmonics=None):
    """An oscillator. harmonics: [(multiple, amplitude), ...] for additive timbres
    (the sine table is read at each multiple)."""
    n = int(round(seconds * sr))
    out = [0.0] * n
    fc = _freq_curve(freq, freq_end, n, curve)
    ph = phase
    inv_sr = 1.0 / sr
    vib_k = TWO_PI * vibrato_rate * inv_sr
    parts = harmonics or [(1.0, 1.0)]
    table = _SINE
    for i in range(n):
        f = fc(i) if fc else freq
        if vibrato:
            f *= 1.0 + vibrato * math.sin(vib_k * i)
        ph += f * inv_sr
        ph -= math.floor(ph)
        if wave_ == "sine":
            if harmonics:
                v = 0.0
                for mult, amp in parts:
                    p = ph * mult
                    v += amp * table[int((p - math.floor(p)) * TABLE_SIZE)]
            else:
                v = table[int(ph * TABLE_SIZE)]
        elif wave_ == "triangle":
            v = 4.0 * ph - 1.0 if ph < 0.5 else 3.0 - 4.0 * ph
        elif wave_ == "square":
            v = 1.0 if ph < 0.5 else -1.0
        elif wave_ == "pulse25":
            v = 1.0 if ph < 0.25 else -0.6
        else:  # saw
            v = 2.0 * ph - 1.0
        out[i] = v
    return out


def fm(carrier, ratio, index, seconds, sr, index_decay=None, freq_end=None):
    """Two-operator FM: bells (ratio 3.5, falling index) and metallic pings."""
    n = int(round(seconds * sr))
    out = [0.0] * n
    fc = _freq_curve(carrier, freq_end, n, "exp")
    pc = pm = 0.0
    inv = 1.0 / sr
    table = _SINE
    decay = math.exp(-1.0 / (index_decay * sr)) if index_decay else 1.0
    idx = index
    for i in range(n):
        f = fc(i) if fc else carrier
        pm += f * ratio * inv
        pm -= math.floor(pm)
        mod = idx * table[int(pm * TABLE_SIZE)]
        pc += f * inv
        pc -= math.floor(pc)
        p = pc + mod / TWO_PI
        out[i] = table[int((p - math.floor(p)) * TABLE_SIZE)]
        idx *= decay
    return out


def noise(seconds, sr, seed):
    rng = random.Random(seed)
    n = int(round(seconds * sr))
    rnd = rng.random
    return [2.0 * rnd() - 1.0 for _ in range(n)]


# ---- envelopes -----------------------------------------------------------------------

def envelope(buf, points, sr):
    """Multiplies by a piecewise-linear envelope [(seconds, level), ...]; the first
    level holds before the first point and the last one after the last point."""
    pts = sorted(points)
    out = [0.0] * len(buf)
    j = 0
    last = len(pts) - 1
    for i, v in enumerate(buf):
        t = i / sr
        while j < last and pts[j + 1][0] <= t:
            j += 1
        t0, l0 = pts[j]
        if t <= t0 or j == last:
            lv = l0
        else:
            t1, l1 = pts[j + 1]
            lv = l0 + (l1 - l0) * (t - t0) / (t1 - t0)
        out[i] = v * lv
    return out


def perc(buf, sr, attack=0.002, decay=0.1, hold=0.0):
    """Percussive shape: a linear attack, an optional hold, then exponential decay
    (decay = time constant in seconds)."""
    n = len(buf)
    out = [0.0] * n
    a = max(1, int(attack * sr))
    h = int(hold * sr)
    k = math.exp(-1.0 / (decay * sr))
    g = 1.0
    for i in range(n):
        if i < a:
            out[i] = buf[i] * (i / a)
        elif i < a + h:
            out[i] = buf[i]
        else:
            g *= k
            out[i] = buf[i] * g
    # A short fade at the very end so a cut-off tail never clicks.
    tail = min(n, int(0.004 * sr))
    for i in range(tail):
        out[n - 1 - i] *= i / float(tail)
    return out


def fade(buf, sr, fade_in=0.002, fade_out=0.01):
    n = len(buf)
    out = list(buf)
    fi = min(n, int(fade_in * sr))
    fo = min(n, int(fade_out * sr))
    for i in range(fi):
        out[i] *= i / fi
    for i in range(fo):
        out[n - 1 - i] *= i / fo
    return out


def tremolo(buf, sr, rate, depth):
    k = TWO_PI * rate / sr
    return [v * (1.0 - depth * 0.5 * (1.0 + math.sin(k * i))) for i, v in enumerate(buf)]


# ---- filters -------------------------------------------------------------------------

def lowpass(buf, sr, cutoff, cutoff_end=None):
    """One-pole low-pass; the cut-off may glide (exponentially) to cutoff_end."""
    n = len(buf)
    out = [0.0] * n
    fc = _freq_curve(cutoff, cutoff_end, n, "exp")
    y = 0.0
    a = 1.0 - math.exp(-TWO_PI * cutoff / sr)
    for i in range(n):
        if fc and (i & 15) == 0:
            a = 1.0 - math.exp(-TWO_PI * fc(i) / sr)
        y += a * (buf[i] - y)
        out[i] = y
    return out


def highpass(buf, sr, cutoff):
    low = lowpass(buf, sr, cutoff)
    return [x - l for x, l in zip(buf, low)]


def svf(buf, sr, cutoff, q=0.7, mode="band", cutoff_end=None, curve="exp"):
    """State-variable filter (low, band or high), resonant, stable at any cut-off
    (trapezoidal form), with an optional cut-off sweep that follows `curve` ('exp' or
    'lin') or a callable t -> Hz."""
    n = len(buf)
    out = [0.0] * n
    if callable(cutoff):
        fc = lambda i: cutoff(i / sr)  # noqa: E731
    else:
        fc = _freq_curve(cutoff, cutoff_end, n, curve)
    k = 1.0 / q
    ic1 = ic2 = 0.0

    def coefs(f):
        g = math.tan(math.pi * max(10.0, min(f, sr * 0.45)) / sr)
        a1 = 1.0 / (1.0 + g * (g + k))
        return a1, g * a1, g * g * a1

    a1, a2, a3 = coefs(fc(0) if fc else cutoff)
    want = 0 if mode == "low" else (1 if mode == "band" else 2)
    for i in range(n):
        if fc and (i & 7) == 0:
            a1, a2, a3 = coefs(fc(i))
        x = buf[i]
        v3 = x - ic2
        v1 = a1 * ic1 + a2 * v3
        v2 = ic2 + a2 * ic1 + a3 * v3
        ic1 = 2.0 * v1 - ic1
        ic2 = 2.0 * v2 - ic2
        if want == 1:
            out[i] = v1
        elif want == 0:
            out[i] = v2
        else:
            out[i] = x - k * v1 - v2
    return out


# ---- mixing --------------------------------------------------------------------------

def gain(buf, g):
    return [v * g for v in buf]


def add(a, b):
    n = max(len(a), len(b))
    out = [0.0] * n
    for i, v in enumerate(a):
        out[i] = v
    for i, v in enumerate(b):
        out[i] += v
    return out


def mix_into(dst, src, at_seconds, sr, g=1.0):
    """Adds src into dst at a time offset, growing dst when needed."""
    start = int(round(at_seconds * sr))
    end = start + len(src)
    if end > len(dst):
        dst.extend([0.0] * (end - len(dst)))
    for i, v in enumerate(src):
        dst[start + i] += v * g
    return dst


def mix_circular(dst, src, at_index, g=1.0):
    """Adds src into a loop buffer, wrapping past its end (seamless loops)."""
    n = len(dst)
    for i, v in enumerate(src):
        dst[(at_index + i) % n] += v * g


def peak(buf):
    return max((abs(v) for v in buf), default=0.0)


def normalize(buf, target=0.89):
    p = peak(buf)
    if p <= 0:
        return list(buf)
    return [v * target / p for v in buf]


def soft_clip(buf, drive=1.0):
    return [math.tanh(v * drive) / math.tanh(drive) for v in buf]


def resample_linear(buf, factor):
    """Plays a buffer `factor` times faster (pitch and speed together)."""
    n = int(len(buf) / factor)
    out = [0.0] * n
    for i in range(n):
        x = i * factor
        j = int(x)
        f = x - j
        a = buf[j] if j < len(buf) else 0.0
        b = buf[j + 1] if j + 1 < len(buf) else 0.0
        out[i] = a + (b - a) * f
    return out


# ---- files ---------------------------------------------------------------------------

def write_wav(path, buf, sr):
    data = array.array("h", (int(round(max(-1.0, min(1.0, v)) * 32767)) for v in buf))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(sr)
        w.writeframes(data.tobytes())


def read_wav(path):
    """Mono 16-bit WAV -> (float list, rate)."""
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("16-bit WAV expected: %s" % path)
        channels = w.getnchannels()
        sr = w.getframerate()
        data = array.array("h")
        data.frombytes(w.readframes(w.getnframes()))
    if channels > 1:
        data = data[::channels]
    return [v / 32768.0 for v in data], sr


# ---- fast paths for long material (music) ---------------------------------------------

def wavetable(harmonics, size=2048):
    """One cycle of an additive timbre [(multiple, amplitude), ...], peak 1, with a
    guard sample at the end."""
    table = [0.0] * (size + 1)
    for i in range(size):
        table[i] = sum(a * math.sin(TWO_PI * m * i / size) for m, a in harmonics)
    p = max(abs(v) for v in table) or 1.0
    table = [v / p for v in table]
    table[size] = table[0]
    return table


def table_tone(table, freq, seconds, sr, phase=0.0):
    size = len(table) - 1
    n = int(round(seconds * sr))
    inc = freq * size / float(sr)
    ph = (phase % 1.0) * size
    out = [0.0] * n
    for i in range(n):
        out[i] = table[int(ph)]
        ph += inc
        if ph >= size:
            ph -= size
    return out


def ar_shape(n, sr, attack, release, hold_level=1.0):
    """An attack / sustain / release curve of n samples (linear attack, linear release
    over the last `release` seconds)."""
    a = max(1, min(n, int(attack * sr)))
    r = max(1, min(n - a, int(release * sr))) if n > a else 1
    s = max(0, n - a - r)
    inv_a = hold_level / a
    inv_r = hold_level / r
    return ([i * inv_a for i in range(a)] + [hold_level] * s
            + [hold_level - i * inv_r for i in range(n - a - s)])


def decay_shape(n, sr, attack, tau):
    a = max(1, min(n, int(attack * sr)))
    k = math.exp(-1.0 / (tau * sr))
    return [i / a for i in range(a)] + [k ** i for i in range(n - a)]


def multiply(buf, shape):
    return [x * y for x, y in zip(buf, shape)]
