/*
 * Simulates and draws a particle emitter configured from a property list, a dictionary or a
 * Config. Every configuration passes through setConfig, which bounds the numbers so that the
 * stepping code can use them without further checks. Each update calls step, which emits new
 * particles, moves the living ones and packs the survivors to the front of the vector; draw then
 * turns them into one batch of quads. Particle positions are relative to the emission point, and
 * the place of birth is stored separately so that draw can leave particles behind when the emitter
 * moves. Randomness comes from a generator owned by each system, so a seed reproduces an effect.
 */
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/TextureCache.h"
#include "engine/Log.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Largest magnitude taken for speeds, accelerations, sizes and the like: keeps every
// position finite over the longest life.
constexpr float kMaxMagnitude = 1e6f;

// NaN and both infinities give def. Clamping happens in double, before the narrowing, so 1e300
// becomes 1e6 and does not overflow float.
float clean(double v, float def = 0) {
    if (!std::isfinite(v)) return def;
    return float(std::clamp(v, double(-kMaxMagnitude), double(kMaxMagnitude)));
}
float cleanNonNegative(double v) { return std::max(0.f, clean(v)); }
float clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Limited before the cast, since converting a double that does not fit an int is undefined.
// Fractions are cut: 2.7 gives 2.
int cleanCount(double v) {
    if (!std::isfinite(v) || v <= 0) return 0;
    return int(std::min(v, double(ParticleSystem::kMaxParticles)));
}

// NaN reads as 0; an endless life is held to the longest one.
float cleanLife(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, ParticleSystem::kMaxLife); }

// Negative means endless; so does anything beyond any sensible effect.
float cleanDuration(float v) {
    if (std::isnan(v)) return 0;
    if (v < 0 || v > ParticleSystem::kMaxLife) return -1;
    return v;
}

// The cap keeps the emission interval in step at 1e-7 s or longer.
float cleanRate(float v) { return std::isfinite(v) && v > 0 ? std::min(v, 1e7f) : 0.f; }

// The numbers are OpenGL's blend factor constants, for example 770 for GL_SRC_ALPHA. Unknown
// values give def.
BlendFactor blendFactorFromGL(int64_t v, BlendFactor def) {
    switch (v) {
    case 0: return BlendFactor::Zero;
    case 1: return BlendFactor::One;
    case 768: return BlendFactor::SrcColor;
    case 769: return BlendFactor::OneMinusSrcColor;
    case 770: return BlendFactor::SrcAlpha;
    case 771: return BlendFactor::OneMinusSrcAlpha;
    case 772: return BlendFactor::DstAlpha;
    case 773: return BlendFactor::OneMinusDstAlpha;
    case 774: return BlendFactor::DstColor;
    case 775: return BlendFactor::OneMinusDstColor;
    default: return def;
    }
}

// Components may still lie outside 0 to 1 here, which lets variances be large; emitOne and draw
// clamp the results.
Color4F cleanColor(const Color4F& c) { return {clean(c.r), clean(c.g), clean(c.b), clean(c.a)}; }

// The SplitMix64 generator: it advances x and returns a scrambled copy, so neighbouring seeds lead
// to unrelated values.
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Systems made since the engine's seed was last changed; mixes into each system's seed.
uint64_t g_seedSeen = 0;
uint64_t g_systemsMade = 0;

uint64_t nextSystemSeed() {
    const uint64_t seed = getRandomSeed();
    // Only a different engine seed restarts the count. Under one seed, the third system made gets
    // the same sequence in every run that creates systems in the same order.
    if (seed != g_seedSeen) {
        g_seedSeen = seed;
        g_systemsMade = 0;
    }
    uint64_t x = seed ^ (0x51ed2701ULL + (++g_systemsMade) * 0x2545f4914f6cdd1dULL);
    return splitmix(x);
}

// "fx/fire.plist" gives "fx"; a name without a slash gives an empty string, which makes
// applyDictionary skip the search beside the file.
std::string folderOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

