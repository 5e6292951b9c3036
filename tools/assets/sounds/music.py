"""The three music loops: a bright menu theme, a relaxed Classic-mode tune and a
driving Combo-mode track. Each is rendered into a circular buffer of exactly its loop
length, so that every note's tail (and the reverb's) wraps round to the start and the
loop has no seam."""
import os
import random
import subprocess

from . import dsp
from . import instruments as ins

SR = 22050
SOX = ["sox", "-D", "-R", "-V1"]

PAD_TABLE = dsp.wavetable([(1, 1.0), (2, 0.32), (3, 0.14), (4, 0.06), (5, 0.03)])
WARM_TABLE = dsp.wavetable([(1, 1.0), (2, 0.5), (3, 0.25), (4, 0.12), (6, 0.05)])
BELL_TABLE = dsp.wavetable([(1, 1.0), (2, 0.25), (3, 0.3), (4.0, 0.1), (6, 0.06)])
LEAD_TABLE = dsp.wavetable([(1, 1.0), (2, 0.45), (3, 0.3), (4, 0.18), (5, 0.12), (6, 0.07), (7, 0.04)])
BASS_TABLE = dsp.wavetable([(1, 1.0), (2, 0.35), (3, 0.12)])
MALLET_TABLE = dsp.wavetable([(1, 1.0), (3, 0.06), (4, 0.1)])

CHORDS = {
    # name: notes (root position, close voicing around the middle register)
    "C": ["C4", "E4", "G4", "C5"], "G": ["B3", "D4", "G4", "B4"], "Am": ["A3", "C4", "E4", "A4"],
    "F": ["A3", "C4", "F4", "A4"], "Dm": ["A3", "D4", "F4", "A4"], "Em": ["B3", "E4", "G4", "B4"],
    "Bb": ["Bb3", "D4", "F4", "Bb4"], "E": ["B3", "E4", "G#4", "B4"], "Gsus": ["C4", "D4", "G4", "C5"],
}
ROOTS = {"C": "C2", "G": "G2", "Am": "A2", "F": "F2", "Dm": "D2", "Em": "E2", "Bb": "Bb2",
         "E": "E2", "Gsus": "G2"}


class Song:
    def __init__(self, bpm, chords, beats_per_bar=4, seed=1):
        self.bpm = bpm
        self.beat = 60.0 / bpm
        self.chords = chords
        self.beats_per_bar = beats_per_bar
        self.bar = self.beat * beats_per_bar
        self.length = int(round(self.bar * len(chords) * SR))
        self.buf = [0.0] * self.length
        self.rng = random.Random(seed)

    def at(self, bar, beat):
        return int(round((bar * self.bar + beat * self.beat) * SR))

    def put(self, sound, bar, beat, g=1.0):
        dsp.mix_circular(self.buf, sound, self.at(bar, beat) % self.length, g)


# ---- instrument voices -----------------------------------------------------------

def pad_chord(notes, seconds, table=PAD_TABLE, attack=0.35, release=0.6, cutoff=2200):
    n = int(seconds * SR)
    out = [0.0] * n
    for k, note in enumerate(notes):
        f = ins.hz(note)
        for cents, phase in ((-6, 0.0), (6, 0.37)):
            osc = dsp.table_tone(table, f * 2 ** (cents / 1200.0), seconds, SR, phase + 0.13 * k)
            for i in range(n):
                out[i] += osc[i]
    out = dsp.lowpass(out, SR, cutoff)
    return dsp.multiply(out, dsp.ar_shape(n, SR, attack, release, 1.0 / (2 * len(notes))))


def mallet(freq, seconds=0.45, tau=0.12, table=MALLET_TABLE):
    n = int(seconds * SR)
    osc = dsp.table_tone(table, freq, seconds, SR)
    return dsp.multiply(osc, dsp.decay_shape(n, SR, 0.003, tau))


def bell_note(freq, seconds=0.7, tau=0.25):
    body = dsp.fm(freq, 3.5, 1.0, seconds, SR, index_decay=0.1)
    n = len(body)
    return dsp.multiply(body, dsp.decay_shape(n, SR, 0.002, tau))


