// The end test on a settled board, the saved board, pass or fail and what is stored, the
// rest stars and their bonus, and the coins a passed level earns.
#include <algorithm>
#include <climits>

#include "app/CoinCodec.h"
#include "app/GameApp.h"
#include "app/UtilityWallet.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "classic/PlayScene.h"
#include "classic/SavedBoard.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Random.h"
#include "engine/NotificationCenter.h"
#include "engine/UserDefault.h"
#include "ktplay/KTLeaderboardC.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {

// Decides, each time the board settles, whether play can go on, and either saves the board or
// closes the level. On closing, the result and the coins are worked out and stored first;
// everything after that is display. The level-over panel lands, the remaining stars blink and
// burst, and their bonus runs into the score, unless so many are left that they go at once for
// nothing. Both paths meet in prepareDisplayGameSummaryDialog, which hands over to the next stage
// or game over. The timers are started and stopped by name, and _restStarCount, taken before the
// stars vanish, drives the whole sequence.
constexpr const char* kTransferTimer = "PlayScene::transferRestScoreToBar";
constexpr const char* kBonusLineTimer = "PlayScene::shootBonusLine";
constexpr const char* kCoinsCounterTimer = "PlayScene::updateCoinsAddingAnim";
constexpr int kLevelEndLabelZ = 5010;
constexpr int kFlyingCoinZ = 5015;

// Whatever is not golden is treated as silver.
const char* coinKey(CurrentCurrencyType currency) {
    return currency == kCurrencyGolden ? settings::kGoldenCoinsCountKey : settings::kSilverCoinsCountKey;
}

// Goes through world coordinates, so the two nodes may sit under different parents. If either is
// null the result is the origin.
Vec2 positionIn(Node* space, Node* node) {
    if (!space || !node) return {};
    return space->convertToNodeSpace(node->convertToWorldSpaceAR(Vec2()));
}

}  // namespace

// ---- the end test ----

void PlayScene::checkWetherGameOverOrSaveGameStatus() {
    // The phase test is what makes the end of a level happen once: after LevelEnded, further calls
    // stop here.
    if (!_isFullGame || classic::isLevelEnded(_phase) || _starCells.empty()) return;
    // While stars are still moving nothing is decided, so this has to be called again when they
    // have come to rest.
    if (!isAllStarMovingOver()) return;
    // A prop at work checks the board itself when it is done; the board a rocket leaves
    // gives the touches back once it has settled.
    if (_propAtWork == PropAtWork::RocketFlying || _propAtWork == PropAtWork::MagicStick) return;
    if (_propAtWork == PropAtWork::RocketSettling) {
        _propAtWork = PropAtWork::None;
        setFrozenCurrentScene(false);
    }
    // A group is still there to pop, so the level goes on and the settled board is saved instead.
    if (isAnyMatchedStarsExist()) {
        // The braces zero the array, so cells without a star keep isExist false and just the
        // occupied ones need filling in.
        std::array<_psStarStatus, classic::kBoardCells> records{};
        for (int i = 0; i < classic::kBoardCells; ++i) {
            if (const TSprite* s = _starCells[static_cast<size_t>(i)].star.get()) records[static_cast<size_t>(i)] = {true, s->_starColor};
        }
        saveStarsStatusData(records.data());
        return;
    }
    advancePhase(classic::PhaseEvent::LevelEnded);
    setFrozenCurrentScene(true);
    // The result is stored before the panel appears, so leaving during the animations does not
    // change it.
    checkWetherCurrentLevelCompleteAndSaveGameData();
    // Counted while the stars are still on the board; starBoomAtEndCall later compares against it
    // to recognise the last one.
    _restStarCount = getRestStarCount();
    scheduleOnce([this](float dt) { displayLevelOverDialog(dt); }, 0.1f, "PlayScene::displayLevelOverDialog");
}

// The caller must pass kBoardCells records, in the order of _starCells. Cells without a star keep
// the default of a fresh ClassicBoard. The flush writes each settled board out, so a player who
// leaves comes back to it.
void PlayScene::saveStarsStatusData(const _psStarStatus* records) {
    classic::ClassicBoard board;
    for (int i = 0; i < classic::kBoardCells; ++i)
        if (records[i].isExist) board.colors[static_cast<size_t>(i)] = records[i].color;
    storeSavedBoard(board);
    UserDefault::getInstance()->flush();
}