// ---- creation ----

ParticleSystem::~ParticleSystem() = default;

bool ParticleSystem::init() {
    _rng = nextSystemSeed();
    return true;
}

// Failure does not give null: the caller gets an inactive system that draws nothing. _loaded is
// not set on that path, and resetSystem copies _loaded into _active.
RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    auto p = makeRef<ParticleSystem>();
    p->init();
    p->_plistFile = plistFile;
    FileUtils* fu = FileUtils::getInstance();
    const std::string path = fu->fullPathForFilename(plistFile);
    std::string error;
    PlistValue dict;
    if (path.empty()) {
        error = "not found";
    } else {
        dict = parsePlist(fu->getStringFromFile(path), &error);
        if (dict.isValid() && !dict.isDict()) error = "not an emitter dictionary";
    }
    // Catches all three failures: a missing file, a parse error, and a valid list whose root is
    // not a dictionary.
    if (!dict.isDict()) {
        logWarning("particles", "cannot use \"%s\" (%s); the effect stays empty", plistFile.c_str(),
                   error.c_str());
        p->_active = false;
        return p;
    }
    p->applyDictionary(dict, folderOf(path));
    return p;
}

RefPtr<ParticleSystem> ParticleSystem::createWithDictionary(const PlistValue& dict, const std::string& textureFolder) {
    auto p = makeRef<ParticleSystem>();
    p->init();
    if (!dict.isDict()) {
        p->_active = false;
        return p;
    }
    p->applyDictionary(dict, textureFolder);
    return p;
}

RefPtr<ParticleSystem> ParticleSystem::createWithConfig(const Config& config, const RefPtr<Texture2D>& texture) {
    auto p = makeRef<ParticleSystem>();
    p->init();
    p->setConfig(config);
    // Marks the system as startable, so that resetSystem can activate it again. Without a texture
    // it still steps but draws nothing.
    p->_loaded = true;
    if (texture) p->setTexture(texture);
    return p;
}

