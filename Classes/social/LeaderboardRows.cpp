// The leaderboard's rows and the prize details page.
#include <algorithm>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "engine/FileUtils.h"
#include "engine/Scale9Sprite.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "social/LeaderboardLayer.h"
#include "social/LeaderboardRules.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
namespace lr = leaderboard_rules;
namespace tags = leaderboard_tags;

namespace {

// Sizes and positions are in the cell's own coordinates, measured from its lower left corner, so a
// row's contents move with the cell.
constexpr float kRowWidth = 580;
constexpr float kPlaceRowHeight = 102;
constexpr float kHeadingRowHeight = 62;
constexpr float kTipFontSize = 21;
// 0.35 of 580 gives 203 units, the widest a nickname or score in a place row may be before the
// prizes narrow it further.
constexpr float kNicknameShare = 0.35f;  // of the row
constexpr float kPrizeRight = 8;
constexpr float kDetailRowHeight = 96;
constexpr float kTextLeft = 176;

struct PrizeKeys {
    std::string type, props, count;
};

// Tier and item both count from 0. The two boards have separate keys, so their prizes are stored
// side by side, and a mode other than combo reads the classic set.
PrizeKeys prizeKeys(GameModeTypes mode, int tier, int item) {
    if (mode == kGameModeCombo)
        return {settings::comboBonusItemTypeKey(tier, item), settings::comboBonusPropsTypeKey(tier, item),
                settings::comboBonusItemCountKey(tier, item)};
    return {settings::classicBonusItemTypeKey(tier, item), settings::classicBonusPropsTypeKey(tier, item),
            settings::classicBonusItemCountKey(tier, item)};
}

// The clamps work on the 64-bit stored value before it is narrowed to int, so an oversized number
// cannot wrap: a stored count of 5000000000 becomes 999999999. A negative count becomes 0, while
// the two type fields may stay at -1.
lr::Prize readPrize(GameModeTypes mode, int tier, int item) {
    UserDefault* store = UserDefault::getInstance();
    const PrizeKeys k = prizeKeys(mode, tier, item);
    return {int(std::clamp<int64_t>(store->getIntegerForKey(k.type.c_str()), -1, 100)),
            int(std::clamp<int64_t>(store->getIntegerForKey(k.props.c_str()), -1, 100)),
            int(std::clamp<int64_t>(store->getIntegerForKey(k.count.c_str()), 0, 999999999))};
}

// The icon of a prize: a frame of the sheet, or for a remote picture its file when present.
RefPtr<Sprite> prizeIcon(GameModeTypes mode, int tier, int item, const lr::Prize& prize) {
    // Type 4 is the remote picture. The waiting icon stands in both when the file is absent and
    // when it exists but no sprite can be made from it.
    if (prize.itemType == 4) {
        const std::string file = FileUtils::getInstance()->writablePathFor(lr::prizeImageFileName(mode, tier, item));
        if (!file.empty() && FileUtils::getInstance()->isFileExist(file))
            if (RefPtr<Sprite> picture = Sprite::create(file)) {
                // The longer side is brought to 58 units and the proportions are kept: a 116 x 58
                // picture gets scale 0.5 and shows as 58 x 29. The test on the side avoids a
                // division by zero for an empty picture.
                const float side = std::max(picture->getContentSize().width, picture->getContentSize().height);
                if (side > 0) picture->setScale(58 / side);
                return picture;
            }
        return Sprite::createWithSpriteFrameName("BonusWaitIcon.png");
    }
    return Sprite::createWithSpriteFrameName(lr::prizeIconName(prize.itemType, prize.propsType));
}

// Only shrinks, never enlarges, and multiplies into the scale already set, so callers choose their
// own scale first. A label 300 wide at scale 0.9 takes up 270; with room for 203 it ends at about
// 0.68.
RefPtr<Label> fitted(RefPtr<Label> label, float room) {
    const float w = label->getContentSize().width * label->getScaleX();
    if (w > room && w > 0) label->setScale(label->getScaleX() * room / w);
    return label;
}

// When the frame yields no sprite, nothing is added and null comes back, so a caller that uses the
// result must test it.
RefPtr<Sprite> addFrame(Node* parent, const std::string& frame, Vec2 at, int z, int tag = -1) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
    if (!s) return nullptr;
    s->setPosition(at);
    parent->addChild(s.get(), z, tag);
    return s;
}

