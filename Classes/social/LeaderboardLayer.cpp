// The leaderboard screen: building, switching boards, the service's answers, closing.
#include "social/LeaderboardLayer.h"

#include <cstring>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "ktplay/KTAccountManagerC.h"
#include "ktplay/KTLeaderboardC.h"
#include "platform/Analytics.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityPlatform.h"
#include "app/UtilitySettings.h"
#include "social/LeaderboardRules.h"
#include "social/SocialBridge.h"
#include "social/UtilitySocial.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
namespace lr = leaderboard_rules;

// These statics are shared by the boards. A new board claims them in init by setting _statesOwner,
// and dropTable, onExit and the destructor check that pointer before clearing, so a board that
// leaves late does not wipe what its successor has loaded.
std::vector<LeaderboardRowInfo> LeaderboardLayer::_userRankInfoGroup;
std::optional<LeaderboardPlayerInfo> LeaderboardLayer::_currentPlayerInfo;
int64_t LeaderboardLayer::_myRank = 0;
TableView* LeaderboardLayer::_leaderboardTableView = nullptr;
std::string LeaderboardLayer::_defaultIconName;
bool LeaderboardLayer::_exitCurrentScene = false;
kScreenResolutionTypes LeaderboardLayer::_screenResolutionType = kScreenResolutionPhone;
LeaderboardLayer* LeaderboardLayer::_statesOwner = nullptr;

namespace {

constexpr const char* kSheet = "LeaderboardRes.plist";
constexpr const char* kTexture = "LeaderboardRes.pvr.ccz";
constexpr const char* kGetNotification = "LeaderboardGet";
constexpr const char* kLoginNotification = "LeaderboardLogin";
constexpr const char* kSwitchState = "SwitchState";
constexpr float kPanelWidth = 580;
constexpr float kTopReserve = 100;    // the top bar
constexpr float kBottomReserve = 116;  // the done button
constexpr float kTabHeight = 86;
constexpr float kTipRowHeight = 40;
constexpr float kTableShare = 0.8f;
constexpr float kDefaultMessageSize = 22;

// Every page request gets a number; answers of an older request are dropped.
int g_requestSerial = 0;

// Any mode other than Combo reads the Classic board.
const char* boardOf(GameModeTypes mode) { return mode == kGameModeCombo ? "Combo_Leaderboard" : "Classic_Leaderboard"; }

bool chineseDevice() { return GameApp::shared()->getCurrentLanguage() == LanguageType::CHINESE; }

// The built-in prize table goes into the settings while the mode has none (tier 1, item 1
// is never empty in a real table).
void storeBuiltInPrizes(GameModeTypes mode) {
    UserDefault* store = UserDefault::getInstance();
    const bool combo = mode == kGameModeCombo;
    const auto typeKey = [combo](int i, int j) { return combo ? settings::comboBonusItemTypeKey(i, j) : settings::classicBonusItemTypeKey(i, j); };
    // Indices count from zero in these keys, so this looks at the second item of the second tier.
    // A type other than 0 there means a table is already stored, and it is left untouched.
    if (store->getIntegerForKey(typeKey(1, 1).c_str()) != 0) return;
    const lr::PrizeTable& table = lr::builtInPrizeTable(mode);
    for (int i = 0; i < lr::kPrizeTiers; ++i)
        for (int j = 0; j < lr::kPrizeItems; ++j) {
            const lr::Prize& p = table[size_t(i)][size_t(j)];
            store->setIntegerForKey(typeKey(i, j).c_str(), p.itemType);
            store->setIntegerForKey((combo ? settings::comboBonusPropsTypeKey(i, j) : settings::classicBonusPropsTypeKey(i, j)).c_str(), p.propsType);
            store->setIntegerForKey((combo ? settings::comboBonusItemCountKey(i, j) : settings::classicBonusItemCountKey(i, j)).c_str(), p.count);
        }
    // One flush after the loops writes the whole table.
    store->flush();
}

}  // namespace

