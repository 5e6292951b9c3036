// The magic star: a palette over the dimmed screen gives the chosen star another colour.
#include <algorithm>
#include <cstdio>

#include "app/GameApp.h"
#include "classic/ClassicProps.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/SpriteFrameCache.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {

// Puts a palette over the dimmed board and gives the chosen star the colour picked. The whole
// palette hangs on one layer held in _colorPanelLayer, and the later steps find its parts there by
// tag. A tapped colour goes to changeColorOnStar, which spends the prop and sends a small star
// flying to the target; on landing, colorStarJumpTarget recolours it and fades the palette.
// bonusColorPanelPresentOver then drops the layer and lifts the freeze. The close button takes the
// other way out through closeColorPanelLayer, which spends nothing.
constexpr int kColorPanelZ = 6000;
constexpr int kPanelTag = 10;           // on the panel layer
constexpr int kPointerTag = 11;         // on the panel layer
constexpr int kWarningTag = 556;        // on the panel layer
constexpr int kColorStarFlyingTag = 2001;

std::string starFrame(int color) {
    char name[16];
    std::snprintf(name, sizeof name, "Star%d.png", color);
    return name;
}

}  // namespace

void PlayScene::handleStarFuncUnderFiveStarBonus(TSprite* star) {
    if (!star) return;
    // The button closures copy this reference, so the star object outlives its removal from the
    // board and its getParent() can still be asked when a colour is tapped.
    RefPtr<TSprite> target(star);
    if (_colorPanelLayer) _colorPanelLayer->removeFromParent();
    RefPtr<LayerColor> layer = LayerColor::create(Color4B(0, 0, 0, 165), _visibleSize.width, _visibleSize.height);
    // The layer is created at 165, so it must drop to 0 first or the fade up to 165 would show no
    // change.
    layer->setOpacity(0);
    layer->runAction(FadeTo::create(0.1f, 165));
    _boardLayer->addChild(layer.get(), kColorPanelZ, kColorPanelLayerTag);
    _colorPanelLayer = layer;

    // The chosen star shows through the dimming, with the pointer and the palette above it
    // (below it when the palette would leave the screen).
    const Vec2 at = star->getPosition();
    // The star's position is used unconverted, which relies on the star's parent and this layer
    // sharing an origin.
    if (RefPtr<Sprite> copy = Sprite::createWithSpriteFrameName(starFrame(star->_starColor))) {
        copy->setPosition(at);
        layer->addChild(copy.get(), 3, kColorStarCopyTag);
    }
    RefPtr<Sprite> panel = Sprite::createWithSpriteFrameName("BonusFiveStarPanelBg.png");
    // Without the picture an empty sprite of a fixed size stands in, so the title, the close
    // button and the colours still have a panel to be laid out on.
    if (!panel) {
        panel = Sprite::create();
        panel->setContentSize(Size(540, 330));
    }
    // Makes the title and the small stars fade together with the panel.
    panel->setCascadeOpacityEnabled(true);
    const Size panelSize = panel->getContentSize();
    const float half = _cellLayout.starHeight / 2;
    // The palette goes above only if it fits under the top edge. With a star at y 700, half 30,
    // panel height 330 and screen height 1136, 700 + 30 + 24 + 330 = 1084 fits; the pointer then
    // lands at 742 and the panel's centre at 917.
    const bool above = at.y + half + 24 + panelSize.height <= _visibleSize.height;
    const float pointerY = above ? at.y + half + 12 : at.y - half - 12;
    if (RefPtr<Sprite> pointer = Sprite::createWithSpriteFrameName("PaletteBonusTriangle.png")) {
        pointer->setPosition(at.x, pointerY);
        if (!above) pointer->setScaleY(-1.0f);  // the picture points down, at the star below
        layer->addChild(pointer.get(), 2, kPointerTag);
    }
    const float panelY = above ? pointerY + 10 + panelSize.height / 2 : pointerY - 10 - panelSize.height / 2;
    const Vec2 panelAt(_visibleSize.width / 2, panelY);
    // Starts 80 above its resting place and drops into it while fading in.
    panel->setPosition(panelAt + Vec2(0, 80));
    panel->setOpacity(0);
    layer->addChild(panel.get(), 1, kPanelTag);
    panel->runAction(Spawn::create(
        Sequence::create(EaseElasticOut::create(MoveTo::create(0.5f, panelAt), 0.4f),
                         CallFuncN::create([this](Node* n) { bonusColorPanelLinePresentOver(n); })),
        FadeIn::create(0.3f)));

    RefPtr<Label> title =
        Label::createWithBMFont("ScoreTipFont.fnt", LocalizedString("BonusColorDialogTipTitle"), TextHAlignment::Center);
    title->setPosition(panelSize.width / 2, panelSize.height * 0.74f);
    // Long translations shrink to leave 60 free on either side: on a 540 wide panel the limit is
    // 420, so a 600 wide title is scaled by 0.7.
    if (title->getContentSize().width > panelSize.width - 120)
        title->setScale((panelSize.width - 120) / title->getContentSize().width);
    panel->addChild(title.get(), 2);
    for (int i = 0; i < 2; ++i) {
        if (RefPtr<Sprite> deco = Sprite::createWithSpriteFrameName("PaletteBonusSmallStar.png")) {
            deco->setPosition(i == 0 ? 40.0f : panelSize.width - 40.0f, panelSize.height * 0.74f);
            panel->addChild(deco.get(), 2);
        }
    }
    UtilityTool::addMenuSprite({.normalImage = "CloseDialogButtonAtPlayScene.png",
                                .onClick = [this](Ref* ref) { closeColorPanelLayer(ref); },
                                .parent = panel.get(),
                                .touchDelegate = this,
                                .position = Vec2(panelSize.width - 26, panelSize.height - 26),
                                .depth = 3,
                                .tag = kColorPanelCloseTag});
    // The panel holds the buttons and the buttons hold their closures, so a strong reference to
    // the panel in there would form a cycle and keep it all alive.
    WeakPtr<Node> weakPanel(panel.get());
    for (int color = kStarColor1; color <= kStarColor5; ++color) {
        char name[32];
        std::snprintf(name, sizeof name, "PaletteBonusStar%d.png", color);
        // Dividing by 6 spaces five colours evenly with a margin at both ends; on a 540 wide
        // panel, colour value 2 sits at x = 180.
        const Vec2 point(panelSize.width * static_cast<float>(color) / 6.0f, panelSize.height * 0.36f);
        auto colorTapped = [this, color, point, weakPanel, target](Ref* ref) {
            if (Node* p = weakPanel.get()) changeColorOnStar(ref, color, point, p, target.get());
        };
        MenuItemSprite* button = UtilityTool::addMenuSprite({.normalImage = name,
                                                             .onClick = colorTapped,
                                                             .parent = panel.get(),
                                                             .touchDelegate = this,
                                                             .position = point,
                                                             .depth = 2,
                                                             .tag = kColorButtonTagBase + color - 1});
        if (button) {
            // Each button gets a fade of its own, as long as the panel's 0.3 s.
            button->setOpacity(0);
            button->runAction(FadeIn::create(0.3f));
        }
    }
    GameSoundManager::getInstance()->playEffectEx("MagicStarWindowPop.caf.OGG", false, 1.0f, 0.0f, 0.6f);
}

