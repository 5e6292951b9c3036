"""Recipes of the sound effects. Each recipe takes a Context and returns a float buffer
at ctx.sr; gen_sounds.py normalises, encodes and names it."""
import math
import random
import zlib

from . import dsp, voices
from . import instruments as ins
from .instruments import hz

SR = 44100


class Context:
    def __init__(self, name, workdir, sr=SR):
        self.name = name
        self.workdir = workdir
        self.sr = sr
        self.seed = zlib.crc32(name.encode("utf-8"))
        self.rng = random.Random(self.seed)

    def tag(self, suffix=""):
        return self.name.split(".")[0] + suffix

    def speak(self, text, suffix="", **kw):
        return voices.speak(text, self.workdir, self.tag(suffix), self.sr, **kw)

    def roomy(self, buf, suffix="", **kw):
        return voices.roomy(buf, self.sr, self.workdir, self.tag(suffix + "_room"), **kw)


def _new(ctx, seconds):
    return dsp.silence(seconds, ctx.sr)


def _put(out, buf, at, ctx, g=1.0):
    return dsp.mix_into(out, buf, at, ctx.sr, g)


# ---- shared UI sounds -------------------------------------------------------------

def button(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.09)
    _put(out, ins.blip(1320, 760, 0.08, sr, decay=0.018), 0, ctx, 0.8)
    _put(out, ins.blip(2640, 1500, 0.03, sr, decay=0.006), 0, ctx, 0.25)
    _put(out, ins.noise_burst(0.01, sr, ctx.seed, 5000, decay=0.002), 0, ctx, 0.25)
    return out


def window_swipe(ctx):
    sr = ctx.sr
    w = ins.whoosh(0.38, sr, ctx.seed, 350, 2600, q=1.4, peak_at=0.55)
    body = dsp.perc(dsp.tone(140, 0.3, sr, freq_end=260), sr, 0.05, 0.08)
    return dsp.add(w, dsp.gain(body, 0.15))


def window_up(ctx):
    sr = ctx.sr
    w = ins.whoosh(0.36, sr, ctx.seed, 600, 4200, q=1.5, peak_at=0.6)
    rise = dsp.envelope(dsp.tone(320, 0.3, sr, "triangle", freq_end=980),
                        [(0, 0), (0.15, 0.18), (0.3, 0)], sr)
    return dsp.add(w, rise)


def climbing_stairs(ctx):
    sr = ctx.sr
    notes = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6"]
    return ins.arpeggio(notes, 0.085, sr, lambda f, s: ins.marimba(f, s, sr, 0.12),
                        note_len=0.35, level=0.8)


def golden_coin(ctx):
    return ins.coin(hz("B5"), hz("E6"), ctx.sr, gap=0.07, tail=0.36)


def silver_coin(ctx):
    return dsp.gain(ins.coin(hz("E6"), hz("A6"), ctx.sr, gap=0.05, tail=0.24, level2=0.8), 0.9)


def new_message(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.9)
    _put(out, ins.bell(hz("G5"), 0.6, sr, decay=0.22), 0.0, ctx, 0.6)
    _put(out, ins.bell(hz("C6"), 0.75, sr, decay=0.3), 0.13, ctx, 0.7)
    return out


def get_more_coins(ctx):
    sr = ctx.sr
    out = _new(ctx, 1.3)
    steps = ["B5", "C#6", "E6", "F#6", "G#6", "B6"]
    for i, n in enumerate(steps):
        _put(out, ins.coin(hz(n), hz(n) * 1.335, sr, gap=0.045, tail=0.3), i * 0.09, ctx, 0.55)
    _put(out, ins.sparkle(1.2, sr, ctx.seed, 14, 4000, 8000, 0.05, 0.15), 0.1, ctx)
    return out


def free_bonus(ctx):
    sr = ctx.sr
    arp = ins.arpeggio(["C6", "E6", "G6", "C7", "E7"], 0.06, sr,
                       lambda f, s: ins.chime(f, s, sr, 0.3), note_len=0.6, level=0.5)
    glitter = ins.sparkle(0.9, sr, ctx.seed, 18, 5000, 9000, 0.04, 0.18)
    return dsp.add(arp, glitter)


def say_hey(ctx):
    v = ctx.speak("Hey!", voice="en-us+f4", speed=160, pitch=85, effects=("pitch", "250"))
    return ctx.roomy(v, reverberance=20, room=25, wet_db=-10)


def close_ads(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.22)
    _put(out, ins.blip(980, 420, 0.16, sr, decay=0.04), 0, ctx, 0.7)
    _put(out, ins.noise_burst(0.04, sr, ctx.seed, 3000, decay=0.01), 0, ctx, 0.3)
    return out


