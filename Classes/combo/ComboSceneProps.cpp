// The Combo props in a running game: taking them at creation, the item group's appearance
// and removal, the tap on it, and the prop rules (Boom, Reverse, ColorSplash and the
// SuperMagnet's black hole). The rules are in ComboPropsRules and ComboDiamondRules.
#include <string>

#include "app/SettingsKeys.h"
#include "combo/ComboDiamondRules.h"
#include "combo/ComboPropsRules.h"
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "engine/UserDefault.h"
#include "platform/Analytics.h"
#include "sound/GameSoundManager.h"
#include "ui/BFDoubleSprite.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// Carries the props through a game: spends the stock, lets a marked star group appear for each
// taken prop in turn, and carries out the rule of a prop that is used. updatePropsAppearance
// drives the turns from _takenProps, _nextPropSlot, _propsElapsed and _propShown. A shown group
// lives in three places that must agree: the propIcon flags of the stars, the square types of
// their cells, and the halo and icon nodes on the sprites. takePropsIntoGame has to run first,
// because appearance and removal do nothing while _takenProps is empty.
constexpr int kHaloTag = 100;
constexpr int kIconTag = 5000;
constexpr const char* kDisappearTimer = "comboScene::checkAllStarDisappearingOver";
constexpr float kPollSeconds = 1.0f / 60.0f;
constexpr int kBlackHoleZRaise = 100;
}  // namespace

// ---- taking props ----

void comboScene::takePropsIntoGame() {
    UserDefault* store = UserDefault::getInstance();
    std::array<combo::PropStock, combo::kComboPropCount> stock{};
    for (int e = 0; e < combo::kComboPropCount; ++e) {
        stock[static_cast<size_t>(e)].status = store->getIntegerForKey(settings::powerButtonStatusKey(combo::propStatusKeyNumber(e)));
        stock[static_cast<size_t>(e)].count = store->getIntegerForKey(settings::powerLocalSaveKey(combo::propCountKeyNumber(e)));
    }
    const combo::TakenProps taken = combo::takeProps(stock);
    _takenProps = taken.taken;
    for (int e : _takenProps) {
        // Spent at once, and not given back even when the game is left early.
        store->setIntegerForKey(settings::powerLocalSaveKey(combo::propCountKeyNumber(e)), taken.counts[static_cast<size_t>(e)]);
        UtilityTool::analyticsPropsEvent("Glintra_PropsUse_Combo", combo::comboPropsAnalyticsName(e + 1));
    }
    if (taken.resetWaitingStatus) {
        for (int e = 0; e < combo::kComboPropCount; ++e) {
            const std::string key = settings::powerButtonStatusKey(combo::propStatusKeyNumber(e));
            // Status 2 goes back to 1 for each prop that has it, taken or not.
            if (store->getIntegerForKey(key) == 2) store->setIntegerForKey(key, 1);
        }
    }
    // Flushes only when a count or a status may have been written above.
    if (!_takenProps.empty() || taken.resetWaitingStatus) store->flush();
    _propsElapsed = combo::propsStartElapsed(static_cast<int>(_takenProps.size()));
    _propShown = false;
    _propsCreated = 0;
    _nextPropSlot = 0;
}

// ---- appearance ----

void comboScene::updatePropsAppearance(float dt) {
    if (_takenProps.empty()) return;
    // One clock serves both phases: the wait for a group and the time it is shown. It restarts
    // when a group appears, and the time-out below leaves it running, so the next wait is measured
    // from the last appearance.
    _propsElapsed += dt;
    const int n = static_cast<int>(_takenProps.size());
    if (!_propShown) {
        const int e = _takenProps[static_cast<size_t>(_nextPropSlot)];
        if (!combo::isItemGroupDue(_propsElapsed, _secondsLeft, n, e, _propsCreated)) return;
        removePropsTipIfNeeded(true);
        _propSquareType = combo::propSquareTypeForIndex(e);
        // On failure the slot, the count and the clock stay as they are, so the next frame tries
        // the same prop again.
        if (!createPropsItemGroup()) return;  // tried again on the next frame
        ++_propsCreated;
        // The taken props come round in turn: with three of them the slots run 0, 1, 2, 0.
        _nextPropSlot = (_nextPropSlot + 1) % n;
        _propShown = true;
        _propsElapsed = 0;
    } else if (_propsElapsed >= combo::kItemGroupSeconds) {
        removePropsTipIfNeeded(false);
    }
}

