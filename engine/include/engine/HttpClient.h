#pragma once
// Asynchronous HTTP GET with answers delivered on the main thread.
//
// send() hands the request to a transport (libcurl on one worker thread by default).
// Finished transfers wait in a queue until the frame loop calls
// HttpClient::dispatchPendingResponses(); the answers are then delivered in the order
// the transfers finished. Nothing is delivered while the frame loop is stopped.
//
// A transfer that completed is a success whatever its status code; a transfer that
// got no complete reply (refused, timed out, body too large, bad TLS certificate...)
// fails with response code -1.
//
// A request whose owner (HttpRequest::setOwner) has been destroyed is dropped when its
// answer arrives: the call-back never runs for a screen that has gone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/HttpRequest.h"
#include "engine/HttpResponse.h"
#include "engine/Ref.h"

namespace engine {

// What a transport is asked to fetch. Plain data: transports never touch Ref objects,
// whose counts are not thread-safe.
struct HttpTransfer {
    uint64_t id = 0;
    std::string url;
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 30;
    size_t maxBodySize = 8u << 20;
    bool immediate = false;  // sendImmediate(): not held back by the parallel limit
    std::string userAgent;   // empty: no User-Agent header
};

struct HttpTransferResult {
    uint64_t id = 0;
    bool completed = false;  // a whole reply arrived (any status)
    long code = -1;          // HTTP status when completed
    std::vector<char> header;
    std::vector<char> body;
    std::string error;
};

class HttpTransport {
public:
    using Done = std::function<void(HttpTransferResult)>;
    virtual ~HttpTransport() = default;
    // Main thread. `done` is called once for the transfer, from any thread, unless
    // shutdown() comes first.
    virtual void start(HttpTransfer transfer, Done done) = 0;
    // Main thread, at the start of every dispatchPendingResponses() (once a frame).
    virtual void onFrame() {}
    // Main thread. Abandons unfinished transfers and stops any thread; `done` is not
    // called afterwards.
    virtual void shutdown() {}
};

// The libcurl transport: one worker thread driving all transfers, TLS peer and host
// verification on, http and https only, no redirects followed (a 3xx is an answer
// like any other), a connect timeout, a total timeout and a body cap. At most four
// send() transfers run at once; sendImmediate() ones start at once.
std::unique_ptr<HttpTransport> createCurlTransport();

class HttpClient {
public:
    static HttpClient* getInstance();
    // Stops the transport (joining its thread) and drops answers not yet delivered.
    // Safe inside a response callback: the client then goes away when the current
    // dispatch returns, and no further answers are delivered.
    static void destroyInstance();
    // Delivers the queued answers; called by the frame loop. No-op without a client.
    static void dispatchPendingResponses();
    // True while a request is in flight (there is an instance and its answer is due).
    static bool hasPendingRequests();

    // The client keeps the request until its answer is delivered (or dropped).
    void send(HttpRequest* request);
    void send(const RefPtr<HttpRequest>& request) { send(request.get()); }
    // Starts the transfer at once instead of waiting for a free slot.
    void sendImmediate(HttpRequest* request);
    void sendImmediate(const RefPtr<HttpRequest>& request) { sendImmediate(request.get()); }

    void setTimeoutForConnect(int seconds);  // default 10
    int getTimeoutForConnect() const { return _connectTimeout; }
    void setTimeoutForRead(int seconds);  // whole transfer; default 30
    int getTimeoutForRead() const { return _totalTimeout; }
    // Larger bodies fail the request with code -1. Default 8 MiB.
    void setMaxBodySize(size_t bytes) { _maxBodySize = bytes; }
    size_t getMaxBodySize() const { return _maxBodySize; }
    // The User-Agent header of the requests sent from now on; none by default.
    void setUserAgent(std::string agent) { _userAgent = std::move(agent); }
    const std::string& getUserAgent() const { return _userAgent; }

    // Replaces the transport (the default is created on first send). Transfers still
    // running on the old one are dropped without an answer.
    void setTransport(std::unique_ptr<HttpTransport> transport);
    HttpTransport* getTransport() const { return _transport.get(); }

    // Requests sent whose answer has not been delivered yet.
    size_t pendingCount() const { return _pending.size(); }

private:
    HttpClient();
    ~HttpClient();
    void start(HttpRequest* request, bool immediate);
    void dispatch();

    struct Completions {
        std::mutex mutex;
        std::deque<HttpTransferResult> queue;
    };

    std::unique_ptr<HttpTransport> _transport;
    std::shared_ptr<Completions> _completions;
    std::unordered_map<uint64_t, RefPtr<HttpRequest>> _pending;
    uint64_t _nextId = 1;
    int _connectTimeout = 10;
    int _totalTimeout = 30;
    size_t _maxBodySize = 8u << 20;
    std::string _userAgent;
    bool _dispatching = false;
    bool _destroyRequested = false;
};

}  // namespace engine
