#pragma once
// Crash safety of a store: a writer process is killed at random moments while it
// writes, again and again, and after each kill the file must hold the last finished
// write or the one after it, whole.
//
// The writer runs in a forked child. It reports -1 on `reportFd` once it is ready,
// then the number of each write it finished. It never returns. After each kill,
// `check(lastReported)` reads the file in the parent (with gtest assertions) and
// returns the number the file holds. Tests only: the header uses gtest.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

namespace engine::testing {

struct KillRoundsResult {
    int roundsWithProgress = 0;        // the file moved on during the round
    int roundsWithUnreportedWrite = 0;  // the kill came after the rename, before the report
    int32_t last = 0;                   // what the file held at the end
};

namespace detail {

// Kills and reaps the writer and closes the pipe however the round ends, so that a
// failed assertion never leaves a writer running.
struct WriterRound {
    pid_t pid = -1;
    int readFd = -1;
    void killWriter(int* status) {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, status, 0);
            pid = -1;
        }
    }
    ~WriterRound() {
        int ignored;
        killWriter(&ignored);
        if (readFd >= 0) close(readFd);
    }
};

}  // namespace detail

// `start` is what the file holds before the first round.
inline void runKillRounds(int rounds, uint32_t seed, int32_t start, const std::function<void(int reportFd)>& writer,
                          const std::function<int32_t(int32_t lastReported)>& check, KillRoundsResult* result) {
    std::mt19937 rng(seed);
    // The kill comes after 0 to 2 finished writes plus up to one and a half write
    // times, so it lands anywhere: while the file is written, synced, renamed, or in
    // between. The time a write takes is measured as the writer runs.
    std::uniform_int_distribution<int> writesFirst(0, 2);
    std::uniform_real_distribution<double> delayShare(0.0, 1.5);
    double writeUs = 2000;
    int32_t stored = start;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        detail::WriterRound w;
        w.readFd = fds[0];
        w.pid = fork();
        if (w.pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            close(fds[0]);
            try {
                writer(fds[1]);
            } catch (...) {
            }
            _exit(5);
        }
        close(fds[1]);
        ASSERT_GT(w.pid, 0);
        int32_t lastReported = stored, v;
        ASSERT_EQ(read(fds[0], &v, sizeof v), ssize_t(sizeof v));
        ASSERT_EQ(v, -1);
        const int wanted = writesFirst(rng);
        auto since = std::chrono::steady_clock::now();
        int got = 0;
        while (got < wanted && read(fds[0], &v, sizeof v) == sizeof v) lastReported = v, ++got;
        if (got > 0) {
            double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
            writeUs = 0.8 * writeUs + 0.2 * (us / got);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(int64_t(delayShare(rng) * writeUs)));
        int status = 0;
        w.killWriter(&status);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        while (read(fds[0], &v, sizeof v) == sizeof v) lastReported = v;

        const int32_t n = check(lastReported);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(n == lastReported || n == lastReported + 1)
            << "file holds " << n << ", last reported write " << lastReported;
        if (n > stored) ++result->roundsWithProgress;
        if (n == lastReported + 1) ++result->roundsWithUnreportedWrite;
        stored = n;
        result->last = n;
    }
}

// Reports a finished write from the writer.
inline void reportWrite(int fd, int32_t n) {
    if (write(fd, &n, sizeof n) != sizeof n) _exit(4);
}

}  // namespace engine::testing