def lead_note(freq, seconds, table=LEAD_TABLE, cutoff=3200, vibrato=True):
    n = int(seconds * SR)
    osc = dsp.table_tone(table, freq, seconds, SR)
    if vibrato and seconds > 0.3:
        osc2 = dsp.table_tone(table, freq * 1.004, seconds, SR, 0.5)
        osc = [0.6 * a + 0.4 * b for a, b in zip(osc, osc2)]
    osc = dsp.lowpass(osc, SR, cutoff)
    return dsp.multiply(osc, dsp.ar_shape(n, SR, 0.012, min(0.12, seconds * 0.4), 1.0))


def bass_note(freq, seconds, pluck=True, seed=1):
    if pluck:
        s = ins.pluck(freq, seconds + 0.1, SR, seed=seed, damping=0.994, brightness=0.3)
        s = dsp.lowpass(s, SR, 900)
        sub = dsp.table_tone(BASS_TABLE, freq, seconds + 0.1, SR)
        n = len(s)
        sub = dsp.multiply(sub, dsp.decay_shape(n, SR, 0.004, seconds * 0.8))
        return [0.7 * a + 0.5 * b for a, b in zip(s, sub)]
    n = int(seconds * SR)
    osc = dsp.lowpass(dsp.table_tone(BASS_TABLE, freq, seconds, SR), SR, 700)
    return dsp.multiply(osc, dsp.ar_shape(n, SR, 0.01, 0.05, 1.0))


def kick(level=1.0):
    n = int(0.28 * SR)
    body = dsp.tone(140, 0.28, SR, freq_end=42)
    body = dsp.multiply(body, dsp.decay_shape(n, SR, 0.001, 0.07))
    click = ins.noise_burst(0.01, SR, 11, 2500, decay=0.002)
    return dsp.gain(dsp.add(body, dsp.gain(click, 0.3)), level)


def snare(level=1.0, seed=21):
    n = dsp.noise(0.2, SR, seed)
    n = dsp.svf(n, SR, 2400, 0.8, "band")
    n = dsp.perc(n, SR, 0.001, 0.05)
    tone = dsp.perc(dsp.tone(210, 0.12, SR, freq_end=170), SR, 0.001, 0.03)
    return dsp.gain(dsp.add(n, dsp.gain(tone, 0.5)), level)


def clap_hit(level=1.0, seed=31):
    rng = random.Random(seed)
    return dsp.gain(ins.clap(SR, rng, 0.05), level)


def hat(level=1.0, seed=41, open_=False):
    n = dsp.noise(0.12 if open_ else 0.05, SR, seed)
    n = dsp.highpass(dsp.highpass(n, SR, 6000), SR, 6000)
    return dsp.gain(dsp.perc(n, SR, 0.0005, 0.04 if open_ else 0.012), level)


def shaker(level=1.0, seed=51):
    n = dsp.noise(0.09, SR, seed)
    n = dsp.svf(n, SR, 5500, 1.0, "band")
    return dsp.gain(dsp.envelope(n, [(0, 0), (0.03, 1), (0.09, 0)], SR), level)


# ---- melody ------------------------------------------------------------------------

SCALES = {
    "C": ["C", "D", "E", "G", "A"],           # major pentatonic
    "F": ["F", "G", "A", "C", "D"],
    "Am": ["A", "C", "D", "E", "G"],           # minor pentatonic
}
_SEMI = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "F": 5, "F#": 6, "Gb": 6,
         "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11}


def _midi(note):
    name = note[:-1]
    octave = int(note[-1])
    return 12 * (octave + 1) + _SEMI[name]


def scale_midis(scale_key, low, high):
    names = SCALES[scale_key]
    pcs = {_SEMI[n] for n in names}
    return [m for m in range(low, high + 1) if m % 12 in pcs]


def chord_pcs(chord):
    return {_midi(n) % 12 for n in CHORDS[chord]}


def make_phrase(rng, chords, scale, rhythm, start_midi):
    """Notes over a run of bars: (bar, beat, length in beats, midi). Strong beats take a
    chord tone near the previous note, the others move by step in the scale."""
    notes = []
    prev = start_midi
    for b, chord in enumerate(chords):
        tones = chord_pcs(chord)
        for beat, dur in rhythm[b % len(rhythm)]:
            strong = abs(beat - round(beat)) < 1e-6 and int(round(beat)) % 2 == 0
            if strong:
                cands = [m for m in scale if m % 12 in tones and abs(m - prev) <= 7] or \
                        [m for m in scale if m % 12 in tones]
                cands.sort(key=lambda m: (abs(m - prev), m))
                pick = cands[0] if rng.random() < 0.6 or len(cands) == 1 else cands[1]
            else:
                i = min(range(len(scale)), key=lambda k: abs(scale[k] - prev))
                step = rng.choice([-2, -1, -1, 1, 1, 2])
                i = max(0, min(len(scale) - 1, i + step))
                pick = scale[i]
            notes.append((b, beat, dur, pick))
            prev = pick
    return notes