void ParticleSystem::applyDictionary(const PlistValue& d, const std::string& textureFolder) {
    // A missing key gives the default passed in, and so does a value that asDouble cannot convert.
    auto num = [&d](const char* key, double def = 0) -> double {
        const PlistValue* v = d.find(key);
        return v ? v->asDouble(def) : def;
    };
    Config c;
    c.mode = num("emitterType") == 1 ? Mode::Radius : Mode::Gravity;
    c.totalParticles = cleanCount(num("maxParticles"));
    // Without the key the emitter runs endlessly, as -1 means no end.
    c.duration = float(num("duration", -1));
    c.life = float(num("particleLifespan"));
    c.lifeVar = float(num("particleLifespanVariance"));
    c.angle = float(num("angle"));
    c.angleVar = float(num("angleVariance"));
    c.posVar = {float(num("sourcePositionVariancex")), float(num("sourcePositionVariancey"))};
    c.startSize = float(num("startParticleSize"));
    c.startSizeVar = float(num("startParticleSizeVariance"));
    // The default of -1 makes particles keep their start size, see emitOne.
    c.endSize = float(num("finishParticleSize", -1));
    c.endSizeVar = float(num("finishParticleSizeVariance"));
    c.startSpin = float(num("rotationStart"));
    c.startSpinVar = float(num("rotationStartVariance"));
    c.endSpin = float(num("rotationEnd"));
    c.endSpinVar = float(num("rotationEndVariance"));
    auto color = [&](const std::string& prefix, float def) {
        return Color4F{float(num((prefix + "Red").c_str(), def)), float(num((prefix + "Green").c_str(), def)),
                       float(num((prefix + "Blue").c_str(), def)), float(num((prefix + "Alpha").c_str(), def))};
    };
    // Missing components count as 1, so a file without colours gives opaque white.
    c.startColor = color("startColor", 1);
    c.startColorVar = color("startColorVariance", 0);
    c.endColor = color("finishColor", 1);
    c.endColorVar = color("finishColorVariance", 0);
    c.gravity = {float(num("gravityx")), float(num("gravityy"))};
    c.speed = float(num("speed"));
    c.speedVar = float(num("speedVariance"));
    c.radialAccel = float(num("radialAcceleration"));
    // Two spellings of the key are accepted; the short one wins and the long one serves as its
    // default. The tangential variance below works the same way.
    c.radialAccelVar = float(num("radialAccelVariance", num("radialAccelerationVariance")));
    c.tangentialAccel = float(num("tangentialAcceleration"));
    c.tangentialAccelVar = float(num("tangentialAccelVariance", num("tangentialAccelerationVariance")));
    // The maximum is the start and the minimum the end, so particles normally travel inwards.
    c.startRadius = float(num("maxRadius"));
    c.startRadiusVar = float(num("maxRadiusVariance"));
    c.endRadius = float(num("minRadius"));
    c.endRadiusVar = float(num("minRadiusVariance"));
    c.rotatePerSecond = float(num("rotatePerSecond"));
    c.rotatePerSecondVar = float(num("rotatePerSecondVariance"));
    const PlistValue* srcBlend = d.find("blendFuncSource");
    const PlistValue* dstBlend = d.find("blendFuncDestination");
    c.blend.src = srcBlend ? blendFactorFromGL(srcBlend->asInt(-1), BlendFactor::SrcAlpha) : BlendFactor::SrcAlpha;
    c.blend.dst = dstBlend ? blendFactorFromGL(dstBlend->asInt(-1), BlendFactor::OneMinusSrcAlpha)
                           : BlendFactor::OneMinusSrcAlpha;
    // Effects are often written for pictures with premultiplied alpha (source factor One).
    // Ours keep straight alpha, where the same look needs the source weighted by alpha.
    if (c.blend.src == BlendFactor::One &&
        (c.blend.dst == BlendFactor::OneMinusSrcAlpha || c.blend.dst == BlendFactor::One))
        c.blend.src = BlendFactor::SrcAlpha;
    switch (int64_t(num("positionType"))) {
    case 1: c.positionType = PositionType::Relative; break;
    case 2: c.positionType = PositionType::Grouped; break;
    default: c.positionType = PositionType::Free; break;
    }
    // Cleaned here already, because the division below needs a finite life and setConfig runs only
    // afterwards.
    const float life = cleanLife(c.life);
    // At this rate births balance deaths when the emitter is full: 200 particles living 4 s need
    // 50 per second. A life of 0 gives rate 0, so nothing is emitted.
    c.emissionRate = life > 0 ? float(c.totalParticles) / life : 0.f;
    setConfig(c);
    _loaded = true;

    const std::string textureName = d.get("textureFileName").asString();
    if (!textureName.empty()) {
        RefPtr<Texture2D> tex;
        FileUtils* fu = FileUtils::getInstance();
        // A picture next to the effect file takes precedence over one of the same name found
        // through the cache's own lookup. Absolute names skip this step.
        if (!textureFolder.empty() && textureName[0] != '/') {
            const std::string beside = textureFolder + "/" + textureName;
            if (fu->isFileExist(beside)) tex = TextureCache::getInstance()->addImage(beside);
        }
        if (!tex) tex = TextureCache::getInstance()->addImage(textureName);
        if (tex) setTexture(tex);
        else logWarning("particles", "texture \"%s\" not found; the particles are not drawn",
                        textureName.c_str());
    }
}