bool comboScene::createPropsItemGroup() {
    combo::StarArray list = combo::makeStarArray();
    if (!_board.findRandomMatchGroups(list, 1, random())) return false;
    // The icon goes on the middle entry of the list: in a group of five that is index 2.
    placePropsItemGroup(list, list.size() / 2, true);
    return true;
}

void comboScene::placePropsItemGroup(const combo::StarArray& list, size_t iconIndex, bool animate) {
    for (size_t i = 0; i < list.size(); ++i) {
        combo::ComboStar* model = _board.starAt(list[i].position.column, list[i].position.row);
        ComboSprite* sprite = model ? spriteOf(model->id) : nullptr;
        if (!sprite) continue;
        model->propIcon = true;
        // The cell marked is the one the star comes to rest in, not the one it is passing. A star
        // at row 6 with 2 rows left to drop marks row 4.
        _board.cell(model->column, model->row - model->dropRows).squareType = _propSquareType;
        const Vec2 middle(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2);
        RefPtr<Sprite> halo = frameSprite("StarBlockHalo.png");
        halo->setPosition(middle);
        sprite->addChild(halo.get(), 1, kHaloTag);
        if (animate) {
            halo->setOpacity(0);
            halo->setScale(0.5f);
            halo->runAction(Sequence::create(Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, 1.1f)), ScaleTo::create(0.3f, 1.0f)));
        }
        if (i != iconIndex) continue;
        if (animate)
            if (RefPtr<ParticleSystem> shine = ParticleSystem::create("BonusStarChangeColorParticle.plist")) {
                shine->setPosition(sprite->getPosition());
                shine->setAutoRemoveOnFinish(true);
                _boardNode->addChild(shine.get(), kTipCircleZ);
            }
        RefPtr<BFDoubleSprite> icon =
            BFDoubleSprite::createWithSpriteFrameName("PropsIcon" + std::to_string(int(_propSquareType)) + ".png", 1.9f);
        // Without the icon frame the star keeps its halo and its flags, so the group still counts
        // as a prop group.
        if (!icon) continue;
        icon->setPosition(middle);
        sprite->addChild(icon.get(), 1, kIconTag);
        if (animate) {
            icon->setOpacity(0);
            icon->runAction(FadeIn::create(0.2f));
        }
    }
}

void comboScene::checkWetherNeedShowMatchedPropsItemStatus() {
    if (!_propShown) return;
    combo::ComboStar* model = nullptr;
    // The icon star is recognised by the tagged child on its sprite. Icons that are fading out
    // have lost that tag and are not found here.
    for (const auto& [id, sprite] : _sprites)
        if (sprite->getChildByTag(kIconTag)) model = _board.star(id);
    // A star still on the move has no final neighbours yet, so the group is left as it is.
    if (!model || model->moving) return;
    const int column = model->column;
    const int row = model->row;
    // The group around the icon star now, on the settled board.
    removePropsTipIfNeeded(true);
    combo::StarArray list = combo::makeStarArray();
    const bool group = _board.checkAllMatchedStar(column, row, true, &list, false, combo::kMatchTypeGroup);
    // Drops the selection made by the search, so that the stars are not taken for part of a
    // running match.
    _board.resetStarArraySelected(false);
    if (group) {
        size_t icon = 0;
        // The new list may have another order, so the icon star is looked up to keep the icon on
        // the same star.
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].position == combo::_starPosition{column, row}) icon = i;
        placePropsItemGroup(list, icon, false);
        // The removal above cleared the flag. _propsElapsed is not touched, so regrouping does not
        // lengthen the time the prop is shown.
        _propShown = true;
    } else {
        // The fall broke the group: the prop moves to another one.
        _propShown = createPropsItemGroup();
    }
}

