#pragma once
// Particle effects described by an emitter plist (the usual particle-designer keys).
//
// Keys read: maxParticles, duration (-1 or any negative: endless), emitterType (0 gravity,
// 1 radial), particleLifespan(+Variance), angle(+Variance), speed(+Variance), gravityx/y,
// radialAcceleration + radialAccelVariance, tangentialAcceleration + tangentialAccelVariance,
// startParticleSize(+Variance), finishParticleSize(+Variance) (-1: same as the start),
// rotationStart/End(+Variance), startColor / finishColor Red, Green, Blue, Alpha (+Variance
// Red...), sourcePositionVariancex/y, maxRadius(+Variance), minRadius(+Variance),
// rotatePerSecond(+Variance), blendFuncSource/Destination (GL enum values), textureFileName
// (looked up next to the plist first, then through the search paths), and positionType
// (0 free, 1 relative, 2 grouped) when present. The emission rate is maxParticles divided
// by the lifespan. The plist's source position is not used: the node's position is the
// emitter.
//
// Bad files never hurt: a missing or damaged plist gives an empty system that never
// emits (and removes itself when auto-remove is on); NaN or infinite numbers read as 0,
// counts are capped at kMaxParticles, sizes and lives never go negative.
//
// Each system draws its variances from its own generator, seeded from the engine's seed
// and the order of creation, so effects replay with the seed and never take draws from
// the game's arc4random sequence.
//
// Stepping runs in update(dt) while the node is on the stage; a renderer that makes no
// pixels gets no geometry built. The particles draw as one batch of quads with the
// system's texture and blend function.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Plist.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"

namespace engine {

class ParticleSystem : public Node {
public:
    static constexpr int kMaxParticles = 10000;
    // Longest particle life and emitter duration honoured, in seconds.
    static constexpr float kMaxLife = 3600;

    enum class Mode { Gravity, Radius };
    // Free: emitted particles stay where they are on the screen when the emitter or its
    // parents move. Relative: they move with the emitter's parent but not with the
    // emitter. Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };

    // Everything the plist describes. Angles in degrees; rotation clockwise positive like
    // nodes; colours 0..1; sizes in points. setConfig cleans the values the same way the
    // loader does.
    struct Config {
        Mode mode = Mode::Gravity;
        int totalParticles = 0;
        float duration = -1;
        float emissionRate = 0;  // particles per second
        float life = 0, lifeVar = 0;
        float angle = 0, angleVar = 0;
        Vec2 posVar;
        float startSize = 0, startSizeVar = 0;
        float endSize = -1, endSizeVar = 0;  // -1: the start size
        float startSpin = 0, startSpinVar = 0;
        float endSpin = 0, endSpinVar = 0;
        Color4F startColor, startColorVar{0, 0, 0, 0};
        Color4F endColor, endColorVar{0, 0, 0, 0};
        // Gravity mode
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0;
        float tangentialAccel = 0, tangentialAccelVar = 0;
        // Radius mode
        float startRadius = 0, startRadiusVar = 0;
        float endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        BlendFunc blend;
        PositionType positionType = PositionType::Free;
    };

    // Always a node: an empty, inactive one when the file is missing or damaged.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    // From a parsed emitter dictionary; the texture is looked up in textureFolder first.
    static RefPtr<ParticleSystem> createWithDictionary(const PlistValue& dict, const std::string& textureFolder = "");
    static RefPtr<ParticleSystem> createWithConfig(const Config& config, const RefPtr<Texture2D>& texture = nullptr);
    ~ParticleSystem() override;
    bool init() override;

    // True when the emitter came from a readable plist (or a config).
    bool isLoaded() const { return _loaded; }
    const std::string& getPlistFile() const { return _plistFile; }
    const Config& getConfig() const { return _config; }
    void setConfig(const Config& config);

    // ---- run-time changes ----
    // The whole texture, or a frame of a sheet (its region and rotation are honoured).
    void setTexture(const RefPtr<Texture2D>& texture);
    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& blend) { noteVisualChange(); _config.blend = blend; }
    const BlendFunc& getBlendFunc() const { return _config.blend; }
    // Capped to 0..kMaxParticles; particles beyond the new count are dropped.
    void setTotalParticles(int count);
    int getTotalParticles() const { return _config.totalParticles; }
    void setEmissionRate(float perSecond);
    float getEmissionRate() const { return _config.emissionRate; }
    void setDuration(float seconds);
    float getDuration() const { return _config.duration; }
    void setPositionType(PositionType type) { _config.positionType = type; }
    PositionType getPositionType() const { return _config.positionType; }
    void setPosVar(const Vec2& v);
    const Vec2& getPosVar() const { return _config.posVar; }
    // Removes the system from its parent once it has stopped and its last particle died.
    void setAutoRemoveOnFinish(bool on) { _autoRemove = on; }
    bool isAutoRemoveOnFinish() const { return _autoRemove; }
    // Draws from a generator seeded with this value from now on (reproducible tests).
    void setRandomSeed(uint64_t seed);

    // Stops emitting; live particles play out.
    void stopSystem();
    // Clears the particles and starts emitting again from the beginning.
    void resetSystem();
    bool isActive() const { return _active; }
    bool isFull() const { return int(_particles.size()) >= _config.totalParticles; }
    int getParticleCount() const { return int(_particles.size()); }
    float getElapsed() const { return _elapsed; }

    // One step of emission and motion; update(dt) calls it while on the stage.
    void step(float dt);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* getDescription() const override { return "ParticleSystem"; }

    // A particle as it is now, for tests and tools.
    struct Particle {
        Vec2 pos;          // offset from where it was emitted, in the emitter's space
        Vec2 origin;       // where it was emitted: world (free), parent (relative) or unused
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // Gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // Radius mode
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const std::vector<Particle>& getParticles() const { return _particles; }

private:
    void applyDictionary(const PlistValue& dict, const std::string& textureFolder);
    void emitOne();
    float random11();
    Vec2 emitterOriginForNewParticle() const;

    Config _config;
    std::vector<Particle> _particles;
    RefPtr<Texture2D> _texture;
    Rect _uvRect{0, 0, 1, 1};  // texture coordinates of the particle picture
    bool _uvRotated = false;
    std::string _plistFile;
    bool _loaded = false;
    bool _active = true;
    bool _autoRemove = false;
    float _elapsed = 0;
    float _emitCounter = 0;
    uint64_t _rng = 0;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
};

}  // namespace engine
