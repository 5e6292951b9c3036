// Particle systems: loading the emitter plist, emission and lifetime, motion, the run-time
// changes the game makes, and plists that are missing, damaged or absurd. What a particle
// looks like is checked through the quads the system draws.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteFrame.h"
#include "engine/TextureCache.h"

using namespace engine;
using engine::testing::RecordingRenderer;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = engine::testing::kFrameTime;

// A plist dict from key/value pairs; values are written as they come (<real>, <integer>
// or <string> picked by the caller's text).
std::string emitterPlist(const std::map<std::string, std::string>& fields) {
    // Values are pasted in unescaped, which lets a test write nan, inf or a wrong type; the map
    // puts the keys in sorted order.
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    for (auto& [k, v] : fields) s += "  <key>" + k + "</key>" + v + "\n";
    return s + "</dict>\n</plist>\n";
}
// std::to_string writes six decimals and no exponent: 0.25 becomes 0.250000, and 1e30 has 31
// digits before the point.
std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }
std::string text(const std::string& v) { return "<string>" + v + "</string>"; }

// A steady emitter: 50 particles a second for 1 s lives, white squares of 10 points.
std::map<std::string, std::string> basicFields() {
    // Tests copy this map and replace single keys. A duration of -1 means no end, and a finish
    // size of -1 keeps the start size. With no speed, gravity or position variance given,
    // particles stay where they were emitted.
    return {{"maxParticles", "<integer>50</integer>"},
            {"duration", real(-1)},
            {"particleLifespan", real(1)},
            {"startParticleSize", real(10)},
            {"finishParticleSize", real(-1)},
            {"emitterType", real(0)},
            {"textureFileName", text("dot.png")}};
}

// Each test gets its own temporary resource folder holding one 8 by 8 white texture, plus a fixed
// random seed. load() goes from a field map through a written plist to a system, while
// oneParticle() skips the plist; drawn() and quads() read the result back from the drawing.
class ParticleTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "glintra-particles-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so the template has to be a
        // writable, named string.
        dir = mkdtemp(tmpl.data());
        auto* fu = FileUtils::getInstance();
        // FileUtils is shared by the whole test program, so its settings are saved here and put
        // back in TearDown.
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        fu->setResourceRoot(dir.string());
        // Only "normal" is searched. A bare "dot.png" is in "normal/effects" and so has to be
        // found through the plist's own folder.
        fu->setSearchPaths({"normal"});
        fs::create_directories(dir / "normal" / "effects");
        ASSERT_TRUE(Image::blank(8, 8, 0xffffffff).saveToFile((dir / "normal" / "effects" / "dot.png").string()));
        setRandomSeed(1234);
    }
    void TearDown() override {
        EngineTest::TearDown();
        auto* fu = FileUtils::getInstance();
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
        fs::remove_all(dir);
    }
    void write(const std::string& rel, const std::string& content) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it. Binary mode keeps line ends as given.
        std::ofstream(dir / "normal" / rel, std::ios::binary) << content;
    }
    RefPtr<ParticleSystem> load(const std::map<std::string, std::string>& fields) {
        // The same path is written again on each call, so tests that load in a loop depend on
        // create() reading the file anew.
        write("effects/test.plist", emitterPlist(fields));
        return ParticleSystem::create("effects/test.plist");
    }
    // A config with one exactly known particle: no variances, emitted on the first frame.
    static ParticleSystem::Config oneParticle() {
        ParticleSystem::Config c;
        c.totalParticles = 1;
        // At 1000 a second the first particle is due after 1 ms, and totalParticles of 1 holds
        // back the rest while it lives.
        c.emissionRate = 1000;
        c.life = 2;
        c.startSize = 10;
        c.endSize = 30;
        return c;
    }
    RecordingRenderer drawn() {
        RecordingRenderer r;
        Director::getInstance()->drawScene(r);
        return r;
    }
    // Centre and side of each quad drawn.
    struct Quad {
        Vec2 centre;
        float side;
        Color4B color;
    };
    std::vector<Quad> quads() {
        std::vector<Quad> out;
        RecordingRenderer r = drawn();
        for (auto& d : r.draws) {
            for (size_t i = 0; i + 5 < d.vertices.size(); i += 6) {
                // Triangles (0,1,2) (2,1,3) of the corners BL, BR, TL, TR.
                const Vertex& bl = d.vertices[i];
                const Vertex& br = d.vertices[i + 1];
                // In the order 0,1,2,2,1,3 the last vertex, at offset 5, is corner 3, the top
                // right.
                const Vertex& tr = d.vertices[i + 5];
                // The middle of a diagonal and the length of an edge are the same at any rotation,
                // so spinning particles can be measured too. The colour is taken from one corner.
                out.push_back({(bl.pos + tr.pos) / 2, bl.pos.distance(br.pos), bl.color});
            }
        }
        return out;
    }
    fs::path dir;
    std::string savedRoot;
    std::vector<std::string> savedPaths;
};

