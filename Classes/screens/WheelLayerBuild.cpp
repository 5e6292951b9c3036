// Building the wheel: its physics, its picture drawn once into an offscreen texture, the
// pointer, the buttons, and the first-visit tutorial.
#include <box2d/b2_body.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "platform/LocalizedString.h"
#include "screens/WheelLayer.h"
#include "ui/UtilityDialogs.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {
constexpr float kTopBarRoom = 110;     // the coin bar above everything
constexpr float kBottomMargin = 10;
constexpr float kBelowCentre = 445;    // the wheel's lower half and the lock panel under it
constexpr float kAboveCentre = 470;    // the pointer, the title and the close button
constexpr float kRadiansToDegrees = 180.0f / std::numbers::pi_v<float>;
}  // namespace

// Fits the wheel between the top bar and the bottom margin and centres it in what is left over. At
// scale 1 it needs 915: a screen 1136 high offers 1016, so _fit is 1 and the centre lies at 10 +
// 50.5 + 445 = 505.5. A screen 960 high offers 840, so _fit is about 0.918, nothing is spare and
// the centre lies at about 418.5.
void WheelLayer::layoutForScreen() {
    // Everything of the wheel lives in one holder that shrinks on short screens.
    const float available = _visibleSize.height - kTopBarRoom - kBottomMargin;
    const float needed = (kBelowCentre + kAboveCentre) * _scale;
    _fit = std::min(1.0f, available / needed);
    const float spare = std::max(0.0f, available - needed * _fit);
    _centre = {_visibleSize.width / 2, kBottomMargin + spare / 2 + kBelowCentre * _scale * _fit};
}

// The order matters: the picture's size gives _scale, the layout needs _scale, and the physics and
// sprites need both the scale and the holder. The buttons follow, and prepareToShowWheel puts them
// in their starting state.
void WheelLayer::createWheelStuff() {
    RefPtr<Sprite> probe = Sprite::createWithSpriteFrameName("WheelFull.png");
    // The physics follows the picture's size: double on the double-size art.
    _scale = probe && probe->getContentSize().height > 800 ? 2.0f : 1.0f;
    _tabletClass = _scale > 1;
    layoutForScreen();
    _holder = Node::create();
    _holder->setPosition(_centre);
    _holder->setScale(_fit);
    addChild(_holder.get(), 1, kWheelHolderTag);
    const float s = _scale;

    if (RefPtr<Sprite> title = Sprite::createWithSpriteFrameName("LuckyWheelTitle.png")) {
        title->setPosition(0, 420 * s);
        _holder->addChild(title.get(), 3);
    }
    _closeButton = UtilityTool::addMenuSprite(
        {.normalImage = "CloseDialogButtonAtWheel.png", .onClick = [this](Ref* r) { closeWheelLayer(r); },
         .parent = _holder.get(), .touchDelegate = this, .position = {285 * s, 420 * s}, .depth = 8,
         .tag = kCloseButtonTag});
    createBox2dStuff();

    // The spin button sits on the wheel's hub, with its blinking highlight and its text.
    RefPtr<Sprite> normal = Sprite::createWithSpriteFrameName("WheelButton.png");
    RefPtr<Sprite> selected = Sprite::createWithSpriteFrameName("WheelButton.png");
    _spinButton = UtilityTool::addMenuWithSprite(normal.get(), selected.get(), nullptr,
                                                 {.onClick = [this](Ref* r) { handleWheelRotationCallback(r); },
                                                  .parent = _holder.get(), .touchDelegate = this,
                                                  .position = {0, 0}, .depth = 6, .tag = kSpinButtonTag});
    if (!_spinButton) return;
    const Size button = _spinButton->getContentSize();
    if (RefPtr<Sprite> highlight = Sprite::createWithSpriteFrameName("WheelSpinButtonWhite.png")) {
        highlight->setPosition(button.width / 2, button.height / 2);
        highlight->setOpacity(0);
        _spinButton->addChild(highlight.get(), 1, kSpinHighlightTag);
    }
    if (RefPtr<Sprite> text = Sprite::createWithSpriteFrameName("RotationMenuText.png")) {
        text->setPosition(button.width / 2, button.height / 2);
        _spinButton->addChild(text.get(), 2, kSpinTextTag);
    }
    prepareToShowWheel(0, [this](Ref* r) { handleWheelRotationCallback(r); }, "RotationMenuText.png");
}

