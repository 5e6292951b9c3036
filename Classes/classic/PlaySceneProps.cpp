// The props bar of the Classic screen: the three prop buttons with their stocks, arming and
// disarming the rocket and the magic star, the tips that say what an armed prop does, and
// using up one of a stock.
#include <algorithm>
#include <cstdio>

#include "classic/ClassicProps.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "platform/Analytics.h"
#include "platform/LocalizedString.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// Builds the bar of prop buttons above the board and carries a prop from the tap that arms it to
// the star it is used on. A tap goes through useBonusItemCallback, which disarms an armed prop,
// opens the shop when the stock is empty, or hands over to the prop's own method. Arming the
// rocket or the magic star first disarms whatever was armed, because they share one top tip and
// one set of bottom tip tags. Stocks live in the store and are read again when needed, so the
// badges are only a view of them. Until displayBonusGroup has run, propsItem finds nothing and
// badge updates do nothing.
constexpr int kPropsBarZ = 5001;  // under the end dialog and its dimming layer (5003)
// The bar and the top tip are both children of _boardLayer, so these two depths compare directly
// and the tip is drawn over the bar. kBottomTipZ counts only among the children of _bottomBar.
constexpr int kTopTipZ = 5011;
constexpr int kBottomTipZ = 5;
constexpr const char* kCountFont = "Helvetica-Bold";

// Passes a null node through as null, so callers can chain lookups and test only the final result.
Node* childOf(Node* node, int tag) { return node ? node->getChildByTag(tag) : nullptr; }

}  // namespace

// ---- the bar ----

Node* PlayScene::propsItem(int type) const {
    if (!classic::isClassicPropsType(type)) return nullptr;
    // Null while the bar has not been built, which callers have to expect.
    return childOf(_propsBar.get(), kPropsItemTagBase + type);
}

// A finished level is tested as well as a held phase, and a rocket in flight or a magic stick at
// work blocks the bar on its own account. Columns still moving are not covered here;
// useBonusItemCallback asks about those separately.
bool PlayScene::canUseProps() const {
    return !classic::holdsTouches(_phase) && !classic::isLevelEnded(_phase) && _propAtWork != PropAtWork::RocketFlying &&
           _propAtWork != PropAtWork::MagicStick;
}

// Gives the centre of the bar in the space between the top edge of the highest row and the lower
// edge of the top bar. With y0 100, 10 rows, stars 60 high and a gap of 4, the board ends at 100 +
// 9 * 64 + 60 = 736.
Vec2 PlayScene::propsBarPosition() {
    const float boardTop = _cellLayout.y0 + (_rows - 1) * (_cellLayout.starHeight + _cellLayout.gap) +
                           _cellLayout.starHeight;
    // The top bar's height is multiplied by its scale because getContentSize gives the unscaled
    // size. Without a top bar the space runs up to the screen's edge.
    const float barBottom =
        _topBar ? _visibleSize.height - _topBar->getContentSize().height * _topBar->getScaleY() : _visibleSize.height;
    // A board that reaches past the top bar would give a negative gap; zero puts the bar's centre
    // on the board's top edge instead.
    const float gap = std::max(0.0f, barBottom - boardTop);
    float height = 0;
    if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName("BonusGroupBorder.png"))
        height = f->getOriginalSize().height;
    // Room enough: the bar sits low in the gap, below the tips; otherwise in its middle.
    if (gap >= 1.5f * height) return Vec2(_visibleSize.width / 2, boardTop + std::max(0.3f * gap, height / 2 + 4));
    // Example with a border 108 high, where 162 is the limit: a gap of 124 is too small, so the
    // centre is 62 above the board. A gap of 300 gives max(90, 58) = 90. A gap of 165 gives
    // max(49.5, 58) = 58, which keeps the bar's lower edge 4 above the stars.
    return Vec2(_visibleSize.width / 2, boardTop + gap / 2);
}

