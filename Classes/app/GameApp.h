#pragma once
// The application controller: the one object the engine creates at start. It configures
// the screen and the resource search paths, starts the sub-systems in a fixed order,
// shows the first scene, owns the global timer that outlives any screen, and decides
// which screen follows which in the Combo chain.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include <rapidjson/fwd.h>

#include "app/BuildConfig.h"
#include "app/ComboChain.h"
#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Application.h"
#include "engine/Geometry.h"
#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Node.h"  // wallet and top bar
#include "engine/Ref.h"
#include "engine/Scheduler.h"
#include "ktplay/KTPlayTypes.h"

// How the desktop or a test wants the game started.
struct LaunchOptions {
    // "menu" (the main menu), "classic" or "combo": open that game scene directly.
    std::string startScreen = "menu";
    // Base address of the configuration server; empty keeps the built-in one.
    std::string configServer;
    // The key for the encrypted texture files (four 32-bit words), from the build settings.
    std::array<uint32_t, 4> textureKey = build_config::kTextureKey;
};

class GameApp : public engine::Application,
                public engine::Ref,
                public MenuTouchScaleDelegate,
                public PublicSceneProtocol {
public:
    explicit GameApp(LaunchOptions options = {});
    ~GameApp() override;
    // The one instance; asking before it exists is a programming error.
    static GameApp* shared();

    // ---- engine hooks ----
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationWillResignActive() override {}

    // ---- screen flow ----
    void handlePauseScene();
    ComboGameSceneTypes replaceToComboScene();
    ComboGameSceneTypes checkToEnterNextGameScene(ComboGameSceneTypes from, int level);
    bool checkWehterPropsUnlockSceneDisplayed();

    // ---- global scheduler: one pending timer at most, independent of the running scene ----
    using TimerMethod = std::function<void(float)>;
    void createGlobalSchedler(TimerMethod method, float interval, unsigned int repeat, float delay);
    void cleanGlobalSchedler();

    // ---- launch steps owned by the other sub-systems ----
    enum ServerTypeTags { kServerTypeMain = 1, kServerTypeBackup = 2 };
    void checkUserDefaultKeys();
    void checkServerConfigUpdata(int serverKind);
    // The address of a configuration script on the main or the backup server.
    std::string getAppConfigPath(ServerTypeTags server, const char* script) const;
    // Sends a GET at once (not queued); the reply comes back on the main thread.
    void requestURL(const std::string& url, engine::HttpRequest::ResponseCallback callback, const char* tag);
    void setupKTPlayConfig();

    // ---- remote configuration (RemoteConfig*.cpp) ----
    enum IAPGroupTypes { kIAPGroupCoins = 0, kIAPGroupProps = 1 };
    void getServerDataDetail(ServerTypeTags server, const char* script, const char* tag);
    void onGetFinished(engine::HttpClient* client, engine::HttpResponse* response);
    void onServerDetailFinish(engine::HttpClient* client, engine::HttpResponse* response);
    void onHttpAsynSaveFileRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);
    void parseBonusHeaderArrayByKey(const char* name, const rapidjson::Value& value, GameModeTypes mode);
    void parseBonusDataArrayByKey(const char* name, const rapidjson::Value& value, GameModeTypes mode);
    void parseIAPContentByKey(const char* name, const rapidjson::Value& document, CurrentCurrencyType currency);
    void parseRewardOfferContentByKey(const char* name, const rapidjson::Value& document, GameModeTypes mode);
    void saveDownloadFileNameAsKey(const std::string& url, const char* key);
    // The purchase tables: the server's once stored, else the built-in ones.
    std::string getCurrentIAPItemId(int index, IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode);
    int getCurrentIAPItemCount(int index, int slot, IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode);
    int getCurrentIAPItemSave(int index, IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode);
    float getCurrentIAPItemPrice(int index, IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode);
    // --config-server names a plain http loopback server: it also stands in for the backup
    // server and the time sources, so that a development run never leaves the machine.
    bool isDevelopmentServer() const;
    bool _isConfigDataReceived = false;
    bool _isBonusDataReceived = false;
    bool _isRewardDataReceived = false;

    // ---- server time (ServerTime.cpp) ----
    void beginCheckServerTime(bool clearTime);
    void onGetDateFinished(engine::HttpClient* client, engine::HttpResponse* response);
    // True when the Date header text was understood and stored.
    bool checkAndSaveServerTime(const char* dateText);
    // Valid until the next call.
    std::tm* getCurrentTime(bool preferUTC);
    void saveCurrentTime(const std::tm& time, const std::string& dateText, const char* key);
    bool isCurrentTimeBlank() const;
    // The address of time source i (0..2).
    std::string timeSourceAddress(int i) const;
    std::tm _currentTime{};
    std::string _serverDateText;
    int _serverTimeRetryCount = 0;
    int _serverTimeState = 0;  // 0 running, 1 finished, 2 no connection

    // ---- state ----
    static kScreenResolutionTypes _screenResolutionType;
    static engine::RefPtr<engine::Scheduler> _globalSchedler;
    static bool _iskTplayActivityStatusChanged;

    const engine::Size& getFrameSize() const { return _frameSize; }
    bool isWheelSpinAuto() const { return _wheelSpinAuto; }
    void setWheelSpinAuto(bool on) { _wheelSpinAuto = on; }
    // Games finished since launch (the advertising hooks read it).
    int _gameCounter = 0;
    // A purchase table from the server was stored earlier.
    bool _useServerIAPTable = false;
    const LaunchOptions& getLaunchOptions() const { return _options; }

    // ---- wallet and top bar ----
    // Grants a coin bonus (0 or less pays nothing) and tells the player: a timed note on the
    // running screen, or the silent system alert.
    void handleAddCoinsAndShowMessage(CurrentCurrencyType currency, int amount, bool useSystemAlert, bool byLogin);
    // Adds to the stock of a prop (types 1..8; others are ignored) and tells a running screen
    // of the prop's mode.
    void addGameProps(int propsType, unsigned long count);
    // The coin bar at the top of `parent` (tag 799); returns the bar.
    engine::Node* createTopBarContents(engine::Node* parent, const engine::Size& visibleSize,
                                       engine::Vec2& goldenIconPosition, engine::Vec2& silverIconPosition,
                                       int levelIndex, GameModeTypes mode, bool hideLevelInfo);
    void updateCurrentCoinsElement(int value, CurrentCurrencyType currency, engine::Node* parent);
    void updateTotalCoinsElement(engine::Node* parent);
    void setAddCoinsButtonEnable(bool enable, engine::Node* parent);
    void closeTopBarContents(engine::Node* parent);
    void addGoldenCoinsCallback(engine::Ref* sender, engine::Node* parent, GameModeTypes mode);
    void addSilverCoinsCallback(engine::Ref* sender, engine::Node* parent, GameModeTypes mode);
    // The top bar's buttons play the button sound.
    void menuTouchBeginHandle(int tag) override;
    // The "+" buttons of the newest top bar; they go with their bar.
    engine::WeakPtr<engine::Node> _addGoldenCoinsItem;
    engine::WeakPtr<engine::Node> _addSilverCoinsItem;

    // ---- dialogs and effects ----
    // The end call-back of timed notes and effects: removes the node from its parent (once).
    void actionOverThenRemoveSelf(engine::Node* node);
    void createFireworksEffect(engine::Node* ignoredNode, engine::Node* parent);
    // One burst: the place (0..7 of the place table) and the burst number (0..4).
    void fireFireworks(engine::Node* parent, int place, int burst);
    void safeRemoveFireworks(engine::Node* parent);
    // ---- end wallet and top bar ----

    // ---- bonus campaigns ----
    // The update bonus, once per version; with no screen to show it on it waits for the
    // main menu (_isUpdateBonusPending).
    void checktoDisplayUpdateBonus();
    // "LoginWithBonus": the login bonus, once per version.
    void loginWithBonus(engine::Ref* sender);
    // After a successful share: the daily share bonus; returns the text to show, "" when
    // nothing was paid.
    std::string checkToHandleShareSocialGetBonus(int platform);
    // When the player goes on after a level: the rate prompt over layer. True when shown.
    bool checkWetherPushAndRateApp(bool enabled, int level, engine::Node* layer, GameModeTypes mode);
    // The social-gaming service hands out rewards by name.
    void dispatchRewardsViaKTPlay(const KTRewardItemC* items, int count);
    // The pending share-result note, from the global scheduler.
    void showNoteDialogDelay(float);
    void closeConditionDialog(engine::Ref* sender, engine::Node* layer);
    // The share result that showNoteDialogDelay shows: platform index and text.
    void setPendingShareNote(int platformIndex, std::string text);
    bool _isUpdateBonusPending = false;

private:
    void runFirstScene();
    void enterChainScreen(const combo_chain::ChainEffect& e);
    void teardownServices();
    void applyConfigDocument(const rapidjson::Value& doc);
    void applyBannerBlock(const rapidjson::Value& doc);
    void applyAlertBlock(const rapidjson::Value& doc);

    LaunchOptions _options;
    engine::Size _frameSize;
    bool _wheelSpinAuto = false;
    std::tm _preferredTime{};
    int _shareNotePlatform = 0;
    std::string _shareNoteText;
};

// Puts the campaigns' handlers of the social-gaming service into the hook registry.
void registerCampaigns();
