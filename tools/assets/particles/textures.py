"""The small soft textures the particle emitters draw with. All are white (the emitters
colour them) on a clear ground; alpha carries the shape."""
import math
import random

from PIL import Image, ImageDraw, ImageFilter


def _from_alpha(alpha, rgb=(255, 255, 255)):
    img = Image.new("RGBA", alpha.size, rgb + (0,))
    img.putalpha(alpha)
    return img


def glow_dot(size=64):
    """A round glow: bright core falling off smoothly to nothing at the rim."""
    alpha = Image.new("L", (size, size), 0)
    c = (size - 1) / 2.0
    px = alpha.load()
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - c, y - c) / (size / 2.0)
            if r < 1.0:
                v = math.exp(-r * r * 4.5) * (1.0 - r) ** 0.5
                px[x, y] = int(round(255 * min(1.0, v * 1.08)))
    return _from_alpha(alpha)


def spark(size=64):
    """A four-point twinkle: a small core with two thin crossing rays."""
    alpha = Image.new("L", (size, size), 0)
    c = (size - 1) / 2.0
    px = alpha.load()
    half = size / 2.0
    for y in range(size):
        for x in range(size):
            dx = (x - c) / half
            dy = (y - c) / half
            r = math.hypot(dx, dy)
            core = math.exp(-r * r * 28.0)
            halo = math.exp(-r * r * 6.0) * 0.35
            ray_h = math.exp(-(dy * dy) * 900.0) * max(0.0, 1.0 - abs(dx)) ** 1.6
            ray_v = math.exp(-(dx * dx) * 900.0) * max(0.0, 1.0 - abs(dy)) ** 1.6
            v = min(1.0, core + halo + 0.9 * (ray_h + ray_v))
            if r > 1.0:
                v *= max(0.0, 1.0 - (r - 1.0) * 4)
            px[x, y] = int(round(255 * v))
    return _from_alpha(alpha)


def smoke_puff(size=64, seed=4711):
    """A soft, lumpy cloud: a few overlapping blurred blobs inside a round falloff."""
    rng = random.Random(seed)
    big = size * 2
    alpha = Image.new("L", (big, big), 0)
    for _ in range(14):
        r = rng.uniform(0.16, 0.3) * big
        cx = big / 2 + rng.uniform(-0.2, 0.2) * big
        cy = big / 2 + rng.uniform(-0.2, 0.2) * big
        shade = rng.randint(120, 200)
        blob = Image.new("L", (big, big), 0)
        ImageDraw.Draw(blob).ellipse((cx - r, cy - r, cx + r, cy + r), fill=shade)
        alpha = _lighter_add(alpha, blob)
    alpha = alpha.filter(ImageFilter.GaussianBlur(big * 0.06))
    alpha = alpha.resize((size, size), Image.LANCZOS)
    # Round falloff so no square edge ever shows.
    c = (size - 1) / 2.0
    px = alpha.load()
    for y in range(size):
        for x in range(size):
            r = math.hypot(x - c, y - c) / (size / 2.0)
            k = max(0.0, 1.0 - r) ** 0.8
            px[x, y] = int(round(min(255, px[x, y] * 1.25) * k))
    return _from_alpha(alpha, (236, 236, 236))


def _lighter_add(base, blob):
    """Adds a blob on top with soft saturation (so overlaps look denser, never clip hard)."""
    a = base.load()
    b = blob.load()
    w, h = base.size
    out = Image.new("L", base.size, 0)
    o = out.load()
    for y in range(h):
        for x in range(w):
            va = a[x, y] / 255.0
            vb = b[x, y] / 255.0
            o[x, y] = int(round(255 * (va + vb - va * vb)))
    return out


def star_atom(size=64):
    """A soft five-pointed star."""
    scale = 4
    big = size * scale
    alpha = Image.new("L", (big, big), 0)
    c = big / 2.0
    outer = big * 0.46
    inner = outer * 0.45
    pts = []
    for i in range(10):
        ang = -math.pi / 2 + i * math.pi / 5
        r = outer if i % 2 == 0 else inner
        pts.append((c + r * math.cos(ang), c + r * math.sin(ang)))
    ImageDraw.Draw(alpha).polygon(pts, fill=255)
    alpha = alpha.filter(ImageFilter.GaussianBlur(scale * 0.8))
    alpha = alpha.resize((size, size), Image.LANCZOS)
    # A faint glow around the star.
    glow = alpha.filter(ImageFilter.GaussianBlur(size * 0.06)).point(lambda v: int(v * 0.5))
    merged = Image.new("L", (size, size), 0)
    pa, pg, pm = alpha.load(), glow.load(), merged.load()
    for y in range(size):
        for x in range(size):
            pm[x, y] = max(pa[x, y], pg[x, y])
    return _from_alpha(merged)


def flame(size=64):
    """A soft teardrop, round at the bottom and pointed at the top."""
    alpha = Image.new("L", (size, size), 0)
    px = alpha.load()
    cx = (size - 1) / 2.0
    for y in range(size):
        for x in range(size):
            u = (x - cx) / (size / 2.0)
            v = (y - size * 0.62) / (size / 2.0)   # centre of the round part
            if v < 0:
                w = 1.0 + v * 0.9                    # narrows towards the tip
                w = max(0.05, w)
                d = math.hypot(u / w, v / 0.62)
            else:
                d = math.hypot(u, v / 0.38)
            if d < 1.0:
                val = (1.0 - d) ** 0.9
                px[x, y] = int(round(255 * min(1.0, val * 1.3)))
    alpha = alpha.filter(ImageFilter.GaussianBlur(size * 0.03))
    return _from_alpha(alpha)


TEXTURES = {
    "ParticleGlowDot.png": glow_dot,
    "ParticleSpark.png": spark,
    "ParticleSmokePuff.png": smoke_puff,
    "ParticleStarAtom.png": star_atom,
    "ParticleFlame.png": flame,
}
