// Building, opening and closing the pause overlay.
#include "screens/PauseLayer.h"

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "social/UtilitySocial.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityBackKey.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// Both names are used for loading in initWith and for unloading in onExit, so the two places have
// to stay in step.
constexpr const char* kSheet = "HelpPubRes.plist";
constexpr const char* kTexture = "HelpPubRes.pvr.ccz";
// Set on opening; closePauseScene then picks one of the two volumes below by the game mode.
constexpr float kPausedMusicVolume = 0.05f;
constexpr float kComboMusicVolume = 0.235f;
constexpr float kClassicMusicVolume = 0.3f;
// 216 of 255, about 85 percent black.
constexpr uint8_t kDarkOpacity = 216;

// The rule pictures, row by row from the top, and the value whose cells are ringed.
constexpr int kClassicRule[9] = {1, 3, 1, 4, 2, 2, 5, 1, 4};
// In the grid above, 2 stands in the middle and at the right of the second row, so two
// neighbouring cells are ringed.
constexpr int kClassicRinged = 2;
constexpr int kComboRule[9] = {5, 1, 4, 2, 4, 4, 3, 3, 1};
// Here 4 stands at the top right and in the middle and right cells of the second row, so three
// cells are ringed.
constexpr int kComboRinged = 4;

// The empty sprite has no width; buildRulePicture tests for that before it divides.
RefPtr<Sprite> frameOrEmpty(const std::string& name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

RefPtr<Label> fontLabel(const std::string& font, const std::string& text) {
    // A bitmap font that cannot be loaded is replaced by a system font, so the text still appears.
    RefPtr<Label> l = Label::createWithBMFont(font, text, TextHAlignment::Center);
    return l ? l : Label::createWithSystemFont(text, "", 28);
}

std::string cellPicture(GameModeTypes mode, int value) {
    // Classic with 3 gives Star3.png; every other mode uses the diamonds, so 4 gives
    // DiamondBlock4.png.
    return (mode == kGameModeClassic ? "Star" : "DiamondBlock") + std::to_string(value) + ".png";
}

}  // namespace

// ---- opening ----

bool PauseLayer::canOpenOver(Node* host) {
    // A child with this tag means the pause overlay is already up, so a second press cannot stack
    // another.
    if (!host || !host->isRunning() || host->getChildByTag(kTag)) return false;
    Director* director = Director::getInstance();
    // A scene change, or the fade that carries it, is under way: the host may be leaving.
    if (director->isSceneChangePending() || !director->getEventDispatcher()->isEnabled()) return false;
    return true;
}

PauseLayer* PauseLayer::openOver(Node* host, const Vec2& topBarPosition1, const Vec2& topBarPosition2, int level,
                                 GameModeTypes mode, bool flag, ClickModeListener clickModeChanged) {
    // Refused before anything is touched, so on null the game simply runs on.
    if (!canOpenOver(host)) return nullptr;
    RefPtr<PauseLayer> layer = createLayer(host, topBarPosition1, topBarPosition2, level, mode, flag);
    if (!layer) return nullptr;
    layer->_clickModeChanged = std::move(clickModeChanged);
    // The host now owns the overlay. The pointer returned below is only borrowed and must not be
    // used after the overlay has closed.
    host->addChild(layer.get(), kDepth, kTag);
    // The back key does what the continue button does.
    UtilityTool::setBackKeyHandler(layer.get(), [l = layer.get()] { l->closePauseScene(nullptr); });
    return layer.get();
}

// The layer it returns is not on the stage yet, but the host is already frozen. It therefore has
// to be added and closed through closePauseScene, which gives the host its touches back.
RefPtr<PauseLayer> PauseLayer::createLayer(Node* host, const Vec2& topBarPosition1, const Vec2& topBarPosition2,
                                           int level, GameModeTypes mode, bool flag) {
    RefPtr<PauseLayer> layer(new PauseLayer());
    if (!layer->initWith(host, topBarPosition1, topBarPosition2, level, mode, flag)) return nullptr;
    return layer;
}