// The main layer serves as the board's host and as its parent. If the board can't be made, the
// scene is still returned, without it.
RefPtr<Scene> LeaderboardScene::createScene(GameModeTypes mode) {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<Layer> main = Layer::create();
    scene->addChild(main.get(), 1, kMainLayerTag);
    RefPtr<LeaderboardLayer> board = LeaderboardLayer::createLayer(main.get(), mode, false, false, 0);
    if (board) main->addChild(board.get(), 1, wallet::kLeaderboardBarHolderTag);
    return scene;
}

// Puts two factories into the shared directory: a full scene that opens on Classic, and an overlay
// for a given host and mode. The overlay comes back unattached, so whoever asks for it has to add
// it.
void LeaderboardScene::registerLeaderboard() {
    SceneDirectory& screens = SceneDirectory::shared();
    screens.leaderboard = [] { return LeaderboardScene::createScene(kGameModeClassic); };
    screens.leaderboardOverlay = [](Node* host, int mode) {
        return RefPtr<Node>(LeaderboardLayer::createLayer(host, GameModeTypes(mode), true, false, 0).get());
    };
}

RefPtr<LeaderboardLayer> LeaderboardLayer::createLayer(Node* host, GameModeTypes mode, bool overlay, bool darker,
                                                       float yOffset) {
    RefPtr<LeaderboardLayer> layer = makeRef<LeaderboardLayer>();
    if (!layer->init(host, mode, overlay, darker, yOffset)) return nullptr;
    return layer;
}

// The order matters: the shared state is claimed and emptied first, then the background, top bar
// and panel are built, and the switch at the end loads the first page into them. What is paused,
// observed or loaded here is undone in onExit.
bool LeaderboardLayer::init(Node* host, GameModeTypes mode, bool overlay, bool darker, float yOffset) {
    setName(kLayerName);
    _host = host;
    _overlay = overlay;
    _yOffset = yOffset;
    _screenResolutionType = GameApp::_screenResolutionType;
    // The tablet shows the phone pictures at the same design width: no extra scale.
    _scale = 1;
    Director* director = Director::getInstance();
    _visibleSize = director->getVisibleSize();
    // 1.
    UtilityTool::analyticsEvent("Glintra_Leaderboard");
    UserDefault* store = UserDefault::getInstance();
    _displayCount = lr::pageRequestCount(store->getIntegerForKey(settings::kLeaderboardDisplayCountKey));
    // onExit removes these frames and their texture again.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kSheet, kTexture);
    _exitCurrentScene = false;
    _statesOwner = this;
    _userRankInfoGroup.clear();
    _currentPlayerInfo.reset();
    _leaderboardTableView = nullptr;
    _myRank = 0;
    _defaultIconName = UtilityTool::getResourceNameByPlatform("DefaultMemberIcon");
    // Has to be known before the first request, because requestPage asks for the friends' page
    // only when logged in.
    _loggedIn = KTAccountManagerC::isLoggedIn();
    // 2.
    storeBuiltInPrizes(kGameModeClassic);
    storeBuiltInPrizes(kGameModeCombo);
    // 4.
    if (overlay) {
        // The darker flag matters for an overlay alone; a full screen gets an opaque background.
        RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, darker ? 216 : 165), _visibleSize.width, _visibleSize.height);
        addChild(dim.get(), 0, leaderboard_tags::kBackground);
        // Keeps taps on the covered screen from being handled while the board lies over it; onExit
        // resumes the listeners.
        if (host) director->getEventDispatcher()->pauseEventListenersForTarget(host, true);
    } else {
        RefPtr<LayerColor> back = LayerColor::create(Color4B(24, 36, 84, 255), _visibleSize.width, _visibleSize.height);
        addChild(back.get(), 0, leaderboard_tags::kBackground);
    }
    Vec2 golden, silver;
    const int level = int(store->getIntegerForKey(mode == kGameModeCombo ? settings::kCurrentLevelIndexAtComboKey
                                                                         : settings::kCurrentLevelIndexAtClassicKey));
    GameApp::shared()->createTopBarContents(this, _visibleSize, golden, silver, level, mode, false);
    // Stays off while the first page is loading; leaderboardGetCallback turns it on whatever the
    // result.
    GameApp::shared()->setAddCoinsButtonEnable(false, this);
    // 5.
    _mode = mode;
    buildPanel();
    // 6.
    if (_loggedIn) {
        if (auto account = KTAccountManagerC::currentAccount()) fillCurrentPlayer(*account);
    } else {
        // Without a login the board still loads; openLoginView posts this notification once the
        // player has signed in.
        NotificationCenter::getInstance()->addObserver(this, [this](Ref* s) { leaderboardLoginCallback(s); }, kLoginNotification);
    }
    // 7.
    _mode = mode == kGameModeCombo ? kGameModeClassic : kGameModeCombo;  // switching swaps to `mode`
    // Builds the tabs again for the wanted mode, picks the board's id and sends the first request.
    switchLeaderboardMode(nullptr, mode);
    if (store->getBoolForKey(settings::kKTPlayInterstitialKey)) UtilityTool::checkToDisplayInterstitialByKTPlay("gameleaderboard");
    return true;
}

