/*
 * Turns the text of a run script into a list of commands, checking each line's word count and
 * arguments before anything is run. parseScript splits a line into words and picks the command by
 * the first, with toFloat and validTagPath judging the arguments. The first bad line ends the
 * parse, and the result then carries an error and no commands.
 */
#include "Script.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace glintra::desktop {

namespace {

bool toFloat(const std::string& s, float* out) {
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // The empty string needs its own test, because strtof leaves end at its terminator just as
    // after a full number. Trailing text ("12px"), "nan" and overflow ("1e40") are refused.
    if (s.empty() || !end || *end != '\0' || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

bool validTagPath(const std::string& p) {
    // getline yields no empty last part for "3/", so the closing slash has to be caught here;
    // "1//2" is caught in the loop.
    if (p.empty() || p.front() == '/' || p.back() == '/') return false;
    std::stringstream ss(p);
    std::string part;
    while (std::getline(ss, part, '/')) {
        if (part.empty()) return false;
        size_t i = part[0] == '-' ? 1 : 0;
        // A lone "-" has no digits and is refused, while "-1/20" passes.
        if (i >= part.size()) return false;
        for (; i < part.size(); ++i)
            if (part[i] < '0' || part[i] > '9') return false;
    }
    return true;
}

}  // namespace

ScriptParse parseScript(const std::string& text) {
    ScriptParse r;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Skipped lines count too, so the number matches what an editor shows.
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty() || w[0][0] == '#') continue;
        auto bad = [&](const std::string& why) {
            r.error = "line " + std::to_string(lineNo) + ": " + why + ": " + raw;
            r.commands.clear();
            return r;
        };
        ScriptCommand c;
        c.kind = ScriptCommand::Kind::Quit;
        c.line = lineNo;
        const std::string& cmd = w[0];
        if (cmd == "tap") {
            if (w.size() != 3 || !toFloat(w[1], &c.x) || !toFloat(w[2], &c.y)) return bad("expected 'tap X Y'");
            c.kind = ScriptCommand::Kind::Tap;
        } else if (cmd == "tap-tag") {
            if (w.size() != 2 || !validTagPath(w[1])) return bad("expected 'tap-tag T1/T2/...'");
            c.kind = ScriptCommand::Kind::TapTag;
            c.text = w[1];
        } else if (cmd == "wait") {
            // toFloat has already refused NaN, which would slip through both range comparisons.
            if (w.size() != 2 || !toFloat(w[1], &c.seconds) || c.seconds < 0 || c.seconds > 86400)
                return bad("expected 'wait SECONDS'");
            c.kind = ScriptCommand::Kind::Wait;
        } else if (cmd == "screenshot" || cmd == "dump" || cmd == "settings") {
            // Words are split at white space, so a file name containing a space makes three words
            // and is refused.
            if (w.size() != 2) return bad("expected '" + cmd + " FILE'");
            c.kind = cmd == "dump"       ? ScriptCommand::Kind::Dump
                     : cmd == "settings" ? ScriptCommand::Kind::Settings
                                         : ScriptCommand::Kind::Screenshot;
            c.text = w[1];
        } else if (cmd == "quit" || cmd == "kill") {
            if (w.size() != 1) return bad("expected '" + cmd + "'");
            c.kind = cmd == "kill" ? ScriptCommand::Kind::Kill : ScriptCommand::Kind::Quit;
        } else {
            return bad("unknown command '" + cmd + "'");
        }
        r.commands.push_back(c);
    }
    r.ok = true;
    return r;
}

}  // namespace glintra::desktop
