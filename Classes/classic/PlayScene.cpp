// Building the Classic screen, its bars and labels, the screen protocol, and the start of
// each level.
#include "classic/PlayScene.h"

#include <algorithm>

#include "app/GameApp.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "app/UtilitySettings.h"
#include "classic/ClassicText.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "sound/MusicFade.h"

using namespace engine;

namespace {

constexpr const char* kPubSheet = "PlayScenePubRes.plist";
constexpr const char* kPubTexture = "PlayScenePubRes.pvr.ccz";
constexpr const char* kPlatformSheet = "PlayScenePlatformRes.plist";
constexpr const char* kPlatformTexture = "PlayScenePlatformRes.pvr.ccz";
constexpr const char* kHighScoreNotification = "LeaderboardUpdateHighScore";

// These order the children of _boardLayer, where the background sits at -100: the top bar, then
// the bottom bar, then the group score text in front of both.
constexpr int kTopBarZ = 5002;
constexpr int kTopBarLabelZ = 5003;
constexpr int kBottomBarZ = 5009;
constexpr int kGroupScoreLabelZ = 5010;

// A frame of the loaded sheets, or an empty sprite so that the layout still holds.
RefPtr<Sprite> frameSprite(const std::string& name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

}  // namespace

void registerClassicScreens() {
    // Only a factory is stored here. The sounds are swapped and the screen is built when the
    // factory is called, not at registration.
    SceneDirectory::shared().classicGame = [] {
        // Entering the Classic screen swaps the menu's sounds for the board's.
        GameSoundManager::getInstance()->prepareNextSceneSoundRes(kSoundGroupMain, kSoundGroupClassic);
        return PlayScene::createScene(false);
    };
}

// The scene is returned even when the layer could not be set up, and then has no child under
// kMainLayerTag.
RefPtr<Scene> PlayScene::createScene(bool newRun) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<PlayScene> layer = createLayer(newRun);
    if (layer) scene->addChild(layer.get(), 1, kMainLayerTag);
    return scene;
}

RefPtr<PlayScene> PlayScene::createLayer(bool newRun) {
    RefPtr<PlayScene> layer = makeRef<PlayScene>();
    if (!layer->initWithNewRun(newRun)) return nullptr;
    return layer;
}

PlayScene::PlayScene() = default;
// The same call is made in onExit, so it has to bear running twice. Here it also covers a layer
// that was built but never shown.
PlayScene::~PlayScene() { removePlayerInfo(); }

// Builds the screen without starting a level; onEnterTransitionDidFinish does that. The order
// matters: stored values come before the labels that show them, the background before the bars,
// and the bottom bar before the cell positions, which in turn fix the tip point.
bool PlayScene::initWithNewRun(bool newRun) {
    if (!Layer::init()) return false;
    UserDefault* store = UserDefault::getInstance();

    // 1. The music fades in; the props bar is not shown yet.
    GameSoundManager::getInstance()->playBackgroundMusic("ClassicModeBgMusic.caf.OGG");
    runAction(MusicFade::create(10.0f, 0.3f, kMusicFadeIn, false));
    _isNewRun = newRun;
    _isBonusGroupShown = false;

    // 2. The board, the touch listener and the layout class.
    Director* director = Director::getInstance();
    _visibleSize = director->getVisibleSize();
    _columns = classic::kBoardColumns;
    _rows = classic::kBoardRows;
    // Every cell exists from here on, though still without a star, so cellOf can be used by the
    // layout code below.
    _starCells.assign(classic::kBoardCells, StarCell{});
    _isFullGame = true;
    _reviveCoinsCost = store->getIntegerForKey(settings::kReviveCoinsCountKey, 5);
    _deviceType = UtilityTool::getDeviceType(director->getFrameSize());
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onBoardTouchBegan(t, e); };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    _screenResolutionType = GameApp::_screenResolutionType;
    _resolutionScale = _screenResolutionType == kScreenResolutionPad ? 2.0f : 1.0f;
    // Levels count from 1, so a stored 0 or a negative number becomes level 1.
    _currentLevel = std::max(1, store->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey));

    // 3. The sheets and the background.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kPubSheet, kPubTexture);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kPlatformSheet, kPlatformTexture);
    createPlaySceneBg();

    // 4.-8. The bars and their labels.
    _currentScore = _displayScore = std::max(0, store->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey));
    createTopBar();
    createPauseButton();
    createPlayerBox();
    createBottomBar();
    // The callback captures this layer, so the matching removal in onExit has to stay.
    NotificationCenter::getInstance()->addObserver(this, [this](Ref* o) { updateHighScoreElement(o); },
                                                   kHighScoreNotification);

    // 9. The click mode.
    _classicClickMode = store->getIntegerForKey(settings::kClassicClickModeKey);
    _isSingleTapMode = _classicClickMode == kClickModeSingle;

    // The cells' geometry is known once the bottom bar is in place.
    computeCellPositions();
    _topTipDefaultPoint = getTopTipMessagePoint();
    _topTipPoint = _topTipDefaultPoint;
    return true;
}

