#pragma once
// Installs a fresh in-memory settings store for the lifetime of the object and puts
// the previous store back afterwards.
//
//   engine::testing::MemoryStore store(R"({"kLevelKey": 3, "kMusicOnKey": true})");
//   ... code under test uses UserDefault::getInstance() ...
//   EXPECT_EQ(store->getIntegerForKey("kLevelKey"), 4);
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/UserDefault.h"

namespace engine::testing {

class MemoryStore {
public:
    MemoryStore() : _previous(UserDefault::setInstance(UserDefault::createInMemory())) {}
    // Preloaded with a document in the settings file format (or its shorthand);
    // a malformed document throws, so a broken fixture cannot pass unnoticed.
    explicit MemoryStore(std::string_view json) : MemoryStore() { preload(json); }
    ~MemoryStore() { UserDefault::setInstance(std::move(_previous)); }
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

    // Adds the entries of `json` to the store.
    void preload(std::string_view json) {
        std::string error;
        if (!store()->importJson(json, &error)) throw std::invalid_argument("MemoryStore::preload: " + error);
    }

    UserDefault* store() const { return UserDefault::getInstance(); }
    UserDefault* operator->() const { return store(); }

private:
    std::unique_ptr<UserDefault> _previous;
};

}  // namespace engine::testing