# ---- the songs -------------------------------------------------------------------

def main_title():
    """Menu: bright and bouncy, C major, 112 bpm, 16 bars."""
    prog = ["C", "G", "Am", "F", "C", "G", "F", "Gsus"] * 2
    song = Song(112, prog, seed=101)
    rng = song.rng
    scale = scale_midis("C", _midi("E5"), _midi("E6"))
    rhythm_a = [[(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5)],
                [(0, 0.5), (0.5, 0.5), (1, 1), (2, 2)]]
    rhythm_b = [[(0, 1.5), (1.5, 0.5), (2, 0.5), (2.5, 0.5), (3, 1)],
                [(0, 1), (1, 1), (2, 2)]]
    phrase_a = make_phrase(rng, prog[:4], scale, rhythm_a, _midi("G5"))
    phrase_b = make_phrase(rng, prog[4:8], scale, rhythm_b, _midi("C6"))
    melody = []
    for offset, phrase in ((0, phrase_a), (4, phrase_b), (8, phrase_a), (12, phrase_b)):
        melody += [(b + offset, beat, dur, m) for b, beat, dur, m in phrase]
    # End the second half on the tonic so the loop comes home.
    melody[-1] = (melody[-1][0], melody[-1][1], melody[-1][2], _midi("C6"))
    for b, beat, dur, m in melody:
        song.put(bell_note(ins.midi_hz(m), seconds=dur * song.beat + 0.5, tau=0.35), b, beat, 0.22)
        song.put(lead_note(ins.midi_hz(m), dur * song.beat * 0.95, table=PAD_TABLE, cutoff=2600),
                 b, beat, 0.12)
    for b, chord in enumerate(prog):
        song.put(pad_chord(CHORDS[chord], song.bar + 0.6, attack=0.25, release=0.5), b, 0, 0.5)
        notes = CHORDS[chord]
        pattern = [0, 2, 1, 3, 2, 1, 3, 2]
        for k in range(8):
            f = ins.hz(notes[pattern[k]]) * 2
            song.put(mallet(f, 0.4, 0.1), b, k * 0.5, 0.11 if k % 2 else 0.15)
        root = ins.hz(ROOTS[chord])
        for beat in (0, 1.5, 2, 3):
            song.put(bass_note(root if beat != 1.5 else root * 1.5, song.beat * 0.9, seed=b * 7 + int(beat * 2)),
                     b, beat, 0.32)
        song.put(kick(0.5), b, 0)
        song.put(kick(0.35), b, 2)
        song.put(clap_hit(0.22, seed=b), b, 1)
        song.put(clap_hit(0.22, seed=b + 50), b, 3)
        for k in range(8):
            song.put(hat(0.07 if k % 2 else 0.045, seed=b * 8 + k), b, k * 0.5)
    return song


def classic_bg():
    """Classic mode: calm and airy, F major, 90 bpm, 12 bars (played quietly)."""
    prog = ["F", "Dm", "Bb", "C", "F", "Am", "Bb", "C", "Dm", "Bb", "Gsus", "C"]
    song = Song(90, prog, seed=202)
    rng = song.rng
    scale = scale_midis("F", _midi("C5"), _midi("D6"))
    rhythm = [[(0, 1.5), (1.5, 0.5), (2, 2)], [(0, 1), (1, 1), (2, 1), (3, 1)],
              [(0, 2), (2, 1), (3, 1)], [(0, 3), (3, 1)]]
    melody = make_phrase(rng, prog, scale, rhythm, _midi("A5"))
    melody[-1] = (melody[-1][0], melody[-1][1], melody[-1][2], _midi("C6"))
    for b, beat, dur, m in melody:
        f = ins.midi_hz(m)
        song.put(mallet(f, dur * song.beat + 0.6, 0.3, table=MALLET_TABLE), b, beat, 0.2)
        song.put(bell_note(f * 2, 0.8, 0.3), b, beat, 0.05)
    for b, chord in enumerate(prog):
        song.put(pad_chord(CHORDS[chord], song.bar + 0.9, table=WARM_TABLE, attack=0.6, release=0.9,
                           cutoff=1500), b, 0, 0.55)
        notes = CHORDS[chord]
        for k, idx in enumerate([0, 2, 3, 2]):
            song.put(mallet(ins.hz(notes[idx]), 0.6, 0.2), b, k + 0.5, 0.07)
        root = ins.hz(ROOTS[chord]) * 2
        song.put(bass_note(root, song.beat * 1.8, pluck=True, seed=300 + b), b, 0, 0.3)
        song.put(bass_note(root * 1.5, song.beat * 0.9, pluck=True, seed=400 + b), b, 2.5, 0.18)
        for k in range(8):
            song.put(shaker(0.05 if k % 2 else 0.03, seed=b * 8 + k), b, k * 0.5)
    return song