def fireworks(variant):
    def recipe(ctx):
        sr = ctx.sr
        seed = ctx.seed
        total = 2.1
        out = _new(ctx, total)
        start = 0.0
        if variant == 2:
            # A short rising whistle before the burst.
            wh = dsp.envelope(dsp.tone(900, 0.32, sr, freq_end=2300, vibrato=0.01, vibrato_rate=18),
                              [(0, 0), (0.05, 0.25), (0.3, 0.18), (0.32, 0)], sr)
            _put(out, wh, 0, ctx)
            start = 0.3
        pops = [start] if variant != 3 else [start, start + 0.16]
        for k, at in enumerate(pops):
            boom = ins.noise_burst(0.9, sr, seed + k, 2600, 260, decay=0.16)
            _put(out, boom, at, ctx, 0.9 if k == 0 else 0.6)
            _put(out, ins.thump(0.5, sr, 90, 38, 0.12), at, ctx, 0.8)
        sizzle = ins.crackle(total - start - 0.1, sr, seed + 7, density=90, density_end=4,
                             level=0.45, bright=7000)
        sizzle = dsp.envelope(sizzle, [(0, 0.2), (0.15, 1.0), (total - start - 0.1, 0.0)], sr)
        _put(out, sizzle, start + 0.08, ctx)
        if variant == 3:
            hiss = dsp.highpass(dsp.noise(1.2, sr, seed + 9), sr, 4000)
            _put(out, dsp.perc(hiss, sr, 0.05, 0.35), start + 0.2, ctx, 0.15)
        return out[:int(total * sr)]
    return recipe


# ---- Classic board ----------------------------------------------------------------

def star_loading(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.12)
    _put(out, ins.blip(560, 380, 0.1, sr, decay=0.022), 0, ctx, 0.7)
    _put(out, ins.thump(0.1, sr, 150, 80, 0.03), 0, ctx, 0.6)
    _put(out, ins.noise_burst(0.02, sr, ctx.seed, 2500, decay=0.004), 0, ctx, 0.2)
    return out


def star_select(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.16)
    _put(out, ins.blip(620, 1240, 0.13, sr, decay=0.045), 0, ctx, 0.7)
    _put(out, ins.blip(1240, 2480, 0.08, sr, decay=0.02), 0.01, ctx, 0.18)
    return out


def star_boom(ctx):
    # Played at pitch 0.6 .. 1.8: keep the body in the middle register.
    sr = ctx.sr
    out = _new(ctx, 0.3)
    _put(out, ins.noise_burst(0.05, sr, ctx.seed, 2200, mode="band", q=0.9, decay=0.01), 0, ctx, 0.9)
    _put(out, ins.blip(880, 300, 0.12, sr, decay=0.03), 0.002, ctx, 0.8)
    _put(out, ins.chime(1760, 0.28, sr, 0.07), 0.012, ctx, 0.25)
    return out


def missile(ctx):
    sr = ctx.sr
    total = 0.95
    w = ins.whoosh(total, sr, ctx.seed, 250, 3200, q=0.9, peak_at=0.45)
    rumble = dsp.lowpass(dsp.noise(total, sr, ctx.seed + 1), sr, 260)
    rumble = dsp.envelope(rumble, [(0, 0), (0.08, 1), (0.6, 0.6), (total, 0)], sr)
    whistle = dsp.envelope(dsp.tone(480, total, sr, freq_end=1500), [(0, 0), (0.1, 0.12), (0.7, 0.08), (total, 0)], sr)
    return dsp.add(dsp.add(w, dsp.gain(rumble, 1.6)), whistle)


def bomb(ctx):
    sr = ctx.sr
    total = 1.3
    out = _new(ctx, total)
    _put(out, ins.noise_burst(total, sr, ctx.seed, 4000, 180, decay=0.28), 0, ctx, 1.0)
    _put(out, ins.thump(0.8, sr, 75, 32, 0.22), 0, ctx, 1.0)
    _put(out, ins.crackle(0.8, sr, ctx.seed + 3, 60, 5, 0.3, 4000), 0.05, ctx)
    return dsp.soft_clip(out, 1.4)


def applause(ctx):
    sr = ctx.sr
    total = 3.2
    rng = random.Random(ctx.seed)
    out = _new(ctx, total + 0.1)
    for person in range(26):
        rate = rng.uniform(3.2, 5.0)
        t = rng.uniform(0.0, 0.35)
        stop = total - rng.uniform(0.2, 1.2)
        g = rng.uniform(0.35, 1.0)
        while t < stop:
            _put(out, ins.clap(sr, rng), t, ctx, g * rng.uniform(0.7, 1.0))
            t += 1.0 / rate * rng.uniform(0.85, 1.15)
    hiss = dsp.svf(dsp.noise(total, sr, ctx.seed + 5), sr, 2000, 0.6, "band")
    _put(out, hiss, 0, ctx, 0.15)
    out = dsp.envelope(out, [(0, 0.2), (0.3, 1.0), (total - 1.0, 1.0), (total, 0.0)], sr)
    return out[:int(total * sr)]