void LeaderboardLayer::buildPanel() {
    // The panel gets the height that the top bar and the done button leave over, but at least 200.
    // A visible height of 960 gives 960 - 100 - 116 = 744.
    const float height = std::max(200.0f, _visibleSize.height - kTopReserve - kBottomReserve);
    _panelSize = Size(kPanelWidth, height);
    RefPtr<Node> panel = Node::create();
    panel->setContentSize(_panelSize);
    panel->setPosition((_visibleSize.width - kPanelWidth) / 2, kBottomReserve + _yOffset);
    addChild(panel.get(), leaderboard_tags::kPanelDepth, leaderboard_tags::kPanel);
    _panel = panel.get();
    buildTabs();
    buildTipRow();
    setDoneButton(LocalizedString("WheelDoneMenuText"), [this](Ref* s) { doneCallback(s); });
}

// Replaces both tabs whenever the mode changes. The selected one uses another picture, lies in
// front and sits 7 lower; its text offset of 7 cancels that, so the two labels stay level.
void LeaderboardLayer::buildTabs() {
    for (GameModeTypes m : {kGameModeClassic, kGameModeCombo}) {
        const bool combo = m == kGameModeCombo;
        const int tag = combo ? leaderboard_tags::kComboTab : leaderboard_tags::kClassicTab;
        _panel->removeChildByTag(tag);
        const bool selected = m == _mode;
        const char* picture = combo ? (selected ? "ComboModeTopBarWithTri.png" : "ComboModeTopBar.png")
                                    : (selected ? "ClassicModeTopBarWithTri.png" : "ClassicModeTopBar.png");
        MenuItemSprite* tab = UtilityTool::addMenuSprite(
            {.normalImage = picture,
             .onClick = [this, m](Ref* s) { switchLeaderboardMode(s, m); },
             .parent = _panel,
             .touchDelegate = this,
             .position = Vec2(_panelSize.width * (combo ? 0.75f : 0.25f), _panelSize.height - kTabHeight / 2 - (selected ? 7 : 0)),
             .depth = selected ? 3 : 2,
             .touchScale = false,
             .text = LocalizedString(combo ? "ComboModeText" : "ClassicModeText"),
             .fontFile = "DialogButtonFont.fnt",
             .textOffset = Vec2(0, selected ? 7 : 0),
             .tag = tag});
        if (!tab) continue;
        // The selected tab takes no taps, as its board is already showing.
        tab->setEnabled(!selected);
        if (Node* label = tab->getChildByTag(ui_tags::kMenuButtonLabel)) {
            const float room = tab->getContentSize().width * 0.86f, w = label->getContentSize().width * label->getScaleX();
            // The width measured above includes the current scale, so the scale is multiplied by
            // the ratio instead of being set to it. A tab 290 wide has room for 249.4, and a label
            // of 300 shrinks to about 0.83.
            if (w > room) label->setScale(label->getScaleX() * room / w);
        }
    }
}