void PlayScene::bonusColorPanelLinePresentOver(Node* node) { (void)node; }

// Ends in one of three ways: a vanished star closes the palette, the star's present colour only
// shows a warning and leaves the palette open, and another colour spends the prop and starts the
// flight.
void PlayScene::changeColorOnStar(Ref* ref, int color, const Vec2& point, Node* panel, TSprite* star) {
    (void)ref;
    if (!panel || !_colorPanelLayer) return;
    // The star went while the palette was open: nothing to recolour, nothing spent.
    if (!star || !star->getParent()) {
        closeColorPanelLayer(nullptr);
        return;
    }
    if (color == star->_starColor) {
        // Repeated taps on the same colour replace the warning instead of stacking labels.
        _colorPanelLayer->removeChildByTag(kWarningTag);
        RefPtr<Label> warning = Label::createWithBMFont("ScoreTipFont.fnt", LocalizedString("FiveStarSameColorWarning"),
                                                        TextHAlignment::Center);
        warning->setScale(0.9f);
        // The test uses the width as drawn at 0.9, while the new scale comes from the unscaled
        // width. On a 640 wide screen an 800 wide label would take 720, over the limit of 600, and
        // gets 0.75.
        if (warning->getContentSize().width * 0.9f > _visibleSize.width - 40)
            warning->setScale((_visibleSize.width - 40) / warning->getContentSize().width);
        const Vec2 panelAt = panel->getPosition();
        // The side picked on opening is not stored, so it is worked out again from the two
        // positions; the warning goes on the panel's far side from the star.
        const bool above = panelAt.y > star->getPosition().y;
        const float y = above ? panelAt.y + panel->getContentSize().height / 2 + 30
                              : panelAt.y - panel->getContentSize().height / 2 - 30;
        // Keeps the warning 40 inside the screen: a panel at 917, 330 high, asks for 1112, which a
        // 1136 high screen cuts to 1096. The clamp needs a screen height of at least 80.
        warning->setPosition(_visibleSize.width / 2, std::clamp(y, 40.0f, _visibleSize.height - 40));
        warning->setOpacity(0);
        warning->runAction(Sequence::create(FadeIn::create(0.2f), DelayTime::create(1.5f), FadeOut::create(0.3f),
                                            RemoveSelf::create()));
        _colorPanelLayer->addChild(warning.get(), 5, kWarningTag);
        return;
    }
    // One choice only: the palette takes no further taps while the colour flies.
    UtilityTool::setMenuEnableInNode(panel, false);
    // Spent only after both early returns, and before the flight starts.
    reduceCurrentPropsCount(kClassicPropsMagicStar);
    RefPtr<TSprite> target(star);
    RefPtr<Sprite> flying = Sprite::createWithSpriteFrameName(starFrame(color));
    // With no picture to fly, the recolouring happens at once, since the prop is already spent.
    if (!flying) {
        colorStarJumpTarget(nullptr, color, star);
        return;
    }
    // The point is in the panel's space but the flying star becomes a child of the layer, so it is
    // converted through world space; the sprite's position just holds the value between the two
    // steps.
    flying->setPosition(panel->convertToWorldSpace(point));
    flying->setPosition(_colorPanelLayer->convertToNodeSpace(flying->getPosition()));
    _colorPanelLayer->addChild(flying.get(), 6, kColorStarFlyingTag);
    flying->runAction(Sequence::create(
        Spawn::create(RotateTo::create(0.6f, 90.0f), FadeTo::create(0.6f, 250),
                      EaseInOut::create(MoveTo::create(0.6f, star->getPosition()), 2.0f)),
        CallFuncN::create([this, color, target](Node* n) { colorStarJumpTarget(n, color, target.get()); })));
}

