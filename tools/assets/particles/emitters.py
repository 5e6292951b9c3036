"""The particle effects of the game, as emitter settings.

Sizes and speeds are in design points (640-wide layout, phone scale; callers scale the
systems by 2 or 1.9 on tablets). Emission follows the usual rule of these files: the
emission rate is maxParticles / particleLifespan, so a burst of K particles that lasts d
seconds has maxParticles = K * lifespan / d.

ADD is additive blending (SRC_ALPHA, ONE) for light; ALPHA is ordinary blending
(SRC_ALPHA, ONE_MINUS_SRC_ALPHA) for solid things such as star atoms and smoke.
"""

GL_ONE = 1
GL_SRC_ALPHA = 770
GL_ONE_MINUS_SRC_ALPHA = 771
ADD = (GL_SRC_ALPHA, GL_ONE)
ALPHA = (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)

GRAVITY = 0
RADIAL = 1


def burst_max(count, life, duration):
    return int(round(count * life / duration))


def emitter(texture, *, duration, life, life_var=0.0, max_particles=None, burst=None,
            angle=90.0, angle_var=0.0, speed=0.0, speed_var=0.0, gravity=(0.0, 0.0),
            radial=0.0, radial_var=0.0, tangential=0.0, tangential_var=0.0,
            start_size=16.0, start_size_var=0.0, end_size=0.0, end_size_var=0.0,
            rot_start=0.0, rot_start_var=0.0, rot_end=0.0, rot_end_var=0.0,
            start=(1, 1, 1, 1), start_var=(0, 0, 0, 0), finish=(1, 1, 1, 0),
            finish_var=(0, 0, 0, 0), pos_var=(0.0, 0.0), blend=ADD, kind=GRAVITY,
            max_radius=0.0, max_radius_var=0.0, min_radius=0.0, min_radius_var=0.0,
            spin=0.0, spin_var=0.0, rotation_is_dir=False):
    if burst is not None:
        max_particles = burst_max(burst, life, duration)
    d = {
        "configName": "",
        "textureFileName": texture,
        "emitterType": kind,
        "maxParticles": max_particles,
        "emissionRate": max_particles / float(life),
        "duration": duration,
        "particleLifespan": life,
        "particleLifespanVariance": life_var,
        "angle": angle,
        "angleVariance": angle_var,
        "speed": speed,
        "speedVariance": speed_var,
        "gravityx": gravity[0],
        "gravityy": gravity[1],
        "radialAcceleration": radial,
        "radialAccelVariance": radial_var,
        "tangentialAcceleration": tangential,
        "tangentialAccelVariance": tangential_var,
        "rotationIsDir": rotation_is_dir,
        "startParticleSize": start_size,
        "startParticleSizeVariance": start_size_var,
        "finishParticleSize": end_size,
        "finishParticleSizeVariance": end_size_var,
        "rotationStart": rot_start,
        "rotationStartVariance": rot_start_var,
        "rotationEnd": rot_end,
        "rotationEndVariance": rot_end_var,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": pos_var[0],
        "sourcePositionVariancey": pos_var[1],
        "maxRadius": max_radius,
        "maxRadiusVariance": max_radius_var,
        "minRadius": min_radius,
        "minRadiusVariance": min_radius_var,
        "rotatePerSecond": spin,
        "rotatePerSecondVariance": spin_var,
        "blendFuncSource": blend[0],
        "blendFuncDestination": blend[1],
        "yCoordFlipped": 1,
    }
    for prefix, value in (("startColor", start), ("startColorVariance", start_var),
                          ("finishColor", finish), ("finishColorVariance", finish_var)):
        for channel, v in zip(("Red", "Green", "Blue", "Alpha"), value):
            d[prefix + channel] = float(v)
    return d


GLOW = "ParticleGlowDot.png"
SPARK = "ParticleSpark.png"
SMOKE = "ParticleSmokePuff.png"
STAR = "ParticleStarAtom.png"
FLAME = "ParticleFlame.png"