// The text wraps at 556 units with its height left open, and 20 units of padding are added. The
// cell's size and the text's position both come from this value, so they agree.
float tipRowHeight(const std::string& text) {
    RefPtr<Label> probe = Label::createWithSystemFont(text, "Helvetica-Bold", kTipFontSize, Size(kRowWidth - 24, 0));
    return probe->getContentSize().height + 20;
}

// The stored tip wins over the localized one. It is read again on each call, so the size and the
// text of the row follow the current setting.
std::string bottomTip() {
    std::string tip = UserDefault::getInstance()->getStringForKey(settings::kLeaderboardBottomTipKey);
    return tip.empty() ? LocalizedString("LeaderboardWarnText") : tip;
}

}  // namespace

// Until the page arrives the requested count is passed along, so the board can show placeholder
// rows; afterwards 0 is passed and the received rows decide. The other table methods rely on the
// last three rows being the heading, the player and the tip.
ssize_t LeaderboardLayer::numberOfCellsInTableView(TableView*) {
    return lr::tableRowCount(int(_userRankInfoGroup.size()), _pageArrived ? 0 : _displayCount);
}

// With 23 rows in all, n is 20: rows 0 to 19 are places, 20 is the heading, 21 the player and 22
// the tip. tableCellAtIndex and tableCellTouched split the indexes the same way and must change
// together with this.
Size LeaderboardLayer::tableCellSizeForIndex(TableView* table, ssize_t idx) {
    const ssize_t n = numberOfCellsInTableView(table) - 3;
    if (idx == n) return Size(kRowWidth, kHeadingRowHeight);
    if (idx == n + 2) return Size(kRowWidth, tipRowHeight(bottomTip()));
    return Size(kRowWidth, kPlaceRowHeight);
}

// Each call builds a new cell instead of reusing an old one, so the fill methods can add children
// without clearing earlier contents.
RefPtr<TableViewCell> LeaderboardLayer::tableCellAtIndex(TableView* table, ssize_t idx) {
    RefPtr<TableViewCell> cell = TableViewCell::create();
    cell->setContentSize(tableCellSizeForIndex(table, idx));
    const ssize_t n = numberOfCellsInTableView(table) - 3;
    if (idx < n) fillPlaceRow(cell.get(), int(idx));
    else if (idx == n) fillHeadingRow(cell.get());
    else if (idx == n + 1) fillPlayerRow(cell.get());
    else fillTipRow(cell.get());
    return cell;
}