// Sets the value without flushing; that is left to the caller.
void PlayScene::storeSavedBoard(const classic::ClassicBoard& board) {
    UserDefault::getInstance()->setDataForKey(settings::kLevelStarStatusAtClassicKey, classic::encodeSavedBoard(board));
}

void PlayScene::checkWetherCurrentLevelCompleteAndSaveGameData() {
    UserDefault* store = UserDefault::getInstance();
    // Read before the new best is written below, because it is also what _previousHighScore has to
    // remember.
    const int best = store->getIntegerForKey(settings::kHighestScoreAtClassicKey);
    // One decision supplies the pass flag, the final score and the values stored below, so they
    // cannot contradict each other.
    _levelEnd = classic::decideLevelEnd(_currentLevel, _currentScore, getRestStarCount(), best);
    _finalScore = _levelEnd.finalScore;
    // A revival goes back to the score the level began with; revivePlayCallback stores this as the
    // level's score.
    if (!_levelEnd.passed) _reviveFromScore = _levelStartScore;
    if (_levelEnd.newBest) {
        // If the record was already marked during play, the previous best kept at that time must
        // not be overwritten.
        if (!_isNewRecord) {
            _previousHighScore = best;
            _isNewRecord = true;
        }
        UtilityTool::setUserDefaultIntegerForKey(settings::kHighestScoreAtClassicKey, _finalScore);
    }
    // Tests the flag and not newBest, so a record that was marked earlier is reported as well.
    if (_isNewRecord)
        KTLeaderboardC::reportScore(_finalScore, "Classic_Leaderboard", &PlayScene::classicScoreReportToKTPlayCallback);
    // The empty value tells targetFadeOutOver that no board is waiting, so the next level gets new
    // stars.
    store->setDataForKey(settings::kLevelStarStatusAtClassicKey, std::vector<uint8_t>{});
    UtilityTool::setUserDefaultIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, _levelEnd.storePreviousLevelScore);
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, _levelEnd.storeLevel);
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, _levelEnd.storeScore);

    // The coins of a passed level are credited with the result in the same flush, so that
    // leaving before they are shown cannot lose them; the animation later starts from the
    // balance they were added to and credits nothing more.
    _earnedCoins = 0;
    _coinsCounter = 0;
    if (_levelEnd.passed) {
        const classic::EarnedCoins earned =
            classic::getEarnedCoins(_currentLevel, _levelEnd.storeScore, [] { return engine::arc4random(); });
        _earnedCurrency = earned.currency;
        _coinsBalanceBefore = coins::decodeCoinCount(store->getStringForKey(coinKey(earned.currency)));
        if (earned.amount > 0) {
            _earnedCoins = earned.amount;
            // The sum is made in 64 bits and capped, since a plain int could overflow: 2147483640
            // + 20 is stored as 2147483647.
            const long long total = std::min<long long>(INT_MAX, static_cast<long long>(_coinsBalanceBefore) + earned.amount);
            UtilityTool::setUserDefaultStringForKey(coinKey(earned.currency), coins::encodeCoinCount(static_cast<int>(total)));
        }
    }
    // A single flush covers record, level, scores, cleared board and coins.
    store->flush();
}

// A successful report tells listeners to refresh the rank label; a failed one changes nothing
// here.
void PlayScene::classicScoreReportToKTPlayCallback(bool isSuccess, const char* leaderboardId, int64_t score,
                                                   const KTErrorC* error) {
    if (isSuccess) NotificationCenter::getInstance()->postNotification("LeaderboardUpdateRankLabel", Integer::create(1).get());
}

classic::EarnedCoins PlayScene::getEarnedCoins() { return {_earnedCurrency, _earnedCoins}; }

// ---- the rest stars ----

// displayLevelOverDialog (the panel) is with the rest of the level flow.

