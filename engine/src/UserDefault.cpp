#include "engine/UserDefault.h"

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/Base64.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> slot;
    return slot;
}

void appendJsonString(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

// Shortest text that reads back to the same double, always with a decimal point.
void appendDouble(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "\"nan\"";
        return;
    }
    if (std::isinf(v)) {
        out += v > 0 ? "\"inf\"" : "\"-inf\"";
        return;
    }
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    std::string num = ec == std::errc() ? std::string(buf, p) : std::string("0");
    if (num.find('.') == std::string::npos) {
        size_t e = num.find('e');
        if (e == std::string::npos) num += ".0";
        else num.insert(e, ".0");
    }
    out += num;
}

std::string_view str(const rapidjson::Value& v) { return {v.GetString(), v.GetStringLength()}; }

// Removes temporary files that a killed writer left next to the store.
void removeStaleTemporaries(const std::string& path) {
    fs::path p(path);
    std::string dir = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    std::string prefix = p.filename().string() + ".tmp.";
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        std::string_view name(e->d_name);
        if (name.substr(0, prefix.size()) != prefix) continue;
        std::string_view rest = name.substr(prefix.size());
        long pid = 0;
        auto [q, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (ec != std::errc() || q == rest.data() || pid <= 0 || pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
            ::unlink((dir + "/" + std::string(name)).c_str());
    }
    ::closedir(d);
}

}  // namespace

const char* UserDefault::typeName(Type t) {
    switch (t) {
        case Type::Bool: return "bool";
        case Type::Int: return "int";
        case Type::Double: return "double";
        case Type::String: return "text";
        case Type::Bytes: return "bytes";
        case Type::None: break;
    }
    return "";
}

UserDefault::Type UserDefault::typeFromName(std::string_view name) {
    for (Type t : {Type::Bool, Type::Int, Type::Double, Type::String, Type::Bytes})
        if (name == typeName(t)) return t;
    return Type::None;
}

UserDefault* UserDefault::getInstance() {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    if (!slot) slot = createInMemory();
    return slot.get();
}

std::unique_ptr<UserDefault> UserDefault::setInstance(std::unique_ptr<UserDefault> store) {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    std::swap(slot, store);
    return store;
}

std::string UserDefault::defaultFilePath() { return FileUtils::getInstance()->getWritablePath() + "settings.json"; }

std::unique_ptr<UserDefault> UserDefault::createInMemory() { return std::unique_ptr<UserDefault>(new UserDefault()); }

std::unique_ptr<UserDefault> UserDefault::createWithFile(const std::string& path) {
    std::unique_ptr<UserDefault> store(new UserDefault());
    store->_path = path;
    store->loadFile();
    return store;
}

UserDefault::~UserDefault() = default;

// ---------------------------------------------------------------------------
// Values

const UserDefault::Value* UserDefault::findLocked(const std::string& key, Type type) const {
    auto it = _values.find(key);
    if (it == _values.end() || it->second.type != type) return nullptr;
    return &it->second;
}

void UserDefault::storeLocked(const std::string& key, Value v) {
    auto [it, inserted] = _values.try_emplace(key);
    Value& cur = it->second;
    bool same = !inserted && cur.type == v.type && cur.b == v.b && cur.i == v.i && cur.s == v.s &&
                cur.bytes == v.bytes &&
                (cur.d == v.d ? std::signbit(cur.d) == std::signbit(v.d) : (std::isnan(cur.d) && std::isnan(v.d)));
    if (same) return;
    cur = std::move(v);
    _dirty = true;
}

bool UserDefault::getBoolForKey(const std::string& key, bool def) const {
    std::lock_guard lock(_mutex);
    const Value* v = findLocked(key, Type::Bool);
    return v ? v->b : def;
}

int32_t UserDefault::getIntegerForKey(const std::string& key, int32_t def) const {
    std::lock_guard lock(_mutex);
    const Value* v = findLocked(key, Type::Int);
    return v ? v->i : def;
}

double UserDefault::getDoubleForKey(const std::string& key, double def) const {
    std::lock_guard lock(_mutex);
    const Value* v = findLocked(key, Type::Double);
    return v ? v->d : def;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& def) const {
    std::lock_guard lock(_mutex);
    const Value* v = findLocked(key, Type::String);
    return v ? v->s : def;
}