EMITTERS = {
    # A popped star breaks into little star atoms that fly out and drop (the code puts
    # the atom picture of the star's colour on it; white atoms by default).
    "starBoomParticle.plist": emitter(
        STAR, duration=0.05, burst=22, life=0.75, life_var=0.25,
        angle=90, angle_var=180, speed=230, speed_var=100, gravity=(0, -650),
        start_size=24, start_size_var=8, end_size=8, end_size_var=4,
        rot_start=0, rot_start_var=180, rot_end=0, rot_end_var=540,
        start=(1, 1, 1, 1), finish=(1, 1, 1, 0.15), pos_var=(10, 10), blend=ALPHA),

    # Golden glitter left where a popped star's score flies off.
    "StarTrailPresent.plist": emitter(
        SPARK, duration=0.35, max_particles=40, life=0.6, life_var=0.2,
        angle=90, angle_var=180, speed=45, speed_var=25, gravity=(0, 40),
        start_size=22, start_size_var=8, end_size=2,
        rot_start_var=90, rot_end_var=180,
        start=(1, 0.92, 0.45, 1), start_var=(0, 0.08, 0.2, 0), finish=(1, 0.55, 0.15, 0),
        pos_var=(12, 12)),

    # Exhaust flame of the armed rocket, pointing down from the item.
    "RocketFireTrail.plist": emitter(
        FLAME, duration=-1, max_particles=46, life=0.42, life_var=0.14,
        angle=270, angle_var=12, speed=110, speed_var=35, gravity=(0, 60),
        start_size=34, start_size_var=8, end_size=10, end_size_var=4,
        rot_start=180, rot_start_var=8, rot_end=180, rot_end_var=8,
        start=(1, 0.78, 0.3, 0.95), start_var=(0, 0.12, 0.15, 0.05),
        finish=(1, 0.22, 0.02, 0), pos_var=(7, 3)),

    # Twinkles around the armed magic star.
    "BonusFiveStarParticle.plist": emitter(
        SPARK, duration=-1, max_particles=28, life=0.9, life_var=0.35,
        angle=90, angle_var=180, speed=14, speed_var=10,
        start_size=26, start_size_var=10, end_size=0,
        rot_start_var=180, rot_end=90, rot_end_var=90,
        start=(1, 0.85, 0.55, 1), start_var=(0, 0.15, 0.45, 0),
        finish=(1, 0.6, 1, 0), finish_var=(0, 0.3, 0, 0), pos_var=(38, 38)),

    # The rocket's hit and the star bomb: a hot burst of sparks that slows and falls.
    "BoomStarEffect.plist": emitter(
        SPARK, duration=0.08, burst=64, life=0.7, life_var=0.25,
        angle=90, angle_var=180, speed=420, speed_var=170, gravity=(0, -320),
        radial=-260, radial_var=80,
        start_size=40, start_size_var=14, end_size=6, end_size_var=4,
        rot_start_var=180, rot_end_var=360,
        start=(1, 0.88, 0.45, 1), start_var=(0, 0.1, 0.25, 0),
        finish=(1, 0.35, 0.08, 0), pos_var=(14, 14)),

    # Glitter streaming from the magic stick.
    "PresentMagic.plist": emitter(
        SPARK, duration=1.2, max_particles=70, life=0.85, life_var=0.3,
        angle=270, angle_var=45, speed=120, speed_var=55, gravity=(0, -160),
        start_size=24, start_size_var=9, end_size=4,
        rot_start_var=180, rot_end_var=360,
        start=(0.8, 0.92, 1, 1), start_var=(0.2, 0.08, 0, 0),
        finish=(0.65, 0.4, 1, 0), finish_var=(0.2, 0.2, 0, 0), pos_var=(12, 12)),

    # A band of sparkles where the level title streaks in.
    "StagePresent.plist": emitter(
        SPARK, duration=0.15, burst=60, life=0.7, life_var=0.3,
        angle=90, angle_var=180, speed=70, speed_var=40, gravity=(0, -40),
        start_size=26, start_size_var=10, end_size=0,
        rot_start_var=180, rot_end_var=180,
        start=(1, 0.95, 0.6, 1), start_var=(0, 0.05, 0.3, 0),
        finish=(1, 0.7, 0.3, 0), pos_var=(210, 14)),

    # The falling glitter after a firework burst.
    "FireworksEnding.plist": emitter(
        SPARK, duration=0.1, burst=70, life=1.3, life_var=0.45,
        angle=90, angle_var=180, speed=170, speed_var=80, gravity=(0, -170),
        radial=-70, radial_var=20,
        start_size=18, start_size_var=7, end_size=3,
        rot_start_var=180, rot_end_var=360,
        start=(1, 0.9, 0.6, 1), start_var=(0, 0.35, 0.4, 0),
        finish=(1, 0.5, 0.35, 0), finish_var=(0, 0.2, 0.2, 0), pos_var=(6, 6)),

    # The group diamond's blast and the black hole's pull: a violet-blue flash.
    "BoomGroupEffect.plist": emitter(
        GLOW, duration=0.08, burst=40, life=0.5, life_var=0.18,
        angle=90, angle_var=180, speed=270, speed_var=110, radial=-320, radial_var=60,
        start_size=30, start_size_var=10, end_size=2,
        start=(0.62, 0.82, 1, 1), start_var=(0.15, 0.1, 0, 0),
        finish=(0.45, 0.3, 1, 0), pos_var=(8, 8)),

    # A slow glitter around a line diamond while it sits on the board.
    "MagicDiamond.plist": emitter(
        SPARK, duration=-1, max_particles=14, life=0.75, life_var=0.3,
        angle=90, angle_var=180, speed=8, speed_var=6,
        start_size=18, start_size_var=7, end_size=0,
        rot_start_var=180, rot_end=90, rot_end_var=45,
        start=(1, 0.96, 0.78, 1), start_var=(0, 0.04, 0.2, 0),
        finish=(1, 0.78, 0.3, 0), pos_var=(22, 22)),

    # Blue motes circling into a group diamond.
    "MagicDiamondMatch.plist": emitter(
        GLOW, duration=-1, max_particles=22, life=0.9, life_var=0.25, kind=RADIAL,
        angle=90, angle_var=180, max_radius=34, max_radius_var=6, min_radius=2,
        spin=200, spin_var=40,
        start_size=20, start_size_var=6, end_size=5,
        start=(0.55, 0.9, 1, 0.9), start_var=(0.2, 0.1, 0, 0.1),
        finish=(0.4, 0.55, 1, 0)),

    # The diamond bar filling up: a cyan flash along the bar.
    "DiamondProgressFull.plist": emitter(
        SPARK, duration=0.15, burst=55, life=0.75, life_var=0.25,
        angle=90, angle_var=70, speed=130, speed_var=60, gravity=(0, -220),
        start_size=24, start_size_var=8, end_size=2,
        rot_start_var=180, rot_end_var=270,
        start=(0.75, 1, 1, 1), start_var=(0.25, 0, 0, 0),
        finish=(0.35, 0.6, 1, 0), pos_var=(120, 6)),

    # Flames licking up where the fire ball lands.
    "FireBallSmall.plist": emitter(
        FLAME, duration=0.3, max_particles=62, life=0.48, life_var=0.15,
        angle=90, angle_var=28, speed=150, speed_var=55, gravity=(0, 90),
        start_size=42, start_size_var=10, end_size=12, end_size_var=4,
        rot_start_var=10, rot_end_var=10,
        start=(1, 0.66, 0.18, 0.95), start_var=(0, 0.12, 0.1, 0.05),
        finish=(1, 0.16, 0.02, 0), pos_var=(22, 6)),

    # Smoke rolling out after the fire ball's impact.
    "FireBoomSmokeParticle.plist": emitter(
        SMOKE, duration=0.12, burst=16, life=1.0, life_var=0.3,
        angle=90, angle_var=180, speed=80, speed_var=30, gravity=(0, 35),
        radial=-45, radial_var=15,
        start_size=40, start_size_var=12, end_size=96, end_size_var=20,
        rot_start_var=180, rot_end_var=120,
        start=(0.5, 0.46, 0.44, 0.7), start_var=(0.06, 0.06, 0.06, 0.1),
        finish=(0.3, 0.29, 0.28, 0), pos_var=(14, 8), blend=ALPHA),

    # The shine of a prop at work and of a recoloured star: a many-coloured spray.
    "BonusStarChangeColorParticle.plist": emitter(
        SPARK, duration=0.08, burst=38, life=0.62, life_var=0.2,
        angle=90, angle_var=180, speed=250, speed_var=90, radial=-260, radial_var=40,
        tangential=0, tangential_var=70,
        start_size=28, start_size_var=9, end_size=2,
        rot_start_var=180, rot_end_var=360,
        start=(1, 0.9, 0.9, 1), start_var=(0, 0.5, 0.5, 0),
        finish=(1, 0.75, 0.45, 0), finish_var=(0, 0.25, 0.4, 0), pos_var=(6, 6)),

    # A puff of coloured stars where the magic colour repaints a star.
    "MagicColorEffect.plist": emitter(
        STAR, duration=0.06, burst=16, life=0.55, life_var=0.18,
        angle=90, angle_var=180, speed=130, speed_var=60, gravity=(0, -120),
        start_size=22, start_size_var=7, end_size=0,
        rot_start_var=180, rot_end_var=360,
        start=(1, 0.65, 1, 1), start_var=(0, 0.35, 0, 0),
        finish=(0.65, 0.45, 1, 0), pos_var=(8, 8)),

    # Golden stars bursting out of the magic circle.
    "GameWinStarParticle.plist": emitter(
        STAR, duration=0.3, burst=42, life=1.05, life_var=0.4,
        angle=90, angle_var=180, speed=210, speed_var=80, gravity=(0, -130),
        radial=-110, radial_var=30,
        start_size=28, start_size_var=10, end_size=6, end_size_var=3,
        rot_start_var=180, rot_end_var=540,
        start=(1, 0.92, 0.35, 1), start_var=(0, 0.08, 0.3, 0),
        finish=(1, 0.7, 0.2, 0), pos_var=(10, 10)),
}