// The row counts from 0 and may lie beyond the received data. It is then still drawn, with the
// default icon, empty texts and its prizes.
void LeaderboardLayer::fillPlaceRow(TableViewCell* cell, int row) {
    const float h = kPlaceRowHeight, mid = h / 2;
    // The rank has 64 bits; capping it before the cast keeps a huge rank from wrapping into a
    // small number that could match a row.
    addFrame(cell, lr::rowBackgroundName(row, int(std::min<int64_t>(_myRank, 1 << 30))), Vec2(kRowWidth / 2, mid), 0,
             tags::kRowBackground);
    addFrame(cell, lr::medalName(row), Vec2(44, mid), 1, tags::kRowMedal);
    RefPtr<Label> rank = Label::createWithBMFont("fonts/LeaderboardDigital.fnt", std::to_string(row + 1), TextHAlignment::Center);
    rank->setPosition(44, mid);
    // Row 9 is place 10, the first with two digits.
    if (row >= 9) rank->setScale(0.9f);
    fitted(rank, 64);
    cell->addChild(rank.get(), 2, tags::kRowRank);
    addFrame(cell, "UserIconBgFrame.png", Vec2(122, mid), 1);
    const bool hasRow = size_t(row) < _userRankInfoGroup.size();
    LeaderboardRowInfo* info = hasRow ? &_userRankInfoGroup[size_t(row)] : nullptr;
    if (info && info->picture) {
        // The picture belongs to the row's info and outlives the cells. A node can have only one
        // parent, so it must leave the earlier cell before it joins this one.
        if (info->picture->getParent()) info->picture->removeFromParent();
        info->picture->setPosition(122, mid);
        cell->addChild(info->picture.get(), 2, tags::kRowPicture);
    } else {
        addFrame(cell, _defaultIconName, Vec2(122, mid), 2, tags::kRowPicture);
    }
    // The texts end before the prizes of the row.
    float room = kRowWidth * kNicknameShare;
    if (row < lr::kPrizeTiers) {
        if (Node* prizes = addPrizes(cell, _mode, row, false)) {
            // With a prize strip 210 wide, left is 580 - 8 - 210 = 362, and the texts get 362 -
            // 176 - 6 = 180 units instead of 203.
            const float left = kRowWidth - kPrizeRight - prizes->getContentSize().width;
            prizes->setPosition(left, mid - prizes->getContentSize().height / 2);
            room = std::min(room, left - kTextLeft - 6);
        }
    }
    RefPtr<Label> nick = Label::createWithSystemFont(info ? info->nickname : "", "Helvetica-Bold", 24);
    nick->setAnchorPoint({0, 0.5f});
    nick->setPosition(kTextLeft, mid + 18);
    fitted(nick, room);
    cell->addChild(nick.get(), 2, tags::kRowNickname);
    RefPtr<Label> score = Label::createWithBMFont("fonts/LeaderboardScore.fnt", info ? info->score : "");
    score->setAnchorPoint({0, 0.5f});
    score->setPosition(kTextLeft, mid - 20);
    fitted(score, room);
    cell->addChild(score.get(), 2, tags::kRowScore);
}

// Returns the strip already added to the parent, which then keeps it alive, or null when the tier
// has no prize. The caller must still position it, by its lower left corner.
Node* LeaderboardLayer::addPrizes(Node* parent, GameModeTypes mode, int tier, bool withCounts) {
    std::vector<std::pair<int, lr::Prize>> shown;
    // Items are collected from last to first and later placed from right to left, so the lowest
    // item ends up leftmost. Items without a positive type are dropped and leave no gap.
    for (int item = lr::kPrizeItems - 1; item >= 0; --item) {
        const lr::Prize p = readPrize(mode, tier, item);
        if (p.itemType > 0) shown.push_back({item, p});
    }
    if (shown.empty()) return nullptr;
    // The probe only supplies the frame's natural size; the fixed size takes over if the frame is
    // missing.
    RefPtr<Sprite> probe = Sprite::createWithSpriteFrameName("BonusItemMenuBg.png");
    const Size full = probe ? probe->getContentSize() : Size(210, 66);
    const float width = full.width * lr::prizeBackgroundShare(int(shown.size()));
    RefPtr<Node> holder = Node::create();
    holder->setContentSize(Size(width, full.height));
    if (RefPtr<Scale9Sprite> back = Scale9Sprite::createWithSpriteFrameName("BonusItemMenuBg.png")) {
        back->setContentSize(Size(width, full.height));
        back->setPosition(width / 2, full.height / 2);
        holder->addChild(back.get(), 0);
    }
    const float step = width / float(shown.size());
    for (size_t k = 0; k < shown.size(); ++k) {
        const auto& [item, prize] = shown[k];
        RefPtr<Sprite> icon = prizeIcon(mode, tier, item, prize);
        // A missing icon leaves its slot empty and also loses its count; the other icons keep
        // their places, as the position depends on k alone.
        if (!icon) continue;
        // For three prizes on a width of 210 the step is 70, and the centres fall at 175, 105 and
        // 35.
        const float x = width - step * (float(k) + 0.5f);  // filled from the right
        icon->setPosition(x, full.height / 2 + (withCounts ? 6 : 0));
        holder->addChild(icon.get(), 1);
        if (!withCounts) continue;
        RefPtr<Label> count = Label::createWithBMFont("fonts/LeaderboardDigital.fnt", std::to_string(prize.count), TextHAlignment::Center);
        count->setScale(prize.count > 999 ? 0.5f : 0.8f);
        fitted(count, step * 0.95f);
        count->setPosition(x, 10);
        holder->addChild(count.get(), 2);
    }
    parent->addChild(holder.get(), 3, tags::kRowPrizes);
    return holder.get();
}

