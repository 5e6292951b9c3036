#pragma once
// One call for reporting what went wrong: a level, the subsystem's tag and a message.
// A line goes to stderr as "tag: message"; a test can catch the lines instead
// (engine::testing::LogCapture).
//
//   engine::logWarning("particles", "cannot use \"%s\" (%s)", file.c_str(), why.c_str());
#include <functional>
#include <string>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string tag;
    std::string message;  // without the tag and without a final newline
};

using LogSink = std::function<void(const LogRecord&)>;

#if defined(__GNUC__)
#define ENGINE_PRINTF_FORMAT(f, a) __attribute__((format(printf, f, a)))
#else
#define ENGINE_PRINTF_FORMAT(f, a)
#endif

// Writes one record when `level` is at or above the threshold. Safe from any thread.
void log(LogLevel level, const char* tag, const char* format, ...) ENGINE_PRINTF_FORMAT(3, 4);
void logDebug(const char* tag, const char* format, ...) ENGINE_PRINTF_FORMAT(2, 3);
void logInfo(const char* tag, const char* format, ...) ENGINE_PRINTF_FORMAT(2, 3);
void logWarning(const char* tag, const char* format, ...) ENGINE_PRINTF_FORMAT(2, 3);
void logError(const char* tag, const char* format, ...) ENGINE_PRINTF_FORMAT(2, 3);

// Records below this level are dropped (Info by default).
void setLogLevel(LogLevel level);
LogLevel logLevel();

// Replaces where records go; an empty sink restores stderr. Returns the previous sink.
LogSink setLogSink(LogSink sink);

}  // namespace engine
