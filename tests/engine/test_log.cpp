/*
 * Checks the logger by two routes: GoogleTest's stderr capture shows the written text, and
 * LogCapture collects records with level, tag and message while it is in scope. A capture
 * therefore has to exist before the calls it is meant to see. Once it is destroyed, output goes to
 * stderr again.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "engine/Log.h"
#include "testing/LogCapture.h"

using engine::LogLevel;
using engine::testing::LogCapture;

TEST(Log, WritesTagAndMessageToStderrWithoutTheCallersNewline) {
    ::testing::internal::CaptureStderr();
    engine::logWarning("particles", "cannot use \"%s\" (%s)\n", "a.plist", "not found");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "particles: cannot use \"a.plist\" (not found)\n");
}

TEST(Log, CaptureCatchesRecordsWithLevelAndTagAndRestoresStderr) {
    {
        LogCapture log;
        engine::logError("settings", "could not save %s: %s", "/x/settings.json", "disk full");
        // Debug lies below the Info threshold asserted in the next test, so catching this line
        // shows that a default LogCapture lets lower levels through.
        engine::logDebug("net", "frame %d", 3);
        ASSERT_EQ(log.count(), 2u);
        EXPECT_TRUE(log.contains(LogLevel::Error, "settings", "could not save /x/settings.json"));
        EXPECT_FALSE(log.contains(LogLevel::Warning, "settings", "could not save"));
        EXPECT_EQ(log.lines()[1], "net: frame 3");
    }
    ::testing::internal::CaptureStderr();
    engine::logError("net", "after");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "net: after\n");
}

TEST(Log, RecordsBelowTheThresholdAreDropped) {
    ASSERT_EQ(engine::logLevel(), LogLevel::Info);
    LogCapture log(LogLevel::Warning);
    engine::logInfo("net", "chatter");
    engine::logWarning("net", "kept");
    ASSERT_EQ(log.count(), 1u);
    EXPECT_EQ(log.records()[0].message, "kept");
}

TEST(Log, LongMessagesAreKeptWholeAndThreadsDoNotLoseRecords) {
    LogCapture log;
    // The closing "|" in the logged text would be missing if the 5000 characters were cut short.
    const std::string big(5000, 'x');
    engine::logInfo("net", "%s|", big.c_str());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] { for (int i = 0; i < 100; ++i) engine::logInfo("sound", "line %d", i); });
    for (auto& th : threads) th.join();
    EXPECT_EQ(log.records()[0].message, big + "|");
    // One long record plus 4 threads of 100 lines gives 401; the joins come first so that no
    // thread is still logging.
    EXPECT_EQ(log.count(), 401u);
}
