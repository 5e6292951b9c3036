#pragma once
// Runs the glintra program from tests: no shell in between, output captured, exit status
// read. The program is $GLINTRA_BINARY, else the one this build made.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace glintra::testsupport {

std::string glintraBinary();

struct ProgramRun {
    int code = -1;    // the exit status; -1 when it did not exit normally
    std::string out;  // what it wrote on stdout, and on stderr unless left out
};

struct RunSettings {
    bool withStderr = true;             // stderr joins out; otherwise it is dropped
    std::vector<std::string> env;       // "NAME=VALUE" entries put over the environment
    std::filesystem::path workingDir;   // empty: the test's own

    RunSettings& dropStderr() { withStderr = false; return *this; }
    RunSettings& setEnv(const std::string& entry) { env.push_back(entry); return *this; }
    RunSettings& in(const std::filesystem::path& dir) { workingDir = dir; return *this; }
};

// Where the runs of the tests look for their configuration: a closed port of this machine,
// so that no run reaches the built-in configuration servers or time sources.
inline constexpr const char* kClosedConfigServer = "http://127.0.0.1:9/";

// argv (the program first) with `--config-server kClosedConfigServer` after the program,
// unless argv gives a server of its own or runs the settings command.
std::vector<std::string> offlineArgv(std::vector<std::string> argv);

// Runs argv[0] (a path, not looked up) with the rest as its arguments.
ProgramRun runProgram(std::vector<std::string> argv, const RunSettings& settings = {});
// The program of this build with `args`, kept off the network as offlineArgv says.
ProgramRun runGlintra(const std::vector<std::string>& args, const RunSettings& settings = {});
// The arguments split at blanks (simple words and temporary paths only).
ProgramRun runGlintra(const std::string& words, const RunSettings& settings = {});
// Starts the program with its output dropped and returns at once; the caller waits for it.
pid_t startGlintra(const std::vector<std::string>& args);

// The value part of `glintra settings get KEY` ("int 5" gives "5"), "" when there is none.
std::string settingValue(const std::string& dataDir, const std::string& key);

std::string readFile(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    explicit TempDir(const std::string& name);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

}  // namespace glintra::testsupport
