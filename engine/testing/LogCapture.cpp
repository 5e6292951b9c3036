/*
 * Swaps in a log sink that appends each record to a list under a mutex, so records may arrive from
 * other threads. The readers work on copies, and the destructor puts the old sink and level back.
 */
#include "testing/LogCapture.h"

namespace engine::testing {

LogCapture::LogCapture(LogLevel level) : _previousLevel(logLevel()) {
    setLogLevel(level);
    // The sink holds this object's address, so the object must stay put until the destructor
    // replaces the sink.
    _previous = setLogSink([this](const LogRecord& r) {
        std::lock_guard<std::mutex> lock(_mutex);
        _records.push_back(r);
    });
}

LogCapture::~LogCapture() {
    setLogSink(std::move(_previous));
    setLogLevel(_previousLevel);
}

std::vector<LogRecord> LogCapture::records() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _records;
}

std::vector<std::string> LogCapture::lines() const {
    std::vector<std::string> out;
    // A record without a tag gives the bare message, with no ": " in front.
    for (const LogRecord& r : records()) out.push_back(r.tag.empty() ? r.message : r.tag + ": " + r.message);
    return out;
}

bool LogCapture::contains(LogLevel level, std::string_view tag, std::string_view text) const {
    for (const LogRecord& r : records())
        if (r.level == level && r.tag == tag && r.message.find(text) != std::string::npos) return true;
    return false;
}

size_t LogCapture::count() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _records.size();
}

void LogCapture::clear() {
    std::lock_guard<std::mutex> lock(_mutex);
    _records.clear();
}

}  // namespace engine::testing