void comboScene::removePropsTipIfNeeded(bool instant) {
    if (_takenProps.empty()) return;
    _propShown = false;
    for (auto& [id, sprite] : _sprites) {
        // The halo marks a member of the group; sprites without one are passed over.
        Node* halo = sprite->getChildByTag(kHaloTag);
        if (!halo) continue;
        if (combo::ComboStar* model = _board.star(id)) {
            model->propIcon = false;
            // The same resting cell as when the group was marked. The clamp keeps the row on the
            // board: row 1 with 2 rows to drop would give -1 and becomes 0.
            combo::ComboCell& cell = _board.cell(model->column, std::max(0, model->row - model->dropRows));
            // Cells above kSquareStar become plain star cells again; cells at or below it keep
            // their type.
            if (cell.squareType > combo::kSquareStar) cell.squareType = combo::kSquareStar;
        }
        // Only the icon star has both marks, so the second entry is null for the rest of the
        // group.
        for (Node* mark : {halo, sprite->getChildByTag(kIconTag)}) {
            if (!mark) continue;
            // The tag goes before the fade starts. For 0.3 seconds the old mark is still a child,
            // and a later lookup by tag must find a new group's mark instead of it.
            mark->setTag(-1);
            if (instant) {
                mark->removeFromParent();
            } else {
                mark->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
            }
        }
    }
}

// ---- using a prop ----

void comboScene::handlePropsBoom(ComboSprite* star) {
    const combo::ComboStar* model = _board.star(star->starId);
    if (!model) return;
    if (!model->selected && checkAllMatchedStar(star, true, nullptr, true, combo::kMatchTypeGroup)) {
        RefPtr<ComboSprite> keep(star);
        handleCurrentStarMatchBoom(star, false);
        // Removal comes after the match has been handled, because it turns the prop cells back
        // into star cells and the kind of prop is then gone from them.
        removePropsTipIfNeeded(true);
        return;
    }
    // Reached when the star is already selected or has no matching group: the tap then costs some
    // of the diamond bar.
    reduceDiamondBar(combo::kDiamondBarFailedTapLoss);
}

// n, expand and burst belong to the caller and keep the values they came in with unless a rule
// changes them. A star missing from the model changes none of them.
void comboScene::applyPropRule(ComboSprite* star, combo::ComboSquareType type, int& n, bool& expand, bool& burst) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    const combo::ComboStar* model = _board.star(star->starId);
    if (!model) return;
    const combo::_starPosition at{model->column, model->row};
    switch (type) {
        case combo::kSquareBoom:
            sound->playEffectEx("PropsItemUsingEffect.caf.OGG");
            expand = _board.expandSelectedMatchedStar();
            break;
        case combo::kSquareReverse:
            // In fire mode 1 this prop also widens the selection and shows the boom effect, on top
            // of the added time.
            if (_chain.fireMode == 1) {
                expand = _board.expandSelectedMatchedStar();
                createBoomSceneEffect(_resolution == kScreenResolutionPad ? 12.0f : 6.0f);
            }
            sound->playEffectEx("TimeBackFX.caf.OGG");
            handleTimePropsUsing(at);
            break;
        case combo::kSquareSuperMagnet:
            sound->playEffectEx("PropsItemUsingEffect.caf.OGG");
            _board.resetStarArraySelected(false);
            // The black hole removes its stars through its own flights, so burst is turned off; n
            // becomes the number of targets plus one for the prop.
            n = findSameColorStarAndHandleBlckHole(at);
            burst = false;
            break;
        case combo::kSquareMagicBall:
            _board.resetStarArraySelected(true);
            handleConverageStarUsing();
            burst = false;
            break;
        default:
            break;
    }
}

