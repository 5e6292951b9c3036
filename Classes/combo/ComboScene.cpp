// Building the Combo screen (music, layout, bars, time bar, score frame, pause button),
// leaving it, and the screen protocol.
#include "combo/ComboScene.h"

#include <algorithm>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "combo/ComboSceneNodes.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/AdsUtility.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "sound/MusicFade.h"
#include "ui/BFDoubleSprite.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using namespace combo_nodes;

// Installs the callbacks through which the rest of the app opens and pauses the Combo screen and
// reads its progress, so callers need not know comboScene. It has to run before any of these
// callbacks is used.
void registerComboScreens() {
    SceneDirectory& screens = SceneDirectory::shared();
    screens.comboGame = [] { return comboScene::createScene(); };
    screens.pauseComboGame = [](Node* main) {
        // The cast turns the request into a no-op when the main node is null or another screen.
        // The flag is true here and false when the player taps the pause button.
        if (auto* game = dynamic_cast<comboScene*>(main)) game->pauseButtonCallback(nullptr, true);
    };
    // The top bar's level widget reads the stored Combo progress.
    GameHooks& hooks = GameHooks::shared();
    hooks.comboLevelTargetSource = [] {
        const int level = UserDefault::getInstance()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 1);
        // The target is 64-bit while the hook returns an int, so very high levels are capped
        // instead of wrapping around.
        return static_cast<int>(std::min<int64_t>(combo::getTotalScoreByLevel(level), INT32_MAX));
    };
    hooks.comboFixedPercentageSource = [] {
        return combo::getFixPercentageByLevel(UserDefault::getInstance()->getIntegerForKey(settings::kFixPercentageIndexAtComboKey));
    };
}

// The layer joins the scene only if init succeeds; otherwise the caller still gets a scene, but an
// empty one. The tag and the name let other code find the layer.
RefPtr<Scene> comboScene::createScene() {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<comboScene> layer = makeRef<comboScene>();
    if (layer->init()) {
        layer->setName("kComboSceneName");
        scene->addChild(layer.get(), 1, kMainLayerTag);
    }
    return scene;
}

comboScene::comboScene() = default;
comboScene::~comboScene() = default;

// The order of the steps matters: the cell size must be known before createBars computes _layout,
// and the banner check, time bar and score frame all read the top bar that createBars makes.
bool comboScene::init() {
    if (!Layer::init()) return false;
    Director* director = Director::getInstance();
    UserDefault* store = UserDefault::getInstance();
    // 1. Screen class and visible area.
    _resolution = GameApp::_screenResolutionType;
    _visibleSize = director->getVisibleSize();
    _visibleOrigin = director->getVisibleOrigin();
    // 2. Music.
    GameSoundManager* sound = GameSoundManager::getInstance();
    // Music that is already running goes on with only its volume set; otherwise the track starts
    // and fades in over 3 s as an action of this layer.
    if (sound->isBackgroundMusicPlay()) {
        sound->setBackgroundMusicVolumn(kMusicVolume);
    } else {
        sound->playBackgroundMusic("Motivating.caf.OGG");
        runAction(MusicFade::create(3.0f, kMusicVolume, kMusicFadeIn, false));
    }
    // 3. Settings and the game's counters (props come with the showcase).
    _levelIndex = std::max(1, store->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 1));
    // Read once here, so a change of the stored setting during the game does not reach this field.
    _diffRatio = store->getIntegerForKey(settings::kDiffRatioKey);
    _slowDropSecondsPerPoint = combo::slowDropSecondsPerPoint(_visibleSize.height);
    _dropSecondsPerPoint = combo::dropSecondsPerPoint(_visibleSize.height);
    _deviceType = UtilityTool::getDeviceType(director->getFrameSize());
    // 4. Touches.
    _touchListener = EventListenerTouchOneByOne::create();
    // A touch that onBoardTouchBegan accepts goes no further to listeners behind this layer; one
    // it declines is still passed on.
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onBoardTouchBegan(t, e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    // 5. Sheets, board node and background.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kPubSheet, kPubTexture);
    _boardNode = Node::create();
    addChild(_boardNode.get(), 0);
    // The resting place of the board node. createBars records it again if it has to shrink and
    // move the board.
    _boardHome = _boardNode->getPosition();
    RefPtr<LayerColor> bg = LayerColor::create(Color4B(24, 20, 52, 255), _visibleSize.width, _visibleSize.height);
    addChild(bg.get(), -100);
    // 6. Cell size and bars; 7. the banner room.
    RefPtr<BFDoubleSprite> cell = BFDoubleSprite::createWithSpriteFrameName("DiamondBlock1.png", 1.9f);
    // Without the picture a size of 88 x 88 stands in, so the layout never works with empty cells.
    _cellSize = cell ? cell->getContentSize() : Size(88, 88);
    createBars();
    // Must follow createBars, since it measures _layout and the top bar.
    _keepBanner = checkWetherKeepBannerPosition();
    // 8. Time bar and label; 9. the tutorial art in the background on the early levels.
    createTimeBar();
    createDiamondBar();
    takePropsIntoGame();
    if (_resolution != kScreenResolutionPad) {
        if (RefPtr<Sprite> deco = frameSprite("ComboSceneDecorateBg.png")) {
            // Sits 4 points above the top row with its bottom edge as anchor. As a child of the
            // board node it moves and scales with the board.
            deco->setPosition(_visibleSize.width / 2, _layout.gridBottom + combo::kComboRows * (_cellSize.height + _layout.gap) + 4);
            deco->setAnchorPoint({0.5f, 0.0f});
            _boardNode->addChild(deco.get(), -50);
        }
    }
    // Loaded in the background without a callback, so building the screen does not wait for it.
    if (_levelIndex <= 3) TextureCache::getInstance()->addImageAsync("TutorialRes.pvr.ccz", nullptr);
    // 10. Score frame and pause button.
    createScoreFrameAndPauseButton();
    if (_keepBanner) AdsUtility::getInstance()->checkToDisplayBanner(InterstitialPositionTypes(2), _levelIndex);
    // 11. Frozen until the game starts.
    setFrozenCurrentScene(true);
    return true;
}