def target_clear(ctx):
    sr = ctx.sr
    voice = lambda f, s: ins.marimba(f, s, sr, 0.2)  # noqa: E731
    arp = ins.arpeggio(["C5", "E5", "G5"], 0.09, sr, voice, note_len=0.4, level=0.7)
    out = _new(ctx, 1.3)
    _put(out, arp, 0, ctx)
    last = ins.chord(["C6", "E6", "G6"], 0.9, sr, lambda f, s: ins.bell(f, s, sr, 0.35), 0.9)
    _put(out, last, 0.27, ctx)
    _put(out, ins.sparkle(0.8, sr, ctx.seed, 10, 4000, 8000, 0.05, 0.12), 0.3, ctx)
    return out


def bonus_line(ctx):
    sr = ctx.sr
    zap = dsp.envelope(dsp.tone(1400, 0.28, sr, "triangle", freq_end=3000, vibrato=0.03, vibrato_rate=30),
                       [(0, 0), (0.02, 0.5), (0.2, 0.25), (0.28, 0)], sr)
    swish = ins.whoosh(0.28, sr, ctx.seed, 2000, 7000, q=1.0, peak_at=0.3)
    return dsp.add(dsp.lowpass(zap, sr, 6000), dsp.gain(swish, 0.6))


def game_over_classic(ctx):
    sr = ctx.sr
    out = _new(ctx, 1.9)

    def sad(f, s, vib=0.0):
        t = dsp.tone(f, s, sr, "triangle", vibrato=vib, vibrato_rate=5)
        sq = dsp.tone(f, s, sr, "square", vibrato=vib, vibrato_rate=5)
        mixed = [0.7 * a + 0.12 * b for a, b in zip(t, sq)]
        mixed = dsp.lowpass(mixed, sr, 1800)
        return dsp.envelope(mixed, [(0, 0), (0.02, 1), (s * 0.7, 0.7), (s, 0)], sr)

    _put(out, sad(hz("G4"), 0.3), 0.0, ctx, 0.8)
    _put(out, sad(hz("E4"), 0.3), 0.3, ctx, 0.8)
    _put(out, sad(hz("C4"), 0.3), 0.6, ctx, 0.8)
    _put(out, sad(hz("B3"), 0.95, vib=0.012), 0.9, ctx, 0.85)
    return out


def magic_star_down(ctx):
    sr = ctx.sr
    notes = ["E7", "C7", "A6", "G6", "E6", "C6", "A5"]
    arp = ins.arpeggio(notes, 0.05, sr, lambda f, s: ins.chime(f, s, sr, 0.25), note_len=0.5, level=0.45)
    shimmer = ins.sparkle(0.8, sr, ctx.seed, 16, 5000, 9000, 0.04, 0.14)
    return dsp.add(arp, shimmer)


def magic_star_window(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.4)
    _put(out, ins.blip(260, 820, 0.25, sr, decay=0.08), 0, ctx, 0.8)
    _put(out, ins.blip(520, 1640, 0.18, sr, decay=0.05), 0, ctx, 0.2)
    _put(out, ins.chime(hz("E6"), 0.3, sr, 0.1), 0.12, ctx, 0.3)
    return out


def magic_stick(ctx):
    sr = ctx.sr
    rng = random.Random(ctx.seed)
    out = _new(ctx, 1.2)
    scale = ["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7"]
    for i in range(12):
        n = scale[rng.randrange(len(scale))]
        _put(out, ins.chime(hz(n), 0.4, sr, 0.15), i * 0.06 + rng.uniform(0, 0.02), ctx, 0.35)
    _put(out, ins.sparkle(1.1, sr, ctx.seed + 1, 20, 5000, 9500, 0.04, 0.12), 0, ctx)
    return out


def magic_stick_wind(ctx):
    sr = ctx.sr
    total = 1.1
    n = dsp.noise(total, sr, ctx.seed)
    swirl = dsp.svf(n, sr, lambda t: 900 + 700 * (0.5 + 0.5 * math.sin(t * 14)) + 900 * t,
                    1.6, "band")
    swirl = dsp.envelope(swirl, [(0, 0), (0.25, 1), (0.7, 0.8), (total, 0)], sr)
    return swirl


def reward_voice(text, lang):
    def recipe(ctx):
        if lang == "zh":
            v = ctx.speak(text, voice="cmn", speed=150, pitch=65, effects=("pitch", "150"))
        else:
            v = ctx.speak(text, voice="en-us+f3", speed=150, pitch=68)
        return ctx.roomy(v, reverberance=30, room=35, wet_db=-9)
    return recipe


