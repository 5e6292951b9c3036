// Creating the results screen with its one flush of the game's result, its buttons, and
// leaving it.
#include "combo/GameOverScene.h"

#include <algorithm>

#include "app/CoinCodec.h"
#include "app/GameApp.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "combo/ComboRules.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "ktplay/KTAccountManagerC.h"
#include "ktplay/KTLeaderboardC.h"
#include "platform/Analytics.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityLinks.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {
// The controller while it exists (a screen may leave the stage after it, at shut-down).
GameApp* liveApp() { return dynamic_cast<GameApp*>(engine::Application::getInstance()); }
constexpr const char* kSheet = "BonusShowcaseRes.plist";
constexpr const char* kTexture = "BonusShowcaseRes.pvr.ccz";
constexpr const char* kComboBoard = "Combo_Leaderboard";
}  // namespace

// Both are shared by all results screens. Each initWithScore reads the login state anew but leaves
// the rank as the last update set it.
bool GameOverScene::_isLoggin = false;
int64_t GameOverScene::_currentRankDigital = 0;

// Gives the directory two hooks, so that their callers need not know this class. A main node of
// another type, or null, fails the cast: the first hook answers false and the second does nothing.
void registerGameOverScreen() {
    SceneDirectory& screens = SceneDirectory::shared();
    screens.isComboResultsScreen = [](Node* main) { return dynamic_cast<GameOverScene*>(main) != nullptr; };
    screens.setGoingToShowcase = [](Node* main) {
        if (auto* results = dynamic_cast<GameOverScene*>(main)) results->setGoingToShowcase();
    };
}

// When the layer fails to initialise, the scene is still returned, without a main layer.
RefPtr<Scene> GameOverScene::createScene(int score) {
    RefPtr<Scene> scene = Scene::create();
    if (RefPtr<GameOverScene> layer = createLayer(score)) scene->addChild(layer.get(), 1, kMainLayerTag);
    return scene;
}

RefPtr<GameOverScene> GameOverScene::createLayer(int score) {
    RefPtr<GameOverScene> layer = makeRef<GameOverScene>();
    if (!layer->initWithScore(score)) return nullptr;
    return layer;
}

