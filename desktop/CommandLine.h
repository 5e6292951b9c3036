#pragma once
// The glintra command line:
//   glintra [--headless] [--data-dir DIR] [--seed N] [--lang CODE] [--frame-size WxH]
//           [--start menu|classic|combo] [--config-server URL] [--script FILE]
//           [--frames N] [--screenshot FILE] [--help] [--version]
//   glintra settings [--data-dir DIR] dump | get KEY | set KEY bool|int|double|text|bytes VALUE
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glintra::desktop {

struct Options {
    enum class Mode { Run, Settings, Help, Version };
    Mode mode = Mode::Run;

    bool headless = false;
    std::string dataDir;  // empty: the XDG data folder
    std::optional<uint64_t> seed;
    std::string lang;     // empty: from the environment
    int frameWidth = 640, frameHeight = 1136;
    std::string start = "menu";
    std::string configServer;
    std::string script;
    std::optional<int> frames;
    std::string screenshot;

    // settings sub-command
    std::string settingsAction;  // dump, get, set
    std::string settingsKey, settingsType, settingsValue;
};

struct ParseResult {
    bool ok = false;
    Options options;
    std::string error;  // for the user, when !ok
};

ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

// The largest frame side a screen has; a larger frame would only cost memory.
constexpr int kMaxFrameSide = 4096;

// "WxH" with sides from 1 to kMaxFrameSide, digits only.
bool parseFrameSize(const std::string& text, int* w, int* h);

}  // namespace glintra::desktop