std::vector<uint8_t> UserDefault::getDataForKey(const std::string& key, const std::vector<uint8_t>& def) const {
    std::lock_guard lock(_mutex);
    const Value* v = findLocked(key, Type::Bytes);
    return v ? v->bytes : def;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
    Value v;
    v.type = Type::Bool;
    v.b = value;
    std::lock_guard lock(_mutex);
    storeLocked(key, std::move(v));
}

void UserDefault::setIntegerForKey(const std::string& key, int32_t value) {
    Value v;
    v.type = Type::Int;
    v.i = value;
    std::lock_guard lock(_mutex);
    storeLocked(key, std::move(v));
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
    Value v;
    v.type = Type::Double;
    v.d = value;
    std::lock_guard lock(_mutex);
    storeLocked(key, std::move(v));
}

void UserDefault::setStringForKey(const std::string& key, std::string_view value) {
    Value v;
    v.type = Type::String;
    v.s = std::string(value);
    std::lock_guard lock(_mutex);
    storeLocked(key, std::move(v));
}

void UserDefault::setDataForKey(const std::string& key, const std::vector<uint8_t>& value) {
    setDataForKey(key, value.data(), value.size());
}

void UserDefault::setDataForKey(const std::string& key, const void* data, size_t size) {
    Value v;
    v.type = Type::Bytes;
    if (size > 0) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        v.bytes.assign(p, p + size);
    }
    std::lock_guard lock(_mutex);
    storeLocked(key, std::move(v));
}

int UserDefault::flushCount() const {
    std::lock_guard lock(_mutex);
    return _flushCount;
}

void UserDefault::setFlushObserver(std::function<void(const UserDefault&)> observer) {
    std::lock_guard lock(_mutex);
    _observer = std::move(observer);
}

std::vector<std::string> UserDefault::keys() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    out.reserve(_values.size());
    for (const auto& [k, v] : _values) out.push_back(k);
    return out;
}

UserDefault::Type UserDefault::typeOf(const std::string& key) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    return it == _values.end() ? Type::None : it->second.type;
}

// ---------------------------------------------------------------------------
// The file format

std::string UserDefault::toJson() const {
    std::lock_guard lock(_mutex);
    return toJsonLocked();
}

std::string UserDefault::toJsonLocked() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, v] : _values) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        appendJsonString(out, key);
        out += ": {\"type\": \"";
        out += typeName(v.type);
        out += "\", \"value\": ";
        switch (v.type) {
            case Type::Bool: out += v.b ? "true" : "false"; break;
            case Type::Int: out += std::to_string(v.i); break;
            case Type::Double: appendDouble(out, v.d); break;
            case Type::String: appendJsonString(out, v.s); break;
            case Type::Bytes: appendJsonString(out, base64Encode(v.bytes.data(), v.bytes.size())); break;
            case Type::None: out += "null"; break;
        }
        out += '}';
    }
    out += first ? "}\n" : "\n}\n";
    return out;
}

