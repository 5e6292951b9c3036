/*
 * Turns the argument list into an Options value or an error message for the user. parseCommandLine
 * walks the arguments once, left to right, but hands the list to parseSettings when the first word
 * is settings. Numbers pass through parseUnsigned, which accepts digits alone, and sizes and frame
 * counts also through parsePositiveInt, which adds a range. The first mistake ends the parse
 * through fail, and ok turns true only after the last argument has been accepted.
 */
#include "CommandLine.h"

#include <algorithm>
#include <charconv>

namespace glintra::desktop {

namespace {

// Digits only: no blanks, no sign, and no value past 64 bits.
bool parseUnsigned(const std::string& s, uint64_t* out) {
    // all_of is true for an empty string, so emptiness needs its own test.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    // Digits alone can still exceed 64 bits: 18446744073709551616 makes from_chars report out of
    // range, and the parse fails.
    return ec == std::errc() && end == s.data() + s.size();
}

bool parsePositiveInt(const std::string& s, int max, int* out) {
    uint64_t v = 0;
    // The range is checked while the value is still 64 bits wide, so 4294967297 is refused rather
    // than narrowed to 1. On failure *out keeps its old value.
    if (!parseUnsigned(s, &v) || v == 0 || v > uint64_t(max)) return false;
    *out = int(v);
    return true;
}

// Starts from a fresh result, so options read before the mistake don't reach the caller.
ParseResult fail(std::string message) {
    ParseResult r;
    r.error = std::move(message);
    return r;
}

ParseResult parseSettings(const std::vector<std::string>& args, size_t i) {
    ParseResult r;
    r.options.mode = Options::Mode::Settings;
    Options& o = r.options;
    std::vector<std::string> rest;
    // Takes --data-dir out wherever it stands and keeps the other words in order, so get
    // --data-dir d KEY reads as get KEY. Other words starting with dashes stay in rest, which lets
    // a value such as -5 through.
    for (; i < args.size(); ++i) {
        if (args[i] == "--data-dir") {
            if (i + 1 >= args.size()) return fail("--data-dir needs a folder");
            o.dataDir = args[++i];
        } else {
            rest.push_back(args[i]);
        }
    }
    if (rest.empty()) return fail("settings: expected dump, get KEY or set KEY TYPE VALUE");
    o.settingsAction = rest[0];
    // Nothing to copy for dump; the empty branch keeps it from reaching the usage error below.
    if (o.settingsAction == "dump" && rest.size() == 1) {
    } else if (o.settingsAction == "get" && rest.size() == 2) {
        o.settingsKey = rest[1];
    } else if (o.settingsAction == "set" && rest.size() == 4) {
        o.settingsKey = rest[1];
        o.settingsType = rest[2];
        o.settingsValue = rest[3];
        static const char* kTypes[] = {"bool", "int", "double", "text", "bytes"};
        bool known = false;
        for (const char* t : kTypes) known = known || o.settingsType == t;
        if (!known) return fail("settings set: unknown type '" + o.settingsType + "' (bool, int, double, text, bytes)");
    } else {
        return fail("settings: expected dump, get KEY or set KEY TYPE VALUE");
    }
    r.ok = true;
    return r;
}

}  // namespace

// Splits at the first x, so 640x1136x2 leaves 1136x2 as the height and fails the digit test. *w
// may already be written when the height is refused, so the outputs count only when the result is
// true.
bool parseFrameSize(const std::string& text, int* w, int* h) {
    auto x = text.find('x');
    if (x == std::string::npos) return false;
    return parsePositiveInt(text.substr(0, x), kMaxFrameSide, w) && parsePositiveInt(text.substr(x + 1), kMaxFrameSide, h);
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    // The sub-command counts only as the first word; after another option, settings is an unknown
    // option.
    if (!args.empty() && args[0] == "settings") return parseSettings(args, 1);
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps i onto the option's value so that the loop doesn't read it as an option, or
        // returns null at the end of the list. The next word is taken whatever it looks like:
        // --lang --headless sets the language to --headless.
        auto value = [&](const char* what) -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            (void)what;
            return &args[++i];
        };
        if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a later mistake still wins over the help, and the
            // last of --help and --version decides the mode.
            o.mode = Options::Mode::Help;
        } else if (a == "--version") {
            o.mode = Options::Mode::Version;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--data-dir" || a == "--lang" || a == "--start" || a == "--config-server" || a == "--script" ||
                   a == "--screenshot" || a == "--seed" || a == "--frames" || a == "--frame-size") {
            const std::string* v = value(a.c_str());
            if (!v) return fail(a + " needs a value");
            if (a == "--data-dir") o.dataDir = *v;
            else if (a == "--lang") o.lang = *v;
            else if (a == "--config-server") o.configServer = *v;
            else if (a == "--script") o.script = *v;
            else if (a == "--screenshot") o.screenshot = *v;
            else if (a == "--start") {
                if (*v != "menu" && *v != "classic" && *v != "combo")
                    return fail("--start must be menu, classic or combo, not '" + *v + "'");
                o.start = *v;
            } else if (a == "--seed") {
                uint64_t s = 0;
                if (!parseUnsigned(*v, &s)) return fail("--seed needs a non-negative whole number, not '" + *v + "'");
                o.seed = s;
            } else if (a == "--frames") {
                int f = 0;
                if (!parsePositiveInt(*v, 100000000, &f)) return fail("--frames needs a positive whole number, not '" + *v + "'");
                o.frames = f;
            } else if (a == "--frame-size") {
                if (!parseFrameSize(*v, &o.frameWidth, &o.frameHeight))
                    return fail("--frame-size needs WIDTHxHEIGHT with sides from 1 to " + std::to_string(kMaxFrameSide) +
                                ", for example 768x1024, not '" + *v + "'");
            }
        } else {
            return fail("unknown option '" + a + "' (see --help)");
        }
    }
    r.ok = true;
    return r;
}

std::string usageText() {
    return "usage: glintra [--headless] [--data-dir DIR] [--seed N] [--lang CODE] [--frame-size WxH]\n"
           "               [--start menu|classic|combo] [--config-server URL] [--script FILE]\n"
           "               [--frames N] [--screenshot FILE] [--help] [--version]\n"
           "       glintra settings [--data-dir DIR] dump | get KEY | set KEY bool|int|double|text|bytes VALUE\n"
           "\n"
           "  --headless        no window and no sound; steps exactly 1/60 s per frame\n"
           "  --data-dir DIR    where settings and downloads live (default $XDG_DATA_HOME/glintra)\n"
           "  --seed N          seed of the random source, so a run can be replayed\n"
           "  --lang CODE       device language: en, zh, fr, it, de (or ge), es (or sp), ru, ko,\n"
           "                    ja (or jp), hu, ... (default from $LANG)\n"
           "  --frame-size WxH  the device frame the game sees (default 640x1136, at most 4096 a side)\n"
           "  --start SCREEN    open the main menu, the Classic or the Combo game\n"
           "  --config-server U base address of the configuration server\n"
           "  --script FILE     commands, one a line: tap X Y | tap-tag T1/T2 | wait S |\n"
           "                    screenshot FILE | dump FILE | quit\n"
           "  --frames N        stop after N frames\n"
           "  --screenshot FILE write a PNG of the last frame\n"
           "\n"
           "The resources are found next to the program, in ../share/glintra, or in the source tree;\n"
           "GLINTRA_RESOURCES=DIR names the folder instead.\n";
}

}  // namespace glintra::desktop