void PlayScene::displayBonusGroup() {
    // Set before the early return, so the flag is true even when the bar already exists.
    _isBonusGroupShown = true;
    if (_propsBar && _propsBar->getParent()) return;  // once per screen
    RefPtr<Sprite> bar = Sprite::createWithSpriteFrameName("BonusGroupBorder.png");
    // A missing frame gives an empty sprite of a fixed size, so the items below still get sensible
    // positions and stay tappable.
    if (!bar) {
        bar = Sprite::create();
        bar->setContentSize(Size(340, 108));
    }
    // Opacity has to cascade from the bar through each item to its badge, or the fade at the end
    // would leave those parts fully visible from the start.
    bar->setCascadeOpacityEnabled(true);
    bar->setPosition(propsBarPosition());
    _boardLayer->addChild(bar.get(), kPropsBarZ, kPropsBarTag);
    // Must be set before the loop: updatePropsLabelCount finds its item through _propsBar, and
    // with a null bar the first counts would not be filled in.
    _propsBar = bar;
    const Size size = bar->getContentSize();
    for (int type = 0; type < classic::kClassicPropsCount; ++type) {
        RefPtr<Sprite> item = Sprite::createWithSpriteFrameName("BonusItemBg.png");
        if (!item) {
            item = Sprite::create();
            item->setContentSize(Size(92, 92));
        }
        item->setCascadeOpacityEnabled(true);
        // Centres lie at one, two and three quarters of the width; a bar 340 wide puts them at 85,
        // 170 and 255.
        item->setPosition(size.width * static_cast<float>(type + 1) / 4.0f, size.height / 2);
        bar->addChild(item.get(), 1, kPropsItemTagBase + type);
        const Size itemSize = item->getContentSize();
        char icon[32];
        // Picture names count from 1 while types count from 0, so type 0 uses
        // BonusItem_1_Icon.png.
        std::snprintf(icon, sizeof icon, "BonusItem_%d_Icon.png", type + 1);
        // The callback belongs to a button inside this item. A strong reference there would let
        // the item keep itself alive, so the callback holds a weak one and does nothing once the
        // item has gone.
        WeakPtr<Node> weakItem(item.get());
        const auto propsType = static_cast<ClassicPropsTypes>(type);
        auto propsTapped = [this, propsType, weakItem](Ref* ref) {
            if (Node* n = weakItem.get()) useBonusItemCallback(ref, propsType, n);
        };
        UtilityTool::addMenuSprite({.normalImage = icon,
                                    .onClick = propsTapped,
                                    .parent = item.get(),
                                    .touchDelegate = this,
                                    .position = Vec2(itemSize.width / 2, itemSize.height / 2),
                                    .depth = 1,
                                    .tag = kPropsButtonTag});
        RefPtr<Sprite> badge = Sprite::createWithSpriteFrameName("PropsCountBgSmall.png");
        if (!badge) badge = Sprite::create();
        badge->setCascadeOpacityEnabled(true);
        badge->setPosition(itemSize.width - 12, itemSize.height - 12);
        item->addChild(badge.get(), 3, kPropsCountBadgeTag);
        RefPtr<Label> count = Label::createWithSystemFont("0", kCountFont, 16.0f * _resolutionScale);
        count->setAnchorPoint({0.5f, 0.5f});
        count->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
        badge->addChild(count.get(), 1, kPropsCountLabelTag);
        updatePropsLabelCount(type);
    }
    bar->setOpacity(0);
    bar->runAction(FadeIn::create(0.3f));
}

// Redraws one count badge from the stored stock. A type outside the range, a bar not yet built and
// a missing badge all end at the null test.
void PlayScene::updatePropsLabelCount(int type) {
    Node* item = propsItem(type);
    auto* badge = dynamic_cast<Sprite*>(childOf(item, kPropsCountBadgeTag));
    if (!badge) return;
    const int n = classic::readPropsStock(type);
    const char* frame = classic::propsCountBadgeFrame(n);
    // No frame for this stock means that no badge is shown, and the label is left as it was.
    if (!frame) {
        badge->setVisible(false);
        return;
    }
    // The frame is changed only if it is in the cache. Another frame may have another size, so the
    // label is centred again.
    if (SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) {
        badge->setSpriteFrame(frame);
        if (auto* label = dynamic_cast<Label*>(badge->getChildByTag(kPropsCountLabelTag)))
            label->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
    }
    if (auto* label = dynamic_cast<Label*>(badge->getChildByTag(kPropsCountLabelTag))) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", n);
        label->setString(text);
        label->setScale(classic::propsCountLabelScale(n));
    }
    // An armed prop shows its close badge instead.
    badge->setVisible(!isBonusArmed(type));
}