// Lays the texts side by side with gaps of 6, then shrinks the row if it is too wide and centres
// it under the tabs. It runs again on a mode switch and on a switch notification, which also
// refreshes the countdown text.
void LeaderboardLayer::buildTipRow() {
    _panel->removeChildByTag(leaderboard_tags::kTipRow);
    RefPtr<Node> row = Node::create();
    const std::string countdown = social_bridge::tournamentCountdownText();
    const std::string third = LocalizedString(_mode == kGameModeCombo ? "LeaderboardTip3_combo" : "LeaderboardTip3_classic");
    std::vector<std::string> parts = {LocalizedString("LeaderboardTip2"), third, LocalizedString("LeaderboardTip4")};
    // In Chinese the countdown opens the row, in other languages it closes it.
    if (chineseDevice()) parts.insert(parts.begin(), countdown);
    else parts.push_back(countdown);
    float x = 0;
    for (const std::string& text : parts) {
        RefPtr<Label> label = Label::createWithBMFont("LeaderboardTipsText.fnt", text);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(x, 0);
        x += label->getContentSize().width + 6;
        row->addChild(label.get(), 1);
    }
    // Takes off the gap after the last label; the lower limit of 1 keeps the row's size positive.
    const float width = std::max(1.0f, x - 6);
    row->setContentSize(Size(width, 1));
    const float room = _panelSize.width * 0.96f;
    const float scale = width > room ? room / width : 1.0f;
    row->setScale(scale);
    // The position is the row's left edge, so half of the scaled width is subtracted. A row of 700
    // has room for 556.8 in a panel of 580 and starts at 290 - 278.4 = 11.6.
    row->setPosition(_panelSize.width / 2 - width * scale / 2, _panelSize.height - kTabHeight - kTipRowHeight / 2);
    _panel->addChild(row.get(), 2, leaderboard_tags::kTipRow);
}

// Removes the button before adding the new one, so calling it again changes text and action
// without leaving two buttons.
void LeaderboardLayer::setDoneButton(const std::string& text, MenuItem::Callback action) {
    removeChildByTag(leaderboard_tags::kDoneButton);
    UtilityTool::addMenuSprite({.normalImage = "LeaderboardDialogButton.png",
                                .onClick = std::move(action),
                                .parent = this,
                                .touchDelegate = this,
                                .position = Vec2(_visibleSize.width / 2, kBottomReserve / 2 + _yOffset),
                                .depth = 9,
                                .text = text,
                                .fontFile = "DialogButtonFont.fnt",
                                .tag = leaderboard_tags::kDoneButton});
}

void LeaderboardLayer::switchLeaderboardMode(Ref* sender, GameModeTypes mode) {
    (void)sender;
    // The same mode is skipped only once a table exists, so the first call from init always gets
    // through to the request.
    if (mode == _mode && _table) return;
    _mode = mode;
    buildTabs();
    // With the prize details open, just the tabs and the details change: no request is sent and
    // _boardId stays as it was.
    if (_showingDetails) {
        createBonusInfo(mode);
        return;
    }
    _boardId = boardOf(mode);
    buildTipRow();
    requestPage();
}

