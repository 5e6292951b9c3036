// The libcurl transport behind HttpClient: one worker thread runs every transfer
// through a curl multi handle.
#include <curl/curl.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/HttpClient.h"

namespace engine {

namespace {

// Counts only transfers not marked immediate; those start regardless of it.
constexpr int kMaxParallel = 4;
constexpr size_t kMaxHeaderBytes = 256 * 1024;

struct Job {
    HttpTransfer transfer;
    HttpTransport::Done done;
};

// One transfer in progress. libcurl holds raw pointers to this object and to errbuf, so it lives
// behind a unique_ptr, where its address survives changes to the vector, and must outlast its easy
// handle.
struct Active {
    Job job;
    CURL* easy = nullptr;
    std::vector<char> header;
    std::vector<char> body;
    bool bodyTooLarge = false;
    bool headerTooLarge = false;
    char errbuf[CURL_ERROR_SIZE] = {};
};

size_t onBody(char* p, size_t size, size_t n, void* user) {
    auto* a = static_cast<Active*>(user);
    size_t len = size * n;
    // Checked on every chunk, because a server need not announce the size. The flag lets finish
    // name the cause, as libcurl itself reports only a failed write.
    if (a->body.size() + len > a->job.transfer.maxBodySize) {
        a->bodyTooLarge = true;
        return 0;  // aborts the transfer
    }
    a->body.insert(a->body.end(), p, p + len);
    return len;
}

size_t onHeader(char* p, size_t size, size_t n, void* user) {
    auto* a = static_cast<Active*>(user);
    size_t len = size * n;
    if (a->header.size() + len > kMaxHeaderBytes) {
        a->headerTooLarge = true;
        return 0;
    }
    a->header.insert(a->header.end(), p, p + len);
    return len;
}

class CurlTransport : public HttpTransport {
public:
    CurlTransport() {
        // libcurl's global setup must run once per process, before any handle is made.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        _multi = curl_multi_init();
        // Started in the constructor body, when _multi is set and the members declared after
        // _thread, which run uses, exist.
        _thread = std::thread([this] { run(); });
    }

    ~CurlTransport() override { shutdown(); }

    void start(HttpTransfer transfer, Done done) override {
        {
            std::lock_guard lock(_mutex);
            // After shutdown has begun a job is dropped and its done is never called.
            if (_stopping) return;
            _incoming.push_back(Job{std::move(transfer), std::move(done)});
        }
        // Ends the worker's poll early; without it a new job could wait up to a second.
        curl_multi_wakeup(_multi);
    }