def motivating():
    """Combo mode: energetic, A minor, 132 bpm, 16 bars."""
    prog = ["Am", "F", "C", "G", "Am", "F", "G", "E"] * 2
    song = Song(132, prog, seed=303)
    rng = song.rng
    scale = scale_midis("Am", _midi("A4"), _midi("A5"))
    rhythm = [[(0, 0.5), (0.5, 0.5), (1, 0.5), (1.5, 1), (2.5, 0.5), (3, 1)],
              [(0, 1), (1, 0.5), (1.5, 0.5), (2, 1.5), (3.5, 0.5)]]
    lead_a = make_phrase(rng, prog[:8], scale, rhythm, _midi("E5"))
    melody = lead_a + [(b + 8, beat, dur, m) for b, beat, dur, m in lead_a]
    melody[-1] = (melody[-1][0], melody[-1][1], melody[-1][2], _midi("E5"))
    for b, beat, dur, m in melody:
        if b < 8:
            continue    # the first half is groove only; the tune comes in on the repeat
        song.put(lead_note(ins.midi_hz(m), dur * song.beat * 0.9, cutoff=3800), b, beat, 0.15)
    for b, chord in enumerate(prog):
        song.put(pad_chord(CHORDS[chord], song.bar + 0.4, table=LEAD_TABLE, attack=0.08, release=0.3,
                           cutoff=1800), b, 0, 0.32)
        notes = CHORDS[chord]
        order = [0, 1, 2, 3, 2, 1, 2, 3] * 2
        for k in range(16):
            f = ins.hz(notes[order[k]]) * 2
            song.put(mallet(f, 0.22, 0.06, table=BELL_TABLE), b, k * 0.25, 0.09 if k % 4 else 0.13)
        root = ins.hz(ROOTS[chord])
        for k in range(8):
            f = root if k not in (3, 7) else root * 2
            song.put(bass_note(f, song.beat * 0.45, pluck=False), b, k * 0.5, 0.3)
        for beat in range(4):
            song.put(kick(0.55), b, beat)
        song.put(snare(0.3, seed=b), b, 1)
        song.put(snare(0.3, seed=b + 60), b, 3)
        for k in range(8):
            song.put(hat(0.08 if k % 2 else 0.04, seed=b * 8 + k, open_=(k % 2 == 1)), b, k * 0.5)
    return song


SONGS = {
    "PositiveMainTitle.caf.OGG": main_title,
    "ClassicModeBgMusic.caf.OGG": classic_bg,
    "Motivating.caf.OGG": motivating,
}


def render(name, workdir):
    """The finished loop (float buffer at SR): mixed, given room by sox's reverb over
    two passes of the loop so that the tail wraps, and levelled."""
    song = SONGS[name]()
    buf = dsp.soft_clip(dsp.normalize(song.buf, 0.9), 1.1)
    tag = name.split(".")[0]
    dry = os.path.join(workdir, tag + "_music_dry.wav")
    wet = os.path.join(workdir, tag + "_music_wet.wav")
    dsp.write_wav(dry, dsp.gain(buf + buf, 0.6), SR)
    subprocess.run(SOX + [dry, wet, "lowpass", "6500", "reverb", "45", "50", "80", "100", "8", "-9",
                          "trim", "%ds" % song.length, "%ds" % song.length], check=True)
    out, _ = dsp.read_wav(wet)
    return dsp.normalize(out[:song.length], 0.8)