// Sets _messageHeight, from which requestPage works out the table's size and notePosition the
// place of the notes, so it has to run before both. Without a message the height stays 0 and the
// table takes the space.
void LeaderboardLayer::replacePrizeMessage() {
    _panel->removeChildByTag(leaderboard_tags::kPrizeMessage);
    UserDefault* store = UserDefault::getInstance();
    const bool combo = _mode == kGameModeCombo;
    const std::string text = store->getStringForKey(combo ? settings::kComboBonusMessageContentsKey : settings::kClassicBonusMessageContentsKey);
    _messageHeight = 0;
    if (text.empty()) return;
    const float size = lr::clampedFontSize(
        store->getIntegerForKey(combo ? settings::kComboBonusMessageFontSizeKey : settings::kClassicBonusMessageFontSizeKey),
        kDefaultMessageSize) * _scale;
    // A height of 0 lets the label grow to what the text needs; that height is measured and
    // limited below, then fixed with setDimensions. In a panel 744 high the limit is 186.
    RefPtr<Label> message = Label::createWithSystemFont(text, "Helvetica-Bold", size, Size(_panelSize.width * 0.9f, 0),
                                                        TextHAlignment::Center);
    const Color3B c = lr::prizeTextColour(
        store->getIntegerForKey(combo ? settings::kComboBonusMessageFontColorRKey : settings::kClassicBonusMessageFontColorRKey),
        store->getIntegerForKey(combo ? settings::kComboBonusMessageFontColorGKey : settings::kClassicBonusMessageFontColorGKey),
        store->getIntegerForKey(combo ? settings::kComboBonusMessageFontColorBKey : settings::kClassicBonusMessageFontColorBKey));
    message->setTextColor(Color4B(c.r, c.g, c.b, 255));
    // At most a quarter of the panel: a long remote text is cut to fit.
    _messageHeight = std::min(message->getContentSize().height, _panelSize.height * 0.25f);
    message->setDimensions(_panelSize.width * 0.9f, _messageHeight);
    message->setPosition(_panelSize.width / 2, _panelSize.height - kTabHeight - kTipRowHeight - _messageHeight / 2 - 4);
    _panel->addChild(message.get(), 2, leaderboard_tags::kPrizeMessage);
}

// Called before a new request, on Done and on leaving; a second call finds nothing left to drop.
// Pictures are stopped before their rows are cleared, because the rows hold the pointers to them.
void LeaderboardLayer::dropTable() {
    // The shared rows belong to the newest board; an older one leaving later keeps them.
    if (_statesOwner == this) {
        for (LeaderboardRowInfo& row : _userRankInfoGroup) social_bridge::stopPlayerPicture(row.picture.get());
        _userRankInfoGroup.clear();
        _leaderboardTableView = nullptr;
    }
    if (_table) {
        // Detached first, so that a table something else still holds can't ask this layer for
        // cells any more.
        _table->setDataSource(nullptr);
        _table->removeFromParent();
        _table.reset();
    }
}