void ParticleSystem::setConfig(const Config& in) {
    Config c = in;
    c.totalParticles = cleanCount(double(in.totalParticles));
    c.duration = cleanDuration(in.duration);
    c.emissionRate = cleanRate(in.emissionRate);
    c.life = cleanLife(in.life);
    // The sign is dropped first, as cleanLife would turn a negative variance into 0. The other
    // variances may stay negative, since the random factor covers both signs anyway.
    c.lifeVar = cleanLife(std::fabs(in.lifeVar));
    c.angle = clean(in.angle);
    c.angleVar = clean(in.angleVar);
    c.posVar = {clean(in.posVar.x), clean(in.posVar.y)};
    c.startSize = cleanNonNegative(in.startSize);
    c.startSizeVar = clean(in.startSizeVar);
    // Every negative or non-finite end size is folded into the single marker -1, meaning the same
    // as the start size.
    c.endSize = std::isfinite(in.endSize) && in.endSize >= 0 ? clean(in.endSize) : -1.f;
    c.endSizeVar = clean(in.endSizeVar);
    c.startSpin = clean(in.startSpin);
    c.startSpinVar = clean(in.startSpinVar);
    c.endSpin = clean(in.endSpin);
    c.endSpinVar = clean(in.endSpinVar);
    c.startColor = cleanColor(in.startColor);
    c.startColorVar = cleanColor(in.startColorVar);
    c.endColor = cleanColor(in.endColor);
    c.endColorVar = cleanColor(in.endColorVar);
    c.gravity = {clean(in.gravity.x), clean(in.gravity.y)};
    c.speed = clean(in.speed);
    c.speedVar = clean(in.speedVar);
    c.radialAccel = clean(in.radialAccel);
    c.radialAccelVar = clean(in.radialAccelVar);
    c.tangentialAccel = clean(in.tangentialAccel);
    c.tangentialAccelVar = clean(in.tangentialAccelVar);
    c.startRadius = clean(in.startRadius);
    c.startRadiusVar = clean(in.startRadiusVar);
    c.endRadius = clean(in.endRadius);
    c.endRadiusVar = clean(in.endRadiusVar);
    c.rotatePerSecond = clean(in.rotatePerSecond);
    c.rotatePerSecondVar = clean(in.rotatePerSecondVar);
    _config = c;
    // New particles are appended and step keeps their order, so shrinking drops the youngest.
    if (int(_particles.size()) > _config.totalParticles) _particles.resize(size_t(_config.totalParticles));
}

// ---- run-time changes ----

void ParticleSystem::setTexture(const RefPtr<Texture2D>& texture) {
    noteVisualChange();
    // A null texture leaves the current one in place.
    if (!texture) return;
    _texture = texture;
    // A plain texture is shown whole, so any sub-rectangle left by setSpriteFrame must be reset.
    _uvRect = Rect(0, 0, 1, 1);
    _uvRotated = false;
}

void ParticleSystem::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    noteVisualChange();
    if (!frame || !frame->getTexture()) return;
    _texture = frame->getTextureRef();
    const float tw = float(_texture->getPixelsWide()), th = float(_texture->getPixelsHigh());
    if (!(tw > 0) || !(th > 0)) return;
    const Rect& r = frame->getRect();
    _uvRotated = frame->isRotated();
    // A rotated frame lies on its side in the texture, so its extents there are swapped: a 30 by
    // 50 frame covers 50 by 30 pixels.
    const float w = _uvRotated ? r.size.height : r.size.width;
    const float h = _uvRotated ? r.size.width : r.size.height;
    _uvRect = Rect(r.origin.x / tw, r.origin.y / th, w / tw, h / th);
}

void ParticleSystem::setTotalParticles(int count) {
    _config.totalParticles = cleanCount(double(count));
    if (int(_particles.size()) > _config.totalParticles) _particles.resize(size_t(_config.totalParticles));
}

void ParticleSystem::setEmissionRate(float perSecond) { _config.emissionRate = cleanRate(perSecond); }

void ParticleSystem::setDuration(float seconds) { _config.duration = cleanDuration(seconds); }

void ParticleSystem::setPosVar(const Vec2& v) { _config.posVar = {clean(v.x), clean(v.y)}; }

// The seed is scrambled first, so that small seeds such as 1 and 2 still start from well-mixed
// states.
void ParticleSystem::setRandomSeed(uint64_t seed) {
    uint64_t x = seed;
    _rng = splitmix(x);
}