void PlayScene::presentLevelOverDialogOver(Node* node) {
    // All the blinks last 0.5 seconds, so it is enough for the first star found to carry the
    // callback for the whole board.
    bool first = true;
    for (int column = 0; column < _columns; ++column) {
        for (int row = 0; row < _rows; ++row) {
            TSprite* star = cellOf(column, row).star.get();
            if (!star) continue;
            if (first) {
                star->runAction(Sequence::create(Blink::create(0.5f, 5),
                                                 CallFunc::create([this] { handleRestStarBoomAfterBlinkCallback(); })));
                first = false;
            } else {
                star->runAction(Blink::create(0.5f, 5));
            }
        }
    }
    // With no stars left there is no blink to wait for, and the transfer starts at once with a
    // count of 0.
    if (first) handleTransferRestScoreNow();
}

// Numbers the stars column by column and gives each a delay by its number, so they burst one after
// another. The number decides both the moment and the bonus shown, so it must rise just for cells
// that hold a star.
void PlayScene::handleRestStarBoomAfterBlinkCallback() {
    int i = 0;
    for (int column = 0; column < _columns; ++column) {
        for (int row = 0; row < _rows; ++row) {
            TSprite* star = cellOf(column, row).star.get();
            if (!star) continue;
            // Blinking switches the visibility on and off, so each star is shown again before its
            // burst.
            star->setVisible(true);
            // Reached when more stars are left than are blown singly. This star's action then
            // clears the rest of the board in one go, and the loop ends so that no later star gets
            // an action of its own.
            if (i == classic::kRestStarsBlownOneByOne) {
                star->runAction(Sequence::create(DelayTime::create(classic::restStarBoomDelay(i)),
                                                 CallFunc::create([this] { boomRestAllStarAtOnce(); })));
                return;
            }
            star->runAction(Sequence::create(DelayTime::create(classic::restStarBoomDelay(i)),
                                             CallFuncN::create([this, i](Node* n) { starBoomAtEndCall(static_cast<TSprite*>(n), i); })));
            ++i;
        }
    }
}

void PlayScene::showBonusLabelValue(int value) {
    if (!_restBonusLabel) return;
    _restBonusLabel->setString(std::to_string(value));
    // A pulse still running is stopped and the scale put back to 1, so quick calls do not leave
    // the number enlarged.
    _restBonusLabel->stopAllActions();
    _restBonusLabel->setScale(1.0f);
    _restBonusLabel->runAction(Sequence::create(ScaleTo::create(0.1f, 1.35f), ScaleTo::create(0.1f, 1.0f)));
}

void PlayScene::starBoomAtEndCall(TSprite* star, int i) {
    // The extra reference keeps the star alive to the end of this call, which comes from an action
    // of that same star, even if explodeStar lets go of the board's own.
    RefPtr<TSprite> keep(star);
    explodeStar(star, 1.0f);
    // Star i is the one bursting now, so i + 1 are gone: the third star has i = 2 and shows the
    // bonus for 3.
    showBonusLabelValue(classic::restStarBonus(i + 1));
    // Not reached when boomRestAllStarAtOnce takes the remainder, as the single bursts then stop
    // short of the full count.
    if (i + 1 == _restStarCount) handleTransferRestScoreNow();
}

// Copies the stars to a list first, because the loop below empties the very cells it would
// otherwise be walking. The list also keeps each star alive while it is taken off the board.
void PlayScene::boomRestAllStarAtOnce() {
    StarArray rest;
    for (const StarCell& cell : _starCells)
        if (cell.star) rest.push_back(cell.star);
    const int count = static_cast<int>(rest.size());
    for (const RefPtr<TSprite>& star : rest) {
        createBoomParticleOnStar(star.get(), true, count);
        star->setVisible(false);
        cellOf(star->_column, star->_row).star.reset();
        star->removeFromParent();
    }
    GameSoundManager::getInstance()->playEffectEx("StarBoom.caf.OGG", false, 1.0f, 0.0f, 1.0f);
    // A board cleared this way earns no bonus, so the transfer is skipped and the summary comes
    // directly.
    showBonusLabelValue(0);
    prepareDisplayGameSummaryDialog();
}

// ---- the bonus transfer ----