// Creates _boardLayer, to which both bars and the group score label are added, so it runs before
// them.
void PlayScene::createPlaySceneBg() {
    _boardLayer = Layer::create();
    addChild(_boardLayer.get(), 0);
    RefPtr<Sprite> bg = Sprite::createWithSpriteFrameName("PlaySceneBg.png");
    if (bg) {
        const Size& s = bg->getContentSize();
        // The larger ratio makes the picture cover the screen and run over the edges in the other
        // direction: a 640 x 960 picture on 640 x 1136 is scaled by 1.183, not 1. The size check
        // avoids dividing by zero.
        if (s.width > 0 && s.height > 0)
            bg->setScale(std::max(_visibleSize.width / s.width, _visibleSize.height / s.height));
        bg->setPosition(_visibleSize.width / 2, _visibleSize.height / 2);
        _boardLayer->addChild(bg.get(), -100);
    }
}

void PlayScene::createTopBar() {
    RefPtr<Sprite> bar = frameSprite("TopBarBg.png");
    bar->setAnchorPoint({0.5f, 1.0f});
    bar->setPosition(_visibleSize.width / 2, _visibleSize.height);
    _topBar = bar;
    _boardLayer->addChild(bar.get(), kTopBarZ, kTopBarTag);
    const Size barSize = bar->getContentSize();

    // The progress display: a ring that empties backwards, with a light travelling on it.
    const Vec2 ringCentre(82, barSize.height / 2 - 4);
    RefPtr<Sprite> ringBg = frameSprite("ProgressCircleBg.png");
    ringBg->setPosition(ringCentre);
    bar->addChild(ringBg.get(), 1);
    RefPtr<Sprite> ring = frameSprite("ScoreStatus.png");
    _progressTimer = ProgressTimer::create(ring.get());
    _progressTimer->setType(ProgressTimer::Type::Radial);
    _progressTimer->setReverseDirection(true);
    _progressTimer->setPosition(ringCentre);
    bar->addChild(_progressTimer.get(), 2);
    // An empty node at the ring's centre holds the light off-centre, so turning the node carries
    // the light round the ring. With a ring 100 high the light sits 44 above the centre.
    RefPtr<Node> needle = Node::create();
    needle->setPosition(ringCentre);
    RefPtr<Sprite> light = frameSprite("ProgressSourceLight.png");
    light->setPosition(0, ring->getContentSize().height / 2 - 6);
    needle->addChild(light.get());
    _progressNeedle = needle;
    bar->addChild(needle.get(), 3);
    updateCurrentProgressBar(true);

    // Best and target on the right.
    UserDefault* store = UserDefault::getInstance();
    const float right = barSize.width - 100;
    // The localised string is the name of a picture frame, not text to draw. Each language's entry
    // must name a loaded frame, or frameSprite leaves an empty sprite in its place.
    RefPtr<Sprite> bestTitle = frameSprite(LocalizedString("HighScoreTitle"));
    bestTitle->setPosition(right, barSize.height - 36);
    bar->addChild(bestTitle.get(), 1);
    _highScoreLabel = Label::createWithBMFont("fonts/BestScoreNumber.fnt", "0");
    _highScoreLabel->setPosition(right, barSize.height - 70);
    bar->addChild(_highScoreLabel.get(), 1);
    // The number is wrapped in an Integer because the same method also serves as the high score
    // notification's handler, which receives an object.
    updateHighScoreElement(Integer::create(store->getIntegerForKey(settings::kHighestScoreAtClassicKey)).get());
    RefPtr<Sprite> targetTitle = frameSprite(LocalizedString("TargetTitle"));
    targetTitle->setPosition(right, 74);
    bar->addChild(targetTitle.get(), 1);
    _targetScoreLabel = Label::createWithBMFont("fonts/TargetScoreNumber.fnt", "0");
    _targetScoreLabel->setPosition(right, 40);
    bar->addChild(_targetScoreLabel.get(), 1);
    updateTargetScoreElement(getTargetLevelScore(_currentLevel));

    // The level title and the score in the middle.
    _levelTitleLabel = Label::createWithBMFont("StageTitleFont.fnt", "");
    _levelTitleLabel->setPosition(barSize.width / 2, barSize.height - 40);
    bar->addChild(_levelTitleLabel.get(), 1, kLevelTitleTag);
    updateCurrentLevelTitleElement(_currentLevel);
    _currentScoreLabel = Label::createWithBMFont("fonts/StageScoreFont.fnt", "0");
    _currentScoreLabel->setPosition(barSize.width / 2, 76);
    bar->addChild(_currentScoreLabel.get(), 1);
    updateCurrentScoreElement(_displayScore);

    // Where the top bar's coin figures sit; flying coins end there.
    _goldenCoinsIconPos = Vec2(_visibleSize.width - 170, _visibleSize.height - 22);
    _silverCoinsIconPos = Vec2(_visibleSize.width - 60, _visibleSize.height - 22);
}