void LeaderboardLayer::fillHeadingRow(TableViewCell* cell) {
    addFrame(cell, "MyRankBg.png", Vec2(kRowWidth / 2, kHeadingRowHeight / 2), 0, tags::kRowBackground);
    RefPtr<Label> title = Label::createWithBMFont("DialogButtonFont.fnt", LocalizedString("MyRankTitle"), TextHAlignment::Center);
    title->setPosition(kRowWidth / 2, kHeadingRowHeight / 2);
    fitted(title, kRowWidth * 0.9f);
    cell->addChild(title.get(), 1, tags::kRowText);
}

// Being logged in is not enough: the player's info must be there too. Otherwise the row shows the
// login prompt or the notice that the combo board is locked.
void LeaderboardLayer::fillPlayerRow(TableViewCell* cell) {
    const float mid = kPlaceRowHeight / 2;
    if (_loggedIn && _currentPlayerInfo) {
        addFrame(cell, "HightlightCellBarBg.png", Vec2(kRowWidth / 2, mid), 0, tags::kRowBackground);
        RefPtr<Label> rank = Label::createWithBMFont("fonts/LeaderboardDigital.fnt", std::to_string(_myRank), TextHAlignment::Center);
        const float room = _screenResolutionType == kScreenResolutionPad ? 180 : 90;
        const float w = rank->getContentSize().width;
        // Unlike fitted, this stops at half size: with room for 90, a rank 120 wide gets scale
        // 0.75, and one 300 wide gets 0.5.
        if (w > room) rank->setScale(std::max(0.5f, room / w));
        rank->setPosition(44, mid);
        cell->addChild(rank.get(), 2, tags::kRowRank);
        addFrame(cell, "UserIconBgFrame.png", Vec2(122, mid), 1);
        if (Sprite* picture = _currentPlayerInfo->picture.get()) {
            if (picture->getParent()) picture->removeFromParent();
            picture->setPosition(122, mid);
            cell->addChild(picture, 2, tags::kRowPicture);
        }
        RefPtr<Label> nick = Label::createWithSystemFont(_currentPlayerInfo->nickname, "Helvetica-Bold", 24);
        nick->setAnchorPoint({0, 0.5f});
        nick->setPosition(176, mid + 18);
        fitted(nick, kRowWidth * kNicknameShare);
        cell->addChild(nick.get(), 2, tags::kRowNickname);
        const std::string& text = _currentPlayerInfo->score;
        RefPtr<Label> score = Label::createWithBMFont("fonts/LeaderboardScore.fnt", text);
        // A score that does not start with a digit is treated as words and drawn smaller. The test
        // for empty text comes first because the next ones read its first character.
        if (text.empty() || text[0] < '0' || text[0] > '9') score->setScale(0.725f);
        score->setAnchorPoint({0, 0.5f});
        score->setPosition(176, mid - 20);
        fitted(score, kRowWidth * 0.6f);
        cell->addChild(score.get(), 2, tags::kRowScore);
        return;
    }
    addFrame(cell, "DefaultCellBarBg.png", Vec2(kRowWidth / 2, mid), 0, tags::kRowBackground);
    addFrame(cell, "LoginIcon.png", Vec2(60, mid), 1, tags::kRowPicture);
    RefPtr<Label> ask = Label::createWithSystemFont(
        LocalizedString(comboLocked() ? "ComboLeaderboardNotAvailable" : "CompetitionAskLoginMenuText"), "Helvetica-Bold", 24,
        Size(kRowWidth - 130, 0));
    ask->setAnchorPoint({0, 0.5f});
    ask->setPosition(110, mid);
    // The text wraps at 450 units and may grow tall; above 94 units it is scaled down to fit the
    // row, so a height of 188 gives 0.5.
    if (ask->getContentSize().height > kPlaceRowHeight - 8) ask->setScale((kPlaceRowHeight - 8) / ask->getContentSize().height);
    cell->addChild(ask.get(), 2, tags::kRowText);
}

