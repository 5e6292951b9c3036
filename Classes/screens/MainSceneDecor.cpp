// The look of the main menu: the night-sky background, the title with its shine, and the
// decorations that keep the screen alive (twinkling stars, a sparkle that hops over the
// title, a meteor). Positions come from fixed tables, so the game's random numbers are
// left to the boards.
#include <cmath>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Scene.h"
#include "platform/LocalizedString.h"
#include "screens/MainScene.h"

using namespace engine;
namespace tags = main_scene_tags;

namespace {

constexpr int kBackgroundZ = 0;
constexpr int kDecorationZ = 1;
constexpr int kTitleHaloZ = 3;
constexpr int kTitleZ = 4;
constexpr int kTitleShineZ = 5;
constexpr int kSparkleZ = 6;
constexpr float kTitleHeightRatio = 0.765f;

// Twinkling stars: x and y as fractions of the visible area, delay and period in seconds.
struct Twinkle {
    float x, y, delay, period, scale;
};
constexpr Twinkle kTwinkles[] = {
    {0.08f, 0.93f, 0.0f, 2.4f, 0.9f}, {0.27f, 0.97f, 0.9f, 3.1f, 0.6f}, {0.55f, 0.95f, 0.4f, 2.7f, 0.7f},
    {0.90f, 0.91f, 1.5f, 2.2f, 1.0f}, {0.15f, 0.62f, 1.1f, 3.4f, 0.55f}, {0.86f, 0.66f, 0.2f, 2.9f, 0.75f},
    {0.05f, 0.44f, 1.8f, 2.6f, 0.6f}, {0.95f, 0.47f, 0.7f, 3.3f, 0.5f},
};

// Where the sparkle lands on the title, as fractions of the title picture.
constexpr Vec2 kSparklePoints[] = {{0.12f, 0.78f}, {0.55f, 0.92f}, {0.93f, 0.86f}, {0.34f, 0.45f}, {0.78f, 0.52f}};

}  // namespace

void MainScene::createMainSceneBg() {
    // A deep-blue base, then the star tile repeated over the whole screen.
    RefPtr<LayerColor> base = LayerColor::create(Color4B(24, 18, 74, 255), _visibleSize.width, _visibleSize.height);
    addChild(base.get(), kBackgroundZ - 1);
    RefPtr<Sprite> probe = Sprite::createWithSpriteFrameName("AtomBg.png");
    if (!probe) return;
    const Size tile = probe->getContentSize();
    if (tile.width <= 0 || tile.height <= 0) return;
    const int columns = int(std::ceil(_visibleSize.width / tile.width));
    const int rows = int(std::ceil(_visibleSize.height / tile.height));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            RefPtr<Sprite> piece = Sprite::createWithSpriteFrameName("AtomBg.png");
            piece->setAnchorPoint({0.0f, 0.0f});
            piece->setPosition(tile.width * float(column), tile.height * float(row));
            addChild(piece.get(), kBackgroundZ);
        }
    }
}

void MainScene::buildTitle() {
    _title = Sprite::createWithSpriteFrameName(LocalizedString("VelmoraTitleImage"));
    if (!_title) return;  // a language without its title picture shows none
    _title->setPosition(_visibleSize.width / 2, _visibleSize.height * kTitleHeightRatio);
    // It drops in a little and settles.
    _title->setOpacity(0);
    _title->setScale(0.85f);
    _title->runAction(Spawn::create(FadeIn::create(0.35f), EaseBackOut::create(ScaleTo::create(0.45f, 1.0f))));
    addChild(_title.get(), kTitleZ, tags::kTitle);
    // The shine over the letters' faces. (Copies scaled up as a halo showed as a grey
    // smear over the sky around the title.)
    createMaskAnimatio(1.0f, 0);
}

