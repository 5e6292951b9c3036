#pragma once
// The leaderboard: both boards of the social-gaming service with the player's place, the
// prizes of the weekly tournament's first five places and the countdown to its deadline.
// A screen of its own (LeaderboardScene) or an overlay over a game screen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "app/UtilityWallet.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/TableView.h"
#include "ktplay/KTPlayTypes.h"

namespace leaderboard_tags {
constexpr int kOverlay = 73190;
constexpr int kOverlayDepth = 6000;
constexpr int kPanel = 3000;
constexpr int kPanelDepth = 8;
constexpr int kPrizeMessage = 70;
constexpr int kClassicTab = 3001;
constexpr int kComboTab = 3002;
constexpr int kTipRow = 3003;
constexpr int kTable = 3004;
constexpr int kDoneButton = 3005;
constexpr int kBackground = 3006;
constexpr int kDetailRow = 100;  // + tier, in the panel
constexpr int kDetailText = 110;
// Inside a row's cell.
constexpr int kRowBackground = 1;
constexpr int kRowRank = 2;
constexpr int kRowMedal = 3;
constexpr int kRowPicture = 4;
constexpr int kRowNickname = 5;
constexpr int kRowScore = 6;
constexpr int kRowPrizes = 7;
constexpr int kRowText = 8;
}  // namespace leaderboard_tags

struct LeaderboardRowInfo {
    std::string nickname;  // at most 127 bytes of UTF-8
    std::string score;     // likewise
    std::string pictureAddress;
    engine::RefPtr<engine::Sprite> picture;
};

struct LeaderboardPlayerInfo {
    std::string userId;
    std::string nickname;
    std::string score;
    std::string pictureAddress;
    engine::RefPtr<engine::Sprite> picture;
    int64_t rank = 0;
};

class LeaderboardLayer : public engine::Layer,
                         public engine::TableViewDataSource,
                         public engine::TableViewDelegate,
                         public MenuTouchScaleDelegate,
                         public PublicSceneProtocol,
                         public WalletScreenTraits {
public:
    static constexpr const char* kLayerName = "kLeaderboardLayerName";

    static engine::RefPtr<LeaderboardLayer> createLayer(engine::Node* host, GameModeTypes mode, bool overlay,
                                                        bool darker, float yOffset);
    ~LeaderboardLayer() override;

    void switchLeaderboardMode(engine::Ref* sender, GameModeTypes mode);
    void createBonusInfo(GameModeTypes mode);
    void backToLeaderboard(engine::Ref* sender);
    void doneCallback(engine::Ref* sender);

    // The service's answers, for the request they belong to.
    void leaderboardPageCallback(bool ok, const char* board, const KTLeaderboardPaginatorC* page, int request);
    void friendsPageCallback(bool ok, const char* board, const KTLeaderboardPaginatorC* page, int request);
    void leaderboardGetCallback(engine::Ref* result);
    void leaderboardLoginCallback(engine::Ref* sender);
    void switchStateCallback(engine::Ref* sender);

    // engine::TableViewDataSource / TableViewDelegate
    engine::Size tableCellSizeForIndex(engine::TableView* table, ssize_t idx) override;
    engine::RefPtr<engine::TableViewCell> tableCellAtIndex(engine::TableView* table, ssize_t idx) override;
    ssize_t numberOfCellsInTableView(engine::TableView* table) override;
    void tableCellTouched(engine::TableView* table, engine::TableViewCell* cell, engine::Touch* touch) override;

    void menuTouchBeginHandle(int tag) override;
    bool isLeaderboardScreen() const override { return !_overlay; }
    void onExit() override;
    const char* getDescription() const override { return "LeaderboardLayer"; }

    GameModeTypes getMode() const { return _mode; }
    bool isShowingBonusDetails() const { return _showingDetails; }
    int requestedCount() const { return _displayCount; }

    static std::vector<LeaderboardRowInfo> _userRankInfoGroup;
    static std::optional<LeaderboardPlayerInfo> _currentPlayerInfo;
    static int64_t _myRank;
    static engine::TableView* _leaderboardTableView;
    static std::string _defaultIconName;
    static bool _exitCurrentScene;
    static kScreenResolutionTypes _screenResolutionType;
    // The board the shared state above belongs to (the newest one), or null.
    static LeaderboardLayer* _statesOwner;

private:
    bool init(engine::Node* host, GameModeTypes mode, bool overlay, bool darker, float yOffset);
    void buildPanel();
    void buildTabs();
    void buildTipRow();
    void setDoneButton(const std::string& text, engine::MenuItem::Callback action);
    void replacePrizeMessage();
    void dropTable();
    void requestPage();
    void showWaitingNote();
    engine::Vec2 notePosition() const;
    void fillCurrentPlayer(const KTUserC& user);
    void openLoginView();
    // Rows.
    void fillPlaceRow(engine::TableViewCell* cell, int row);
    void fillHeadingRow(engine::TableViewCell* cell);
    void fillPlayerRow(engine::TableViewCell* cell);
    void fillTipRow(engine::TableViewCell* cell);
    engine::Node* addPrizes(engine::Node* parent, GameModeTypes mode, int tier, bool withCounts);
    bool comboLocked() const;
    void clearDetails();

    engine::Node* _host = nullptr;  // not owned
    GameModeTypes _mode = kGameModeClassic;
    std::string _boardId;
    bool _overlay = false;
    float _yOffset = 0;
    float _scale = 1;
    bool _loggedIn = false;
    float _messageHeight = 0;
    bool _showingDetails = false;
    int _displayCount = 20;
    int _request = 0;        // the page request whose answers are taken
    bool _pageArrived = false;
    bool _done = false;      // closed by its done button
    bool _left = false;      // the layer left the stage (alone or with its host)
    engine::Size _visibleSize;
    engine::Node* _panel = nullptr;
    engine::Size _panelSize;
    engine::RefPtr<engine::TableView> _table;
};

class LeaderboardScene {
public:
    // A scene whose main layer (tag 1000) holds the leaderboard (depth 1, tag 100).
    static engine::RefPtr<engine::Scene> createScene(GameModeTypes mode);
    static void registerLeaderboard();
};