def children_cheers(ctx):
    sr = ctx.sr
    rng = random.Random(ctx.seed)
    total = 2.6
    out = _new(ctx, total + 0.5)
    words = ["Yay!", "Hooray!", "Yeah!", "Woo hoo!", "Yippee!", "Yay!", "Hooray!", "Wow!"]
    variants = ["en-us+f2", "en-us+f4", "en-us+Annie", "en-us+f5", "en-us+f3", "en-us+Andrea"]
    for i, word in enumerate(words):
        v = ctx.speak(word, suffix="_%d" % i, voice=variants[i % len(variants)],
                      speed=rng.randint(140, 175), pitch=rng.randint(80, 99),
                      effects=("pitch", str(rng.randint(350, 600))))
        _put(out, v, rng.uniform(0.0, 0.9), ctx, rng.uniform(0.35, 0.6))
    claps = applause(Context(ctx.name + "claps", ctx.workdir, sr))
    _put(out, claps[:int(total * sr)], 0.1, ctx, 0.35)
    out = dsp.envelope(out, [(0, 1), (total - 0.6, 1), (total + 0.4, 0)], sr)
    return ctx.roomy(out, reverberance=45, room=70, wet_db=-6)


def revive(ctx):
    sr = ctx.sr
    total = 1.4
    out = _new(ctx, total)
    swell = dsp.highpass(dsp.noise(total, sr, ctx.seed), sr, 2500)
    swell = dsp.envelope(swell, [(0, 0), (0.8, 0.35), (0.9, 0.0)], sr)
    _put(out, swell, 0, ctx)
    for i, n in enumerate(["C5", "E5", "G5", "C6"]):
        f = hz(n)
        t = dsp.tone(f * 0.5, 1.2, sr, "triangle", freq_end=f)
        t = dsp.envelope(t, [(0, 0), (0.5, 0.5), (0.8, 0.4), (1.2, 0)], sr)
        _put(out, t, 0.05 * i, ctx, 0.35)
    _put(out, ins.chord(["C6", "G6", "C7"], 0.6, sr, lambda f, s: ins.bell(f, s, sr, 0.25), 0.6), 0.8, ctx)
    return out


def tutorial_over(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.8)
    _put(out, ins.bell(hz("E6"), 0.5, sr, 0.18), 0.0, ctx, 0.6)
    _put(out, ins.bell(hz("A6"), 0.7, sr, 0.28), 0.11, ctx, 0.7)
    return out


# ---- Combo board ------------------------------------------------------------------

COMBO_NOTES = ["C5", "D5", "E5", "G5", "A5", "C6", "D6", "E6", "G6", "A6", "C7", "D7"]
COMBO_WORDS = {2: "Nice!", 3: "Good!", 4: "Cool!", 5: "Great!", 6: "Super!", 7: "Wonderful!",
               8: "Excellent!", 9: "Amazing!", 10: "Fantastic!", 11: "Unbelievable!"}


def combo(index):
    def recipe(ctx):
        sr = ctx.sr
        f = hz(COMBO_NOTES[index])
        out = _new(ctx, 0.45)
        _put(out, ins.noise_burst(0.04, sr, ctx.seed, 2500, mode="band", q=0.9, decay=0.008), 0, ctx, 0.6)
        _put(out, ins.blip(f * 0.75, f * 0.5, 0.08, sr, decay=0.02), 0, ctx, 0.45)
        _put(out, ins.bell(f, 0.45, sr, 0.16, brightness=0.8), 0.004, ctx, 0.7)
        _put(out, ins.chime(f * 2, 0.3, sr, 0.08), 0.01, ctx, 0.15)
        word = COMBO_WORDS.get(index)
        if word:
            v = ctx.speak(word, voice="en-us+f3", speed=175 + index * 2, pitch=60 + index * 2)
            out = dsp.gain(out, 0.8)
            _put(out, v, 0.05, ctx, 0.95)
            out = ctx.roomy(out, reverberance=22, room=30, wet_db=-10)
        return out
    return recipe


def diamond_landing(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.2)
    _put(out, ins.thump(0.15, sr, 180, 90, 0.03), 0, ctx, 0.8)
    _put(out, ins.chime(hz("E7"), 0.18, sr, 0.04), 0.003, ctx, 0.25)
    _put(out, ins.noise_burst(0.02, sr, ctx.seed, 3000, decay=0.004), 0, ctx, 0.2)
    return out