void comboScene::createBars() {
    RefPtr<BFDoubleSprite> topBar = BFDoubleSprite::createWithSpriteFrameName("ComboSceneTopBar.png", 2.1f);
    // A missing picture is replaced by an empty sprite, so _topBar is never null and the later
    // height reads need no check.
    RefPtr<Sprite> top = topBar ? RefPtr<Sprite>(topBar.get()) : Sprite::create();
    top->setAnchorPoint({0.5f, 1.0f});
    top->setPosition(_visibleSize.width / 2, _visibleSize.height);
    addChild(top.get(), kBarsZ, kTopBarTag);
    _topBar = top;
    // A tablet has a stretchable bar of two layers; a phone's picture is stretched to the width.
    RefPtr<Node> bottom;
    if (_resolution == kScreenResolutionPad) {
        RefPtr<Scale9Sprite> back = Scale9Sprite::createWithSpriteFrameName("BottomBarBackBgPad.png");
        RefPtr<Scale9Sprite> front = Scale9Sprite::createWithSpriteFrameName("BottomBarFrontBgPad.png");
        bottom = back ? RefPtr<Node>(back.get()) : Node::create();
        const float height = back ? back->getContentSize().height : 100.0f;
        // Set explicitly because the fallback is a plain Node, whose anchor is the lower left
        // corner; the placement below counts on a centred one.
        bottom->setAnchorPoint({0.5f, 0.5f});
        bottom->setContentSize(Size(_visibleSize.width, height));
        if (front) {
            front->setContentSize(Size(_visibleSize.width, front->getContentSize().height));
            front->setPosition(_visibleSize.width / 2, height / 2);
            bottom->addChild(front.get(), 1);
        }
    } else {
        RefPtr<BFDoubleSprite> bar = BFDoubleSprite::createWithSpriteFrameName("ComboSceneBottomBar.png", 1.9f);
        bottom = bar ? RefPtr<Node>(bar.get()) : RefPtr<Node>(Sprite::create().get());
        const Size bs = bottom->getContentSize();
        // Only the width is stretched, so the content height read below is still the height on
        // screen. The test avoids dividing by zero for the empty fallback sprite.
        if (bs.width > 0) bottom->setScaleX(_visibleSize.width / bs.width);
    }
    const float barHeight = bottom->getContentSize().height;
    bottom->setPosition(_visibleSize.width / 2, barHeight / 2);
    addChild(bottom.get(), kBarsZ, kBottomBarTag);
    _bottomBar = bottom;
    // Takes the bar's position and height, so the bar must be placed before this call. The cells
    // get their positions from this layout at full size; any shrinking is left to the board node.
    _layout = combo::makeComboLayout(_cellSize.width, _cellSize.height, _visibleSize.width, bottom->getPositionY(),
                                     barHeight, _resolution);
    _board.setCellPositions(_layout);
    // A screen too short for the eight rows under the bars (a tablet's) shows the board
    // smaller, resting on the bottom bar and centred; taps and hints follow the board node.
    const float room = _visibleSize.height - top->getBoundingBox().size.height - kTimeBarRoom - _layout.gridBottom;
    const float needed = combo::kComboRows * (_cellSize.height + _layout.gap);
    // With no room at all the board stays at full size, since the scale would be zero or negative.
    if (needed > room && room > 0) {
        const float s = room / needed;
        _boardNode->setScale(s);
        // Scaling pulls everything towards the node's origin, and this offset puts the bottom
        // centre of the grid back. With s = 0.8, a width of 1,000 and gridBottom 200, the centre
        // lands at 400 + 100 = 500 and the bottom at 160 + 40 = 200.
        _boardNode->setPosition((1 - s) * _visibleSize.width / 2, (1 - s) * _layout.gridBottom);
        _boardHome = _boardNode->getPosition();
    }
}

