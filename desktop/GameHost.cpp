#include "GameHost.h"

#include <signal.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <thread>

#include "DesktopPlatform.h"
#include "ResourceLocator.h"
#include "Script.h"
#include "SettingsCommand.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/HttpClient.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "openal/OpenALAudioPlayer.h"
#include "platform/LocalizedString.h"
#include "sdl/FrameClock.h"
#include "sdl/InputDelivery.h"
#include "sdl/SdlWindow.h"
#include "testing/Harness.h"

namespace glintra::desktop {

namespace fs = std::filesystem;
using namespace engine;

namespace {

std::atomic<uint64_t> g_framesPresented{0};

// --lang, else the locale's language ("de_DE.UTF-8" gives "de_DE"), else English.
std::string languageCode(const Options& o) {
    if (!o.lang.empty()) return o.lang;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string code(v);
        code = code.substr(0, code.find_first_of(".@"));
        if (code != "C" && code != "POSIX") return code;
    }
    return "en";
}

// Keeps the engine's services for the length of a run and tears them down in order.
struct EngineServices {
    EngineServices(const Options& o, const std::string& resources, const std::string& data, bool silent) {
        FileUtils* files = FileUtils::getInstance();
        files->setResourceRoot(resources);
        files->setWritablePath(data);
        UserDefault::setInstance(UserDefault::createWithFile(data + "settings.json"));
        uint64_t seed = o.seed ? *o.seed : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
        setRandomSeed(seed);
        Application::setServices(std::make_unique<DesktopPlatform>());
        useDesktopFonts();
        auto resolve = [](const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); };
        setAudioPlayer(silent ? createSilentAudioPlayer() : createBestAudioPlayer(resolve));
        Director::getInstance()->setFrameSize(Size(float(o.frameWidth), float(o.frameHeight)));
    }
    ~EngineServices() {
        Director::destroyInstance();
        HttpClient::destroyInstance();
        setAudioPlayer(createSilentAudioPlayer());
        TextureCache::destroyInstance();
        if (UserDefault::getInstance()) UserDefault::getInstance()->flush();
    }
};

// The first screen cannot be shown without its sheets. The sheet cache has already said
// which one did not load and where it was looked for.
bool firstScreenLoaded() { return SpriteFrameCache::getInstance()->loadFailures().empty(); }

bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f << text;
    return bool(f);
}

bool saveScreenshot(sdl::SdlWindow& window, const std::string& path, std::ostream& err) {
    Director::getInstance()->drawScene(window.renderer());
    if (!window.renderer().saveScreenshot(path)) {
        err << "glintra: could not write the screenshot " << path << "\n";
        return false;
    }
    return true;
}

// Runs the script commands; a command that cannot be carried out stops the run and is
// reported with its line. Returns false then.
bool runScript(const std::vector<ScriptCommand>& script, sdl::SdlWindow& window, const int* framesLeft, std::ostream& err) {
    for (const ScriptCommand& c : script) {
        std::string failure;
        switch (c.kind) {
        case ScriptCommand::Kind::Tap: testing::tap({c.x, c.y}); break;
        case ScriptCommand::Kind::TapTag:
            if (!testing::tapTag(c.text)) failure = "no node at tag path " + c.text;
            break;
        case ScriptCommand::Kind::Wait: testing::advance(c.seconds); break;
        case ScriptCommand::Kind::Screenshot:
            Director::getInstance()->drawScene(window.renderer());
            if (!window.renderer().saveScreenshot(c.text)) failure = "could not write the screenshot " + c.text;
            break;
        case ScriptCommand::Kind::Dump:
            if (!writeFile(c.text, testing::dumpRunningScene())) failure = "could not write the dump " + c.text;
            break;
        case ScriptCommand::Kind::Settings: {
            const fs::path stored = fs::path(FileUtils::getInstance()->getWritablePath()) / "settings.json";
            std::ifstream in(stored, std::ios::binary);
            std::stringstream text;
            if (in) text << in.rdbuf();
            if (!writeFile(c.text, text.str())) failure = "could not write the settings copy " + c.text;
            break;
        }
        case ScriptCommand::Kind::Kill: ::kill(::getpid(), SIGKILL); break;
        case ScriptCommand::Kind::Quit: return true;
        }
        if (!failure.empty()) {
            err << "glintra: line " << c.line << ": " << failure << "\n";
            return false;
        }
        if (framesLeft && Director::getInstance()->getTotalFrames() >= uint64_t(*framesLeft)) return true;
    }
    return true;
}

// Without input for this long the window paces its frames at the display's rate divided by
// kIdleRateDivisor.
constexpr std::chrono::seconds kIdlePacingAfter{2};
constexpr int kIdleRateDivisor = 2;

