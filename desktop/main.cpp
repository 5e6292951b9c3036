// glintra: the desktop program. Plays the game in a window, or headless for scripted
// runs and screenshots; `glintra settings` reads and changes the stored settings.
#include <iostream>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "GameHost.h"
#include "SettingsCommand.h"
#include "app/GameApp.h"
#include "app/GameScreens.h"

int main(int argc, char** argv) {
    using namespace glintra::desktop;
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parseCommandLine(args);
    if (!parsed.ok) {
        std::cerr << "glintra: " << parsed.error << "\n" << usageText();
        return 2;
    }
    const Options& o = parsed.options;
    switch (o.mode) {
    case Options::Mode::Help: std::cout << usageText(); return 0;
    case Options::Mode::Version: std::cout << "glintra " << GLINTRA_VERSION << "\n"; return 0;
    case Options::Mode::Settings: return runSettingsCommand(o, std::cout, std::cerr);
    case Options::Mode::Run: break;
    }
    registerGameScreens();
    return runGame(o, argv[0], [](const Options& opts) {
        LaunchOptions launch;
        launch.startScreen = opts.start;
        launch.configServer = opts.configServer;
        return std::make_unique<GameApp>(launch);
    }, std::cerr);
}