// The order matters. The values from before the game are read first, because the save overwrites
// them; the save then sets _levelUp and _newRecord, which decide the rank, the observers and the
// leaderboard call that follow.
bool GameOverScene::initWithScore(int score) {
    if (!Layer::init()) return false;
    UserDefault* store = UserDefault::getInstance();
    // 1. What was stored before this game.
    _level = std::max(1, store->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 1));
    _finalScore = std::max(0, score);
    _lastRank = store->getIntegerForKey(settings::kLastRankAtComboKey);
    _isLoggin = KTAccountManagerC::isLoggedIn();
    _levelTotal = combo::getTotalScoreByLevel(_level);
    _levelScore = std::max(0, store->getIntegerForKey(settings::kCurrentLevelScoreAtComboKey));
    _shownLevel = _level;
    // 7. Sheets, background and the top bar with what was stored before this game.
    _visibleSize = Director::getInstance()->getVisibleSize();
    _scale = GameApp::_screenResolutionType == kScreenResolutionPad ? 2.0f : 1.0f;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kTexture);
    RefPtr<LayerColor> bg = LayerColor::create(Color4B(24, 20, 52, 255), _visibleSize.width, _visibleSize.height);
    addChild(bg.get(), -10);
    if (RefPtr<Sprite> probe = Sprite::createWithSpriteFrameName("AtomBgAtBonusShowcase.png")) {
        const Size tile = probe->getContentSize();
        // The size checks keep the loops from running for ever on a tile of size zero. A tile 100
        // wide on a screen of 320 gives four columns, the last one overhanging.
        for (float y = 0; tile.height > 0 && y < _visibleSize.height; y += tile.height)
            for (float x = 0; tile.width > 0 && x < _visibleSize.width; x += tile.width) {
                RefPtr<Sprite> t = Sprite::createWithSpriteFrameName("AtomBgAtBonusShowcase.png");
                t->setAnchorPoint({0, 0});
                t->setPosition(x, y);
                bg->addChild(t.get());
            }
    }
    Vec2 golden, silver;
    if (GameApp* app = liveApp())
        app->createTopBarContents(this, _visibleSize, golden, silver, _level, kGameModeCombo, false);
    // 2., 6., 8. The result, the unlocks, the high score and the coins, in one flush.
    checkToSaveCurrentLevelAndScore();
    // 3.-5.
    if (GameApp* app = liveApp()) ++app->_gameCounter;
    _showRank = combo::showsWeeklyRank(_level, _levelUp);
    NotificationCenter* centre = NotificationCenter::getInstance();
    // At most one observer is added: the login one while logged out, the rank one while logged in
    // and only if the rank is shown.
    if (!_isLoggin) {
        centre->addObserver(this, [this](Ref* o) { loginSuccessCallback(o); }, "LeaderboardLogin");
    } else if (_showRank) {
        centre->addObserver(this, [this](Ref* o) { updateCurrentRankLabel(o); }, "LeaderboardGetRank");
    }
    // 6. The leaderboard hears of a new best score; otherwise the rank is asked for.
    WeakPtr<GameOverScene> self(this);
    if (_newRecord && _isLoggin) {
        // Reads the best score back from the store, so it must come after the save has written it.
        // The callback uses no instance and needs no weak pointer.
        KTLeaderboardC::reportScore(store->getIntegerForKey(settings::kHighestScoreAtComboKey), kComboBoard,
                                    [](bool ok, const char* id, int64_t s, const KTErrorC* e) {
                                        comboScoreReportToKTPlayCallback(ok, id, s, e);
                                    });
    } else if (_isLoggin && _showRank) {
        KTLeaderboardC::globalLeaderboard(kComboBoard, 0, 1,
                                          [self](bool ok, const char* id, const KTLeaderboardPaginatorC* p, const KTErrorC* e) {
                                              if (GameOverScene* screen = self.get(); screen && screen->isRunning())
                                                  screen->updateCurrentRankCallback(ok, id, p, e);
                                          });
    }
    return true;
}

// Collects the stored progress, has settleComboGame work out the result and writes it back. It
// needs _level, _levelScore and _finalScore set, and must run once per game: a second run would
// add the earned coins again.
void GameOverScene::checkToSaveCurrentLevelAndScore() {
    UserDefault* store = UserDefault::getInstance();
    combo::ComboProgress stored;
    stored.level = _level;
    stored.levelScore = _levelScore;
    stored.fixPercentageIndex = store->getIntegerForKey(settings::kFixPercentageIndexAtComboKey);
    stored.highScore = store->getIntegerForKey(settings::kHighestScoreAtComboKey);
    // Props count from 1 and slots from 0, so prop 5 goes to propStatus[4].
    for (int p = 1; p <= 5; ++p) stored.propStatus[p - 1] = store->getIntegerForKey(settings::powerButtonStatusKey(p).c_str());
    const combo::ComboGameResult result = combo::settleComboGame(stored, _finalScore);
    _levelUp = result.levelUp;
    _newRecord = result.newRecord;
    _storedIndex = result.progress.fixPercentageIndex;
    _earnedCoins = result.earnedCoins;
    _coinsBefore = coins::decodeCoinCount(store->getStringForKey(settings::kSilverCoinsCountKey));
    // Added in 64 bits and capped: 2147483600 coins plus 100 are stored as 2147483647 instead of
    // overflowing.
    const int64_t balance = std::min<int64_t>(INT32_MAX, int64_t(_coinsBefore) + _earnedCoins);

    store->setIntegerForKey(settings::kFixPercentageIndexAtComboKey, result.progress.fixPercentageIndex);
    store->setIntegerForKey(settings::kCurrentLevelScoreAtComboKey, result.progress.levelScore);
    if (result.levelUp) store->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, result.progress.level);
    if (result.newRecord) store->setIntegerForKey(settings::kHighestScoreAtComboKey, result.progress.highScore);
    for (int prop : result.unlockedProps) store->setIntegerForKey(settings::powerButtonStatusKey(prop).c_str(), 1);
    store->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(static_cast<int>(balance)));
    // Everything the game changed is set before this one flush; a new setting belongs above it
    // too.
    store->flush();
    if (result.passedLevel > 0) UtilityTool::analyticsPassLevelEvent(kGameModeCombo, result.passedLevel);
}