// Ends emission only. Living particles go on in step until their time runs out.
void ParticleSystem::stopSystem() {
    _active = false;
    _elapsed = _config.duration;
    _emitCounter = 0;
}

// Starts again from an empty state, but only if a configuration was loaded; otherwise the system
// stays inactive.
void ParticleSystem::resetSystem() {
    _active = _loaded;
    _elapsed = 0;
    _emitCounter = 0;
    _particles.clear();
}

// ---- stepping ----

float ParticleSystem::random11() {
    // xorshift64*: the top 24 bits give a float in [0, 1).
    _rng ^= _rng >> 12;
    _rng ^= _rng << 25;
    _rng ^= _rng >> 27;
    // The product is only the output; the state keeps the unmultiplied value.
    const uint64_t v = _rng * 0x2545f4914f6cdd1dULL;
    // The 24-bit number fits a float exactly and is mapped to [-1, 1): 0 gives -1, and 8388608,
    // half the range, gives 0.
    return float(v >> 40) * (2.0f / 16777216.0f) - 1.0f;
}

// The result's space depends on the mode: world for Free, the parent's for Relative. Grouped
// returns zero because draw adds no offset for it.
Vec2 ParticleSystem::emitterOriginForNewParticle() const {
    switch (_config.positionType) {
    case PositionType::Free: return getNodeToWorldTransform().apply(Vec2());
    case PositionType::Relative: return getNodeToParentTransform().apply(Vec2());
    case PositionType::Grouped: break;
    }
    return {};
}

void ParticleSystem::emitOne() {
    const Config& c = _config;
    const float life = c.life + c.lifeVar * random11();
    // A large variance can make the life zero or negative. No particle is made then, which also
    // protects the divisions by life below.
    if (!(life > 0)) return;
    Particle p;
    p.timeToLive = life;
    p.pos = {c.posVar.x * random11(), c.posVar.y * random11()};
    p.origin = emitterOriginForNewParticle();

    // Brace lists are evaluated left to right, so the order of the random draws is fixed. Adding,
    // removing or reordering draws changes what a given seed produces.
    auto colorFrom = [this](const Color4F& base, const Color4F& var) {
        return Color4F{clamp01(base.r + var.r * random11()), clamp01(base.g + var.g * random11()),
                       clamp01(base.b + var.b * random11()), clamp01(base.a + var.a * random11())};
    };
    const Color4F start = colorFrom(c.startColor, c.startColorVar);
    const Color4F end = colorFrom(c.endColor, c.endColorVar);
    p.color = start;
    // Changes are stored per second and reach the end value when the life ends; likewise a size
    // going from 10 to 30 over 2 s grows by 10 each second.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                    (end.a - start.a) / life};

    const float startSize = std::max(0.f, c.startSize + c.startSizeVar * random11());
    // The short cut also skips the random draw, so a keep-size effect uses one number fewer per
    // particle.
    const float endSize = c.endSize < 0 ? startSize : std::max(0.f, c.endSize + c.endSizeVar * random11());
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    const float startSpin = c.startSpin + c.startSpinVar * random11();
    const float endSpin = c.endSpin + c.endSpinVar * random11();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    const float angle = (c.angle + c.angleVar * random11()) * kDegToRad;
    if (c.mode == Mode::Gravity) {
        const float speed = c.speed + c.speedVar * random11();
        p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * random11();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * random11();
    } else {
        const float startRadius = c.startRadius + c.startRadiusVar * random11();
        const float endRadius = c.endRadius + c.endRadiusVar * random11();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = angle;
        // Converted here, so the field holds radians per second and step can add it to the angle
        // directly.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * random11()) * kDegToRad;
        // Replaces the scattered position set above, so the position variance has no effect in
        // this mode. The minus signs put the particle opposite its angle: angle 0 and radius 10
        // give (-10, 0).
        p.pos = {-std::cos(angle) * startRadius, -std::sin(angle) * startRadius};
    }
    _particles.push_back(p);
}