void MainScene::createMaskAnimatio(float scale, int pass) {
    if (!_title) return;
    RefPtr<Sprite> mask = Sprite::createWithSpriteFrameName(LocalizedString("VelmoraTitleImageMask"));
    if (!mask) return;
    mask->setPosition(_title->getPosition());
    mask->setScale(scale);
    mask->setOpacity(0);
    mask->setBlendFunc(BlendFunc::additive());
    const bool halo = scale > 1.0f;
    if (halo) mask->setColor(Color3B(255, 214, 120));
    const uint8_t peak = halo ? 50 : 90;
    const float start = 0.6f + 0.12f * float(pass);
    mask->runAction(Sequence::create(DelayTime::create(start), CallFunc::create([mask = mask.get(), peak] {
                                         mask->runAction(RepeatForever::create(Sequence::create(
                                             EaseSineOut::create(FadeTo::create(0.45f, peak)),
                                             EaseSineIn::create(FadeTo::create(0.75f, 0)), DelayTime::create(3.2f))));
                                     })));
    addChild(mask.get(), halo ? kTitleHaloZ : kTitleShineZ);
}

void MainScene::displayStarShining() {
    for (const Twinkle& t : kTwinkles) {
        RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("TwinkleStarAtMainScene.png");
        if (!star) return;
        star->setPosition(_visibleSize.width * t.x, _visibleSize.height * t.y);
        star->setScale(t.scale * 0.3f);
        star->setOpacity(60);
        star->setBlendFunc(BlendFunc::additive());
        const float half = t.period / 2;
        star->runAction(Sequence::create(DelayTime::create(t.delay), CallFunc::create([star = star.get(), t, half] {
                                             star->runAction(RepeatForever::create(Sequence::create(
                                                 Spawn::create(ScaleTo::create(half, t.scale), FadeTo::create(half, 255),
                                                               RotateBy::create(half, 45)),
                                                 Spawn::create(ScaleTo::create(half, t.scale * 0.3f),
                                                               FadeTo::create(half, 60), RotateBy::create(half, 45)))));
                                         })));
        addChild(star.get(), kDecorationZ);
    }
}

void MainScene::shineDotAgain() {
    if (!_title) return;
    if (!_shineDot) {
        _shineDot = Sprite::createWithSpriteFrameName("ShineDotAtMainScene.png");
        if (!_shineDot) return;
        _shineDot->setBlendFunc(BlendFunc::additive());
        addChild(_shineDot.get(), kSparkleZ);
    }
    // The next point on the title, in turn.
    const int count = int(std::size(kSparklePoints));
    const Vec2 at = kSparklePoints[_shineDotIndex % count];
    _shineDotIndex = (_shineDotIndex + 1) % count;
    const Size titleSize = _title->getContentSize();
    const Vec2 origin = _title->getPosition() - Vec2(titleSize.width / 2, titleSize.height / 2);
    _shineDot->setPosition(origin + Vec2(titleSize.width * at.x, titleSize.height * at.y));
    _shineDot->setScale(0.0f);
    _shineDot->setRotation(0.0f);
    _shineDot->runAction(Sequence::create(
        DelayTime::create(1.4f), Spawn::create(EaseSineOut::create(ScaleTo::create(0.3f, 1.2f)), RotateBy::create(0.6f, 90)),
        EaseSineIn::create(ScaleTo::create(0.3f, 0.0f)), CallFunc::create([this] { shineDotAgain(); })));
}

void MainScene::runRepeatLightAction() {
    RefPtr<Sprite> meteor = Sprite::createWithSpriteFrameName("MeteorsLine.png");
    if (!meteor) return;
    // The head is at the picture's lower left; it falls from the upper right to the left.
    meteor->setAnchorPoint({0.0f, 0.0f});
    meteor->setBlendFunc(BlendFunc::additive());
    meteor->setOpacity(0);
    const Vec2 from(_visibleSize.width * 0.95f, _visibleSize.height * 0.97f);
    const Vec2 to(_visibleSize.width * 0.25f, _visibleSize.height * 0.70f);
    meteor->setPosition(from);
    addChild(meteor.get(), kDecorationZ);
    meteor->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(2.5f), Place::create(from), FadeTo::create(0.1f, 230),
        Spawn::create(EaseSineIn::create(MoveTo::create(1.0f, to)),
                      Sequence::create(DelayTime::create(0.55f), FadeTo::create(0.45f, 0))),
        DelayTime::create(3.0f))));
}
