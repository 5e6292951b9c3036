#pragma once
// Records what the settings store held at every flush, for the keys a test names, so that
// a test can check that no flush ever stored a grant without its mark (or the reverse).
//
//   engine::testing::FlushRecorder flushes({"kCoins", "kPaidKey"});
//   ... code under test ...
//   for (const auto& f : flushes.snapshots()) EXPECT_EQ(f.at("kPaidKey") == "true", f.at("kCoins") == "35");
#include <map>
#include <string>
#include <vector>

#include "engine/UserDefault.h"

namespace engine::testing {

class FlushRecorder {
public:
    using Snapshot = std::map<std::string, std::string>;  // key -> value as text, "" when unset

    explicit FlushRecorder(std::vector<std::string> keys) : _keys(std::move(keys)) {
        UserDefault::getInstance()->setFlushObserver([this](const UserDefault& s) { _snapshots.push_back(take(s)); });
    }
    ~FlushRecorder() { UserDefault::getInstance()->setFlushObserver(nullptr); }
    FlushRecorder(const FlushRecorder&) = delete;
    FlushRecorder& operator=(const FlushRecorder&) = delete;

    const std::vector<Snapshot>& snapshots() const { return _snapshots; }
    void clear() { _snapshots.clear(); }

private:
    Snapshot take(const UserDefault& s) const {
        Snapshot snap;
        for (const std::string& k : _keys) {
            switch (s.typeOf(k)) {
                case UserDefault::Type::String: snap[k] = s.getStringForKey(k); break;
                case UserDefault::Type::Int: snap[k] = std::to_string(s.getIntegerForKey(k)); break;
                case UserDefault::Type::Bool: snap[k] = s.getBoolForKey(k) ? "true" : "false"; break;
                case UserDefault::Type::Double: snap[k] = std::to_string(s.getDoubleForKey(k)); break;
                default: snap[k] = ""; break;
            }
        }
        return snap;
    }

    std::vector<std::string> _keys;
    std::vector<Snapshot> _snapshots;
};

}  // namespace engine::testing