void LeaderboardLayer::fillTipRow(TableViewCell* cell) {
    const std::string tip = bottomTip();
    const float h = tipRowHeight(tip);
    RefPtr<Label> text = Label::createWithSystemFont(tip, "Helvetica-Bold", kTipFontSize * _scale, Size(kRowWidth - 24, 0),
                                                     TextHAlignment::Center);
    text->setPosition(kRowWidth / 2, h / 2);
    cell->addChild(text.get(), 1, tags::kRowText);
}

void LeaderboardLayer::tableCellTouched(TableView* table, TableViewCell* cell, Touch* touch) {
    if (!cell || !touch) return;
    const ssize_t idx = cell->getIdx();
    const ssize_t n = numberOfCellsInTableView(table) - 3;
    // A tap on the player's row ends here in each case; it opens the login only for a logged-out
    // player whose board is not locked.
    if (idx == n + 1) {
        if (!_loggedIn && !comboLocked()) openLoginView();
        return;
    }
    // Only place rows within the prize tiers can open the details; with fewer places than tiers, n
    // is the limit, which keeps the heading row out.
    if (idx < 0 || idx >= std::min<ssize_t>(n, lr::kPrizeTiers)) return;
    Node* prizes = cell->getChildByTag(tags::kRowPrizes);
    if (!prizes) return;
    // The strip's position is in cell coordinates, so the touch is converted before comparing.
    // From the strip's left edge to the right, the touch counts as a tap on the prizes.
    const Vec2 at = cell->convertToNodeSpace(touch->getLocation());
    if (at.x >= prizes->getPositionX()) createBonusInfo(_mode);
}

// Relies on the detail rows having consecutive tags, one per tier. createBonusInfo calls it before
// building, so opening the page twice does not stack a second set.
void LeaderboardLayer::clearDetails() {
    for (int t = 0; t < lr::kPrizeTiers; ++t) _panel->removeChildByTag(tags::kDetailRow + t);
    _panel->removeChildByTag(tags::kDetailText);
}

