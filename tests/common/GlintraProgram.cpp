/*
 * Starts programs directly with posix_spawn and collects their output through a pipe. The
 * runGlintra forms build an argument list, pass it through offlineArgv and hand it to runProgram,
 * which spawns the child, reads until the pipe closes and then reaps it. startGlintra shares the
 * same spawn step but has no pipe and does not wait. settingValue is built on runGlintra, so it
 * starts a process for each lookup.
 */
#include "GlintraProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace glintra::testsupport {

namespace fs = std::filesystem;

namespace {

// The environment with the entries of `extra` put over it.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // The name keeps its "=", so an extra "PATH=/x" replaces "PATH=/bin" but leaves "PATHS=/y"
        // alone.
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& x : extra) replaced = replaced || x.rfind(name, 0) == 0;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The result points into the given strings, which must outlive it and stay unchanged until the
// spawn; the closing null ends the list as exec expects.
std::vector<char*> pointers(std::vector<std::string>& strings) {
    std::vector<char*> p;
    for (auto& s : strings) p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

pid_t spawn(std::vector<std::string> argv, const RunSettings& settings, int outFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) {
        // The actions run in the child in the order added, so the pipe must be duplicated before
        // it is closed. The copies stay open across exec although the pipe itself is
        // close-on-exec.
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
        if (settings.withStderr) posix_spawn_file_actions_adddup2(&actions, outFd, STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, outFd);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (!settings.withStderr || outFd < 0)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The directory changes before exec, so a relative program path is resolved from the new
    // folder.
    if (!settings.workingDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, settings.workingDir.c_str());
    std::vector<std::string> env = environmentWith(settings.env);
    std::vector<char*> args = pointers(argv), envp = pointers(env);
    pid_t pid = -1;
    // posix_spawn returns its error instead of setting errno; callers see a failure as pid -1.
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::string glintraBinary() {
    if (const char* b = std::getenv("GLINTRA_BINARY"); b && *b) return b;
    return GLINTRA_BINARY_PATH;
}

std::vector<std::string> offlineArgv(std::vector<std::string> argv) {
    if (argv.size() > 1 && argv[1] == "settings") return argv;
    if (std::find(argv.begin(), argv.end(), "--config-server") != argv.end()) return argv;
    // Put first, so that the arguments of a test keep their meaning, a bad last one included.
    const auto at = argv.begin() + (argv.empty() ? 0 : 1);
    // For example, {"glintra", "--x"} becomes {"glintra", "--config-server", kClosedConfigServer,
    // "--x"}.
    argv.insert(at, {"--config-server", kClosedConfigServer});
    return argv;
}

namespace {

std::vector<std::string> glintraArgv(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {glintraBinary()};
    argv.insert(argv.end(), args.begin(), args.end());
    return offlineArgv(std::move(argv));
}

}  // namespace

ProgramRun runGlintra(const std::vector<std::string>& args, const RunSettings& settings) {
    return runProgram(glintraArgv(args), settings);
}

ProgramRun runProgram(std::vector<std::string> argv, const RunSettings& settings) {
    ProgramRun run;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return run;
    const pid_t pid = spawn(argv, settings, fds[1]);
    // The parent must give up its write end, or the read below would never see the end of the
    // output. After a failed spawn this makes the read end at once.
    close(fds[1]);
    char buf[4096];
    // Output is drained before waiting, because a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n > 0) run.out.append(buf, size_t(n));
        else if (errno != EINTR) break;
    }
    close(fds[0]);
    int status = 0;
    // A child ended by a signal leaves the code at -1.
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.code = WEXITSTATUS(status);
    return run;
}

ProgramRun runGlintra(const std::string& words, const RunSettings& settings) {
    std::vector<std::string> args;
    std::istringstream in(words);
    for (std::string w; in >> w;) args.push_back(w);
    return runGlintra(args, settings);
}

pid_t startGlintra(const std::vector<std::string>& args) { return spawn(glintraArgv(args), RunSettings{}, -1); }

std::string settingValue(const std::string& dataDir, const std::string& key) {
    std::string out = runGlintra({"settings", "--data-dir", dataDir, "get", key}, RunSettings().dropStderr()).out;
    const auto space = out.find(' ');
    if (space == std::string::npos) return "";
    // Only the first space separates type from value, so "string a b" gives "a b".
    out = out.substr(space + 1);
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

std::string readFile(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    // A file that cannot be opened gives an empty string.
    ss << f.rdbuf();
    return ss.str();
}

TempDir::TempDir(const std::string& name) {
    static std::atomic<int> made{0};
    // The process id separates test programs running side by side, and the counter separates
    // folders within one.
    _path = fs::temp_directory_path() /
            ("glintra-" + name + "-" + std::to_string(getpid()) + "-" + std::to_string(made++));
    // An earlier process with the same id may have left a folder behind.
    fs::remove_all(_path);
    fs::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error-code form keeps a failed removal from throwing out of the destructor.
    fs::remove_all(_path, ec);
}

}  // namespace glintra::testsupport