def fire_loop(ctx):
    """A seamless 3-second loop of a roaring, crackling fire."""
    sr = ctx.sr
    total = 3.0
    n = int(total * sr)
    loop = [0.0] * n
    # Roar: low noise with a slow wobble; its first half second is cross-faded with
    # what follows the loop's end, so the seam cannot be heard.
    xf = int(0.5 * sr)
    roar = dsp.noise(total + 0.5, sr, ctx.seed)
    roar = dsp.lowpass(dsp.lowpass(roar, sr, 420), sr, 600)
    roar = dsp.tremolo(roar, sr, 1.3, 0.35)
    for i in range(n):
        v = roar[i]
        if i < xf:
            w = i / float(xf)
            v = roar[i] * w + roar[n + i] * (1.0 - w)
        loop[i] = v * 3.0
    rng = random.Random(ctx.seed + 1)
    t = 0.0
    while t < total:
        t += rng.expovariate(26)
        dur = rng.uniform(0.003, 0.012)
        pop = dsp.noise(dur, sr, rng.randint(0, 1 << 30))
        pop = dsp.svf(pop, sr, rng.uniform(1500, 5000), 1.2, "band")
        pop = dsp.perc(pop, sr, 0.0003, dur * 0.4)
        dsp.mix_circular(loop, pop, int(t * sr) % n, rng.uniform(0.2, 0.8))
    hiss = dsp.svf(dsp.noise(total, sr, ctx.seed + 2), sr, 3500, 0.5, "band")
    for i in range(n):
        loop[i] += hiss[i] * 0.06
    return loop


def time_back(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.9)
    for i in range(12):
        f = 2200 * (0.86 ** i)
        _put(out, ins.blip(f, f * 1.3, 0.05, sr, "triangle", decay=0.015), i * 0.045, ctx, 0.35)
    rev = ins.whoosh(0.75, sr, ctx.seed, 4000, 500, q=1.0, peak_at=0.85)
    _put(out, rev, 0.0, ctx, 0.8)
    _put(out, ins.bell(hz("C6"), 0.4, sr, 0.15), 0.55, ctx, 0.4)
    return out


def pop_diamond(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.3)
    _put(out, ins.noise_burst(0.04, sr, ctx.seed, 3000, mode="band", q=0.8, decay=0.008), 0, ctx, 0.8)
    _put(out, ins.blip(1300, 520, 0.1, sr, decay=0.025), 0, ctx, 0.6)
    _put(out, ins.chime(2900, 0.25, sr, 0.06), 0.006, ctx, 0.3)
    return out


def flash_line(ctx):
    sr = ctx.sr
    total = 0.85
    saw = dsp.tone(200, total, sr, "saw", freq_end=1300, vibrato=0.04, vibrato_rate=26)
    saw = dsp.svf(saw, sr, 900, 2.0, "low", 6000)
    saw = dsp.envelope(saw, [(0, 0), (0.05, 0.5), (0.6, 0.45), (total, 0)], sr)
    crack = ins.crackle(total, sr, ctx.seed, 70, 20, 0.3, 8000)
    out = dsp.add(saw, crack)
    _put(out, ins.chime(hz("E7"), 0.3, sr, 0.1), 0.55, ctx, 0.3)
    return out


def fireball_drop(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.9)
    fall = ins.whoosh(0.38, sr, ctx.seed, 3200, 450, q=1.1, peak_at=0.8)
    _put(out, fall, 0, ctx, 0.9)
    _put(out, ins.thump(0.45, sr, 120, 40, 0.1), 0.36, ctx, 1.0)
    _put(out, ins.noise_burst(0.5, sr, ctx.seed + 1, 2500, 300, decay=0.12), 0.36, ctx, 0.7)
    _put(out, ins.crackle(0.45, sr, ctx.seed + 2, 60, 10, 0.3, 5000), 0.38, ctx)
    return out


def boom_diamond_group(ctx):
    sr = ctx.sr
    out = _new(ctx, 1.2)
    _put(out, ins.noise_burst(1.0, sr, ctx.seed, 5000, 300, decay=0.2), 0, ctx, 0.85)
    _put(out, ins.thump(0.6, sr, 95, 40, 0.15), 0, ctx, 0.8)
    _put(out, ins.arpeggio(["G6", "E6", "C7"], 0.05, sr, lambda f, s: ins.chime(f, s, sr, 0.3),
                           note_len=0.6, level=0.35), 0.08, ctx)
    _put(out, ins.sparkle(1.0, sr, ctx.seed + 1, 16, 4000, 9000, 0.05, 0.15), 0.1, ctx)
    return dsp.soft_clip(out, 1.2)


def magic_color(ctx):
    sr = ctx.sr
    out = _new(ctx, 1.0)
    _put(out, ins.whoosh(0.6, sr, ctx.seed, 800, 5000, 1.2, 0.5), 0, ctx, 0.5)
    arp = ins.arpeggio(["G5", "B5", "D6", "G6", "B6", "D7"], 0.055, sr,
                       lambda f, s: ins.chime(f, s, sr, 0.25), note_len=0.5, level=0.4)
    _put(out, arp, 0.05, ctx)
    _put(out, ins.sparkle(0.9, sr, ctx.seed + 1, 14, 5000, 9000, 0.04, 0.12), 0.1, ctx)
    return out


