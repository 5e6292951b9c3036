#pragma once
// Scripts drive a run: one command a line; blank lines and lines starting with '#' are
// skipped.
#include <string>
#include <vector>

namespace glintra::desktop {

struct ScriptCommand {
    enum class Kind { Tap, TapTag, Wait, Screenshot, Dump, Key, Quit };
    Kind kind = Kind::Quit;
    float x = 0, y = 0;   // tap
    float seconds = 0;    // wait
    std::string text;     // tag path, file or key name
    int line = 0;
};

struct ScriptParse {
    bool ok = false;
    std::vector<ScriptCommand> commands;
    std::string error;  // "line N: ..."
};

ScriptParse parseScript(const std::string& text);

}  // namespace glintra::desktop