// The layer itself is the listener, so the end of each contact arrives in EndContact.
void WheelLayer::createBox2dStuff() {
    wheel::WheelSpin::Setup setup;
    setup.scale = _scale;
    setup.tabletClass = _tabletClass;
    setup.restingAngle = _restingAngle;
    setup.listener = this;
    _spin = std::make_unique<wheel::WheelSpin>(setup);
    createLuckyWheel();
}

void WheelLayer::createLuckyWheel() {
    // The face with its ten prizes is drawn once; the spinning sprite shows that picture.
    RefPtr<Sprite> face = Sprite::createWithSpriteFrameName("WheelFull.png");
    // Without the face there is neither wheel nor pointer sprite, which is why the other methods
    // test both for null.
    if (!face) return;
    const Size size = face->getContentSize();
    _picture = RenderTexture::create(int(size.width), int(size.height));
    const Vec2 mid(size.width / 2, size.height / 2);
    // The art's sectors start at its right; the wheel's angles start at the pointer.
    face->setPosition(mid);
    face->setRotation(-90);
    std::vector<RefPtr<Node>> pieces{face};
    for (int i = 0; i < wheel::kSectors; ++i) {
        const wheel::Prize prize = wheel::prizeForSector(_level, i + 1);
        // The middle of the sector, not its edge. With 36-degree sectors, i = 0 gives 18 and i = 1
        // gives 54, so the first prize lies a little to the left of the top.
        const float degrees = float(i * wheel::kSectorDegrees + wheel::kSectorDegrees / 2);
        const float a = degrees / kRadiansToDegrees;
        const Vec2 outward(-std::sin(a), std::cos(a));  // counter-clockwise from the top
        if (RefPtr<Sprite> icon = Sprite::createWithSpriteFrameName("WheelBonusIcon" + std::to_string(prize.type) + ".png")) {
            icon->setPosition(mid + outward * (0.366f * size.height));
            // Sprite rotation runs clockwise while degrees counts the other way, hence the minus;
            // the top of each icon and count points to the rim.
            icon->setRotation(-degrees);
            pieces.push_back(icon);
        }
        RefPtr<Label> count = Label::createWithBMFont("fonts/ShowcasePowersText.fnt", std::to_string(prize.count),
                                                      TextHAlignment::Center);
        count->setPosition(mid + outward * (0.245f * size.height));
        count->setRotation(-degrees);
        // Counts of three or more digits are drawn smaller. On the double-size art 50 gets 0.96 /
        // 2 = 0.48 and 100 gets 0.45.
        count->setScale((prize.count < 100 ? 0.96f : 0.9f) / _scale);
        count->setOpacity(220);
        pieces.push_back(count);
    }
    _picture->beginWithClear(Color4B(0, 0, 0, 0));
    // The face is first in the list, so the icons and counts land on top of it. These nodes never
    // join the scene; the list holds them until they are drawn.
    for (const RefPtr<Node>& piece : pieces) _picture->renderNode(piece.get());
    _picture->end();

    _wheelSprite = PhysicsSprite::createWithTexture(_picture->getTextureRef());
    _wheelSprite->setB2Body(_spin->wheelBody());
    _wheelSprite->setPTMRatio(PhysicsSprite::kPixelsPerMeter);
    _wheelSprite->setRotation(_restingAngle);
    _holder->addChild(_wheelSprite.get(), 2);

    if (RefPtr<Sprite> pin = Sprite::createWithSpriteFrameName("WheelRedPin.png")) {
        _pointerSprite = PhysicsSprite::createWithSpriteFrame(RefPtr<SpriteFrame>(pin->getSpriteFrame()));
        // The body's origin lies 1.6 m above the pin's tip.
        const Size pinSize = _pointerSprite->getContentSize();
        // Puts the anchor at the body's origin, as a share of the pin's height: if 1.6 m came to
        // 50 on a pin 100 high, it would be 0.5. The upper limit keeps it within a shorter pin,
        // and the lower limit on the height avoids dividing by zero.
        _pointerSprite->setAnchorPoint(
            {0.5f, std::min(1.0f, 1.6f * _scale * PhysicsSprite::kPixelsPerMeter / std::max(1.0f, pinSize.height))});
        _pointerSprite->setB2Body(_spin->pointerBody());
        _holder->addChild(_pointerSprite.get(), 4);
    }
}