def props_using(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.7)
    sweep = dsp.tone(200, 0.32, sr, "square", freq_end=820)
    sweep = dsp.svf(sweep, sr, 700, 1.6, "low", 4000)
    sweep = dsp.envelope(sweep, [(0, 0), (0.02, 0.5), (0.28, 0.4), (0.32, 0)], sr)
    _put(out, sweep, 0, ctx, 0.7)
    _put(out, ins.bell(hz("G6"), 0.4, sr, 0.15), 0.26, ctx, 0.45)
    _put(out, ins.sparkle(0.4, sr, ctx.seed, 8, 5000, 9000, 0.04, 0.12), 0.26, ctx)
    return out


def magic_ball(ctx):
    sr = ctx.sr
    total = 1.0
    out = _new(ctx, total)
    swirl = dsp.tone(1500, 0.75, sr, "sine", freq_end=300, vibrato=0.06, vibrato_rate=11)
    swirl = dsp.tremolo(swirl, sr, 14, 0.5)
    swirl = dsp.envelope(swirl, [(0, 0), (0.1, 0.45), (0.7, 0.35), (0.75, 0)], sr)
    _put(out, swirl, 0, ctx)
    _put(out, ins.thump(0.3, sr, 160, 60, 0.08), 0.7, ctx, 0.7)
    _put(out, ins.chime(hz("C7"), 0.3, sr, 0.1), 0.7, ctx, 0.3)
    _put(out, ins.whoosh(0.75, sr, ctx.seed, 3000, 800, 1.0, 0.7), 0, ctx, 0.35)
    return out


def time_up_warning(ctx):
    """Ten seconds of clock: tick-tock every second, with a beep that grows urgent."""
    sr = ctx.sr
    total = 10.0
    out = _new(ctx, total)
    tick = dsp.add(ins.blip(2100, 1900, 0.03, sr, decay=0.006),
                   dsp.gain(ins.noise_burst(0.02, sr, ctx.seed, 6000, mode="band", q=1.5, decay=0.003), 0.5))
    tock = dsp.add(ins.blip(1500, 1400, 0.03, sr, decay=0.007),
                   dsp.gain(ins.noise_burst(0.02, sr, ctx.seed + 1, 4500, mode="band", q=1.5, decay=0.003), 0.5))
    for s in range(10):
        _put(out, tick, s, ctx, 0.6)
        _put(out, tock, s + 0.5, ctx, 0.5)
        if s >= 4:
            f = 880 if s < 7 else 1175
            beep = dsp.envelope(dsp.tone(f, 0.12, sr, harmonics=[(1, 1.0), (2, 0.2), (3, 0.1)]),
                                [(0, 0), (0.005, 1), (0.1, 0.8), (0.12, 0)], sr)
            _put(out, beep, s + 0.02, ctx, 0.35 + 0.04 * (s - 4))
            if s >= 7:
                _put(out, beep, s + 0.27, ctx, 0.45)
    return out[:int(total * sr)]


def time_up_present(ctx):
    """An alarm bell rung hard, then left to ring out."""
    sr = ctx.sr
    total = 1.6
    out = _new(ctx, total)
    for i in range(10):
        g = 1.0 if i < 7 else 0.7 - 0.15 * (i - 7)
        _put(out, ins.bell(hz("A5") * 1.01, 0.7, sr, 0.2, brightness=1.3, ratio=2.41), i * 0.055, ctx, 0.32 * g)
        _put(out, ins.bell(hz("E6"), 0.7, sr, 0.2, brightness=1.1, ratio=2.41), i * 0.055 + 0.027, ctx, 0.25 * g)
    _put(out, ins.bell(hz("A4"), 1.0, sr, 0.45), 0.55, ctx, 0.4)
    return out


def star_circle(ctx):
    sr = ctx.sr
    total = 1.1
    out = _new(ctx, total)
    swirl = ins.whoosh(0.95, sr, ctx.seed, 400, 4500, q=1.6, peak_at=0.75)
    _put(out, dsp.tremolo(swirl, sr, 9, 0.5), 0, ctx, 0.8)
    rise = dsp.tone(300, 0.9, sr, "triangle", freq_end=1500)
    _put(out, dsp.envelope(rise, [(0, 0), (0.4, 0.2), (0.85, 0.25), (0.9, 0)], sr), 0, ctx)
    _put(out, ins.sparkle(0.5, sr, ctx.seed + 1, 12, 5000, 9000, 0.05, 0.18), 0.6, ctx)
    return out