void comboScene::handleTimePropsUsing(combo::_starPosition at) {
    RefPtr<BFDoubleSprite> label = BFDoubleSprite::createWithSpriteFrameName("AddTwoSeconds.png", 1.9f);
    // The time goes in before the warning is judged, since that choice depends on the seconds
    // left. A missing label frame costs only the animation, as the null check comes after both.
    updateTimeProgressBar(combo::kReverseSeconds);
    GameSoundManager* sound = GameSoundManager::getInstance();
    switch (combo::warningAfterReverse(_warningStarted, _secondsLeft)) {
        case combo::WarningAfterReverse::kPauseAndResumeLater:
            if (!_warningPaused) sound->pauseEffect(_warningSoundId);
            _warningPaused = true;
            break;
        case combo::WarningAfterReverse::kStopAndReset:
            stopWarningSound();
            break;
        case combo::WarningAfterReverse::kNone:
            break;
    }
    if (!label) return;
    // The label flies from the icon's cell to just right of the time label.
    const Vec2 from = _boardNode->convertToWorldSpace(cellCentre(at.column, at.row));
    const Vec2 to = _timeLabel->getPosition() + Vec2(30, 0);
    // The curve bends towards the middle of the screen: to the right from the left half, to the
    // left from the right half.
    const float side = from.x < _visibleSize.width / 2 ? 1.0f : -1.0f;
    // The second control point lies this far below the start, so the bottom row uses half a cell
    // to keep the dip small.
    const float up = at.row == 0 ? _cellSize.height / 2 : _cellSize.height;
    const Vec2 d = to - from;
    const float t = combo::reverseLabelFlightSeconds(std::sqrt(d.x * d.x + d.y * d.y), _visibleSize.height);
    label->setPosition(from);
    addChild(label.get(), kTitleZ);
    BezierConfig path{to, from + Vec2(side * 1.5f * _cellSize.width, up), from + Vec2(side * 2.2f * _cellSize.width, -up)};
    // The three parts run side by side. With t of 1 second the label arrives after 1, stops
    // shrinking after 1.7, and is gone after 2, so it is about half faded when it reaches the
    // clock.
    label->runAction(Spawn::create(BezierTo::create(t, path),
                                   Sequence::create(ScaleTo::create(0.2f * t, 2.47f), ScaleTo::create(1.5f * t, 0.665f)),
                                   Sequence::create(FadeOut::create(2 * t), RemoveSelf::create())));
}

void comboScene::handleMagicColorPropsUsing(int color) {
    combo::PropGrid grid = combo::PropGrid::fromBoard(_board);
    const int limit = combo::colorSplashLimit(engine::arc4random());
    const std::vector<combo::PaintedCell> painted = combo::colorSplashPaint(grid, color, limit, random());
    // The stars by the cell they rest in once every fall has ended.
    std::map<std::pair<int, int>, combo::StarId> byTarget;
    // The painted cells refer to the settled board, so falling stars are filed under their goal. A
    // star at row 6 with 2 rows to drop is found under row 4.
    for (const auto& [id, sprite] : _sprites)
        if (const combo::ComboStar* s = _board.star(id)) byTarget[{s->column - s->columnShift, s->row - s->dropRows}] = id;
    const float scale = _resolution == kScreenResolutionPad ? 1.9f : 1.0f;
    for (const combo::PaintedCell& p : painted) {
        // The cell takes the colour even when no star is bound for it at the moment.
        _board.cell(p.cell.column, p.cell.row).color = color;
        auto it = byTarget.find({p.cell.column, p.cell.row});
        if (it == byTarget.end()) continue;
        combo::ComboStar* model = _board.star(it->second);
        ComboSprite* sprite = spriteOf(it->second);
        if (!model || !sprite) continue;
        model->color = color;
        // A grey star stays grey on screen; the new colour waits in the model until the grey is
        // lifted.
        showStarColor(sprite, model->grey);
        if (!p.sparkle) continue;
        if (RefPtr<ParticleSystem> sparkle = ParticleSystem::create("MagicColorEffect.plist")) {
            sparkle->setPosition(sprite->getPosition());
            sparkle->setScale(scale);
            sparkle->setAutoRemoveOnFinish(true);
            _boardNode->addChild(sparkle.get(), kTipCircleZ);
        }
    }
    GameSoundManager::getInstance()->playEffectEx("MagicColor.caf.OGG");
}

// ---- the black hole ----

