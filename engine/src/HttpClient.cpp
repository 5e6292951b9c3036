/*
 * Sends HTTP requests through a replaceable transport and hands the replies to callbacks from
 * dispatchPendingResponses(), which must be called regularly. start() files each request in
 * _pending under a fresh id; the transport's completion handler only queues the result under a
 * lock, and dispatch() later matches it by id. The client may be destroyed from within a callback,
 * in which case it is deleted when dispatch() ends.
 */
#include "engine/HttpClient.h"

#include <algorithm>

namespace engine {

namespace {
HttpClient* s_instance = nullptr;
}

HttpClient* HttpClient::getInstance() {
    if (!s_instance) s_instance = new HttpClient();
    return s_instance;
}

void HttpClient::destroyInstance() {
    HttpClient* client = s_instance;
    if (!client) return;
    // Cleared before the deletion, so a getInstance() call made from now on builds a new client.
    s_instance = nullptr;
    if (client->_dispatching) {
        client->_destroyRequested = true;  // deleted when its dispatch() returns
        return;
    }
    delete client;
}

void HttpClient::dispatchPendingResponses() {
    if (s_instance) s_instance->dispatch();
}

bool HttpClient::hasPendingRequests() { return s_instance && !s_instance->_pending.empty(); }

HttpClient::HttpClient() : _completions(std::make_shared<Completions>()) {}

// The transport is shut down before the requests and queued results it served are dropped.
HttpClient::~HttpClient() {
    if (_transport) _transport->shutdown();
    _transport.reset();
    _pending.clear();
    std::lock_guard lock(_completions->mutex);
    _completions->queue.clear();
}

// Values below 1 are raised to 1 second.
void HttpClient::setTimeoutForConnect(int seconds) { _connectTimeout = std::max(1, seconds); }
void HttpClient::setTimeoutForRead(int seconds) { _totalTimeout = std::max(1, seconds); }

// Drops all outstanding requests without calling their callbacks. Ids keep counting up, so a late
// result from the old transport matches no new request.
void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    if (_transport) _transport->shutdown();
    _transport = std::move(transport);
    _pending.clear();
    std::lock_guard lock(_completions->mutex);
    _completions->queue.clear();
}

void HttpClient::send(HttpRequest* request) { start(request, false); }
void HttpClient::sendImmediate(HttpRequest* request) { start(request, true); }

void HttpClient::start(HttpRequest* request, bool immediate) {
    if (!request || _destroyRequested) return;
    if (!_transport) _transport = createCurlTransport();

    HttpTransfer t;
    t.id = _nextId++;
    t.url = request->getUrl();
    t.connectTimeoutSeconds = _connectTimeout;
    t.totalTimeoutSeconds = _totalTimeout;
    t.maxBodySize = _maxBodySize;
    t.immediate = immediate;
    t.userAgent = _userAgent;
    // The reference keeps the request alive until its result is dispatched or dropped.
    _pending.emplace(t.id, RefPtr<HttpRequest>(request));

    // The handler holds a weak reference to the queue and none to the client, so a completion that
    // arrives after the client is gone is discarded.
    std::weak_ptr<Completions> sink = _completions;
    _transport->start(std::move(t), [sink](HttpTransferResult r) {
        if (auto c = sink.lock()) {
            std::lock_guard lock(c->mutex);
            c->queue.push_back(std::move(r));
        }
    });
}

void HttpClient::dispatch() {
    if (_dispatching) return;  // a callback pumping the loop again
    _dispatching = true;
    // Runs before the queue is taken, so results that the transport delivers during this call are
    // handled in the same pass.
    if (_transport) _transport->onFrame();

    std::deque<HttpTransferResult> ready;
    {
        std::lock_guard lock(_completions->mutex);
        // Swapping keeps the lock short and leaves it free while callbacks run; results that
        // arrive meanwhile wait for the next call.
        ready.swap(_completions->queue);
    }
    for (auto& r : ready) {
        if (_destroyRequested) break;
        auto it = _pending.find(r.id);
        if (it == _pending.end()) continue;  // dropped by setTransport()
        // Taken out of _pending before the callback, which may send new requests and so change the
        // map.
        RefPtr<HttpRequest> request = std::move(it->second);
        _pending.erase(it);
        if (request->isOwnerGone()) continue;  // the screen that asked has gone

        auto response = makeRef<HttpResponse>(request.get());
        if (r.completed && r.body.size() > _maxBodySize) {
            r.completed = false;
            r.error = "response body larger than " + std::to_string(_maxBodySize) + " bytes";
        }
        if (r.completed) {
            response->setSucceed(true);
            response->setResponseCode(r.code);
            response->setResponseHeader(std::move(r.header));
            response->setResponseData(std::move(r.body));
        } else {
            response->setSucceed(false);
            response->setResponseCode(-1);
            response->setErrorBuffer(r.error.empty() ? std::string("no reply") : std::move(r.error));
        }
        // Read now, not at send time: the requester may have replaced it meanwhile.
        HttpRequest::ResponseCallback cb = request->getResponseCallback();
        if (cb) cb(this, response.get());
    }
    _dispatching = false;
    // Must stay last, as no member may be touched after it.
    if (_destroyRequested) delete this;
}

}  // namespace engine
