#pragma once
// The settings store: typed values under text keys, kept in memory and written out
// by flush().
//
// Types: bool, 32-bit int, double, text and bytes. Reading a missing key, or a key
// that holds another type, gives the default of the requested type. Writes stay in
// memory until flush(). Nothing deletes keys.
//
// The file backend keeps one JSON object, keys sorted, one entry a key:
//
//   {
//     "kBoardKey": {"type": "bytes", "value": "AAEC"},
//     "kCoinsKey": {"type": "text", "value": "MTIz"},
//     "kLevelKey": {"type": "int", "value": 3},
//     "kMusicOnKey": {"type": "bool", "value": true},
//     "kPriceKey": {"type": "double", "value": 0.99}
//   }
//
// Doubles are always written with a decimal point ("2.0", "1.0e+300"); a double that
// is not finite is written as the text "nan", "inf" or "-inf". Bytes are Base64.
// When reading, the shorthand {"key": 3}, {"key": true}, {"key": 1.5}, {"key": "x"}
// is accepted too (int, bool, double, text).
//
// flush() writes a temporary file next to the store, fsyncs it and renames it over
// the old one, so a crash leaves the old file or the new one. When the file is read,
// an entry whose value cannot be read (a wrong type, an int outside 32 bits, a
// number no double holds) is left out with one line on stderr naming its key; the
// other entries are kept. Only a file that is not a JSON object at all is renamed to
// "<file>.corrupt-N", and the store starts empty, with one line on stderr.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonValue;

class UserDefault {
public:
    enum class Type { None, Bool, Int, Double, String, Bytes };
    // "bool", "int", "double", "text", "bytes" (and "" for None): the names used in
    // the file and on the command line.
    static const char* typeName(Type t);
    static Type typeFromName(std::string_view name);

    // The process-wide store. Until one is installed, a fresh in-memory store is used.
    // The pointer stays valid until the next setInstance().
    static UserDefault* getInstance();
    // Installs `store` (nullptr: back to a fresh in-memory store on next use) and
    // returns the previous one.
    static std::unique_ptr<UserDefault> setInstance(std::unique_ptr<UserDefault> store);

    // A store backed by `path` (normally getWritablePath() + "settings.json"). The file
    // is read now; a missing file gives an empty store.
    static std::unique_ptr<UserDefault> createWithFile(const std::string& path);
    // FileUtils' writable folder + "settings.json".
    static std::string defaultFilePath();
    static std::unique_ptr<UserDefault> createInMemory();

    ~UserDefault();

    bool getBoolForKey(const std::string& key, bool def = false) const;
    int32_t getIntegerForKey(const std::string& key, int32_t def = 0) const;
    double getDoubleForKey(const std::string& key, double def = 0.0) const;
    std::string getStringForKey(const std::string& key, const std::string& def = "") const;
    std::vector<uint8_t> getDataForKey(const std::string& key, const std::vector<uint8_t>& def = {}) const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int32_t value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, std::string_view value);
    void setDataForKey(const std::string& key, const std::vector<uint8_t>& value);
    void setDataForKey(const std::string& key, const void* data, size_t size);

    // Persists every value (file backend). Returns false when the file could not be
    // written; the values stay in memory and the next flush tries again.
    bool flush();

    // The file path, or "" for an in-memory store.
    const std::string& filePath() const { return _path; }

    // Test and tool hooks.
    int flushCount() const;
    // Called after every flush (also an in-memory one), with the store.
    void setFlushObserver(std::function<void(const UserDefault&)> observer);
    std::vector<std::string> keys() const;  // sorted
    Type typeOf(const std::string& key) const;
    // The whole store in the file format above.
    std::string toJson() const;
    // Adds the entries of a document in the file format (or the shorthand) to the
    // store, as if set one by one. On any error nothing changes, false is returned
    // and *error says why. With `dropped`, as when the file is read: entries that
    // cannot be read are left out and listed there ("key \"k\": not a bool"), and only
    // a document that is not a JSON object fails.
    bool importJson(std::string_view json, std::string* error = nullptr, std::vector<std::string>* dropped = nullptr);

private:
    struct Value {
        Type type = Type::None;
        bool b = false;
        int32_t i = 0;
        double d = 0;
        std::string s;               // text
        std::vector<uint8_t> bytes;  // bytes
    };
    using Map = std::map<std::string, Value, std::less<>>;

    UserDefault() = default;
    const Value* findLocked(const std::string& key, Type type) const;
    void storeLocked(const std::string& key, Value v);
    std::string toJsonLocked() const;
    static const char* readEntry(const JsonValue& e, Value& v);
    // With `dropped`, entries that cannot be read are left out and listed there;
    // without, the first one fails the whole document.
    static bool parseDocument(std::string_view json, Map* out, std::string* error,
                              std::vector<std::string>* dropped = nullptr);
    void loadFile();

    mutable std::mutex _mutex;
    Map _values;
    std::string _path;
    bool _dirty = false;
    int _flushCount = 0;
    std::function<void(const UserDefault&)> _observer;
};

}  // namespace engine
