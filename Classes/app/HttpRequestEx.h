#pragma once
// A download request that also carries where the picture goes: the file name in the
// writable folder, and the settings key that records the downloaded version (may be empty).
#include <string>
#include <utility>

#include "engine/HttpRequest.h"

class HttpRequestEx : public engine::HttpRequest {
public:
    static engine::RefPtr<HttpRequestEx> create() { return engine::makeRef<HttpRequestEx>(); }

    void setFileName(std::string name) { _fileName = std::move(name); }
    const std::string& getFileName() const { return _fileName; }
    void setVersion(std::string key, int version) {
        _versionKey = std::move(key);
        _version = version;
    }
    const std::string& getVersionKey() const { return _versionKey; }
    int getVersion() const { return _version; }

private:
    std::string _fileName;
    std::string _versionKey;
    int _version = 0;
};