void PlayScene::createBottomBar() {
    RefPtr<Sprite> bar = frameSprite("BottomBarBg.png");
    bar->setAnchorPoint({0.5f, 0.0f});
    bar->setPosition(_visibleSize.width / 2, 0);
    _bottomBar = bar;
    _boardLayer->addChild(bar.get(), kBottomBarZ, kBottomBarTag);
    RefPtr<Sprite> title = frameSprite("BottomBarVelmoraTitle.png");
    title->setPosition(bar->getContentSize().width / 2, bar->getContentSize().height / 2);
    bar->addChild(title.get(), 1, kBottomTitleTag);

    // Hidden and empty until there is something to show. It hangs on _boardLayer and not on the
    // bar, so its position is in board coordinates; prepareGameInit puts it at the default tip
    // point.
    _groupScoreLabel = Label::createWithBMFont("ScoreTipFont.fnt", "");
    _groupScoreLabel->setVisible(false);
    _boardLayer->addChild(_groupScoreLabel.get(), kGroupScoreLabelZ);
}

// Needs the loaded sheets and both bars: the star picture gives the cell size and the bottom bar's
// height goes into the layout. It only writes coordinates into the cells, so stars already
// standing in them are not moved.
void PlayScene::computeCellPositions() {
    float w = 0, h = 0;
    if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName("Star1.png")) {
        // The original size is that of the picture before its empty edges were trimmed for the
        // sheet, so the spacing does not depend on the trimming.
        w = f->getOriginalSize().width;
        h = f->getOriginalSize().height;
    }
    const float bottomBarHeight = _bottomBar ? _bottomBar->getContentSize().height : 0.0f;
    _cellLayout = classic::makeCellLayout(w, h, _visibleSize.width, bottomBarHeight, _screenResolutionType);
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            const classic::BoardPoint p = classic::cellCenter(_cellLayout, column, row);
            StarCell& cell = cellOf(column, row);
            cell.x = p.x;
            cell.y = p.y;
        }
    }
    // A short screen (a pad) leaves less room above the board than the bar is high: the bar
    // shrinks to the room there is, never below half its size.
    if (_topBar && _topBar->getContentSize().height > 0) {
        // Counts one gap above the top row, so a shrunken bar does not touch the stars.
        // getTopTipMessagePoint stops at the stars' upper edge instead.
        const float boardTop = _cellLayout.y0 + _rows * (_cellLayout.starHeight + _cellLayout.gap);
        const float room = _visibleSize.height - boardTop;
        // For a bar 200 high, room of 150 gives 0.75, room of 80 stops at 0.5 and room of 300
        // leaves it at full size.
        _topBar->setScale(std::clamp(room / _topBar->getContentSize().height, 0.5f, 1.0f));
    }
}

// Must run after computeCellPositions, since it uses the cell layout and the bar's final scale.
// The result also depends on which stars stand in the top row at the time of the call.
Vec2 PlayScene::getTopTipMessagePoint() {
    const float boardTop = _cellLayout.y0 + (_rows - 1) * (_cellLayout.starHeight + _cellLayout.gap) +
                           _cellLayout.starHeight;
    const float barBottom =
        _topBar ? _visibleSize.height - _topBar->getContentSize().height * _topBar->getScaleY() : _visibleSize.height;
    // Where the bar reaches below the top of the board, the gap counts as zero instead of pulling
    // the point down into the stars.
    const float gap = std::max(0.0f, barBottom - boardTop);
    float borderHeight = 0;
    if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName("BonusGroupBorder.png"))
        borderHeight = f->getOriginalSize().height;
    // With a border 60 high the limit is 90: a gap of 100 puts the point 65 above the board, while
    // a gap of 80 takes the middle, 40 above it.
    if (gap >= 1.5f * borderHeight) return Vec2(_visibleSize.width / 2, boardTop + 0.65f * gap);
    Vec2 point(_visibleSize.width / 2, boardTop + 0.5f * gap);
    // Little room: once the middle of the top row is clear the label may come down a row.
    bool middleClear = !_starCells.empty();
    // Only columns 2 to 7 are looked at, so stars near the edges do not keep the label from coming
    // down. An empty cell table counts as not clear, which also keeps cellOf from being called on
    // it.
    for (int column = 2; column <= 7 && middleClear; ++column)
        if (cellOf(column, _rows - 1).star) middleClear = false;
    if (middleClear) point.y -= _cellLayout.starHeight;
    return point;
}