// Starts a board from scratch: observers, message, an empty hidden table, then the requests. The
// answers arrive in leaderboardPageCallback and friendsPageCallback, and leaderboardGetCallback
// brings the result on screen.
void LeaderboardLayer::requestPage() {
    NotificationCenter* nc = NotificationCenter::getInstance();
    // 1.
    nc->removeObserver(this, kGetNotification);
    nc->removeObserver(this, kSwitchState);
    nc->addObserver(this, [this](Ref* r) { leaderboardGetCallback(r); }, kGetNotification);
    nc->addObserver(this, [this](Ref* r) { switchStateCallback(r); }, kSwitchState);
    GameApp::shared()->beginCheckServerTime(false);
    // 2. and 3.
    replacePrizeMessage();
    dropTable();
    _myRank = 0;
    _pageArrived = false;
    // 4.
    const float tableHeight = std::max(100.0f, _panelSize.height * kTableShare - _messageHeight);
    _table = TableView::create(this, Size(_panelSize.width, tableHeight));
    _table->setDelegate(this);
    _table->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    _table->setPosition(0, std::max(0.0f, _panelSize.height - kTabHeight - kTipRowHeight - _messageHeight - 8 - tableHeight));
    // Hidden and closed to touches until leaderboardGetCallback reports rows.
    _table->setVisible(false);
    _table->setTouchEnabled(false);
    _panel->addChild(_table.get(), 1, leaderboard_tags::kTable);
    _leaderboardTableView = _table.get();
    // Both requests carry this number. If Classic was sent as 4 and a tap on Combo sends 5,
    // _request is 5 and a late answer to 4 is dropped. The counter is shared by the boards, so a
    // number does not come up twice among them.
    const int request = _request = ++g_requestSerial;
    // The service may answer after the layer is gone; the weak pointer then gives null and the
    // answer is ignored.
    WeakPtr<LeaderboardLayer> self(this);
    const std::string board = _boardId;
    KTLeaderboardC::globalLeaderboard(board, 0, _displayCount,
                                      [self, request](bool ok, const char* id, const KTLeaderboardPaginatorC* page, const KTErrorC*) {
                                          if (LeaderboardLayer* layer = self.get()) layer->leaderboardPageCallback(ok, id, page, request);
                                      });
    // The score belongs to the board shown before, so it is emptied until the friends' page brings
    // the new one.
    if (_currentPlayerInfo) _currentPlayerInfo->score.clear();
    if (_loggedIn)
        KTLeaderboardC::friendsLeaderboard(board, -1, 1,
                                           [self, request](bool ok, const char* id, const KTLeaderboardPaginatorC* page, const KTErrorC*) {
                                               if (LeaderboardLayer* layer = self.get()) layer->friendsPageCallback(ok, id, page, request);
                                           });
    // 5.
    showWaitingNote();
}

Vec2 LeaderboardLayer::notePosition() const { return Vec2(_visibleSize.width / 2, _visibleSize.height / 2 - _messageHeight); }

void LeaderboardLayer::showWaitingNote() {
    UtilityTool::createNoteDialog({.kind = kNoteDialogWaiting,
                                   .parent = this,
                                   .position = notePosition(),
                                   .text = LocalizedString("WaitWheelConnectingText"),
                                   .resolutionType = _screenResolutionType,
                                   .opacity = 220});
}

// Turns the service's page into rows and posts a result code: 1 for rows, 2 for an empty page, 0
// for a failure. The visible changes follow in leaderboardGetCallback.
void LeaderboardLayer::leaderboardPageCallback(bool ok, const char* board, const KTLeaderboardPaginatorC* page, int request) {
    // Dropped: the screen closed, a newer request (the other board) was sent, or the
    // answer is for another board than the one shown.
    if (_done || _left || request != _request || !_table) return;
    if (!board || _boardId != board) return;
    int result = 0;
    if (ok && page) {
        for (const KTUserC& user : page->users) {
            LeaderboardRowInfo row;
            row.nickname = lr::boundedUtf8(user.nickname);
            row.score = lr::boundedUtf8(user.score);
            row.pictureAddress = lr::getKTPlayImagePath(user.headerUrl, true, _screenResolutionType);
            _userRankInfoGroup.push_back(std::move(row));
        }
        // Runs after the vector is complete, so each picture is created with the row's final
        // index. Rows without an address get none.
        for (size_t i = 0; i < _userRankInfoGroup.size(); ++i) {
            LeaderboardRowInfo& row = _userRankInfoGroup[i];
            if (!row.pictureAddress.empty())
                row.picture = social_bridge::createPlayerPicture(kScaleSpriteLeaderboardRow, row.pictureAddress, _defaultIconName,
                                                                 _table.get(), int(i));
        }
        // Kept in the static as well, because fillCurrentPlayer takes the rank from there if the
        // player signs in later.
        _myRank = page->myRank;
        if (_currentPlayerInfo) _currentPlayerInfo->rank = page->myRank;
        _pageArrived = true;
        _table->reloadData();
        result = page->users.empty() ? 2 : 1;
    }
    // Posted after a failure too, otherwise the waiting note would stay up.
    NotificationCenter::getInstance()->postNotification(kGetNotification, Integer::create(result).get());
}