    // The order matters: set the flag, wake the worker, join it, and only then free the multi
    // handle it was using. A second call finds nothing left to do. It must not be called from a
    // done callback, since that runs on the worker, which can't join itself.
    void shutdown() override {
        {
            std::lock_guard lock(_mutex);
            if (_stopping && !_thread.joinable()) return;
            _stopping = true;
        }
        if (_multi) curl_multi_wakeup(_multi);
        if (_thread.joinable()) _thread.join();
        if (_multi) {
            curl_multi_cleanup(_multi);
            _multi = nullptr;
        }
    }

private:
    void run() {
        // With CURLOPT_NOSIGNAL, a write to a closed TLS connection could raise SIGPIPE;
        // blocked here it turns into an EPIPE error instead.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        // Affects only this thread; the rest of the process keeps its own signal mask.
        pthread_sigmask(SIG_BLOCK, &set, nullptr);

        // These locals belong to the worker and need no lock. Jobs cross over from other threads
        // only through _incoming.
        std::deque<Job> waiting;
        std::vector<std::unique_ptr<Active>> active;
        int queuedRunning = 0;  // active transfers that count against the limit

        for (;;) {
            {
                std::lock_guard lock(_mutex);
                if (_stopping) break;
                // Held just long enough to move the jobs over, so start never waits for network
                // work.
                while (!_incoming.empty()) {
                    waiting.push_back(std::move(_incoming.front()));
                    _incoming.pop_front();
                }
            }
            // Immediate transfers start now; the others as slots free up, in order.
            for (auto it = waiting.begin(); it != waiting.end();) {
                bool immediate = it->transfer.immediate;
                // With four ordinary transfers running, a fifth stays in the queue while an
                // immediate one behind it still starts.
                if (immediate || queuedRunning < kMaxParallel) {
                    if (!immediate) ++queuedRunning;
                    active.push_back(begin(std::move(*it)));
                    it = waiting.erase(it);
                } else {
                    ++it;
                }
            }

            int running = 0;
            curl_multi_perform(_multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(_multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                // Copied out first, because the message is no longer valid once finish removes the
                // handle.
                CURL* easy = msg->easy_handle;
                CURLcode rc = msg->data.result;
                auto it = std::find_if(active.begin(), active.end(),
                                       [easy](const auto& a) { return a->easy == easy; });
                if (it == active.end()) continue;
                // Taken off the list and its slot released before finish runs the callback.
                std::unique_ptr<Active> a = std::move(*it);
                active.erase(it);
                if (!a->job.transfer.immediate) --queuedRunning;
                finish(*a, rc);
            }
            // Sleeps until there is socket activity, a wakeup or 1000 ms have passed. A wakeup
            // sent just before the call still counts, so a job queued in between isn't missed.
            curl_multi_poll(_multi, nullptr, 0, 1000, nullptr);
        }

        for (auto& a : active) {
            // The handles must go before shutdown frees the multi handle. Transfers cut off here,
            // and jobs still waiting, get no done call.
            curl_multi_remove_handle(_multi, a->easy);
            curl_easy_cleanup(a->easy);
        }
    }

    std::unique_ptr<Active> begin(Job job) {
        auto a = std::make_unique<Active>();
        a->job = std::move(job);
        // Refers to the job inside the Active object, after the move, so the values stay in place
        // during the transfer.
        const HttpTransfer& t = a->job.transfer;
        CURL* e = curl_easy_init();
        a->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // A redirect isn't followed but delivered as an ordinary result with its 3xx code.
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(t.connectTimeoutSeconds));
        curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(t.totalTimeoutSeconds));
        // Refuses a body early if its announced size is too large; onBody catches the others.
        curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBodySize));
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        if (!t.userAgent.empty()) curl_easy_setopt(e, CURLOPT_USERAGENT, t.userAgent.c_str());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, a.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, a.get());
        // Stays empty if libcurl has no detail to add, in which case finish uses the generic text
        // for the error code.
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, a->errbuf);
        curl_easy_setopt(e, CURLOPT_PRIVATE, a.get());
        curl_multi_add_handle(_multi, e);
        return a;
    }

    // Completed means that an HTTP response arrived, whatever its status: a 404 is completed with
    // code 404. Only a failed transfer has code -1 and an error text.
    void finish(Active& a, CURLcode rc) {
        HttpTransferResult r;
        r.id = a.job.transfer.id;
        if (rc == CURLE_OK) {
            long code = -1;
            curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &code);
            r.completed = true;
            r.code = code;
            r.header = std::move(a.header);
            r.body = std::move(a.body);
        } else {
            r.completed = false;
            r.code = -1;
            if (a.bodyTooLarge || rc == CURLE_FILESIZE_EXCEEDED)
                r.error = "response body larger than " + std::to_string(a.job.transfer.maxBodySize) + " bytes";
            else if (a.headerTooLarge)
                r.error = "response header block too large";
            else
                r.error = a.errbuf[0] ? std::string(a.errbuf) : std::string(curl_easy_strerror(rc));
        }
        // The handle is released before the callback. done runs on the worker thread without the
        // lock held, so it may call start, but a slow one holds up all other transfers.
        curl_multi_remove_handle(_multi, a.easy);
        curl_easy_cleanup(a.easy);
        a.easy = nullptr;
        if (a.job.done) a.job.done(std::move(r));
    }

    CURLM* _multi = nullptr;
    std::thread _thread;
    std::mutex _mutex;
    // Guarded by _mutex, as is _stopping.
    std::deque<Job> _incoming;
    bool _stopping = false;
};

}  // namespace

std::unique_ptr<HttpTransport> createCurlTransport() { return std::make_unique<CurlTransport>(); }

}  // namespace engine