void PlayScene::updateCurrentPowerStuffChanging(int propsIndex, unsigned int count) {
    (void)count;  // the stock is read again from the store
    if (classic::isClassicPropsType(propsIndex)) updatePropsLabelCount(propsIndex);
}

// Swaps the two badges in the item's corner: the close badge while the prop is armed, the count
// otherwise. The old close badge is removed first, so repeated calls do not stack buttons.
void PlayScene::setBonusCountWindowsStatus(int type, bool closeShown) {
    Node* item = propsItem(type);
    if (!item) return;
    item->removeChildByTag(kPropsCloseBadgeTag);
    if (!closeShown) {
        // The count becomes visible only if the armed flag is already false, which is why
        // closeBonusMenuEffect clears the flag before it calls this method.
        updatePropsLabelCount(type);
        return;
    }
    if (Node* badge = item->getChildByTag(kPropsCountBadgeTag)) badge->setVisible(false);
    const Size itemSize = item->getContentSize();
    const auto propsType = static_cast<ClassicPropsTypes>(type);
    WeakPtr<Node> weakItem(item);
    auto closeTapped = [this, propsType, weakItem](Ref* ref) {
        if (Node* n = weakItem.get()) closePropsOnStatus(ref, propsType, n);
    };
    UtilityTool::addMenuSprite({.normalImage = "PropsCloseBgAtClassic.png",
                                .onClick = closeTapped,
                                .parent = item,
                                .touchDelegate = this,
                                .position = Vec2(itemSize.width - 12, itemSize.height - 12),
                                .depth = 4,
                                .tag = kPropsCloseBadgeTag});
}

// ---- a tap on a prop ----

void PlayScene::useBonusItemCallback(Ref* ref, ClassicPropsTypes type, Node* itemNode) {
    if (!classic::isClassicPropsType(type)) return;
    // While a prop or anything else is at work, or a column still moves, the bar waits.
    if (!canUseProps() || !checkAllShiftingOver()) return;
    // Tested before the stock, so an armed prop can be put away even if its stock has since run
    // out.
    if (isBonusArmed(type)) {
        closeBonusMenuEffect(type);
        return;
    }
    // The player's current selection of stars is dropped before a prop is armed or the shop opens;
    // disarming leaves it alone.
    resetStarArraySelected();
    if (classic::readPropsStock(type) <= 0) {
        displayPropsBuy();
        return;
    }
    Node* node = dynamic_cast<Node*>(ref);
    switch (type) {
        case kClassicPropsRocket:
            rocketBonusMenuOn(node, itemNode);
            break;
        case kClassicPropsMagicStar:
            fiveStarBonusMenuOn(node, itemNode);
            break;
        case kClassicPropsMagicStick:
            magicBonusMenuOn(node, itemNode);
            break;
    }
}

void PlayScene::closePropsOnStatus(Ref* ref, ClassicPropsTypes type, Node* itemNode) {
    // The close badge uses the same path as the prop's button, so it obeys the same waiting rules,
    // and on an armed prop the tap disarms it.
    useBonusItemCallback(ref, type, itemNode);
}

namespace {

// Lights up an item: the clicked background if its frame is loaded, and particles at depth 0,
// behind the icon at depth 1. Old particles are removed first so that only one effect runs per
// item.
void showArmed(Node* item, const char* particlePlist, float particleScale) {
    if (auto* bg = dynamic_cast<Sprite*>(item);
        bg && SpriteFrameCache::getInstance()->getSpriteFrameByName("BonusItemClickedBg.png"))
        bg->setSpriteFrame("BonusItemClickedBg.png");
    item->removeChildByTag(PlayScene::kPropsParticleTag);
    if (RefPtr<ParticleSystem> particles = ParticleSystem::create(particlePlist)) {
        particles->setScale(particleScale);
        particles->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
        item->addChild(particles.get(), 0, PlayScene::kPropsParticleTag);
    }
}

}  // namespace

void PlayScene::rocketBonusMenuOn(Node* node, Node* itemNode) {
    (void)node;
    // Has to come before the tips are set. Closing a prop removes the shared tips by tag, so a
    // later call would take away the ones just added.
    checkToCloseSelectedBonusMenu();
    Node* item = itemNode ? itemNode : propsItem(kClassicPropsRocket);
    if (!item) return;
    _isBonusArmed[kClassicPropsRocket] = true;
    showArmed(item, "RocketFireTrail.plist", _resolutionScale);
    setBonusTopTipTitle("RocketTopTipTitle");
    setBonusBottomTipTitle("RocketBottomTipTitle");
    setBonusCountWindowsStatus(kClassicPropsRocket, true);
}