// Runs at the end of the flight, or directly with a null node when there was none. If the star has
// left the board meanwhile, only the recolouring is skipped; the palette still fades, because the
// end of that fade is what lifts the freeze.
void PlayScene::colorStarJumpTarget(Node* node, int color, TSprite* star) {
    if (node) node->removeFromParent();
    if (star && star->getParent() && classic::isStarColor(color)) {
        // The field and the picture must change together, as the same-colour test reads the field.
        star->_starColor = color;
        star->setSpriteFrame(starFrame(color));
        UtilityTool::createBoomHaloEffect(_boardLayer.get(), _resolutionScale, star->getPosition(),
                                          [](Node* n) { GameApp::shared()->actionOverThenRemoveSelf(n); });
    }
    if (_colorPanelLayer) {
        // The copy covers the real star, so it needs the new picture too or the old colour would
        // show during the fade.
        if (auto* copy = dynamic_cast<Sprite*>(_colorPanelLayer->getChildByTag(kColorStarCopyTag)))
            copy->setSpriteFrame(starFrame(color));
        removeBonusColorRelativePanelStuff();
        _colorPanelLayer->runAction(Sequence::create(
            FadeOut::create(0.7f), CallFuncN::create([this](Node* n) { bonusColorPanelPresentOver(n); })));
    }
    GameSoundManager::getInstance()->playEffectEx("MagicStarDownFX.caf.OGG", false, 1.0f, 0.0f, 0.4f);
    // The new colour may leave no group: the end test runs now.
    checkWetherGameOverOrSaveGameStatus();
}

// Takes the buttons, pointer and warning away at once, while the panel and the star copy fade for
// the same 0.7 s as the layer. They need their own fades because opacity cascading is switched on
// here for the panel alone.
void PlayScene::removeBonusColorRelativePanelStuff() {
    if (!_colorPanelLayer) return;
    Node* panel = _colorPanelLayer->getChildByTag(kPanelTag);
    if (panel) {
        // The tag formula must match the one used when the buttons were added.
        for (int color = kStarColor1; color <= kStarColor5; ++color) panel->removeChildByTag(kColorButtonTagBase + color - 1);
        panel->removeChildByTag(kColorPanelCloseTag);
        panel->runAction(FadeOut::create(0.7f));
    }
    if (Node* copy = _colorPanelLayer->getChildByTag(kColorStarCopyTag)) copy->runAction(FadeOut::create(0.7f));
    _colorPanelLayer->removeChildByTag(kPointerTag);
    _colorPanelLayer->removeChildByTag(kWarningTag);
}

void PlayScene::bonusColorPanelPresentOver(Node* node) {
    if (node) node->removeFromParent();
    // Clears the field only if it still holds this layer, so a palette opened since then is kept.
    if (_colorPanelLayer.get() == node) _colorPanelLayer.reset();
    // A recolouring that ended the level leaves the screen to the level's end.
    if (!classic::isLevelEnded(_phase)) setFrozenCurrentScene(false);
}

// Serves the close button and the case of a vanished star. The board is unchanged, so no end test
// is needed.
void PlayScene::closeColorPanelLayer(Ref* ref) {
    (void)ref;
    if (!_colorPanelLayer) return;
    // The local reference keeps the layer for its fade, while the emptied field makes a second
    // close or a late colour tap return at its first check.
    RefPtr<Node> layer = _colorPanelLayer;
    _colorPanelLayer.reset();
    setFrozenCurrentScene(false);
    // The panel stays on screen for another 0.1 s and must not take taps in that time.
    if (Node* panel = layer->getChildByTag(kPanelTag)) UtilityTool::setMenuEnableInNode(panel, false);
    layer->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create()));
}
