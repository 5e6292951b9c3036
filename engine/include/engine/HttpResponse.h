#pragma once
// The answer to an HttpRequest, delivered on the main thread.
#include <string>
#include <string_view>
#include <vector>

#include "engine/HttpRequest.h"
#include "engine/Ref.h"

namespace engine {

class HttpResponse : public Ref {
public:
    explicit HttpResponse(HttpRequest* request) : _request(request) {}

    HttpRequest* getHttpRequest() const { return _request.get(); }

    // True when the transfer completed, whatever the status code (a 404 is a success).
    bool isSucceed() const { return _succeed; }
    // The HTTP status, or -1 when no complete reply arrived.
    long getResponseCode() const { return _code; }
    // The body bytes.
    const std::vector<char>& getResponseData() const { return _body; }
    std::string_view getResponseDataString() const { return {_body.data(), _body.size()}; }
    // The raw header block: status line and header lines, each ending in CRLF, then
    // the empty line.
    const std::vector<char>& getResponseHeader() const { return _header; }
    // Why the transfer failed ("" on success).
    const std::string& getErrorBuffer() const { return _error; }

    // Filled in by the client.
    void setSucceed(bool v) { _succeed = v; }
    void setResponseCode(long c) { _code = c; }
    void setResponseData(std::vector<char> d) { _body = std::move(d); }
    void setResponseHeader(std::vector<char> h) { _header = std::move(h); }
    void setErrorBuffer(std::string e) { _error = std::move(e); }

private:
    RefPtr<HttpRequest> _request;
    bool _succeed = false;
    long _code = -1;
    std::vector<char> _body;
    std::vector<char> _header;
    std::string _error;
};

}  // namespace engine