void PlayScene::handleTransferRestScoreNow() {
    const int n = _restStarCount;
    const int bonus = classic::restStarBonus(n);
    // The last pop's count-up gives way: the transfer counts from the real score.
    unschedule("PlayScene::updateCurrentScore");
    _isCountUpRunning = false;
    _restBonus = bonus;
    _displayScore = _currentScore;
    _transferStep = classic::bonusTransferStep(n);
    // Transfer and bonus lines wait 0.7 seconds and then run side by side, at up to 60 ticks a
    // second and one line every 0.3 seconds. A bonus of 0 starts them too; the first transfer tick
    // then ends both and moves the flow on.
    schedule([this](float dt) { transferRestScoreToBar(dt); }, 1.0f / 60.0f, Node::kRepeatForever, 0.7f, kTransferTimer);
    schedule([this](float dt) { shootBonusLine(dt); }, 0.3f, Node::kRepeatForever, 0.7f, kBonusLineTimer);
    scheduleOnce([this](float dt) { playFireworksAndSound(dt); }, 1.0f, "PlayScene::playFireworksAndSound");
    handleProgressPercentage(bonus);
}

// Moves a slice of the bonus to the shown score on each tick. The slice is capped by what is left,
// so with 30 left and a tick of 50 just 30 move and the remainder ends at 0.
void PlayScene::transferRestScoreToBar(float dt) {
    const int move = std::min(_restBonus, classic::bonusTransferTick(dt, _transferStep));
    _displayScore += move;
    _restBonus -= move;
    if (_restBonusLabel) _restBonusLabel->setString(std::to_string(_restBonus));
    if (_restBonus < 1) {
        // The end value is worked out afresh from the real score and the full bonus, so it does
        // not depend on how the ticks were cut. This is where _currentScore takes in the bonus,
        // and the timer stops right after, so it is added once.
        _displayScore = _currentScore + classic::restStarBonus(_restStarCount);
        _currentScore = _displayScore;
        _restBonus = 0;
        if (_restBonusLabel) _restBonusLabel->setString("0");
        unschedule(kTransferTimer);
        unschedule(kBonusLineTimer);
        prepareDisplayGameSummaryDialog();
    }
    // Runs on the last tick as well, so the label and the target test see the final score.
    updateCurrentScoreElementAndWetherTargetClear();
}

void PlayScene::shootBonusLine(float dt) {
    // The timer may tick once the bonus is used up; no line is sent then.
    if (_restBonus < 1) return;
    // Both ends are expressed in the board layer's space, since the line becomes its child.
    // Without a bonus label it starts from the middle of the visible area.
    const Vec2 from = _restBonusLabel ? positionIn(_boardLayer.get(), _restBonusLabel.get())
                                      : Vec2(_visibleSize.width / 2, _visibleSize.height / 2);
    const Vec2 to = positionIn(_boardLayer.get(), _currentScoreLabel.get());
    if (RefPtr<Sprite> line = Sprite::createWithSpriteFrameName("BonusLine.png")) {
        line->setPosition(from);
        _boardLayer->addChild(line.get(), kLevelEndLabelZ);
        // The flight takes 0.3 seconds, the same as the timer's interval, so one line arrives
        // about when the next sets off.
        line->runAction(Sequence::create(MoveTo::create(0.3f, to), RemoveSelf::create()));
    }
    GameSoundManager::getInstance()->playEffectEx("BonusLineSound.caf.OGG");
}

void PlayScene::playFireworksAndSound(float dt) {
    // The fewer stars are left, the larger the first argument: 2 left give 8, none gives 10.
    createRandomRewardFireworks(10 - _restStarCount, 3);
    GameSoundManager::getInstance()->playEffectEx("Applause.caf.OGG");
}

// The one-second pause leaves the final figures readable before the panel goes. Both the transfer
// and the all-at-once burst end here.
void PlayScene::prepareDisplayGameSummaryDialog() {
    scheduleOnce([this](float dt) { prepareNextStageOrGameOver(dt); }, 1.0f, "PlayScene::prepareNextStageOrGameOver");
}

// ---- coins ----