TEST_F(ParticleTest, LoadsTheEmitterKeysAndFindsTheTextureBesideThePlist) {
    auto f = basicFields();
    f["maxParticles"] = "<integer>120</integer>";
    f["particleLifespan"] = real(0.5);
    f["particleLifespanVariance"] = real(0.25);
    f["duration"] = real(0.3);
    f["angle"] = real(90);
    f["angleVariance"] = real(15);
    f["speed"] = real(200);
    f["gravityx"] = real(1);
    f["gravityy"] = real(-300);
    f["startColorRed"] = real(0.5);
    f["startColorVarianceAlpha"] = real(0.1);
    f["sourcePositionVariancex"] = real(7);
    f["blendFuncSource"] = "<integer>770</integer>";
    f["blendFuncDestination"] = "<integer>1</integer>";
    auto p = load(f);
    ASSERT_TRUE(p->isLoaded());
    const auto& c = p->getConfig();
    EXPECT_EQ(c.totalParticles, 120);
    EXPECT_FLOAT_EQ(c.emissionRate, 240);  // maxParticles / lifespan
    EXPECT_FLOAT_EQ(c.duration, 0.3f);
    EXPECT_FLOAT_EQ(c.lifeVar, 0.25f);
    EXPECT_FLOAT_EQ(c.angleVar, 15);
    EXPECT_EQ(c.gravity, Vec2(1, -300));
    EXPECT_FLOAT_EQ(c.startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(c.startColorVar.a, 0.1f);
    EXPECT_EQ(c.posVar, Vec2(7, 0));
    EXPECT_EQ(c.endSize, -1);
    EXPECT_EQ(c.blend, BlendFunc::additive());
    // "dot.png" is in the plist's folder, which is not a search path.
    ASSERT_NE(p->getTexture(), nullptr);
    // Eight pixels is the width of the dot.png that SetUp saved, so the texture came from that
    // file.
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 8);
}

TEST_F(ParticleTest, BlendFunctionsComeFromTheirGLValues) {
    using F = BlendFactor;
    struct Case {
        int src, dst;
        BlendFunc expected;
    };
    const Case cases[] = {
        {770, 771, {F::SrcAlpha, F::OneMinusSrcAlpha}},
        {770, 1, {F::SrcAlpha, F::One}},
        // Written for premultiplied pictures; ours have straight alpha.
        {1, 771, {F::SrcAlpha, F::OneMinusSrcAlpha}},
        {1, 1, {F::SrcAlpha, F::One}},
        {774, 0, {F::DstColor, F::Zero}},
        {0, 768, {F::Zero, F::SrcColor}},
        {772, 773, {F::DstAlpha, F::OneMinusDstAlpha}},
        {769, 775, {F::OneMinusSrcColor, F::OneMinusDstColor}},
        {12345, -7, {F::SrcAlpha, F::OneMinusSrcAlpha}},  // unknown values: the usual blend
    };
    // Each pair goes through a written plist and load(), so the mapping is checked together with
    // the parsing. A source of 1 comes out as SrcAlpha, while a source of 0 stays Zero.
    for (const Case& c : cases) {
        auto f = basicFields();
        f["blendFuncSource"] = "<integer>" + std::to_string(c.src) + "</integer>";
        f["blendFuncDestination"] = "<integer>" + std::to_string(c.dst) + "</integer>";
        EXPECT_EQ(load(f)->getBlendFunc(), c.expected) << c.src << "/" << c.dst;
    }
}