bool UserDefault::parseDocument(std::string_view json, Map* out, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    rapidjson::Document doc;
    // Iterative parsing: a damaged file full of '[' must not exhaust the stack.
    doc.Parse<rapidjson::kParseFullPrecisionFlag | rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (doc.HasParseError())
        return fail(std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at byte " +
                    std::to_string(doc.GetErrorOffset()));
    if (!doc.IsObject()) return fail("the top level is not an object");

    Map values;
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) {
        std::string key(str(m->name));
        const rapidjson::Value& e = m->value;
        Value v;
        auto bad = [&](const char* why) { return fail("key \"" + key + "\": " + why); };

        if (e.IsBool()) {
            v.type = Type::Bool;
            v.b = e.GetBool();
        } else if (e.IsInt()) {
            v.type = Type::Int;
            v.i = e.GetInt();
        } else if (e.IsNumber() && !e.IsInt64() && !e.IsUint64()) {
            v.type = Type::Double;
            v.d = e.GetDouble();
        } else if (e.IsNumber()) {
            return bad("integer out of range");
        } else if (e.IsString()) {
            v.type = Type::String;
            v.s = std::string(str(e));
        } else if (e.IsObject()) {
            auto t = e.FindMember("type");
            auto val = e.FindMember("value");
            if (t == e.MemberEnd() || !t->value.IsString()) return bad("missing \"type\"");
            if (val == e.MemberEnd()) return bad("missing \"value\"");
            const rapidjson::Value& x = val->value;
            v.type = typeFromName(str(t->value));
            switch (v.type) {
                case Type::Bool:
                    if (!x.IsBool()) return bad("not a bool");
                    v.b = x.GetBool();
                    break;
                case Type::Int:
                    if (!x.IsInt()) return bad("not a 32-bit int");
                    v.i = x.GetInt();
                    break;
                case Type::Double:
                    if (x.IsNumber()) {
                        v.d = x.GetDouble();
                    } else if (x.IsString() && str(x) == "nan") {
                        v.d = std::nan("");
                    } else if (x.IsString() && str(x) == "inf") {
                        v.d = HUGE_VAL;
                    } else if (x.IsString() && str(x) == "-inf") {
                        v.d = -HUGE_VAL;
                    } else {
                        return bad("not a double");
                    }
                    break;
                case Type::String:
                    if (!x.IsString()) return bad("not a text");
                    v.s = std::string(str(x));
                    break;
                case Type::Bytes: {
                    if (!x.IsString()) return bad("bytes are not a Base64 text");
                    auto bytes = base64Decode(str(x));
                    if (!bytes) return bad("bad Base64");
                    v.bytes = std::move(*bytes);
                    break;
                }
                case Type::None: return bad("unknown type");
            }
        } else {
            return bad("unsupported value");
        }
        values[key] = std::move(v);
    }
    *out = std::move(values);
    return true;
}

bool UserDefault::importJson(std::string_view json, std::string* error) {
    Map parsed;
    if (!parseDocument(json, &parsed, error)) return false;
    std::lock_guard lock(_mutex);
    for (auto& [k, v] : parsed) storeLocked(k, std::move(v));
    if (error) error->clear();
    return true;
}

void UserDefault::loadFile() {
    removeStaleTemporaries(_path);

    struct stat st;
    if (::stat(_path.c_str(), &st) != 0) return;  // first run: nothing stored yet

    std::string reason;
    std::vector<uint8_t> raw;
    if (!S_ISREG(st.st_mode)) {
        reason = "not a regular file";
    } else {
        raw = FileUtils::getInstance()->getDataFromFile(_path);
        if (raw.empty() && st.st_size > 0) reason = "unreadable";
    }
    Map parsed;
    if (reason.empty()) {
        std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
        if (parseDocument(text, &parsed, &reason)) {
            _values = std::move(parsed);
            return;
        }
    }

    // Keep the damaged file for inspection and start from defaults.
    std::string aside;
    for (int n = 1; n < 10000; ++n) {
        std::string candidate = _path + ".corrupt-" + std::to_string(n);
        struct stat ignored;
        if (::lstat(candidate.c_str(), &ignored) != 0) {
            aside = candidate;
            break;
        }
    }
    if (!aside.empty() && ::rename(_path.c_str(), aside.c_str()) == 0) {
        logWarning("settings", "%s is damaged (%s); moved it to %s and started from defaults",
                   _path.c_str(), reason.c_str(), aside.c_str());
    } else {
        logWarning("settings", "%s is damaged (%s) and could not be moved aside (%s); started from defaults",
                   _path.c_str(), reason.c_str(), std::strerror(errno));
    }
}

bool UserDefault::flush() {
    bool ok = true;
    std::function<void(const UserDefault&)> observer;
    {
        std::lock_guard lock(_mutex);
        ++_flushCount;
        if (!_path.empty() && _dirty) {
            std::string text = toJsonLocked();
            fs::path p(_path);
            if (p.has_parent_path()) {
                std::error_code ec;
                fs::create_directories(p.parent_path(), ec);
            }
            std::string why;
            ok = writeFileAtomically(_path, text.data(), text.size(), &why);
            if (ok) _dirty = false;
            else logError("settings", "could not save %s: %s", _path.c_str(), why.c_str());
        } else if (_path.empty()) {
            _dirty = false;
        }
        observer = _observer;
    }
    if (observer) observer(*this);
    return ok;
}

}  // namespace engine
