#pragma once
// Catches the engine's log records for the lifetime of the object instead of writing
// them to stderr, and puts the previous sink back afterwards.
//
//   engine::testing::LogCapture log;
//   ... code under test ...
//   EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "settings", "is damaged"));
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/Log.h"

namespace engine::testing {

class LogCapture {
public:
    // Records from `level` up are caught; the threshold is restored afterwards.
    explicit LogCapture(LogLevel level = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> records() const;
    // "tag: message" lines, as they would have appeared on stderr.
    std::vector<std::string> lines() const;
    // Whether a record of this level and tag has `text` in its message.
    bool contains(LogLevel level, std::string_view tag, std::string_view text) const;
    size_t count() const;
    void clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogRecord> _records;
    LogSink _previous;
    LogLevel _previousLevel;
};

}  // namespace engine::testing