// Stepped when something is due, drawn and presented only when the picture changed, and
// never faster than the display refreshes (a present that does not wait for vsync, as
// under a virtual X server, would otherwise spin).
int runWindowed(sdl::SdlWindow& window, const Options& o) {
    using Clock = std::chrono::steady_clock;
    Director* d = Director::getInstance();
    d->setDrawOnlyWhenChanged(true);
    d->setWakeHook(&sdl::SdlWindow::wake);
    window.renderer().setPartialRedraw(true);
    EventDispatcher* events = d->getEventDispatcher();
    sdl::FrameClock clock;
    std::vector<sdl::InputEvent> input;
    const auto frameInterval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(window.refreshInterval()));
    Clock::time_point lastInput = Clock::now();
    uint64_t touchesSeen = events->touchEventsSeen();
    for (;;) {
        const Clock::time_point frameStart = Clock::now();
        input.clear();
        window.pollEvents(&input);
        if (!sdl::deliverInput(input, *events)) return 0;
        d->mainLoop(float(clock.tick()));
        if (!input.empty() || events->touchEventsSeen() != touchesSeen) {
            lastInput = frameStart;
            touchesSeen = events->touchEventsSeen();
        }
        getAudioPlayer()->update();
        if (d->wasFrameDrawn() && window.renderer().lastFrameChanged()) {
            window.present();
            g_framesPresented.fetch_add(1, std::memory_order_relaxed);
        }
        if (o.frames && d->getTotalFrames() >= uint64_t(*o.frames)) return 0;

        std::this_thread::sleep_until(frameStart + frameInterval);
        // Left alone, the screen's ambient animation (twinkles, a glow) steps at half the
        // display's rate: the same motion at half the cost. Input ends the wait at once.
        if (frameStart - lastInput > kIdlePacingAfter) {
            const auto idleFrameEnd = frameStart + frameInterval * kIdleRateDivisor;
            window.waitForEvent(std::chrono::duration<double>(idleFrameEnd - Clock::now()).count());
        }
        // Nothing due this frame: sleep until the next timer or input. The frame clock
        // caps a step, so a long sleep wakes up in steps of that cap.
        double idle = std::min(d->secondsUntilNextStep(), sdl::FrameClock::kMaxStep);
        idle -= std::chrono::duration<double>(Clock::now() - frameStart).count();
        window.waitForEvent(idle);
    }
}

}  // namespace

uint64_t framesPresented() { return g_framesPresented.load(std::memory_order_relaxed); }

namespace {

// Decoded pictures are large, short-lived buffers (a sheet's pixels live until the renderer
// has them). glibc raises its mmap threshold after the first such buffer is freed, and from
// then on they come from the heap, whose freed middle is rarely given back. A fixed
// threshold keeps every sheet-sized buffer in its own mapping, returned to the system when
// it is freed; it stays above what a frame allocates and frees, and the heap's top is
// trimmed only when much is free there, so frames do not map and unmap pages.
void returnLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 16 * 1024 * 1024);
#endif
}

}  // namespace

int runGame(const Options& o, const std::string& programPath, const AppFactory& makeApp, std::ostream& err) {
    returnLargeBuffersToTheSystem();
    std::vector<ScriptCommand> script;
    if (!o.script.empty()) {
        std::ifstream f(o.script, std::ios::binary);
        if (!f) {
            err << "glintra: cannot read the script " << o.script << "\n";
            return 2;
        }
        std::stringstream ss;
        ss << f.rdbuf();
        ScriptParse parsed = parseScript(ss.str());
        if (!parsed.ok) {
            err << "glintra: " << o.script << ": " << parsed.error << "\n";
            return 2;
        }
        script = std::move(parsed.commands);
    }

    const std::string data = resolveDataDir(o.dataDir);
    if (std::string problem = prepareDataDir(data); !problem.empty()) {
        err << "glintra: " << problem << "\n";
        return 2;
    }
    const ResourceSearch resources = findResourcesForProgram(programPath);
    if (resources.root.empty()) {
        err << "glintra: " << missingResourcesMessage(resources) << "\n";
        return 1;
    }

    EngineServices services(o, resources.root, data, o.headless);
    sdl::WindowConfig wc;
    wc.frameWidth = o.frameWidth;
    wc.frameHeight = o.frameHeight;
    wc.offscreen = o.headless;
    wc.title = "Glintra";
    std::string why;
    auto window = sdl::SdlWindow::open(wc, &why);
    if (!window) {
        err << "glintra: cannot open a window (" << why << ")\n";
        return 1;
    }
    Director* d = Director::getInstance();
    d->createView("Glintra", Size(float(o.frameWidth), float(o.frameHeight)));
    // Headless frames draw with the null renderer; screenshots draw on demand.
    if (!o.headless) d->setRenderer(&window->renderer());

    std::unique_ptr<engine::Application> app = makeApp(o);
    app->setCurrentLanguage(languageTypeFromCode(languageCode(o)));
    SpriteFrameCache::getInstance()->clearLoadFailures();
    app->applicationDidFinishLaunching();

    int code = 0;
    if (!firstScreenLoaded()) {
        code = 1;
    } else if (o.headless) {
        if (!script.empty()) {
            if (!runScript(script, *window, o.frames ? &*o.frames : nullptr, err)) code = 1;
        } else {
            testing::stepFrames(o.frames ? *o.frames : 60);
        }
        if (!o.screenshot.empty() && !saveScreenshot(*window, o.screenshot, err)) code = 1;
    } else {
        code = runWindowed(*window, o);
        d->setWakeHook(nullptr);
        if (!o.screenshot.empty() && !saveScreenshot(*window, o.screenshot, err)) code = 1;
    }
    app.reset();
    return code;
}

}  // namespace glintra::desktop