def ready_go(text, lang):
    def recipe(ctx):
        if lang == "zh":
            v = ctx.speak(text, voice="cmn", speed=150, pitch=45, amplitude=170)
        else:
            v = ctx.speak(text, voice="en-us", speed=135, pitch=38, amplitude=170)
        return ctx.roomy(v, reverberance=40, room=60, wet_db=-7)
    return recipe


def magic_feature_unlock(ctx):
    sr = ctx.sr
    out = _new(ctx, 1.8)
    _put(out, ins.whoosh(0.6, sr, ctx.seed, 500, 4000, 1.3, 0.8), 0, ctx, 0.5)
    arp = ins.arpeggio(["D5", "F#5", "A5", "D6", "F#6", "A6"], 0.07, sr,
                       lambda f, s: ins.bell(f, s, sr, 0.3), note_len=0.8, level=0.45)
    _put(out, arp, 0.35, ctx)
    _put(out, ins.sparkle(1.2, sr, ctx.seed + 1, 22, 4500, 9000, 0.05, 0.12), 0.4, ctx)
    return out


def score_count(ctx):
    sr = ctx.sr
    total = 1.1
    out = _new(ctx, total)
    t = 0.0
    i = 0
    while t < total - 0.05:
        f = 1500 + 700 * t / total
        _put(out, ins.blip(f, f, 0.03, sr, "triangle", decay=0.006), t, ctx, 0.55)
        t += 1.0 / 28
        i += 1
    return out


# ---- wheel and upgrade ------------------------------------------------------------

def wheel_contact(ctx):
    sr = ctx.sr
    out = _new(ctx, 0.06)
    _put(out, ins.blip(2600, 2200, 0.03, sr, decay=0.004), 0, ctx, 0.6)
    _put(out, ins.blip(900, 700, 0.05, sr, decay=0.01), 0, ctx, 0.5)
    _put(out, ins.noise_burst(0.01, sr, ctx.seed, 5000, mode="band", q=1.2, decay=0.002), 0, ctx, 0.4)
    return out


def brass(f, s, sr):
    saw = dsp.tone(f, s, sr, "saw", vibrato=0.004, vibrato_rate=5.5)
    saw = dsp.svf(saw, sr, lambda t: 700 + 2600 * min(1.0, t / 0.06) * (1.0 - 0.4 * min(1.0, t / s)), 0.9, "low")
    return dsp.envelope(saw, [(0, 0), (0.03, 1), (s * 0.6, 0.8), (s, 0)], sr)


def fanfare(notes, times, final, final_len, sr, seed, extra_sparkle=True):
    end = times[-1] + final_len + 0.3
    out = dsp.silence(end, sr)
    for n, (t, dur) in zip(notes, zip(times, [b - a for a, b in zip(times, times[1:])] + [final_len])):
        if n is None:
            continue
        dsp.mix_into(out, brass(hz(n), max(0.08, dur * 0.95), sr), t, sr, 0.35)
    chord_part = ins.chord(final, final_len, sr, lambda f, s: brass(f, s, sr), 0.6)
    dsp.mix_into(out, chord_part, times[-1], sr, 1.0)
    bells = ins.chord(final, final_len, sr, lambda f, s: ins.bell(f * 2, s, sr, 0.4), 0.3)
    dsp.mix_into(out, bells, times[-1], sr, 1.0)
    if extra_sparkle:
        dsp.mix_into(out, ins.sparkle(final_len, sr, seed, 16, 4500, 9000, 0.05, 0.12), times[-1], sr)
    return out


def wheel_you_win(ctx):
    return fanfare(["C5", "E5", "G5", "C6"], [0.0, 0.12, 0.24, 0.36], ["C5", "E5", "G5", "C6"],
                   1.2, ctx.sr, ctx.seed)


def new_feature_unlock(ctx):
    sr = ctx.sr
    out = _new(ctx, 1.6)
    _put(out, ins.whoosh(0.5, sr, ctx.seed, 600, 5000, 1.3, 0.85), 0, ctx, 0.45)
    _put(out, ins.chord(["E5", "A5", "C#6", "E6"], 1.1, sr, lambda f, s: ins.bell(f, s, sr, 0.4), 0.8), 0.42, ctx)
    _put(out, ins.sparkle(1.0, sr, ctx.seed + 1, 18, 4500, 9000, 0.05, 0.12), 0.45, ctx)
    return out


def level_up(ctx):
    sr = ctx.sr
    out = _new(ctx, 1.8)
    up = ins.arpeggio(["C5", "E5", "G5", "C6", "E6", "G6"], 0.055, sr,
                      lambda f, s: dsp.lowpass(dsp.perc(dsp.tone(f, s, sr, "pulse25"), sr, 0.002, 0.08), sr, 5000),
                      note_len=0.25, level=0.3)
    _put(out, up, 0, ctx)
    _put(out, fanfare([None], [0.0], ["C5", "G5", "C6", "E6"], 1.1, sr, ctx.seed), 0.33, ctx, 0.9)
    return out


