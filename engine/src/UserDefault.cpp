/*
 * Stores typed settings by key in memory and, when it has a path, saves them as a JSON file.
 * createWithFile loads the file once, the setters change the map through storeLocked, and flush
 * writes it back if something changed. Methods ending in Locked expect the caller to hold _mutex,
 * which guards the values, the dirty flag and the observer. Reading is tolerant: a bad entry costs
 * only itself, and a damaged file is moved aside. A separate mutex guards the process-wide
 * instance.
 */
#include "engine/UserDefault.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/Base64.h"
#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::mutex& instanceMutex() {
    // A function-local static is built on first use, so the store can be used while other files'
    // globals are still being initialised.
    static std::mutex m;
    return m;
}
std::unique_ptr<UserDefault>& instanceSlot() {
    static std::unique_ptr<UserDefault> slot;
    return slot;
}

// Shortest text that reads back to the same double, always with a decimal point.
void appendDouble(std::string& out, double v) {
    // JSON has no literal for NaN or infinity, so they are written as quoted names that readEntry
    // turns back into numbers.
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
    // to_chars writes 1.0 as "1" and 1e20 as "1e+20"; these become "1.0" and "1.0e+20". The
    // insertion goes before the exponent, since text added after it would spoil the number.
    if (num.find('.') == std::string::npos) {
        size_t e = num.find('e');
        if (e == std::string::npos) num += ".0";
        else num.insert(e, ".0");
    }
    out += num;
}

}  // namespace

// These names are part of the file format. Changing one makes entries in existing files
// unreadable.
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
    // Searching through typeName keeps reading and writing on the same names. An unknown name
    // gives None, which readEntry reports as an error.
    for (Type t : {Type::Bool, Type::Int, Type::Double, Type::String, Type::Bytes})
        if (name == typeName(t)) return t;
    return Type::None;
}

UserDefault* UserDefault::getInstance() {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    // Without an installed store the caller gets one with no path, whose values are lost at exit.
    // The returned pointer is valid only as long as that store exists, so it must not be kept
    // across setInstance.
    if (!slot) slot = createInMemory();
    return slot.get();
}

std::unique_ptr<UserDefault> UserDefault::setInstance(std::unique_ptr<UserDefault> store) {
    std::lock_guard lock(instanceMutex());
    auto& slot = instanceSlot();
    // The previous store goes back to the caller, who can put it back later. If the result is
    // ignored, it is destroyed after the lock is released.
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
    // Storing an equal value leaves _dirty alone, so flush has nothing to rewrite. Doubles need
    // extra care: 0.0 and -0.0 compare equal but differ in sign and count as a change, while NaN
    // never equals itself and is matched explicitly.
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
    // The text is copied before the lock is taken, which keeps the locked part short.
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
    // With size 0 the data pointer is not touched and may be null. The key is still stored, as an
    // empty Bytes value.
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
    // None stands for a key that is not there.
    return it == _values.end() ? Type::None : it->second.type;
}

// ---------------------------------------------------------------------------
// The file format

std::string UserDefault::toJson() const {
    std::lock_guard lock(_mutex);
    return toJsonLocked();
}

// Writes the long form with a type for every entry, for example "lives": {"type": "int", "value":
// 3}, so that the type does not depend on how the number looks.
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
    // If first is still true there were no entries, and the result is "{}" with a newline.
    out += first ? "}\n" : "\n}\n";
    return out;
}

// One entry of the file: the shorthand or {"type": ..., "value": ...}. Returns why it
// cannot be read, or nullptr.
const char* UserDefault::readEntry(const JsonValue& e, Value& v) {
    using Kind = JsonValue::Kind;
    // In the shorthand the JSON kind decides the type, and for numbers the spelling does: 3
    // becomes Int and 3.0 becomes Double. An integer too large for 32 bits, such as 3000000000, is
    // refused and not turned into a Double.
    switch (e.kind) {
        case Kind::Bool:
            v.type = Type::Bool;
            v.b = e.boolean;
            return nullptr;
        case Kind::Number:
            if (jsonIsIntegerText(e)) {
                auto i = jsonInt32(e);
                if (!i) return "integer out of range";
                v.type = Type::Int;
                v.i = *i;
            } else {
                auto d = jsonDouble(e);
                if (!d) return "number out of range";
                v.type = Type::Double;
                v.d = *d;
            }
            return nullptr;
        case Kind::String:
            v.type = Type::String;
            v.s = e.text;
            return nullptr;
        case Kind::Object: break;
        default: return "unsupported value";
    }
    const JsonValue* t = e.find("type");
    const JsonValue* x = e.find("value");
    if (!t || t->kind != Kind::String) return "missing \"type\"";
    if (!x) return "missing \"value\"";
    // From here v may be half filled when an error is returned, so the caller must discard it, as
    // parseDocument does.
    v.type = typeFromName(t->text);
    switch (v.type) {
        case Type::Bool:
            if (x->kind != Kind::Bool) return "not a bool";
            v.b = x->boolean;
            return nullptr;
        case Type::Int: {
            auto i = jsonInt32(*x);
            if (!i) return "not a 32-bit int";
            v.i = *i;
            return nullptr;
        }
        case Type::Double: {
            // Only the three names written by appendDouble are matched as text; anything else is
            // left to jsonDouble.
            const bool named = x->kind == Kind::String;
            if (named && x->text == "nan") v.d = std::nan("");
            else if (named && x->text == "inf") v.d = HUGE_VAL;
            else if (named && x->text == "-inf") v.d = -HUGE_VAL;
            else if (auto d = jsonDouble(*x)) v.d = *d;
            else return "not a double";
            return nullptr;
        }
        case Type::String:
            if (x->kind != Kind::String) return "not a text";
            v.s = x->text;
            return nullptr;
        case Type::Bytes: {
            if (x->kind != Kind::String) return "bytes are not a Base64 text";
            auto bytes = base64Decode(x->text);
            if (!bytes) return "bad Base64";
            v.bytes = std::move(*bytes);
            return nullptr;
        }
        case Type::None: break;
    }
    return "unknown type";
}

