/*
 * Carries out the settings command on the store file in the data folder, and holds the folder
 * helpers that need no store. runSettingsCommand resolves and prepares the folder, opens the
 * store, then dumps it, prints one key or sets one. A new value passes through setValue, which
 * checks the text against the requested type, and reaches the disk only with the flush that
 * follows. Results go to out and complaints to err.
 */
#include "SettingsCommand.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <ostream>

#include "engine/Base64.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

namespace glintra::desktop {

using engine::UserDefault;

std::string resolveDataDir(const std::string& option) {
    std::string dir = option.empty() ? engine::FileUtils::userDataFolder("glintra") : option;
    // The game's file layer reads relative names from the resources, so a relative folder
    // would make the stored settings look unreadable and be set aside.
    std::error_code ec;
    if (std::filesystem::path abs = std::filesystem::absolute(dir, ec); !ec) dir = abs.string();
    // Callers append file names directly to the result, so it has to end in a slash.
    if (dir.back() != '/') dir += '/';
    return dir;
}

std::string prepareDataDir(const std::string& dir) {
    namespace fs = std::filesystem;
    // Without the trailing '/', so that a file of that name is seen as one.
    fs::path folder = fs::path(dir).lexically_normal();
    // "/data/g/" has an empty filename after normalising, so its parent "/data/g" is the path to
    // examine.
    if (folder.filename().empty()) folder = folder.parent_path();
    std::error_code ec;
    if (fs::exists(folder, ec) && !fs::is_directory(folder, ec)) return "the data folder " + dir + " is a file";
    fs::create_directories(folder, ec);
    // The outcome is judged by whether a folder is there now, not by what create_directories
    // returned, which is also false for a folder that already existed.
    if (!fs::is_directory(folder, ec)) return "cannot create the data folder " + dir;
    return "";
}

namespace {

void printValue(const UserDefault& s, const std::string& key, std::ostream& out) {
    switch (s.typeOf(key)) {
    case UserDefault::Type::Bool: out << "bool " << (s.getBoolForKey(key) ? "true" : "false") << "\n"; break;
    case UserDefault::Type::Int: out << "int " << s.getIntegerForKey(key) << "\n"; break;
    case UserDefault::Type::Double: {
        char buf[64];
        // to_chars writes no terminating zero, so the string is built up to res.ptr. The text
        // reads back as the same double.
        auto res = std::to_chars(buf, buf + sizeof buf, s.getDoubleForKey(key));  // shortest exact form
        out << "double " << std::string(buf, res.ptr) << "\n";
        break;
    }
    case UserDefault::Type::String: out << "text " << s.getStringForKey(key) << "\n"; break;
    case UserDefault::Type::Bytes: {
        auto b = s.getDataForKey(key);
        out << "bytes " << engine::base64Encode(b.data(), b.size()) << "\n";
        break;
    }
    case UserDefault::Type::None: break;
    }
}

bool setValue(UserDefault& s, const Options& o, std::string* why) {
    const std::string& v = o.settingsValue;
    const std::string& k = o.settingsKey;
    if (o.settingsType == "bool") {
        if (v == "true" || v == "1") s.setBoolForKey(k, true);
        else if (v == "false" || v == "0") s.setBoolForKey(k, false);
        else { *why = "a bool is true or false"; return false; }
    } else if (o.settingsType == "int") {
        int32_t n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // from_chars stops at the first character that does not fit, so "12x" is caught by
        // comparing end with the end of the text. "3000000000" comes back as out of range, and a
        // leading '+' is not accepted.
        if (v.empty() || ec != std::errc() || end != v.data() + v.size()) { *why = "not a 32-bit whole number"; return false; }
        s.setIntegerForKey(k, n);
    } else if (o.settingsType == "double") {
        char* end = nullptr;
        double d = std::strtod(v.c_str(), &end);
        // An empty text leaves *end at zero and needs its own test. "1e400" overflows to infinity
        // and is refused along with "inf" and "nan".
        if (v.empty() || *end || !std::isfinite(d)) { *why = "not a number"; return false; }
        s.setDoubleForKey(k, d);
    } else if (o.settingsType == "text") {
        s.setStringForKey(k, v);
    } else if (o.settingsType == "bytes") {
        auto b = engine::base64Decode(v);
        if (!b) { *why = "not valid Base64"; return false; }
        s.setDataForKey(k, *b);
    }
    return true;
}

}  // namespace

int runSettingsCommand(const Options& o, std::ostream& out, std::ostream& err) {
    const std::string dir = resolveDataDir(o.dataDir);
    if (std::string problem = prepareDataDir(dir); !problem.empty()) {
        err << "glintra settings: " << problem << "\n";
        return 2;
    }
    auto store = UserDefault::createWithFile(dir + "settings.json");
    if (o.settingsAction == "dump") {
        out << store->toJson() << "\n";
        return 0;
    }
    if (o.settingsAction == "get") {
        // The type is checked first because printValue prints nothing for a missing key.
        if (store->typeOf(o.settingsKey) == UserDefault::Type::None) {
            err << "glintra settings: no key '" << o.settingsKey << "'\n";
            return 1;
        }
        printValue(*store, o.settingsKey, out);
        return 0;
    }
    std::string why;
    // A refused value returns before the flush, so the command writes nothing for it.
    if (!setValue(*store, o, &why)) {
        err << "glintra settings: bad " << o.settingsType << " value '" << o.settingsValue << "': " << why << "\n";
        return 2;
    }
    if (!store->flush()) {
        err << "glintra settings: could not write " << store->filePath() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace glintra::desktop