void PlayScene::onEnter() {
    // The screen this one replaces may have unloaded the same sheets when it left.
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    if (!frames->isSpriteFramesWithFileLoaded(kPubSheet)) frames->addSpriteFramesWithFile(kPubSheet, kPubTexture);
    if (!frames->isSpriteFramesWithFileLoaded(kPlatformSheet))
        frames->addSpriteFramesWithFile(kPlatformSheet, kPlatformTexture);
    // The sheets are back before the base class takes the layer and its children onto the stage.
    Layer::onEnter();
}

void PlayScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // The level waits for the end of the screen change, so the board does not begin to fill while
    // the transition is still running.
    beginCurrentLevel(true);
}

void PlayScene::onExit() {
    NotificationCenter::getInstance()->removeObserver(this, kHighScoreNotification);
    removeRankObservers();
    removePlayerInfo();
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kPubSheet);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kPlatformSheet);
    // Only the stars are released. The cells keep their coordinates, so getCellPosition still
    // answers while getStarAt returns null.
    for (StarCell& cell : _starCells) cell.star.reset();
    Layer::onExit();
}

bool PlayScene::isChineseDevice() const {
    Application* app = Application::getInstance();
    // Without an application object the answer is false, the same as for any other language.
    return app && app->getCurrentLanguage() == LanguageType::CHINESE;
}

void PlayScene::menuTouchBeginHandle(int tag) {
    GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG");
}

// ---- level start ----

void PlayScene::prepareGameInit() {
    // A prop armed when the last level ended does not carry over into this one.
    checkToCloseSelectedBonusMenu();
    advancePhase(classic::PhaseEvent::BoardStarts);
    if (_groupScoreLabel) _groupScoreLabel->setPosition(_topTipDefaultPoint);
    // Drops any tip position left from the level before and goes back to the one worked out in
    // initWithNewRun.
    _topTipPoint = _topTipDefaultPoint;
    // Read from its own key, not taken from _currentScore, which initWithNewRun loads from another
    // one, so the two may differ.
    _levelStartScore = UserDefault::getInstance()->getIntegerForKey(settings::kPreviousLevelScoreAtClassicKey);
}

// ---- looking at the board ----

classic::ClassicBoard PlayScene::currentBoard() const {
    // A fresh copy built from the stars' own colours. Cells without a star keep the board's
    // initial value, and changing the copy does not touch the screen.
    classic::ClassicBoard board;
    if (_starCells.empty()) return board;
    for (int row = 0; row < _rows; ++row)
        for (int column = 0; column < _columns; ++column)
            if (const TSprite* s = cellOf(column, row).star.get()) board.set(column, row, s->_starColor);
    return board;
}

TSprite* PlayScene::getStarAt(int column, int row) const {
    // The range is checked before the cell is looked up. The pointer returned stays owned by its
    // cell, so it should not be kept across a pop or onExit.
    if (!classic::isInside(column, row) || _starCells.empty()) return nullptr;
    return cellOf(column, row).star.get();
}

Vec2 PlayScene::getCellPosition(int column, int row) const {
    // Outside the board the result is a default point, which does not tell the caller that the
    // cell was invalid.
    if (!classic::isInside(column, row) || _starCells.empty()) return {};
    const StarCell& cell = cellOf(column, row);
    return {cell.x, cell.y};
}

// The old stars go before the new ones are added, and the positions are worked out in between so
// that addStarInCell finds them ready. Values that are not star colours leave their cell empty.
// Touches are released last, once the board is complete.
void PlayScene::buildBoardForTest(const classic::ClassicBoard& board) {
    prepareGameInit();
    removeAllStars();
    computeCellPositions();
    for (int row = 0; row < _rows; ++row)
        for (int column = 0; column < _columns; ++column)
            if (classic::isStarColor(board.at(column, row))) addStarInCell(board.at(column, row), column, row);
    setFrozenCurrentScene(false);
}