// The dropped argument selects the mode. With a list, unreadable entries are described there and
// skipped; with null, the first one fails the whole document. Broken JSON or a top level that is
// not an object fails in both modes. *out is assigned only on success.
bool UserDefault::parseDocument(std::string_view json, Map* out, std::string* error,
                                std::vector<std::string>* dropped) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    std::string why;
    std::optional<JsonValue> doc = parseJson(json, &why);
    if (!doc) return fail(why);
    if (!doc->isObject()) return fail("the top level is not an object");

    Map values;
    for (const auto& [key, e] : doc->members) {
        Value v;
        if (const char* bad = readEntry(e, v)) {
            std::string line = "key \"" + key + "\": " + bad;
            if (!dropped) return fail(line);
            dropped->push_back(std::move(line));
            values.erase(key);  // a later bad repeat of a key leaves no older value behind
            continue;
        }
        values[key] = std::move(v);
    }
    *out = std::move(values);
    return true;
}

bool UserDefault::importJson(std::string_view json, std::string* error, std::vector<std::string>* dropped) {
    // Parsing into a separate map first means that a refused document changes nothing in the
    // store, and the lock is held only for the merge.
    Map parsed;
    if (!parseDocument(json, &parsed, error, dropped)) return false;
    std::lock_guard lock(_mutex);
    // The import merges: keys absent from the document keep their values, and _dirty is set only
    // if some value really changes.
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
        // No bytes from a file with a nonzero size means the read failed. A file that is really
        // empty goes on to the parser.
        if (raw.empty() && st.st_size > 0) reason = "unreadable";
    }
    Map parsed;
    if (reason.empty()) {
        std::string_view text(reinterpret_cast<const char*>(raw.data()), raw.size());
        std::vector<std::string> dropped;
        if (parseDocument(text, &parsed, &reason, &dropped)) {
            // One value that cannot be read costs only that value.
            for (const std::string& line : dropped)
                logWarning("settings", "%s: dropped %s", _path.c_str(), line.c_str());
            // Assigned directly and not through storeLocked, so loading does not mark the store as
            // changed. No lock is needed, because createWithFile has not handed the store out yet.
            // Dropped entries stay in the file until a later change is flushed.
            _values = std::move(parsed);
            return;
        }
    }

    // Keep the damaged file for inspection and start from defaults.
    std::string aside;
    // Takes the first unused name, from .corrupt-1 upward, so earlier damaged copies are not
    // overwritten. lstat also counts a dangling symbolic link as a used name.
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

// Returns false only when a write was tried and failed; having nothing to write is a success. The
// call is counted in either case.
bool UserDefault::flush() {
    bool ok = true;
    std::function<void(const UserDefault&)> observer;
    {
        std::lock_guard lock(_mutex);
        ++_flushCount;
        // The lock is held through the write, so no setter can change a value between making the
        // text and clearing _dirty. Such a change would otherwise be taken as saved.
        if (!_path.empty() && _dirty) {
            std::string text = toJsonLocked();
            fs::path p(_path);
            if (p.has_parent_path()) {
                std::error_code ec;
                fs::create_directories(p.parent_path(), ec);
            }
            std::string why;
            ok = writeFileAtomically(_path, text.data(), text.size(), &why);
            // After a failed write the store stays dirty, so the next flush tries again.
            if (ok) _dirty = false;
            else logError("settings", "could not save %s: %s", _path.c_str(), why.c_str());
        } else if (_path.empty()) {
            _dirty = false;
        }
        observer = _observer;
    }
    // Called on a copy after the lock is released, because the observer may use getters or
    // setFlushObserver, which lock _mutex themselves. It also runs when nothing was written or the
    // write failed.
    if (observer) observer(*this);
    return ok;
}

}  // namespace engine