bool PauseLayer::initWith(Node* host, const Vec2& p1, const Vec2& p2, int level, GameModeTypes mode, bool flag) {
    // The only way to fail, placed before the host is changed, so a failed overlay leaves no
    // frozen game behind.
    if (!host || !Layer::init()) return false;
    (void)flag;  // only the advertising hook reads it
    _host = host;
    _topBarPositions[0] = p1;
    _topBarPositions[1] = p2;
    _level = level;
    _mode = mode;
    _resolution = GameApp::_screenResolutionType;
    Director* director = Director::getInstance();
    _visibleSize = director->getVisibleSize();
    _deviceType = UtilityTool::getDeviceType(director->getFrameSize());

    // 1. The game underneath stops.
    director->getEventDispatcher()->pauseEventListenersForTarget(host, true);
    GameSoundManager::getInstance()->setBackgroundMusicVolumn(kPausedMusicVolume);
    // A host need not take part in the protocol; one that does not gets only its touches paused.
    if (auto* game = dynamic_cast<PublicSceneProtocol*>(host)) game->setFrozenCurrentScene(true);
    // Has to come before the frame and the buttons are built, since they ask for their pictures by
    // frame name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kTexture);

    // 2. The dark layer and the top bar.
    RefPtr<LayerColor> dark = LayerColor::create(Color4B(0, 0, 0, 0), _visibleSize.width, _visibleSize.height);
    addChild(dark.get(), 0, kDarkLayerTag);
    dark->runAction(FadeTo::create(0.1f, kDarkOpacity));
    // The bar is built on this layer and covers for the one under the dark layer; onExit closes it
    // again.
    GameApp::shared()->createTopBarContents(this, _visibleSize, _topBarPositions[0], _topBarPositions[1], _level, _mode,
                                            false);
    // 3.-5.
    buildFrame();
    // Must follow buildFrame, because the buttons are placed from the frame's position and size.
    buildButtons();
    // 6.
    if (UserDefault::getInstance()->getBoolForKey(settings::kKTPlayInterstitialKey))
        UtilityTool::checkToDisplayInterstitialByKTPlay("gamepause");
    return true;
}

void PauseLayer::buildFrame() {
    // The size is divided by the scale and the node is then enlarged by it: the frame covers the
    // same share of the screen while its contents grow on a pad. At a width of 768 the content is
    // 537.6 wide and appears as 645.12, which is 84 percent.
    const float scale = _resolution == kScreenResolutionPad ? 1.2f : 1.0f;
    const Size size(_visibleSize.width * 0.84f / scale, _visibleSize.height * 0.46f / scale);
    RefPtr<Scale9Sprite> frame = Scale9Sprite::createWithSpriteFrameName("ScalableFrameBg.png");
    // A plain node replaces a missing frame picture, so everything inside keeps its place.
    RefPtr<Node> box = frame ? RefPtr<Node>(frame.get()) : Node::create();
    box->setContentSize(size);
    box->setAnchorPoint(Vec2(0.5f, 0.5f));
    box->setScale(scale);
    box->setPosition(_visibleSize.width / 2, _visibleSize.height * 0.52f);
    addChild(box.get(), 1, kFrameTag);
    _frame = box;

    RefPtr<Sprite> titleBar = frameOrEmpty("PauseTitleBg.png");
    // Centred on the frame's top edge, so half of the title bar stands out above it.
    titleBar->setPosition(size.width / 2, size.height);
    box->addChild(titleBar.get(), 1);
    RefPtr<Label> title = fontLabel("DialogButtonFont.fnt", LocalizedString("HelpRuleTitle"));
    title->setPosition(titleBar->getContentSize().width / 2, titleBar->getContentSize().height / 2);
    titleBar->addChild(title.get(), 1);

    buildRulePicture(box.get());
    RefPtr<Label> help =
        fontLabel("BottomTipMessageFont.fnt", LocalizedString(_mode == kGameModeClassic ? "HelpMessageAtClassic" : "HelpMessageAtCombo"));
    help->setPosition(size.width / 2, size.height * 0.3f);
    box->addChild(help.get(), 1);
    buildGear(box.get());
}

void PauseLayer::buildRulePicture(Node* frame) {
    const Size size = frame->getContentSize();
    const int* rule = _mode == kGameModeClassic ? kClassicRule : kComboRule;
    const int ringed = _mode == kGameModeClassic ? kClassicRinged : kComboRinged;
    // Three rows take 45 percent of the frame's height around 0.66, which leaves the part around
    // 0.3 for the help text.
    const float cell = size.height * 0.15f;
    const float scale = 0.9f;
    const Vec2 centre(size.width / 2, size.height * 0.66f);
    for (int i = 0; i < 9; ++i) {
        const int row = i / 3;
        const int column = i % 3;
        RefPtr<Sprite> picture = frameOrEmpty(cellPicture(_mode, rule[i]));
        const float w = picture->getContentSize().width;
        // Fits each picture to 90 percent of a cell, which leaves a small gap between neighbours.
        if (w > 0) picture->setScale(cell * scale / w);
        // Shifts column and row to the range -1 to 1; the row is turned round because y grows
        // upwards. Cell 5 is row 1, column 2, so it lies one cell to the right of the centre.
        const Vec2 at = centre + Vec2((static_cast<float>(column) - 1) * cell, (1 - static_cast<float>(row)) * cell);
        picture->setPosition(at);
        frame->addChild(picture.get(), 2);
        if (rule[i] != ringed) continue;
        RefPtr<Sprite> ring = frameOrEmpty("TipMatchedCircleAtHelp.png");
        ring->setPosition(at);
        if (ring->getContentSize().width > 0) ring->setScale(0.6f * cell / ring->getContentSize().width);
        // Gives the scale at which the ring would be one cell wide. With a cell of 60 and a ring
        // picture of 120 the ring starts at 0.3 and base is 0.5, so each pulse grows from 0.3 to
        // 0.525.
        const float base = ring->getScale() / 0.6f;
        frame->addChild(ring.get(), 3, kRingTagBase + i);
        ring->runAction(RepeatForever::create(Sequence::create(
            CallFuncN::create([base](Node* n) {
                // Each round ends with the ring enlarged and invisible, so size and opacity are
                // reset before the next one.
                n->setScale(0.6f * base);
                n->setOpacity(255);
            }),
            Spawn::create(ScaleTo::create(0.6f, 1.05f * base), FadeOut::create(0.6f)))));
    }
}