void ParticleSystem::step(float dt) {
    // Written as a negation so that NaN becomes 0 as well.
    if (!(dt > 0)) dt = 0;
    dt = std::min(dt, kMaxLife);
    const int total = _config.totalParticles;

    if (_active && _config.emissionRate > 0) {
        const float interval = 1.0f / _config.emissionRate;
        // Time is saved up only while there is room for more particles.
        if (int(_particles.size()) < total) _emitCounter += dt;
        // At 50 per second the interval is 0.02 s, so a step of 0.05 s from zero emits two
        // particles and carries 0.01 s over. The counter drops even when emitOne makes nothing, so
        // the loop ends.
        while (int(_particles.size()) < total && _emitCounter > interval) {
            emitOne();
            _emitCounter -= interval;
        }
        // A full emitter does not save up particles for later.
        if (int(_particles.size()) >= total) _emitCounter = std::min(_emitCounter, interval);
        _elapsed += dt;
        // Checked after emitting, so the step that passes the duration still emits. A negative
        // duration does not stop the system.
        if (_config.duration >= 0 && _elapsed > _config.duration) stopSystem();
    } else if (_active) {
        // An emitter with rate 0 emits nothing but its time still runs, so it can finish and be
        // removed automatically.
        _elapsed += dt;
        if (_config.duration >= 0 && _elapsed > _config.duration) stopSystem();
    }

    const Vec2 gravity = _config.gravity;
    const bool radius = _config.mode == Mode::Radius;
    // Survivors are moved down over the dead ones in the same pass, in order. If the second of
    // four dies, the third and fourth move to slots 1 and 2 and the size becomes 3.
    size_t alive = 0;
    for (size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        // Particles emitted in this step are aged and moved by the full dt too.
        p.timeToLive -= dt;
        if (!(p.timeToLive > 0)) continue;
        if (!radius) {
            Vec2 radial;
            const float len = p.pos.length();
            // Exactly at the emission point there is no outward direction, so radial stays zero
            // and only gravity acts.
            if (len > 0) radial = p.pos / len;
            // The outward direction turned a quarter counterclockwise, so positive values push
            // that way around the centre.
            const Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            const Vec2 acc = radial * p.radialAccel + tangential + gravity;
            // Velocity is updated before position, so acceleration already counts in this step:
            // from rest, gravity -100 over 0.1 s gives speed -10 and a move of -1.
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
        }
        // Rounding may carry colours slightly past their range; draw clamps them.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        if (alive != i) _particles[alive] = p;
        ++alive;
    }
    _particles.resize(alive);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void ParticleSystem::update(float dt) {
    // Tested before step, so the frame in which the last particle disappears is redrawn as well.
    if (_active || !_particles.empty()) noteVisualChange();
    step(dt);
    if (_autoRemove && !_active && _particles.empty() && _parent) {
        // The parent may hold the last reference, and removal would then destroy this object while
        // its own method is still running.
        RefPtr<ParticleSystem> keep(this);
        removeFromParentAndCleanup(true);
    }
}

// ---- drawing ----

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) {
    if (_particles.empty() || !_texture || opacity == 0 || !renderer.producesPixels()) return;

    // Where each particle's emission point is now, in world space.
    const Vec2 here = world.apply(Vec2());
    AffineTransform parentWorld;
    // world is the parent's world transform times the node's own, so multiplying by the inverse of
    // the latter leaves the parent's.
    if (_config.positionType == PositionType::Relative) parentWorld = world.concat(getNodeToParentTransform().inverse());

    const float l = _uvRect.getMinX(), r = _uvRect.getMaxX(), t = _uvRect.getMinY(), b = _uvRect.getMaxY();
    Vec2 uv[4];  // bottom-left, bottom-right, top-left, top-right of the picture
    if (!_uvRotated) {
        // Texture v grows downwards, so the bottom corners take the larger value b.
        uv[0] = {l, b}; uv[1] = {r, b}; uv[2] = {l, t}; uv[3] = {r, t};
    } else {
        // The picture is stored with a quarter turn; moving the corners round undoes it on screen.
        uv[0] = {l, t}; uv[1] = {l, b}; uv[2] = {r, t}; uv[3] = {r, b};
    }

    const size_t n = _particles.size();
    _vertices.resize(n * 4);
    // The index pattern is the same in every frame, so the list only grows and existing entries
    // are reused. Quad 1 is 4, 5, 6 and 6, 5, 7. With 16-bit indices at most 16384 quads can be
    // addressed, which kMaxParticles has to respect.
    if (_indices.size() < n * 6) {
        const size_t from = _indices.size() / 6;
        _indices.resize(n * 6);
        for (size_t i = from; i < n; ++i) {
            const uint16_t v = uint16_t(i * 4);
            const uint16_t q[6] = {v, uint16_t(v + 1), uint16_t(v + 2), uint16_t(v + 2), uint16_t(v + 1), uint16_t(v + 3)};
            std::copy(q, q + 6, &_indices[i * 6]);
        }
    }

    const float cr = color.r / 255.f, cg = color.g / 255.f, cb = color.b / 255.f, ca = opacity / 255.f;
    size_t out = 0;
    for (const Particle& p : _particles) {
        // Quads are packed by out and not by particle index, so a skipped particle leaves no gap.
        if (!(p.size > 0)) continue;
        Vec2 centre = world.apply(p.pos);
        switch (_config.positionType) {
        // Shifts the particle back to where the emitter was at its birth. Born with the emitter at
        // x = 100 and drawn with it at 130, it moves by -30 and so does not follow.
        case PositionType::Free: centre += p.origin - here; break;
        // The birth place is in the parent's space, so the particle follows the parent's movement
        // but not the emitter's own.
        case PositionType::Relative: centre += parentWorld.apply(p.origin) - here; break;
        case PositionType::Grouped: break;
        }
        // Half extents of the rotated square (clockwise degrees), through the emitter's
        // scale and rotation.
        const float h = p.size * 0.5f;
        float ux = h, uy = 0, vx = 0, vy = h;  // local right and up half vectors
        if (p.rotation != 0) {
            const float a = p.rotation * kDegToRad, cs = std::cos(a), sn = std::sin(a);
            // At 90 degrees the right vector becomes (0, -h), pointing down, which is the
            // clockwise turn.
            ux = h * cs; uy = -h * sn;
            vx = h * sn; vy = h * cs;
        }
        // Only the linear part of the transform is used, since these are directions and must not
        // be translated.
        const Vec2 U(world.a * ux + world.c * uy, world.b * ux + world.d * uy);
        const Vec2 V(world.a * vx + world.c * vy, world.b * vx + world.d * vy);
        // Adding 0.5 rounds to the nearest step: 0.5 under a white tint gives 128.
        const Color4B c(uint8_t(clamp01(p.color.r) * cr * 255.f + 0.5f), uint8_t(clamp01(p.color.g) * cg * 255.f + 0.5f),
                        uint8_t(clamp01(p.color.b) * cb * 255.f + 0.5f), uint8_t(clamp01(p.color.a) * ca * 255.f + 0.5f));
        Vertex* v = &_vertices[out * 4];
        // The corner order must match both uv and the index pattern above.
        v[0] = {centre - U - V, uv[0], c};
        v[1] = {centre + U - V, uv[1], c};
        v[2] = {centre - U + V, uv[2], c};
        v[3] = {centre + U + V, uv[3], c};
        ++out;
    }
    if (out == 0) return;

    Triangles tri;
    tri.texture = _texture.get();
    tri.blend = _config.blend;
    tri.vertices = _vertices.data();
    // Counts come from out, because _vertices was sized for all particles and its tail may hold
    // old data.
    tri.vertexCount = int(out * 4);
    tri.indices = _indices.data();
    tri.indexCount = int(out * 6);
    renderer.drawTriangles(tri);
}

}  // namespace engine
