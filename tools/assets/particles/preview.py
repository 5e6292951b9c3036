#!/usr/bin/env python3
"""Runs each emitter for a second in a small simulation (same rules as the engine's
particle system: gravity or radial mode, linear colour and size) and draws snapshots,
to judge the effects by eye.

    /usr/bin/python3 tools/assets/particles/preview.py <Resources dir> <out dir>
"""
import math
import os
import random
import sys

from PIL import Image, ImageChops

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

from particles import emitters  # noqa: E402

SNAPSHOTS = (0.08, 0.25, 0.5, 0.9)
CELL = 360


def rv(rng, base, var):
    return base + var * rng.uniform(-1.0, 1.0)


def simulate(e, until, rng):
    dt = 1.0 / 60.0
    rate = e["emissionRate"]
    duration = e["duration"]
    particles = []
    acc = 0.0
    t = 0.0
    while t < until - 1e-9:
        if duration < 0 or t < duration:
            acc += rate * dt
            while acc >= 1.0 and len(particles) < e["maxParticles"]:
                acc -= 1.0
                life = max(0.05, rv(rng, e["particleLifespan"], e["particleLifespanVariance"]))
                a = math.radians(rv(rng, e["angle"], e["angleVariance"]))
                sp = rv(rng, e["speed"], e["speedVariance"])
                s0 = max(0.0, rv(rng, e["startParticleSize"], e["startParticleSizeVariance"]))
                s1 = max(0.0, rv(rng, e["finishParticleSize"], e["finishParticleSizeVariance"]))
                c0 = [min(1, max(0, rv(rng, e["startColor" + ch], e["startColorVariance" + ch])))
                      for ch in ("Red", "Green", "Blue", "Alpha")]
                c1 = [min(1, max(0, rv(rng, e["finishColor" + ch], e["finishColorVariance" + ch])))
                      for ch in ("Red", "Green", "Blue", "Alpha")]
                p = {
                    "life": life, "age": 0.0,
                    "x": rv(rng, 0, e["sourcePositionVariancex"]),
                    "y": rv(rng, 0, e["sourcePositionVariancey"]),
                    "vx": math.cos(a) * sp, "vy": math.sin(a) * sp,
                    "ra": rv(rng, e["radialAcceleration"], e["radialAccelVariance"]),
                    "ta": rv(rng, e["tangentialAcceleration"], e["tangentialAccelVariance"]),
                    "s0": s0, "s1": s1, "c0": c0, "c1": c1,
                    "r0": rv(rng, e["rotationStart"], e["rotationStartVariance"]),
                    "r1": rv(rng, e["rotationEnd"], e["rotationEndVariance"]),
                    "ang": a, "rad": rv(rng, e["maxRadius"], e["maxRadiusVariance"]),
                    "dps": math.radians(rv(rng, e["rotatePerSecond"], e["rotatePerSecondVariance"])),
                }
                p["drad"] = (rv(rng, e["minRadius"], e["minRadiusVariance"]) - p["rad"]) / life
                particles.append(p)
        alive = []
        for p in particles:
            p["age"] += dt
            if p["age"] >= p["life"]:
                continue
            if e["emitterType"] == emitters.GRAVITY:
                d = math.hypot(p["x"], p["y"])
                nx, ny = (p["x"] / d, p["y"] / d) if d > 0 else (0.0, 0.0)
                ax = nx * p["ra"] - ny * p["ta"] + e["gravityx"]
                ay = ny * p["ra"] + nx * p["ta"] + e["gravityy"]
                p["vx"] += ax * dt
                p["vy"] += ay * dt
                p["x"] += p["vx"] * dt
                p["y"] += p["vy"] * dt
            else:
                p["ang"] += p["dps"] * dt
                p["rad"] += p["drad"] * dt
                p["x"] = -math.cos(p["ang"]) * p["rad"]
                p["y"] = -math.sin(p["ang"]) * p["rad"]
            alive.append(p)
        particles = alive
        t += dt
    return particles


def draw(particles, texture, blend):
    canvas = Image.new("RGB", (CELL, CELL), (24, 20, 44))
    for p in particles:
        k = p["age"] / p["life"]
        size = p["s0"] + (p["s1"] - p["s0"]) * k
        if size < 1:
            continue
        col = [a + (b - a) * k for a, b in zip(p["c0"], p["c1"])]
        sprite = texture.resize((max(1, int(size)), max(1, int(size))), Image.BILINEAR)
        sprite = sprite.rotate(-(p["r0"] + (p["r1"] - p["r0"]) * k), expand=True)
        r, g, b, a = sprite.split()
        r = r.point(lambda v, m=col[0]: int(v * m))
        g = g.point(lambda v, m=col[1]: int(v * m))
        b = b.point(lambda v, m=col[2]: int(v * m))
        a = a.point(lambda v, m=col[3]: int(v * m))
        x = int(CELL / 2 + p["x"] - sprite.width / 2)
        y = int(CELL / 2 - p["y"] - sprite.height / 2)
        if blend == emitters.ADD:
            lit = Image.merge("RGB", (r, g, b))
            lit = ImageChops.multiply(lit, Image.merge("RGB", (a, a, a)))
            region = canvas.crop((x, y, x + sprite.width, y + sprite.height))
            canvas.paste(ImageChops.add(region, lit), (x, y))
        else:
            canvas.paste(Image.merge("RGB", (r, g, b)), (x, y), a)
    return canvas


def main():
    res, out = sys.argv[1], sys.argv[2]
    normal = os.path.join(res, "normal")
    os.makedirs(out, exist_ok=True)
    for name, e in sorted(emitters.EMITTERS.items()):
        texture = Image.open(os.path.join(normal, e["textureFileName"])).convert("RGBA")
        blend = (e["blendFuncSource"], e["blendFuncDestination"])
        strip = Image.new("RGB", (CELL * len(SNAPSHOTS), CELL))
        for i, t in enumerate(SNAPSHOTS):
            parts = simulate(e, t, random.Random(7))
            strip.paste(draw(parts, texture, blend), (i * CELL, 0))
        strip.save(os.path.join(out, os.path.splitext(name)[0] + ".png"))


if __name__ == "__main__":
    main()
