#pragma once
// Scripts drive a run: one command a line; blank lines and lines starting with '#' are
// skipped. `settings FILE` copies the settings file as it is on disk at that moment;
// `kill` ends the process at once with SIGKILL, as a crash would, without a flush.
#include <string>
#include <vector>

namespace glintra::desktop {

struct ScriptCommand {
    enum class Kind { Tap, TapTag, Wait, Screenshot, Dump, Settings, Kill, Quit };
    Kind kind = Kind::Quit;
    float x = 0, y = 0;   // tap
    float seconds = 0;    // wait
    std::string text;     // tag path or file
    int line = 0;
};

struct ScriptParse {
    bool ok = false;
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..."
};

ScriptParse parseScript(const std::string& text);

}  // namespace glintra::desktop