TEST_F(ParticleTest, ABurstEmitsForItsDurationLivesOutAndRemovesItself) {
    auto f = basicFields();
    f["duration"] = real(0.5);
    f["maxParticles"] = "<integer>60</integer>";  // 60 a second for 1 s lives
    auto p = load(f);
    p->setAutoRemoveOnFinish(true);
    scene->addChild(p.get());
    // 60 a second for 0.25 s is 15; the tolerance of 2 allows for the split into whole frames.
    engine::testing::advance(0.25f);
    EXPECT_TRUE(p->isActive());
    EXPECT_NEAR(p->getParticleCount(), 15, 2);
    // Now at 0.6 s. Emission ended at 0.5 s with about 30 out, and the oldest is younger than 1 s,
    // so none has died yet.
    engine::testing::advance(0.35f);
    EXPECT_FALSE(p->isActive());
    const int emitted = p->getParticleCount();
    EXPECT_NEAR(emitted, 30, 2);
    // At 1.1 s the particles born in the first 0.1 s are gone, but the rest keep the system in the
    // scene.
    engine::testing::advance(0.5f);
    EXPECT_LT(p->getParticleCount(), emitted);
    EXPECT_EQ(p->getParent(), scene.get());
    // At 1.7 s even those born at 0.5 s have died, so the system removes itself. The handle p
    // keeps the object alive for the checks.
    engine::testing::advance(0.6f);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), nullptr);
}

TEST_F(ParticleTest, WithoutAutoRemoveAFinishedSystemStaysAndCanRestart) {
    auto f = basicFields();
    f["duration"] = real(0.1);
    auto p = load(f);
    scene->addChild(p.get());
    // Emission for 0.1 s plus a life of 1 s ends by about 1.1 s, so 2 s leaves nothing alive.
    engine::testing::advance(2);
    EXPECT_EQ(p->getParticleCount(), 0);
    EXPECT_EQ(p->getParent(), scene.get());
    p->resetSystem();
    EXPECT_TRUE(p->isActive());
    engine::testing::advance(0.1f);
    EXPECT_GT(p->getParticleCount(), 0);
}

TEST_F(ParticleTest, GravityModeParticleMovesSizesColoursAndSpinsOverItsLife) {
    auto c = oneParticle();
    c.angle = 90;
    c.speed = 100;
    c.gravity = {0, -100};
    c.startColor = {1, 0, 0, 1};
    c.endColor = {0, 0, 1, 0};
    c.startSpin = 0;
    c.endSpin = 90;
    auto p = ParticleSystem::createWithConfig(c, Texture2D::createWithImage(Image::blank(4, 4, 0xffffffff)));
    p->setPosition(200, 300);
    scene->addChild(p.get());
    engine::testing::advance(1.0f);
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    // Half-way through its life: up by about 100 t - 50 t^2, size 20, purple at half alpha.
    EXPECT_NEAR(q[0].centre.x, 200, 0.01);
    // At t = 1 the rise is 100 - 50 = 50 points; the margin of 2 leaves room for motion worked out
    // frame by frame.
    EXPECT_NEAR(q[0].centre.y, 300 + 50, 2);
    EXPECT_NEAR(q[0].side, 20, 0.5);
    // Red falls from 1 to 0 while blue rises from 0 to 1, so both are near half of 255, about 128;
    // alpha falls the same way as red.
    EXPECT_NEAR(q[0].color.r, 128, 4);
    EXPECT_NEAR(q[0].color.b, 128, 4);
    EXPECT_NEAR(q[0].color.a, 128, 4);
    // Turned 45 degrees clockwise: the bottom-left corner swings round to the left.
    RecordingRenderer r = drawn();
    const Vec2 bl = r.draws[0].vertices[0].pos;
    EXPECT_NEAR(bl.y, q[0].centre.y, 0.05);
    // With a side of 20 the corner is 10 times the square root of 2, about 14.1, from the centre.
    // It starts at 225 degrees, and a clockwise turn of 45 brings it to 180, straight left.
    EXPECT_NEAR(bl.x, q[0].centre.x - 10 * std::sqrt(2.f), 0.3);
}