void PlayScene::fiveStarBonusMenuOn(Node* node, Node* itemNode) {
    (void)node;
    // As with the rocket, others are closed before this prop's tip goes up. This also brings back
    // the bottom title if the rocket's tip had hidden it, since the magic star puts up only a top
    // tip.
    checkToCloseSelectedBonusMenu();
    Node* item = itemNode ? itemNode : propsItem(kClassicPropsMagicStar);
    if (!item) return;
    _isBonusArmed[kClassicPropsMagicStar] = true;
    showArmed(item, "BonusFiveStarParticle.plist", _resolutionScale);
    setBonusTopTipTitle("FiveStarTopTipTitle");
    setBonusCountWindowsStatus(kClassicPropsMagicStar, true);
}

void PlayScene::checkToCloseSelectedBonusMenu() {
    for (int type = 0; type < classic::kClassicPropsCount; ++type)
        if (isBonusArmed(type)) closeBonusMenuEffect(type);
}

// Undoes what arming did: flag, particles, background, tips and close badge. The tips are removed
// whatever the type, as they carry no mark of the prop that set them.
void PlayScene::closeBonusMenuEffect(int type) {
    if (!classic::isClassicPropsType(type)) return;
    _isBonusArmed[static_cast<size_t>(type)] = false;
    if (Node* item = propsItem(type)) {
        item->removeChildByTag(kPropsParticleTag);
        if (auto* bg = dynamic_cast<Sprite*>(item);
            bg && SpriteFrameCache::getInstance()->getSpriteFrameByName("BonusItemBg.png"))
            bg->setSpriteFrame("BonusItemBg.png");
    }
    _boardLayer->removeChildByTag(kPropsTopTipTag);
    if (_bottomBar) {
        // The title fades back in only if a bottom tip was really there. Closing the magic star,
        // which has none, therefore does not make a visible title blink.
        bool tipShown = false;
        // Three tags in a row belong to the bottom tip: its background and the two ornaments
        // beside it.
        for (int tag = kBottomTipTag; tag < kBottomTipTag + 3; ++tag) {
            if (_bottomBar->getChildByTag(tag)) tipShown = true;
            _bottomBar->removeChildByTag(tag);
        }
        if (Node* title = _bottomBar->getChildByTag(kBottomTitleTag); title && tipShown) {
            title->stopAllActions();
            title->setVisible(true);
            title->setOpacity(0);
            title->runAction(FadeIn::create(0.3f));
        }
    }
    setBonusCountWindowsStatus(type, false);
}

// ---- the tips of an armed prop ----

void PlayScene::setBonusTopTipTitle(const char* key) {
    _boardLayer->removeChildByTag(kPropsTopTipTag);
    if (_groupScoreLabel) _groupScoreLabel->setVisible(false);
    RefPtr<Label> text = Label::createWithBMFont("ScoreTipFont.fnt", LocalizedString(key), TextHAlignment::Center);
    RefPtr<Node> tip = Node::create();
    tip->setCascadeOpacityEnabled(true);
    const Size textSize = text->getContentSize();
    if (RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance()->getSpriteFrameByName("HaloFrame.png")) {
        RefPtr<Sprite> halo = Sprite::createWithSpriteFrame(frame);
        const Size h = halo->getContentSize();
        // The halo is stretched to the text plus a margin but never flattened below its own
        // height. A text of 340 by 40 on a halo of 200 by 80 gives scales 400 / 200 = 2 and max(1,
        // 60 / 80) = 1. The size test avoids dividing by zero.
        if (h.width > 0 && h.height > 0)
            halo->setScale((textSize.width + 60) / h.width, std::max(1.0f, (textSize.height + 20) / h.height));
        tip->addChild(halo.get(), 0);
    }
    tip->addChild(text.get(), 1);
    // The tip starts at the default point and springs from there to its resting place in half a
    // second.
    tip->setPosition(_topTipDefaultPoint);
    _boardLayer->addChild(tip.get(), kTopTipZ, kPropsTopTipTag);
    _topTipPoint = getTopTipMessagePoint();
    tip->runAction(EaseElasticOut::create(MoveTo::create(0.5f, _topTipPoint), 0.32f));
}

