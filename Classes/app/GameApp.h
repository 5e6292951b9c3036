#pragma once
// The application controller: the one object the engine creates at start. It configures
// the screen and the resource search paths, starts the sub-systems in a fixed order,
// shows the first scene, owns the global timer that outlives any screen, and decides
// which screen follows which in the Combo chain.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/BuildConfig.h"
#include "app/ComboChain.h"
#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Application.h"
#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Scheduler.h"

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
    void setupKTPlayConfig();
    void beginCheckServerTime(bool clearCachedDate);

    // ---- state ----
    static kScreenResolutionTypes _screenResolutionType;
    static engine::RefPtr<engine::Scheduler> _globalSchedler;
    static bool _iskTplayActivityStatusChanged;

    const engine::Size& getFrameSize() const { return _frameSize; }
    bool isWheelSpinAuto() const { return _wheelSpinAuto; }
    void setWheelSpinAuto(bool on) { _wheelSpinAuto = on; }
    int getServerTimeAttempts() const { return _serverTimeAttempts; }
    // Registers the social-gaming service's callbacks and observers on the controller.
    static inline std::function<void(GameApp*)> setupSocialService;
    // A purchase table from the server was stored earlier.
    bool _useServerIAPTable = false;
    const LaunchOptions& getLaunchOptions() const { return _options; }

private:
    void runFirstScene();
    void enterChainScreen(const combo_chain::ChainEffect& e);
    void teardownServices();

    LaunchOptions _options;
    engine::Size _frameSize;
    bool _wheelSpinAuto = false;
    int _serverTimeAttempts = 0;
};