int comboScene::findSameColorStarAndHandleBlckHole(combo::_starPosition hole) {
    stopScheduleUpdateTimeFunc();
    combo::ComboStar* prop = _board.starAt(hole.column, hole.row);
    const int color = _board.cell(hole.column, hole.row).color;
    // The targets are collected before any cell is emptied, while the board still shows the
    // colours and kinds the search needs.
    const std::vector<combo::_starPosition> targets = combo::blackHoleTargets(_board, hole);
    if (prop) prop->disappearing = true;
    _board.cell(hole.column, hole.row).squareType = combo::kSquareEmpty;
    _effectFlags |= kEffectBlackHole;
    const int k = static_cast<int>(targets.size());
    // The next line overwrites pendingScore, so what an earlier pop left there has to be dealt
    // with first.
    fillRestAddScore();
    _score.pendingScore = combo::blackHoleScore(k);
    const Vec2 centre = cellCentre(hole.column, hole.row);
    // The callbacks keep ids instead of model pointers, because the stars may be gone from the
    // board by the time they run.
    const combo::StarId propId = prop ? prop->id : combo::kNoStar;
    for (int i = 0; i < k; ++i) {
        combo::ComboStar* star = _board.starAt(targets[static_cast<size_t>(i)].column, targets[static_cast<size_t>(i)].row);
        ComboSprite* sprite = star ? spriteOf(star->id) : nullptr;
        if (!sprite) continue;
        combo::PoppedStar popped{star->id, targets[static_cast<size_t>(i)], color, i + 1, k};
        createBurstEffect(popped, combo::kSquareSuperMagnet);
        // Lifts the star above the others it crosses on its way to the hole.
        sprite->setLocalZOrder(sprite->getLocalZOrder() + kBlackHoleZRaise);
        // Star and cell are marked at the start of the flight, though the star leaves the model
        // only when it ends.
        star->disappearing = true;
        _board.cell(popped.cell.column, popped.cell.row).squareType = combo::kSquareEmpty;
        const Vec2 start = sprite->getPosition();
        const combo::StarId id = star->id;
        const bool last = i == k - 1;
        // The flight takes 0.432 seconds in three legs. A star 100 points away has covered 30
        // after the first and 70 after the second, and shrinks to nothing over the last 30.
        sprite->runAction(Sequence::create(
            MoveTo::create(0.16f, start + (centre - start) * 0.3f), MoveTo::create(0.128f, start + (centre - start) * 0.7f),
            Spawn::create(MoveTo::create(0.144f, centre), ScaleTo::create(0.144f, 0.0f)), CallFunc::create([this, id, propId, last] {
                currentBlackHoleStarOverToRemoveSelf(id);
                if (last) blackHoleOverToCheckDisappearingStarNow(propId);
            })));
    }
    // With no targets there is no flight to call the ending, so it is called directly.
    if (k == 0) blackHoleOverToCheckDisappearingStarNow(propId);
    // The prop star counts too: 5 targets give 6.
    return k + 1;
}

void comboScene::currentBlackHoleStarOverToRemoveSelf(combo::StarId id) {
    _board.removeStar(id);
    removeSprite(id);
}

void comboScene::blackHoleOverToCheckDisappearingStarNow(combo::StarId propId) {
    // The shine needs the position of the prop's sprite, so it is made before the sprite is
    // removed.
    if (ComboSprite* prop = spriteOf(propId)) {
        if (RefPtr<Sprite> shine = Sprite::createWithSpriteFrameName("HaloEffectAtCombo.png")) {
            shine->setPosition(prop->getPosition());
            _boardNode->addChild(shine.get(), kTipCircleZ);
            shine->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.3f, 2.0f), FadeOut::create(0.3f)), RemoveSelf::create()));
        }
    }
    _board.removeStar(propId);
    removeSprite(propId);
    // One poll serves several black holes: a second one that ends while the check is pending does
    // not schedule it again.
    if (_disappearCheckScheduled) return;
    _disappearCheckScheduled = true;
    schedule([this](float dt) { checkAllStarDisappearingOver(dt); }, kPollSeconds, kDisappearTimer);
}