// Works from the level score and total read by initWithScore, not from the values the save has
// stored since.
int GameOverScene::getEarnedStars() const { return combo::getEarnedStars(_finalScore, _levelScore, _levelTotal); }

void GameOverScene::onExit() {
    stopCounting();
    // The observers hold a plain this, so they must be gone before the screen is. Both names are
    // removed whichever one was added.
    NotificationCenter::getInstance()->removeObserver(this, "LeaderboardLogin");
    NotificationCenter::getInstance()->removeObserver(this, "LeaderboardGetRank");
    if (GameApp* app = liveApp()) app->closeTopBarContents(this);
    Layer::onExit();
    // If the showcase comes next, the sheet and its texture stay loaded for it; otherwise what
    // initWithScore loaded is released here.
    if (!_goingToShowcase) {
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
        TextureCache::getInstance()->removeTextureForKey(kTexture);
    }
}

// ---- buttons ----

void GameOverScene::continueToPlay(Ref* sender) {
    SceneDirectory& screens = SceneDirectory::shared();
    if (_newRecord && screens.upgrade) return;  // the new-record screen follows by itself
    // Read from the store after the save, so a level gained in this game already counts.
    const int comboLevel = UserDefault::getInstance()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 1);
    // When the controller answers true the press ends here, before counting and observers are
    // stopped.
    if (GameApp* app = liveApp(); app && app->checkWetherPushAndRateApp(true, comboLevel, this, kGameModeCombo)) return;
    stopCounting();
    NotificationCenter::getInstance()->removeObserver(this, "LeaderboardLogin");
    NotificationCenter::getInstance()->removeObserver(this, "LeaderboardGetRank");
    const int level = UserDefault::getInstance()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 1);
    // The level-up screen goes first, but only if the directory has one; otherwise the controller
    // chooses the next screen.
    if (_levelUp && screens.upgrade) {
        combo_chain::UpgradeSceneArgs args{1, _finalScore, kGameModeCombo, _newRecord, _currentRankDigital > 0};
        enterScreen([&] { return screens.upgrade(args); }, 1.0f, "level-up");
        return;
    }
    GameApp* app = liveApp();
    if (app && app->checkToEnterNextGameScene(kComboSceneGameOver, level) == kComboSceneShowcase)
        _goingToShowcase = true;
}

// One handler for two buttons, told apart by rate. With a new record and an upgrade screen
// registered both are ignored, as in continueToPlay.
void GameOverScene::shareButtonCallback(Ref* sender, bool rate) {
    if (_newRecord && SceneDirectory::shared().upgrade) return;
    if (rate) {
        UtilityTool::rateThisApp();
        return;
    }
    // The share layer comes with social sharing; until then the screen says so.
    showNote(LocalizedString("ComingSoonNote"), 0.5f);
}

// The height is a fraction of the visible height: 0.5 on a screen of 480 puts the note at 240.
void GameOverScene::showNote(const std::string& text, float height) {
    UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                   .parent = this,
                                   .position = Vec2(_visibleSize.width / 2, _visibleSize.height * height),
                                   .text = text,
                                   .resolutionType = GameApp::_screenResolutionType,
                                   .duration = 1.5f});
}

// Removes nothing itself; it has the controller update the coin total on this layer.
void GameOverScene::removeDailyBonusInfo() {
    if (GameApp* app = liveApp()) app->updateTotalCoinsElement(this);
}

// The tag is not used: every button makes the same sound.
void GameOverScene::menuTouchBeginHandle(int tag) { GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG"); }