def new_record(ctx):
    return fanfare(["G4", "G4", "G4", "C5", "E5", "G5"], [0.0, 0.11, 0.22, 0.36, 0.5, 0.64],
                   ["C5", "E5", "G5", "C6"], 1.5, ctx.sr, ctx.seed)


EFFECTS = {
    "FireworksSound1.caf.OGG": fireworks(1),
    "FireworksSound2.caf.OGG": fireworks(2),
    "FireworksSound3.caf.OGG": fireworks(3),
    "ButtonSound.caf.OGG": button,
    "WindowsSwipeSound.caf.OGG": window_swipe,
    "WindowsUpSound.caf.OGG": window_up,
    "ClimbingStairs.caf.OGG": climbing_stairs,
    "GoldenCoinsUseFX.caf.OGG": golden_coin,
    "SilverCoinsUseFX.caf.OGG": silver_coin,
    "NewMessageFX.caf.OGG": new_message,
    "GetMoreCoins.caf.OGG": get_more_coins,
    "FreeBonusFX.caf.OGG": free_bonus,
    "SayHey.caf.OGG": say_hey,
    "PubCloseAds.caf.OGG": close_ads,
    "StarLoading.caf.OGG": star_loading,
    "StarSelect.wav.OGG": star_select,
    "StarBoom.caf.OGG": star_boom,
    "Missle.caf.OGG": missile,
    "BombSoundEffect.caf.OGG": bomb,
    "Applause.caf.OGG": applause,
    "TargetClear.caf.OGG": target_clear,
    "BonusLineSound.caf.OGG": bonus_line,
    "GameOverAtClassic.caf.OGG": game_over_classic,
    "MagicStarDownFX.caf.OGG": magic_star_down,
    "MagicStarWindowPop.caf.OGG": magic_star_window,
    "MagicStickFX.caf.OGG": magic_stick,
    "RewardVoice1.caf.OGG": reward_voice("不错！", "zh"),
    "RewardVoice2.caf.OGG": reward_voice("很棒！", "zh"),
    "RewardVoice3.caf.OGG": reward_voice("太精彩了！", "zh"),
    "RewardVoice4.caf.OGG": reward_voice("难以置信！", "zh"),
    "RewardVoice1_EN.caf.OGG": reward_voice("Good!", "en"),
    "RewardVoice2_EN.caf.OGG": reward_voice("Great!", "en"),
    "RewardVoice3_EN.caf.OGG": reward_voice("Excellent!", "en"),
    "RewardVoice4_EN.caf.OGG": reward_voice("Unbelievable!", "en"),
    "ChildrenCheers.caf.OGG": children_cheers,
    "ReviveFX.caf.OGG": revive,
    "MagicStickWindFX.caf.OGG": magic_stick_wind,
    "TutorialOverTipFX.caf.OGG": tutorial_over,
    "DiamondLandingSound.caf.OGG": diamond_landing,
    "FireSound.caf.OGG": fire_loop,
    "TimeBackFX.caf.OGG": time_back,
    "PopDiamondAtCombo.caf.OGG": pop_diamond,
    "FlashLinePresent.caf.OGG": flash_line,
    "FireBallDrop.caf.OGG": fireball_drop,
    "BoomDiamondGroup.caf.OGG": boom_diamond_group,
    "MagicColor.caf.OGG": magic_color,
    "PropsItemUsingEffect.caf.OGG": props_using,
    "MagicBallSound.caf.OGG": magic_ball,
    "TimeUpSound.caf.OGG": time_up_warning,
    "TimeUpPresent.caf.OGG": time_up_present,
    "StarCircleFX.caf.OGG": star_circle,
    "ReadyFX.caf.OGG": ready_go("准备", "zh"),
    "GoFX.caf.OGG": ready_go("开始！", "zh"),
    "ReadyFX_EN.caf.OGG": ready_go("Ready?", "en"),
    "GoFX_EN.caf.OGG": ready_go("Go!", "en"),
    "MagicFeatureUnlockFX.caf.OGG": magic_feature_unlock,
    "ScoreCount.caf.OGG": score_count,
    "WheelContactSound.caf.OGG": wheel_contact,
    "WheelYouWin.caf.OGG": wheel_you_win,
    "NewFeatureUnlockFX.caf.OGG": new_feature_unlock,
    "LevelUpFX.caf.OGG": level_up,
    "NewRecordFX.ogg": new_record,
}
for _i in range(12):
    EFFECTS["VelmoraCombo%d.caf.OGG" % _i] = combo(_i)

# Effects that loop in the game: no fade at the ends, so the loop stays seamless.
LOOPED = {"FireSound.caf.OGG"}