TEST_F(ParticleTest, RadiusModeCirclesTheEmitterWhileTheRadiusShrinks) {
    auto c = oneParticle();
    c.mode = ParticleSystem::Mode::Radius;
    c.startRadius = 100;
    c.endRadius = 20;
    c.rotatePerSecond = 90;
    auto p = ParticleSystem::createWithConfig(c, Texture2D::createWithImage(Image::blank(4, 4, 0xffffffff)));
    p->setPosition(300, 300);
    scene->addChild(p.get());
    engine::testing::advance(1.0f);
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    // One second is half of the 2 s life, so the radius has gone half-way from 100 to 20, which is
    // 60.
    EXPECT_NEAR(q[0].centre.distance({300, 300}), 60, 1.5);
    // A quarter turn from the start angle 0 (which lies on the emitter's left).
    EXPECT_NEAR(q[0].centre.x, 300, 3);
}

// The particle is emitted at x = 100, then the emitter moves by 30 and the parent by 50. Free
// ignores both moves, Relative follows the parent alone (150), and Grouped follows both (100 + 30
// + 50 = 180).
TEST_F(ParticleTest, PositionTypeDecidesWhatEmittedParticlesMoveWith) {
    struct Case {
        const char* name;
        ParticleSystem::PositionType type;
        Vec2 afterEmitterMove, afterParentMove;  // where the particle is drawn
    };
    using PT = ParticleSystem::PositionType;
    const Case cases[] = {
        {"free", PT::Free, {100, 100}, {100, 100}},
        {"relative", PT::Relative, {100, 100}, {150, 100}},
        {"grouped", PT::Grouped, {130, 100}, {180, 100}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto parent = Node::create();
        scene->addChild(parent.get());
        auto p = ParticleSystem::createWithConfig(oneParticle(), Texture2D::createWithImage(Image::blank(4, 4, 0xffffffff)));
        p->setPositionType(k.type);
        p->setPosition(100, 100);
        parent->addChild(p.get());
        engine::testing::stepFrames(1);
        ASSERT_EQ(p->getParticleCount(), 1);
        p->setPosition(130, 100);
        auto q = quads();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(q[0].centre.x, k.afterEmitterMove.x, 0.01);
        parent->setPosition(50, 0);
        q = quads();
        ASSERT_EQ(q.size(), 1u);
        EXPECT_NEAR(q[0].centre.x, k.afterParentMove.x, 0.01);
        // Without this the next case would draw this system's quad as well, and the count of one
        // would fail.
        parent->removeFromParent();
    }
}

TEST_F(ParticleTest, ScaleMakesParticlesBigger) {
    auto c = oneParticle();
    c.endSize = -1;  // keeps its start size
    auto p = ParticleSystem::createWithConfig(c, Texture2D::createWithImage(Image::blank(4, 4, 0xffffffff)));
    p->setScale(1.9f);
    scene->addChild(p.get());
    engine::testing::stepFrames(1);
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    // 10 x 1.9 = 19. The end size of -1 keeps growth with age out of the figure.
    EXPECT_NEAR(q[0].side, 10 * 1.9f, 0.2);
}

TEST_F(ParticleTest, TotalParticlesThinsALiveSystem) {
    auto f = basicFields();
    f["maxParticles"] = "<integer>600</integer>";
    auto p = load(f);
    scene->addChild(p.get());
    // Longer than the 1 s life, so births and deaths balance at about 600 alive.
    engine::testing::advance(1.2f);
    EXPECT_GT(p->getParticleCount(), 500);
    // 600 - 600 is 0, so the lower limit of 200 is what gets set.
    p->setTotalParticles(std::max(200, p->getTotalParticles() - 200 * 3));
    EXPECT_EQ(p->getTotalParticles(), 200);
    EXPECT_LE(p->getParticleCount(), 200);
    for (int i = 0; i < 90; ++i) {
        engine::testing::stepFrames(1);
        ASSERT_LE(p->getParticleCount(), 200);
    }
    EXPECT_GT(p->getParticleCount(), 150);  // still emitting, up to the new count
}

TEST_F(ParticleTest, StopHidesNewParticlesAndResetStartsAgainAfterAMove) {
    auto p = load(basicFields());
    scene->addChild(p.get());
    engine::testing::advance(0.5f);
    p->stopSystem();
    p->setVisible(false);
    const int before = p->getParticleCount();
    // About 25 particles were alive at the stop. By 1.2 s those born in the first 0.2 s are gone
    // and no new ones came, which leaves about 15.
    engine::testing::advance(0.7f);  // the older ones reach the end of their 1 s life
    EXPECT_LT(p->getParticleCount(), before);
    EXPECT_TRUE(drawn().draws.empty());
    p->setPosition(400, 50);
    p->setTag(4012);
    p->resetSystem();
    p->setVisible(true);
    // resetSystem() drops the old particles at once, with no advance in between; leftovers would
    // show up away from the new position below.
    EXPECT_EQ(p->getParticleCount(), 0);
    engine::testing::advance(0.2f);
    auto q = quads();
    ASSERT_FALSE(q.empty());
    for (auto& quad : q) EXPECT_NEAR(quad.centre.distance({400, 50}), 0, 0.01);  // no speed: they stay put
}

TEST_F(ParticleTest, TextureOverrideAndSheetFrames) {
    auto p = load(basicFields());
    scene->addChild(p.get());
    engine::testing::advance(0.2f);
    auto atom = Texture2D::createWithImage(Image::blank(16, 16, 0xff00ffff));
    p->setTexture(atom);
    // Nothing is advanced between the change and this drawing, so particles already alive take the
    // new texture too.
    RecordingRenderer r = drawn();
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].texture, atom.get());
    EXPECT_EQ(r.draws[0].vertices.size(), size_t(p->getParticleCount()) * 6);

    auto sheet = Texture2D::createWithImage(Image::blank(100, 50, 0xffffffff));
    p->setSpriteFrame(SpriteFrame::create(sheet, Rect(50, 10, 20, 10)));
    r = drawn();
    ASSERT_EQ(r.draws.size(), 1u);
    EXPECT_EQ(r.draws[0].texture, sheet.get());
    // The frame covers x 50 to 70 of 100 and y 10 to 20 of 50, so u runs from 0.5 to 0.7 and v
    // from 0.2 to 0.4. The margin is for float rounding.
    for (const Vertex& v : r.draws[0].vertices) {
        EXPECT_GE(v.uv.x, 0.5f - 1e-6);
        EXPECT_LE(v.uv.x, 0.7f + 1e-6);
        EXPECT_GE(v.uv.y, 0.2f - 1e-6);
        EXPECT_LE(v.uv.y, 0.4f + 1e-6);
    }
}