void LeaderboardLayer::friendsPageCallback(bool ok, const char* board, const KTLeaderboardPaginatorC* page, int request) {
    if (_done || _left || request != _request || !_table) return;
    // The page was asked for with a single entry, so any other number of users is not taken as the
    // player's score. Without player data there is nowhere to store it.
    if (!board || _boardId != board || !ok || !page || page->users.size() != 1 || !_currentPlayerInfo) return;
    _currentPlayerInfo->score = lr::boundedUtf8(page->users.front().score);
    // The player's row is the last but one: with 12 cells it is index 10. Just that cell is
    // redrawn.
    const ssize_t playerRow = numberOfCellsInTableView(_table.get()) - 2;
    _table->updateCellAtIndex(playerRow);
}

// A sender that is not an Integer counts as code 0 and leads to the connection error.
void LeaderboardLayer::leaderboardGetCallback(Ref* result) {
    auto* value = dynamic_cast<Integer*>(result);
    const int code = value ? value->value : 0;
    UtilityTool::closeNoteDialog(this, kNoteDialogWaiting);
    if (code == 1) {
        // With the prize details open the table stays hidden, although its rows are loaded.
        if (_table && !_showingDetails) {
            _table->setVisible(true);
            _table->setTouchEnabled(true);
        }
        UserDefault* store = UserDefault::getInstance();
        // The hint about the prize details appears once: the flag is stored as soon as the hint is
        // scheduled, 0.8 s before it shows.
        if (!store->getBoolForKey(settings::kClickToViewBonusDetailsKey)) {
            WeakPtr<LeaderboardLayer> self(this);
            runAction(Sequence::create({DelayTime::create(0.8f), CallFunc::create([self] {
                                            LeaderboardLayer* layer = self.get();
                                            if (!layer || !layer->_panel) return;
                                            // The spot is given inside the panel, while the tip is
                                            // added to the layer, so it passes through world
                                            // space.
                                            const Vec2 at = layer->convertToNodeSpace(layer->_panel->convertToWorldSpace(
                                                Vec2(layer->_panelSize.width - 10, layer->_panelSize.height - kTabHeight - kTipRowHeight - 100)));
                                            UtilityTool::displayTipMessageAtTopBar("TipMessageFrameLeaderboard",
                                                                                   LocalizedString("ClickToViewBonusDetail"), layer,
                                                                                   at, _screenResolutionType);
                                        })}));
            UtilityTool::setUserDefaultBoolForKey(settings::kClickToViewBonusDetailsKey, true);
        }
    } else {
        UtilityTool::createNoteDialog({.kind = kNoteDialogLasting,
                                       .shine = true,
                                       .parent = this,
                                       .position = notePosition(),
                                       .text = LocalizedString(code == 2 ? "LeaderboardNullTip" : "LeaderboardConnectionError"),
                                       .resolutionType = _screenResolutionType,
                                       .opacity = 200});
    }
    GameApp::shared()->setAddCoinsButtonEnable(true, this);
}

// Loads the board again after a login, since only then does requestPage also ask for the friends'
// page with the player's score. If the service still reports no login, the observer stays for a
// later notification.
void LeaderboardLayer::leaderboardLoginCallback(Ref*) {
    _loggedIn = KTAccountManagerC::isLoggedIn();
    if (!_loggedIn) return;
    NotificationCenter::getInstance()->removeObserver(this, kLoginNotification);
    if (!_showingDetails) requestPage();
}

void LeaderboardLayer::switchStateCallback(Ref* sender) {
    auto* state = dynamic_cast<Integer*>(sender);
    if (state && state->value == 1) buildTipRow();
}