// Swaps the board for the prize page inside the same panel. The table is hidden and stops taking
// touches but is not destroyed, and the done button is turned into a way back through
// backToLeaderboard.
void LeaderboardLayer::createBonusInfo(GameModeTypes mode) {
    _showingDetails = true;
    if (_table) {
        _table->setVisible(false);
        _table->setTouchEnabled(false);
    }
    UtilityTool::closeNoteDialog(this, kNoteDialogLasting);
    _panel->removeChildByTag(tags::kPrizeMessage);
    clearDetails();
    // y is the centre of the first row and moves down one step per tier. For a panel 600 high it
    // starts at 422, and with five tiers the step is 384 / 5 = 76.8; taller panels stop at 96.
    float y = _panelSize.height - 86 - 40 - kDetailRowHeight / 2 - 4;
    const float rowStep = std::min(kDetailRowHeight, (_panelSize.height - 86 - 40 - 90) / float(lr::kPrizeTiers));
    for (int t = 0; t < lr::kPrizeTiers; ++t) {
        RefPtr<Sprite> row = Sprite::createWithSpriteFrameName(t == 0 ? "BonusGreenBg.png" : "BonusAquaBg.png");
        // An empty sprite stands in for a missing background so that the place and prizes still
        // have a parent. Its height is 0, which is why the scale below divides by at least 1.
        if (!row) row = Sprite::create();
        const Size rs = row->getContentSize();
        row->setScale(std::min(1.0f, (rowStep - 4) / std::max(1.0f, rs.height)));
        row->setPosition(_panelSize.width / 2, y);
        _panel->addChild(row.get(), 4, tags::kDetailRow + t);
        if (t < 3) {
            // Positions inside the row use its unscaled size, since the row's own scale applies to
            // its children as well.
            if (RefPtr<Sprite> medal = addFrame(row.get(), lr::medalName(t), Vec2(50, rs.height / 2), 1))
                medal->setScale(t == 0 ? 1.0f : 0.85f);
        }
        RefPtr<Label> place = Label::createWithBMFont("fonts/LeaderboardDigital.fnt", std::to_string(t + 1), TextHAlignment::Center);
        place->setPosition(50, rs.height / 2);
        row->addChild(place.get(), 2);
        if (Node* prizes = addPrizes(row.get(), mode, t, true))
            prizes->setPosition(rs.width - 16 - prizes->getContentSize().width, rs.height / 2 - prizes->getContentSize().height / 2);
        y -= rowStep;
    }
    UserDefault* store = UserDefault::getInstance();
    const bool combo = mode == kGameModeCombo;
    const std::string text = store->getStringForKey(combo ? settings::kComboBonusDetailContentsKey : settings::kClassicBonusDetailContentsKey);
    if (!text.empty()) {
        const float size = lr::clampedFontSize(
            store->getIntegerForKey(combo ? settings::kComboBonusDetailFontSizeKey : settings::kClassicBonusDetailFontSizeKey), 20);
        // After the loop y lies one step below the last row, so adding half a step gives that
        // row's lower edge. In the 600-high panel this is 38 + 38.4 - 8, about 68 units for the
        // text; the minimum of 20 keeps the label's box positive on low panels.
        const float room = std::max(20.0f, y + rowStep / 2 - 8);
        RefPtr<Label> detail = Label::createWithSystemFont(text, "Helvetica-Bold", size, Size(_panelSize.width * 0.9f, room),
                                                           TextHAlignment::Center);
        const Color3B c = lr::prizeTextColour(
            store->getIntegerForKey(combo ? settings::kComboBonusDetailFontColorRKey : settings::kClassicBonusDetailFontColorRKey),
            store->getIntegerForKey(combo ? settings::kComboBonusDetailFontColorGKey : settings::kClassicBonusDetailFontColorGKey),
            store->getIntegerForKey(combo ? settings::kComboBonusDetailFontColorBKey : settings::kClassicBonusDetailFontColorBKey));
        detail->setTextColor(Color4B(c.r, c.g, c.b, 255));
        detail->setPosition(_panelSize.width / 2, room / 2 + 4);
        _panel->addChild(detail.get(), 4, tags::kDetailText);
    }
    // The callback holds a bare pointer to this layer, so the button must not outlive it.
    setDoneButton(LocalizedString("BackTitle"), [this](Ref* s) { backToLeaderboard(s); });
}

void LeaderboardLayer::backToLeaderboard(Ref*) {
    _showingDetails = false;
    clearDetails();
    setDoneButton(LocalizedString("WheelDoneMenuText"), [this](Ref* s) { doneCallback(s); });
    // The board follows _mode, not the mode that was passed to createBonusInfo, so returning leads
    // to the player's selected board. The page is requested anew instead of showing the hidden
    // table again.
    _boardId = _mode == kGameModeCombo ? "Combo_Leaderboard" : "Classic_Leaderboard";
    buildTipRow();
    requestPage();
}