TEST_F(ParticleTest, HeadlessRunsSimulateWithoutBuildingGeometry) {
    auto p = load(basicFields());
    p->setAutoRemoveOnFinish(true);
    p->setDuration(0.2f);
    scene->addChild(p.get());
    NullRenderer null;
    Director::getInstance()->setRenderer(&null);
    // Emission stops at 0.2 s, so these are particles living out their 1 s; the last are gone by
    // about 1.2 s, before the next check at 2 s.
    engine::testing::advance(0.5f);
    EXPECT_GT(p->getParticleCount(), 0);
    engine::testing::advance(1.5f);
    EXPECT_EQ(p->getParent(), nullptr);
    // null is a local object, so the director has to let go of it before the test returns. The
    // checks above are EXPECTs and do not skip this line on failure.
    Director::getInstance()->setRenderer(nullptr);
}

TEST_F(ParticleTest, SameSeedSameEffectAndTheGamesRandomSequenceIsUntouched) {
    auto f = basicFields();
    f["angleVariance"] = real(180);
    f["speed"] = real(100);
    f["speedVariance"] = real(50);
    auto run = [&](uint64_t seed) {
        auto p = load(f);
        p->setRandomSeed(seed);
        for (int i = 0; i < 30; ++i) p->step(kDt);
        std::vector<Vec2> at;
        for (auto& particle : p->getParticles()) at.push_back(particle.pos);
        return at;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    setRandomSeed(99);
    const uint32_t first = engine::arc4random();
    const uint32_t second = engine::arc4random();
    setRandomSeed(99);
    EXPECT_EQ(engine::arc4random(), first);
    // This system gets no seed of its own. If loading or stepping it drew from the shared
    // generator, the next value would not be second.
    auto p = load(f);
    for (int i = 0; i < 30; ++i) p->step(kDt);
    EXPECT_EQ(engine::arc4random(), second);
}

// ---- files that are missing, damaged or absurd ----

TEST_F(ParticleTest, BadFilesGiveAnEmptySystemThatNeverEmits) {
    const std::string good = emitterPlist(basicFields());
    struct Case {
        const char* name;
        const char* file;
        std::string content;  // written unless empty
    };
    // The garbage case gives its length of 17 because it contains zero bytes, which would end a
    // plain C string early. The empty case holds one space, since empty content here means that no
    // file is written.
    const Case cases[] = {
        {"missing", "effects/nothing-here.plist", ""},
        {"truncated", "effects/truncated.plist", good.substr(0, good.size() / 2)},
        {"not a plist", "effects/garbage.plist", std::string("\x89PNG\r\n\x1a\n\0\0garbage", 17)},
        {"an array, not a dict", "effects/array.plist",
         "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"empty", "effects/empty.plist", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.content.empty()) write(c.file, c.content);
        auto p = ParticleSystem::create(c.file);
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->isLoaded());
        EXPECT_FALSE(p->isActive());
        p->setAutoRemoveOnFinish(true);
        scene->addChild(p.get());
        for (int i = 0; i < 10; ++i) {
            engine::testing::stepFrames(1);
            EXPECT_EQ(p->getParticleCount(), 0);
        }
        EXPECT_EQ(p->getParent(), nullptr);  // a burst that failed to load goes away
        p->resetSystem();                    // and cannot be restarted into life
        EXPECT_FALSE(p->isActive());
    }
}

TEST_F(ParticleTest, AbsurdValuesAreCleanedCappedOrLeaveTheEmitterEmpty) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> change;
        int maxAlive;    // never more particles than this
        bool emits;      // some particles appear
    };
    const Case cases[] = {
        {"a billion particles", {{"maxParticles", "<integer>1000000000</integer>"}}, ParticleSystem::kMaxParticles, true},
        {"count written as a huge real", {{"maxParticles", real(1e30)}}, ParticleSystem::kMaxParticles, true},
        {"negative count", {{"maxParticles", "<integer>-50</integer>"}}, 0, false},
        {"NaN count", {{"maxParticles", "<real>nan</real>"}}, 0, false},
        {"zero life", {{"particleLifespan", real(0)}}, 0, false},
        {"negative life", {{"particleLifespan", real(-3)}}, 0, false},
        {"NaN life", {{"particleLifespan", "<real>nan</real>"}}, 0, false},
        // An endless life is held to an hour, so 50 particles take an hour to come out.
        {"infinite life", {{"particleLifespan", "<real>inf</real>"}}, 50, false},
        {"tiny life", {{"particleLifespan", real(1e-9)}}, 50, false},
        // A NaN duration reads as 0: the emitter stops before its first particle is due.
        {"NaN duration", {{"duration", "<real>nan</real>"}}, 50, false},
        {"NaN and infinite motion",
         {{"speed", "<real>inf</real>"}, {"gravityx", "<real>nan</real>"}, {"gravityy", "<real>-inf</real>"},
          {"radialAcceleration", real(1e30)}, {"angle", "<real>nan</real>"}},
         50, true},
        {"negative and NaN sizes",
         {{"startParticleSize", real(-5)}, {"finishParticleSize", "<real>nan</real>"},
          {"startParticleSizeVariance", "<real>inf</real>"}},
         50, true},
        {"NaN colours", {{"startColorRed", "<real>nan</real>"}, {"finishColorAlpha", "<real>-inf</real>"}}, 50, true},
        {"NaN position variance", {{"sourcePositionVariancex", "<real>nan</real>"}}, 50, true},
        {"radial mode with absurd radii",
         {{"emitterType", real(1)}, {"maxRadius", "<real>inf</real>"}, {"rotatePerSecond", "<real>nan</real>"}}, 50,
         true},
        {"numbers as text", {{"maxParticles", text("lots")}, {"particleLifespan", text("1")}}, 0, false},
        {"missing texture", {{"textureFileName", text("no-such.png")}}, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = basicFields();
        // Replaces a basic field or adds a new one; the other fields keep their ordinary values,
        // so a failure points to the changed ones.
        for (auto& [k, v] : c.change) f[k] = v;
        auto p = load(f);
        scene->addChild(p.get());
        int most = 0;
        // An hour of life and 50 particles make one due every 72 s, longer than these 90 frames,
        // so the infinite life case shows none.
        for (int i = 0; i < 90; ++i) {
            engine::testing::stepFrames(1);
            most = std::max(most, p->getParticleCount());
            // Drawing after each step catches a value that turns non-finite only as the particle
            // ages.
            RecordingRenderer r = drawn();
            for (auto& d : r.draws)
                for (auto& v : d.vertices)
                    ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y) && std::isfinite(v.uv.x));
        }
        EXPECT_LE(most, c.maxAlive);
        // Compared both ways: a case marked false must stay empty for the whole run, and one
        // marked true must emit.
        EXPECT_EQ(most > 0, c.emits);
        for (auto& particle : p->getParticles()) {
            EXPECT_TRUE(std::isfinite(particle.pos.x) && std::isfinite(particle.pos.y));
            EXPECT_GE(particle.size, 0);
        }
        p->removeFromParent();
    }
}

TEST_F(ParticleTest, RunTimeSettersRejectNonsense) {
    auto p = load(basicFields());
    p->setTotalParticles(-3);
    EXPECT_EQ(p->getTotalParticles(), 0);
    p->setTotalParticles(1 << 30);
    EXPECT_EQ(p->getTotalParticles(), ParticleSystem::kMaxParticles);
    p->setEmissionRate(NAN);
    EXPECT_EQ(p->getEmissionRate(), 0);
    p->setDuration(NAN);
    EXPECT_EQ(p->getDuration(), 0);
    p->setDuration(-5);
    // -1 is the value for endless emission, so -5 is brought to it.
    EXPECT_EQ(p->getDuration(), -1);
    p->setTexture(nullptr);  // keeps the present one
    EXPECT_NE(p->getTexture(), nullptr);
    // A time step that is NaN, negative or huge must return and leave the count within its limit;
    // nothing is asserted about positions.
    p->step(NAN);
    p->step(-1);
    p->step(1e30f);
    EXPECT_LE(p->getParticleCount(), p->getTotalParticles());
}

}  // namespace
