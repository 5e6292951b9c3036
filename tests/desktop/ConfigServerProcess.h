#pragma once
// Starts tools/config-server/server.py on a free loopback port for one test and stops it
// again; a few plain HTTP calls (through libcurl) to switch its faults and read its log.
#include <curl/curl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

extern char** environ;

class ConfigServerProcess {
public:
    // Extra arguments go to the server ("--fault", "404", "--tls", cert, key, ...).
    ConfigServerProcess(const std::string& root, std::vector<std::string> extra = {}) {
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<std::string> args = {"python3", std::string(GLINTRA_SOURCE_DIR) + "/tools/config-server/server.py",
                                         "--root", root, "--port", "0"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        if (posix_spawnp(&_pid, "python3", &actions, nullptr, argv.data(), environ) != 0) _pid = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        // The first line names the address: "listening on http://127.0.0.1:PORT/".
        FILE* f = fdopen(out[0], "r");
        char line[256] = {0};
        if (f && fgets(line, sizeof line, f)) {
            std::string s(line);
            const std::string prefix = "listening on ";
            if (s.rfind(prefix, 0) == 0) _base = s.substr(prefix.size(), s.find_last_not_of("\r\n") + 1 - prefix.size());
        }
        if (f) fclose(f);
    }
    ~ConfigServerProcess() { stop(); }
    ConfigServerProcess(const ConfigServerProcess&) = delete;
    ConfigServerProcess& operator=(const ConfigServerProcess&) = delete;

    void stop() {
        if (_pid <= 0) return;
        kill(_pid, SIGTERM);
        int status = 0;
        waitpid(_pid, &status, 0);
        _pid = 0;
    }
    bool running() const { return _pid > 0 && !_base.empty(); }
    // "http://127.0.0.1:PORT/"
    const std::string& base() const { return _base; }

    // A GET on the server itself; the body, or "" on failure. verifyTls false accepts a
    // self-signed certificate (the test's own check that the server answers at all).
    std::string get(const std::string& path, bool verifyTls = true) const {
        CURL* c = curl_easy_init();
        std::string body;
        curl_easy_setopt(c, CURLOPT_URL, (_base + path).c_str());
        curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, verifyTls ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, verifyTls ? 2L : 0L);
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* u) {
            static_cast<std::string*>(u)->append(p, s * n);
            return s * n;
        });
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
        const bool ok = curl_easy_perform(c) == CURLE_OK;
        curl_easy_cleanup(c);
        return ok ? body : std::string();
    }
    bool setFault(const std::string& fault, const std::string& path = "") const {
        return get("_control?fault=" + fault + "&path=" + path) == "ok\n";
    }
    // How many asked paths contain `part`.
    int countRequests(const std::string& part) const {
        const std::string log = get("_log");
        int n = 0;
        for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1)) ++n;
        return n;
    }

private:
    pid_t _pid = 0;
    std::string _base;
};