// Leaves the score empty, as it comes with the friends' page. The former picture is stopped before
// the new data replaces the last pointer to it held here.
void LeaderboardLayer::fillCurrentPlayer(const KTUserC& user) {
    LeaderboardPlayerInfo info;
    info.userId = user.userId;
    info.nickname = lr::boundedUtf8(user.nickname);
    info.pictureAddress = lr::getKTPlayImagePath(user.headerUrl, true, _screenResolutionType);
    info.picture = social_bridge::createPlayerPicture(kScaleSpriteLeaderboardRow, info.pictureAddress, _defaultIconName, nullptr, -1);
    info.rank = _myRank;
    if (_currentPlayerInfo) social_bridge::stopPlayerPicture(_currentPlayerInfo->picture.get());
    _currentPlayerInfo = std::move(info);
}

// Combo counts as locked while its stored level index is below 3; Classic is not locked here.
bool LeaderboardLayer::comboLocked() const {
    return _mode == kGameModeCombo && UserDefault::getInstance()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey) < 3;
}

void LeaderboardLayer::openLoginView() {
    GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG");
    WeakPtr<LeaderboardLayer> self(this);
    KTAccountManagerC::showLoginView(true, [self](bool ok, const KTUserC* user, const KTErrorC*) {
        LeaderboardLayer* layer = self.get();
        if (!ok || !user || !layer || layer->_done || layer->_left) return;
        // Has to come before the notification: that one starts a new request, and
        // friendsPageCallback drops its score when there is no current player.
        layer->fillCurrentPlayer(*user);
        NotificationCenter::getInstance()->postNotification(kLoginNotification, Integer::create(1).get());
    });
}

void LeaderboardLayer::menuTouchBeginHandle(int) { GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG"); }

// _done goes up first, so a second tap does nothing and answers still on their way are dropped. An
// overlay takes itself off its parent, a full screen changes to the main menu, and onExit does the
// rest of the clearing.
void LeaderboardLayer::doneCallback(Ref*) {
    if (_done) return;
    _done = true;
    if (_statesOwner == this) _exitCurrentScene = true;
    dropTable();
    removeChildByTag(ui_tags::kTopBarTip);
    if (_overlay) {
        // Removing the layer may release the last reference while this method is still running, so
        // one is held until it returns.
        RefPtr<LeaderboardLayer> keep(this);
        removeFromParent();
        return;
    }
    enterScreen(SceneDirectory::shared().mainMenu, 0.5f, "main menu");
}

// After a normal exit the owner pointer is already cleared or belongs to another board, and
// nothing happens here.
LeaderboardLayer::~LeaderboardLayer() {
    // A board that never reached the stage gives the shared state up here.
    if (_statesOwner != this) return;
    _statesOwner = nullptr;
    _userRankInfoGroup.clear();
    _currentPlayerInfo.reset();
    _leaderboardTableView = nullptr;
    _exitCurrentScene = true;
}

// _left makes late answers fall through. The paused host gets its events back here, on the same
// condition under which init paused them.
void LeaderboardLayer::onExit() {
    _left = true;
    if (_overlay && _host) Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(_host, true);
    // Must come before ownership is given up below, because dropTable clears the shared rows only
    // for the owner.
    dropTable();
    if (_statesOwner == this) {
        _exitCurrentScene = true;
        if (_currentPlayerInfo) social_bridge::stopPlayerPicture(_currentPlayerInfo->picture.get());
        _currentPlayerInfo.reset();
        _statesOwner = nullptr;
    }
    // The app may already be gone at this point, so the pointer is tested.
    if (GameApp* app = GameApp::peek()) app->closeTopBarContents(this);
    NotificationCenter* nc = NotificationCenter::getInstance();
    // The observers call back into this layer, so the three names are removed whether or not they
    // were registered.
    for (const char* name : {kGetNotification, kLoginNotification, kSwitchState}) nc->removeObserver(this, name);
    stopAllActions();
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kSheet);
    TextureCache::getInstance()->removeTextureForKey(kTexture);
    Layer::onExit();
}