void PlayScene::beginHandleCoinsAnimation(float dt) {
    // Besides skipping an empty award, this protects the division by _earnedCoins further down.
    if (_earnedCoins <= 0) return;
    const bool golden = _earnedCurrency == kCurrencyGolden;
    // From the dialog's coin icon to the coin bar's.
    const Vec2 from = _boardLayer->convertToNodeSpace(dialogCoinIconWorld());
    const Vec2 to = _boardLayer->convertToNodeSpace(golden ? _goldenCoinsIconPos : _silverCoinsIconPos);
    const int k = classic::flyingCoinCount(_earnedCoins);
    const float e = classic::coinLaunchInterval(_earnedCoins);
    const float flight = classic::coinFlightDuration(_earnedCoins, _earnedCurrency);
    for (int i = 0; i < k; ++i) {
        RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName(golden ? "GoldenCoinsIconAtVelmora.png" : "SilverCoinsIconAtVelmora.png");
        if (!coin) break;
        coin->setPosition(from);
        // All coins are created at once on top of the dialog's icon, so each stays hidden until
        // its own launch, e seconds after the one before.
        coin->setVisible(false);
        _boardLayer->addChild(coin.get(), kFlyingCoinZ, kFlyingCoinTagBase + i);
        // The first entry is the end point, followed by the two control points; these bend the
        // path to the left of the straight line.
        const BezierConfig curve{to, Vec2(from.x - 120, (from.y + to.y) / 2), Vec2(to.x - 60, to.y - 40)};
        coin->runAction(Sequence::create(DelayTime::create(static_cast<float>(i) * e), Show::create(),
                                         Spawn::create(BezierTo::create(flight, curve), ScaleTo::create(flight, 1.1f)),
                                         CallFunc::create([golden] {
                                             if (golden) GameSoundManager::getInstance()->playEffectEx("GoldenCoinsUseFX.caf.OGG");
                                         }),
                                         RemoveSelf::create()));
    }
    _coinsCounter = 0;
    // The interval aims at counting the award in about a second: 20 coins give a tick every 0.05
    // seconds.
    schedule([this](float t) { updateCoinsAddingAnim(t); }, 1.0f / static_cast<float>(_earnedCoins), kCoinsCounterTimer);
    // Silver gets one sound for the whole count, while gold plays one as each coin lands.
    if (!golden) GameSoundManager::getInstance()->playEffectEx("ClimbingStairs.caf.OGG", false, 1.0f, 0.0f, 0.5f);
}

void PlayScene::updateCoinsAddingAnim(float dt) {
    const int remaining = _earnedCoins - _coinsCounter;
    // The tick is given the elapsed time along with what remains, so the count need not rise by
    // exactly one per call.
    if (remaining > 0) _coinsCounter += classic::coinCounterTick(remaining, _earnedCoins, dt);
    if (_coinsCounterLabel) _coinsCounterLabel->setString(std::to_string(_coinsCounter));
    // The coin bar counts along from the balance before the award, then shows the stored one.
    if (getChildByTag(wallet::kTopBarTag)) {
        // With 100 coins before and 20 earned, the bar climbs from 100 towards 120. At the end it
        // shows the stored balance, which is right even if that has changed in the meantime.
        const int shown = _coinsCounter >= _earnedCoins ? UtilityTool::readCoinsCount(coinKey(_earnedCurrency))
                                                        : wallet::addSaturated(_coinsBalanceBefore, _coinsCounter);
        GameApp::shared()->updateCurrentCoinsElement(shown, _earnedCurrency, this);
    }
    if (_coinsCounter >= _earnedCoins) unschedule(kCoinsCounterTimer);
}

// May cut the animation short without costing coins, because they were credited when the level
// ended. The timer goes first, since its callback writes to the label removed below.
void PlayScene::cleanCoinsAnimStuff() {
    unschedule(kCoinsCounterTimer);
    // The bound is the flying count for a full board's worth of coins, so the number really
    // launched need not be known. If an award can put more coins in the air, this has to grow with
    // it.
    for (int i = 0; i < classic::flyingCoinCount(classic::kBoardCells); ++i)
        if (_boardLayer) _boardLayer->removeChildByTag(kFlyingCoinTagBase + i);
    if (_coinsCounterLabel) {
        _coinsCounterLabel->removeFromParent();
        _coinsCounterLabel.reset();
    }
}