void PlayScene::setBonusBottomTipTitle(const char* key) {
    if (!_bottomBar) return;
    for (int tag = kBottomTipTag; tag < kBottomTipTag + 3; ++tag) _bottomBar->removeChildByTag(tag);
    const Size barSize = _bottomBar->getContentSize();
    const Vec2 centre(barSize.width / 2, barSize.height / 2);
    if (Node* title = _bottomBar->getChildByTag(kBottomTitleTag)) {
        // A fade left over from an earlier disarm is stopped before the title is hidden;
        // closeBonusMenuEffect starts a fresh one from zero.
        title->stopAllActions();
        title->setVisible(false);
    }
    RefPtr<Sprite> bg = Sprite::createWithSpriteFrameName("BottomBarTipBg.png");
    if (!bg) bg = Sprite::create();
    bg->setPosition(centre);
    _bottomBar->addChild(bg.get(), kBottomTipZ, kBottomTipTag);
    RefPtr<Label> text = Label::createWithBMFont("BottomTipMessageFont.fnt", LocalizedString(key), TextHAlignment::Center);
    text->setPosition(bg->getContentSize().width / 2, bg->getContentSize().height / 2);
    const float room = bg->getContentSize().width - 20;
    // Only shrinks: a text 475 wide on a background of 400 has room for 380 and gets scale 0.8.
    // With an empty background the room is -20, and the second test prevents a negative scale.
    if (text->getContentSize().width > room && room > 0) text->setScale(room / text->getContentSize().width);
    bg->addChild(text.get(), 1);
    const float half = bg->getContentSize().width / 2;
    for (int side = 0; side < 2; ++side) {
        RefPtr<Sprite> ornament = Sprite::createWithSpriteFrameName("BottmBarTipDecorate.png");
        if (!ornament) ornament = Sprite::create();
        ornament->setPosition(centre.x + (side == 0 ? -half - 14 : half + 14), centre.y);
        // The same picture serves both ends; the right one is mirrored.
        if (side == 1) ornament->setScaleX(-1.0f);
        _bottomBar->addChild(ornament.get(), kBottomTipZ, kBottomTipTag + 1 + side);
    }
}

// ---- a touch on the board with a prop armed ----

int PlayScene::isAnyBonusClicked() {
    // Gives the lowest armed type, or -1 when none is armed, a value no prop type uses.
    for (int type = 0; type < classic::kClassicPropsCount; ++type)
        if (isBonusArmed(type)) return type;
    return -1;
}

void PlayScene::handleStarFuncUnderBonusClicked(int propsType, TSprite* star) {
    if (!star || !classic::isClassicPropsType(propsType)) return;
    // A star already on its way out is not a target; the prop stays armed.
    if (star->_isBooming) return;
    // The prop's handler may take the star off the board, so this reference keeps it alive until
    // the method returns.
    RefPtr<TSprite> keep(star);
    // Disarming comes before the stock test, so a prop whose stock has gone is put away as well.
    // It also clears the flag, so the count badge can show again when the stock is reduced.
    closeBonusMenuEffect(propsType);
    // A stock spent meanwhile never acts.
    if (classic::readPropsStock(propsType) <= 0) return;
    setFrozenCurrentScene(true);
    if (propsType == kClassicPropsRocket) {
        handleStarFuncUnderRocketBonus(star);
        reduceCurrentPropsCount(kClassicPropsRocket);
    } else if (propsType == kClassicPropsMagicStar) {
        handleStarFuncUnderFiveStarBonus(star);
    } else {
        setFrozenCurrentScene(false);  // the magic stick is never armed
    }
}

// ---- using up one of a stock ----

void PlayScene::reduceCurrentPropsCount(int type) {
    if (!classic::isClassicPropsType(type)) return;
    const int stock = classic::readPropsStock(type);
    // With nothing left, nothing is written and no use is reported, so a stock cannot go below
    // zero here.
    if (stock <= 0) return;
    UserDefault* store = UserDefault::getInstance();
    store->setIntegerForKey(classic::propsStockKey(type), stock - 1);
    // Written out at once, so a used prop is not given back if the game ends right after.
    store->flush();
    updatePropsLabelCount(type);
    UtilityTool::analyticsPropsEvent("Glintra_PropsUse_Classic", classic::propsAnalyticsName(type));
}