// Adds up the space from the screen's bottom edge: the grid, a gap of 6, the top bar and four
// fifths of the banner height, which is 80 on a phone and 144 on a tablet. The rows count at full
// size, without the scale createBars may have set.
bool comboScene::checkWetherKeepBannerPosition() {
    const float banner = _resolution == kScreenResolutionPad ? 180.0f : 100.0f;
    const float needed = _layout.gridBottom + combo::kComboRows * (_cellSize.height + _layout.gap) + 6 +
                         _topBar->getBoundingBox().size.height + 0.8f * banner;
    return needed <= _visibleSize.height;
}

void comboScene::createTimeBar() {
    // The same rule as combo::roundSecondsForLevel, written out again; change both together.
    _roundSeconds = _levelIndex < 2 ? 30.0f : 60.0f;
    _secondsLeft = static_cast<int>(_roundSeconds);
    // What one second is worth on the bar: about 3.33 percent in a 30 s round and 1.67 in a 60 s
    // round.
    _percentPerSecond = 100.0f / _roundSeconds;
    RefPtr<BFDoubleSprite> bar = BFDoubleSprite::createWithSpriteFrameName("TimeProgressBar.png", 2.075f);
    _timeBar = ProgressTimer::create(bar ? static_cast<Sprite*>(bar.get()) : Sprite::create().get());
    _timeBar->setType(ProgressTimer::Type::Bar);
    // With the midpoint on the left edge and change along x only, the bar empties from right to
    // left at full height.
    _timeBar->setMidpoint({0.0f, 0.5f});
    _timeBar->setBarChangeRate({1.0f, 0.0f});
    _timeBar->setPercentage(100);
    const float top = _visibleSize.height - _topBar->getBoundingBox().size.height;
    _timeBar->setPosition(_visibleSize.width / 2, top - 18);
    addChild(_timeBar.get(), kBarsZ + 1, kTimeBarTag);
    _timeLabel = bmLabel("fonts/TimeLabelFont.fnt", std::to_string(_secondsLeft));
    _timeLabel->setPosition(_visibleSize.width - 40, top - 18);
    // The label is created on every level and only hidden on level 1, so code that updates it need
    // not test for null.
    _timeLabel->setVisible(_levelIndex >= 2);
    addChild(_timeLabel.get(), kBarsZ + 2, kTimeLabelTag);
}

void comboScene::createScoreFrameAndPauseButton() {
    const float barHeight = _topBar->getBoundingBox().size.height;
    const Vec2 centre(_visibleSize.width / 2, _visibleSize.height - barHeight / 2);
    RefPtr<Sprite> frame = frameSprite("ComboScoreFrameBg.png");
    frame->setPosition(centre);
    addChild(frame.get(), kBarsZ + 1, kScoreFrameTag);
    _scoreLabel = bmLabel("fonts/ComboScoreFont.fnt", "0");
    // The label is a child of the frame, so its position is measured inside the frame and not on
    // the screen.
    _scoreLabel->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(_scoreLabel.get(), 1, kScoreLabelTag);
    // The button hangs on the top bar, so its position is in the bar's own coordinates, 50 from
    // the right edge. With this layer as touch delegate, the press sound comes from
    // menuTouchBeginHandle.
    UtilityTool::addMenuSprite({.normalImage = "PauseButton.png",
                                .selectedImage = "PauseButton.png",
                                .onClick = [this](Ref* sender) { pauseButtonCallback(sender, false); },
                                .parent = _topBar.get(),
                                .touchDelegate = this,
                                .position = Vec2(_topBar->getContentSize().width - 50, _topBar->getContentSize().height / 2),
                                .depth = 1,
                                .resolutionType = _resolution,
                                .tag = kPauseMenuTag});
}

void comboScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Only the first arrival starts the game. If the scene is entered again later, the stars are
    // not dropped a second time and the title does not return.
    if (_phase != ComboPhase::kCreating) return;
    setPhase(ComboPhase::kStarting);
    handleStarDropAtGameInit();
    const bool chinese = Application::getInstance()->getCurrentLanguage() == LanguageType::CHINESE;
    // The start goes on from the title's callback: handleReadyTitlePresentOver takes over once
    // this title is done. The language test above picks only the voice; the text comes from
    // LocalizedString.
    handleReadyGoTitle(LocalizedString("ReadyText"), [this](Node* t) { handleReadyTitlePresentOver(t); });
    GameSoundManager::getInstance()->playEffectEx(chinese ? "ReadyFX.caf.OGG" : "ReadyFX_EN.caf.OGG", false, 1, 0,
                                                  0.7f);
}

void comboScene::onExit() {
    AdsUtility::getInstance()->destroyBanner();
    // The warning and fire sounds do not belong to the node tree, so they are stopped by hand when
    // the screen goes away.
    stopWarningSound();
    playFireSound(false);
    Layer::onExit();
    // The frames go first because each of them holds a reference to the texture; removing the
    // texture from the cache alone would not free its memory.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kPubSheet);
    TextureCache::getInstance()->removeTextureForKey(kPubTexture);
}

void comboScene::ktplayActivityStatusChanged() {
    // Without a pause overlay the lookup gives null, the cast passes it through and nothing
    // happens.
    if (auto* overlay = dynamic_cast<PublicSceneProtocol*>(getChildByTag(kPauseOverlayTag)))
        overlay->ktplayActivityStatusChanged();
}

void comboScene::menuTouchBeginHandle(int tag) {
    GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG");
}

// Null has two meanings here: the cell is off the board, or its star id has no sprite. Callers can
// therefore pass neighbours of edge cells unchecked.
ComboSprite* comboScene::starAt(int column, int row) const {
    if (!combo::ComboBoard::isInside(column, row)) return nullptr;
    return spriteOf(_board.cell(column, row).star);
}

// The pointer is borrowed from _sprites, which keeps the reference, so do not hold on to it past
// removeSprite.
ComboSprite* comboScene::spriteOf(combo::StarId id) const {
    auto it = _sprites.find(id);
    return it == _sprites.end() ? nullptr : it->second.get();
}

// Gives the layout's unscaled position, which fits children of the board node; the node's own
// scale and offset are not included. Unlike starAt it does not check the bounds itself.
Vec2 comboScene::cellCentre(int column, int row) const {
    const combo::BoardPoint p = _board.cell(column, row).position;
    return {p.x, p.y};
}

combo::RandomSource comboScene::random() const {
    // The function captures nothing, so it may outlive the scene, and it lets the rules draw
    // numbers without depending on the engine.
    return [] { return engine::arc4random(); };
}

Vec2 comboScene::visibleCentre() const {
    return {_visibleOrigin.x + _visibleSize.width / 2, _visibleOrigin.y + _visibleSize.height / 2};
}

// Replaces the board and rebuilds its sprites. The old sprites go first because the new board may
// use the same star ids. The loop takes the first entry afresh each time, as removal invalidates
// iterators, and it ends only because removeSprite erases the entry.
void comboScene::useBoardForTest(const combo::ComboBoard& board) {
    while (!_sprites.empty()) removeSprite(_sprites.begin()->first);
    _board = board;
    // The assignment also copied the other board's cell positions, so this screen's layout is
    // applied again before any sprite is placed.
    _board.setCellPositions(_layout);
    for (int row = 0; row < combo::kComboRows; ++row)
        for (int column = 0; column < combo::kComboColumns; ++column)
            if (const combo::ComboStar* star = _board.starAt(column, row))
                if (ComboSprite* sprite = addSprite(star->id)) placeSprite(sprite, column, row);
}