void WheelLayer::tintWheel(int tint) {
    if (_wheelSprite) UtilityTool::darkSprite(_wheelSprite.get(), tint, 70);
}

// One tag marks both fades, so a new one replaces the one still running instead of both setting
// the opacity. Other actions on the parts go on.
void WheelLayer::fadeWheelParts(bool in) {
    for (Node* part : {static_cast<Node*>(_wheelSprite.get()), static_cast<Node*>(_pointerSprite.get()),
                       static_cast<Node*>(_spinButton.get())}) {
        if (!part) continue;
        part->stopActionByTag(77);
        RefPtr<Action> fade = in ? RefPtr<Action>(FadeIn::create(0.2f)) : RefPtr<Action>(FadeOut::create(0.2f));
        fade->setTag(77);
        part->runAction(fade.get());
    }
}

// The way back to a wheel ready for a spin: it undoes what startSpin hid and disabled, and sets
// what the next tap does. buttonText is the name of a sprite frame, not words to show.
void WheelLayer::prepareToShowWheel(int tint, MenuItem::Callback callback, const char* buttonText) {
    fadeWheelParts(true);
    if (_closeButton) _closeButton->setEnabled(true);
    tintWheel(tint);
    if (!_spinButton) return;
    if (Node* highlight = _spinButton->getChildByTag(kSpinHighlightTag)) {
        // A blink still running is stopped first, or two endless loops would drive one opacity.
        // One cycle takes 0.8 s: to 120 and back to 0.
        highlight->stopAllActions();
        highlight->setVisible(true);
        highlight->runAction(RepeatForever::create(Sequence::create(FadeTo::create(0.4f, 120), FadeTo::create(0.4f, 0))).get());
    }
    if (auto* text = dynamic_cast<Sprite*>(_spinButton->getChildByTag(kSpinTextTag))) {
        text->setSpriteFrame(std::string(buttonText));
        text->setVisible(true);
    }
    _spinButton->setCallback(std::move(callback));
    _spinButton->setEnabled(true);
    if (Node* result = getChildByTag(kResultLayerTag))
        result->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create()).get());
}

// Everything hangs under dim, so overTutorialCallback clears the tutorial by removing that one
// node. Its depth of 6000 puts it above the wheel's holder at 1.
void WheelLayer::displayWheelTutorial() {
    RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, 165), _visibleSize.width, _visibleSize.height);
    dim->setOpacity(0);
    dim->runAction(FadeTo::create(0.1f, 165).get());
    addChild(dim.get(), 6000, kTutorialTag);
    const Vec2 at(_visibleSize.width / 2, _visibleSize.height / 2);
    RefPtr<Sprite> box = Sprite::createWithSpriteFrameName("TutorialDialogInWheel.png");
    if (box) {
        box->setPosition(at);
        box->setScale(_fit);
        dim->addChild(box.get(), 1);
        const Size boxSize = box->getContentSize();
        RefPtr<Label> text = Label::createWithBMFont("UnlockPropsTipFont.fnt", LocalizedString("WheelTotorialText"),
                                                     TextHAlignment::Center, boxSize.width * 0.85f);
        text->setPosition(boxSize.width / 2, boxSize.height * 0.58f);
        box->addChild(text.get(), 1);
    }
    // The button is a child of dim, not of the scaled box, so _fit is applied by hand. A box 600
    // high at _fit 0.9 puts it 270 below the middle, on the box's lower edge; without a box it
    // sits in the middle.
    const float below = box ? box->getContentSize().height * _fit * 0.5f : 0;
    UtilityTool::addMenuSprite({.normalImage = "TutorialBigButtonInWheel.png",
                                .onClick = [this](Ref* r) { overTutorialCallback(r); }, .parent = dim.get(),
                                .touchDelegate = this, .position = {at.x, at.y - below}, .depth = 2,
                                .text = LocalizedString("WheelIKnowText"), .fontFile = "DialogButtonFont.fnt",
                                .tag = kTutorialButtonTag});
}