void PauseLayer::buildButtons() {
    // The content size leaves out the scale, so it is multiplied in to find the frame's visible
    // lower edge; the buttons go 80 below it. At a height of 960 that is 499.2 - 220.8 - 80 =
    // 198.4.
    const float y = _frame->getPositionY() - _frame->getContentSize().height * _frame->getScale() / 2 - 80;
    const float dx = _visibleSize.width * 0.22f;
    UtilityTool::addMenuSprite({.normalImage = "DoneButtonBlueAtPause.png",
                                .selectedImage = "DoneButtonBlueAtPause.png",
                                .onClick = [this](Ref* s) { backToMainStage(s); },
                                .parent = this,
                                .touchDelegate = this,
                                .position = Vec2(_visibleSize.width / 2 - dx, y),
                                .depth = 2,
                                .text = LocalizedString("BackTitle"),
                                .fontFile = "DialogButtonFont.fnt",
                                .textScale = 0.98f,
                                .tag = kBackTag});
    UtilityTool::addMenuSprite({.normalImage = "DoneButtonYellowAtPause.png",
                                .selectedImage = "DoneButtonYellowAtPause.png",
                                .onClick = [this](Ref* s) { closePauseScene(s); },
                                .parent = this,
                                .touchDelegate = this,
                                .position = Vec2(_visibleSize.width / 2 + dx, y),
                                .depth = 2,
                                .text = LocalizedString("ContineButtonText"),
                                .fontFile = "DialogButtonFont.fnt",
                                .textScale = 0.98f,
                                .tag = kContinueTag});
}

// ---- the protocol ----

void PauseLayer::setFrozenCurrentScene(bool frozen) {
    // A dialog opened from the overlay closed: its coins may have changed.
    if (!frozen && getChildByTag(799)) GameApp::shared()->updateTotalCoinsElement(this);
}

void PauseLayer::menuTouchBeginHandle(int tag) {
    // The gear is left out, so touching it starts no button sound here.
    if (tag != kGearTag) GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG");
}

// ---- closing ----

void PauseLayer::closePauseScene(Ref* sender) {
    (void)sender;
    // Shared with backToMainStage: whichever runs first wins, and a second press or the back key
    // then does nothing.
    if (_closing) return;
    _closing = true;
    // Removal drops the host's hold on this layer, which may be the last one; this keeps the
    // object alive, since _mode is still read at the end.
    RefPtr<PauseLayer> keep(this);
    closeFoldOutButtons(false);
    Node* host = _host;
    // Removal from a running host also runs onExit, so the top bar and the sheet are gone before
    // the game wakes. The lines after it undo initWith: touches, frozen state, music volume.
    removeFromParent();
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(host, true);
    if (auto* game = dynamic_cast<PublicSceneProtocol*>(host)) game->setFrozenCurrentScene(false);
    GameSoundManager::getInstance()->setBackgroundMusicVolumn(_mode == kGameModeCombo ? kComboMusicVolume
                                                                                      : kClassicMusicVolume);
}

void PauseLayer::backToMainStage(Ref* sender) {
    (void)sender;
    if (_closing) return;
    _closing = true;
    // The overlay stays up and the host stays frozen, because the host is now leaving for the main
    // menu and must not take touches on the way.
    if (auto* game = dynamic_cast<PublicSceneProtocol*>(_host)) game->backToMainScene();
}

void PauseLayer::onExit() {
    // At shutdown the controller may already be gone while the stage is taken down.
    if (GameApp* app = GameApp::peek()) app->closeTopBarContents(this);
    // The frames go before the texture they point into; the next opening loads both again.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    TextureCache::getInstance()->removeTextureForKey(kTexture);
    Layer::onExit();
}

PauseLayer::~PauseLayer() = default;
