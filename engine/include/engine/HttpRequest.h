#pragma once
// One HTTP GET, handed to HttpClient::send(). The requester keeps a RefPtr to it; the
// client holds it too until the answer has been delivered.
#include <functional>
#include <string>
#include <utility>

#include "engine/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET };
    using ResponseCallback = std::function<void(HttpClient*, HttpResponse*)>;

    HttpRequest() = default;
    ~HttpRequest() override = default;
    static RefPtr<HttpRequest> create() { return makeRef<HttpRequest>(); }

    void setUrl(std::string url) { _url = std::move(url); }
    const std::string& getUrl() const { return _url; }

    // Only GET is supported.
    void setRequestType(Type t) { _type = t; }
    Type getRequestType() const { return _type; }

    void setTag(std::string tag) { _tag = std::move(tag); }
    const std::string& getTag() const { return _tag; }

    // Looked up when the answer is delivered, so it may be replaced (or cleared) after
    // the request was sent.
    void setResponseCallback(ResponseCallback cb) { _callback = std::move(cb); }
    const ResponseCallback& getResponseCallback() const { return _callback; }

    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }

    // The object the answer is for (a screen, say), held weakly: once it is destroyed the
    // answer is dropped before the call-back runs. Without an owner the answer always comes.
    void setOwner(Ref* owner) { _owner = owner; _hasOwner = owner != nullptr; }
    bool isOwnerGone() const { return _hasOwner && _owner.expired(); }

private:
    std::string _url;
    Type _type = Type::GET;
    std::string _tag;
    ResponseCallback _callback;
    void* _userData = nullptr;
    WeakPtr<Ref> _owner;
    bool _hasOwner = false;
};

}  // namespace engine
