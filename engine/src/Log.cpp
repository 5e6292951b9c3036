/*
 * Formats printf-style messages and passes them to an installed sink, or to stderr when there is
 * none. The public log calls all lead to write(), which filters by level before it formats. One
 * mutex guards both the sink and its use.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace engine {
namespace {

// Held in a function, like the sink and the level, so it is created on first use and logging works
// during static initialisation.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

std::atomic<LogLevel>& threshold() {
    static std::atomic<LogLevel> level{LogLevel::Info};
    return level;
}

// Measures first, then prints. The first pass uses up its va_list, hence the copy. Trailing
// newlines go because the stderr path adds its own.
std::string formatMessage(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    std::string text(buf.data(), static_cast<size_t>(n));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

void write(LogLevel level, const char* tag, const char* format, va_list args) {
    if (level < threshold().load()) return;
    LogRecord record{level, tag ? tag : "", formatMessage(format, args)};
    // Taken after formatting to keep the locked part short. The sink runs under this non-recursive
    // mutex, so it must not log a message that passes the level or call setLogSink().
    std::lock_guard<std::mutex> lock(sinkMutex());
    if (currentSink()) {
        currentSink()(record);
        return;
    }
    if (record.tag.empty()) std::fprintf(stderr, "%s\n", record.message.c_str());
    else std::fprintf(stderr, "%s: %s\n", record.tag.c_str(), record.message.c_str());
}

}  // namespace

// A macro because va_start must run in the variadic function itself; it relies on parameters named
// tag and format.
#define ENGINE_LOG_FORWARD(level)        \
    va_list args;                        \
    va_start(args, format);              \
    write(level, tag, format, args);     \
    va_end(args)

void log(LogLevel level, const char* tag, const char* format, ...) { ENGINE_LOG_FORWARD(level); }
void logDebug(const char* tag, const char* format, ...) { ENGINE_LOG_FORWARD(LogLevel::Debug); }
void logInfo(const char* tag, const char* format, ...) { ENGINE_LOG_FORWARD(LogLevel::Info); }
void logWarning(const char* tag, const char* format, ...) { ENGINE_LOG_FORWARD(LogLevel::Warning); }
void logError(const char* tag, const char* format, ...) { ENGINE_LOG_FORWARD(LogLevel::Error); }

#undef ENGINE_LOG_FORWARD

void setLogLevel(LogLevel level) { threshold().store(level); }
LogLevel logLevel() { return threshold().load(); }

// Returns the old sink so a caller can restore it. The lock waits for a call in progress, so the
// old sink is no longer running through write() on return. An empty sink brings back stderr.
LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    LogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

}  // namespace engine
