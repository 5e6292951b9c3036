/*
 * Answers HTTP requests from scripted rules without a network, using a frame counter as its clock.
 * start records the URL, picks a reply and schedules it, and onFrame advances the counter and
 * calls done for what has come due. Requests arriving in the same frame keep their order through a
 * running sequence number.
 */
#include "testing/FakeHttpTransport.h"

#include <algorithm>

namespace engine::testing {

namespace {

const char* reasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 204: return "No Content";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 304: return "Not Modified";
        case 400: return "Bad Request";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 502: return "Bad Gateway";
        case 503: return "Service Unavailable";
        // Codes outside the list still give a well-formed line, for example "HTTP/1.1 418 Status".
        default: return "Status";
    }
}

}  // namespace

FakeHttpReply FakeHttpReply::http(int status, std::string body, std::string headers, int delayFrames) {
    FakeHttpReply r;
    r.status = status;
    r.body = std::move(body);
    r.headers = std::move(headers);
    r.delayFrames = delayFrames;
    return r;
}

FakeHttpReply FakeHttpReply::none(int delayFrames, std::string error) {
    FakeHttpReply r;
    r.failed = true;
    r.delayFrames = delayFrames;
    r.error = std::move(error);
    return r;
}

FakeHttpReply FakeHttpReply::hang() {
    FakeHttpReply r;
    r.never = true;
    return r;
}

FakeHttpTransport* FakeHttpTransport::install() {
    auto fake = std::make_unique<FakeHttpTransport>();
    // Taken before the move, which leaves fake empty. The pointer is valid only while the client
    // keeps this transport.
    FakeHttpTransport* raw = fake.get();
    HttpClient::getInstance()->setTransport(std::move(fake));
    return raw;
}

FakeHttpTransport& FakeHttpTransport::on(std::string pattern, FakeHttpReply reply, Match match, int times) {
    _rules.push_back(Rule{std::move(pattern), match, std::move(reply), times});
    return *this;
}

size_t FakeHttpTransport::countRequests(const std::string& substring) const {
    return static_cast<size_t>(std::count_if(_requests.begin(), _requests.end(), [&](const std::string& u) {
        return u.find(substring) != std::string::npos;
    }));
}

std::string FakeHttpTransport::headerBlock(int status, const std::string& lines) {
    std::string out = "HTTP/1.1 " + std::to_string(status) + " " + reasonPhrase(status) + "\r\n";
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        std::string line = lines.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Both line endings come out as CRLF: "A: 1\nB: 2\r\n" becomes "A: 1\r\nB: 2\r\n". Empty
        // lines are left out, since one in the middle would end the header block early.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) out += line + "\r\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    out += "\r\n";
    return out;
}

void FakeHttpTransport::start(HttpTransfer transfer, Done done) {
    _requests.push_back(transfer.url);
    const FakeHttpReply* reply = &_default;
    for (auto& rule : _rules) {
        // A used-up rule is passed over, so a later rule with the same pattern can take its place.
        // Negative counts are not reduced and do not run out.
        if (rule.remaining == 0) continue;
        bool hit = rule.match == Match::Exact ? transfer.url == rule.pattern
                                              : transfer.url.find(rule.pattern) != std::string::npos;
        if (!hit) continue;
        if (rule.remaining > 0) --rule.remaining;
        reply = &rule.reply;
        break;
    }
    // The URL stays in _requests, but nothing is scheduled and done is dropped uncalled.
    if (reply->never) return;
    // With _frame at 5 and a delay of 2 the reply is due at 8, the third onFrame from now. A
    // negative delay counts as 0, which means the next onFrame.
    uint64_t due = _frame + 1 + static_cast<uint64_t>(std::max(0, reply->delayFrames));
    // The reply is copied, so changing or clearing the rules does not affect requests already
    // sent.
    _scheduled.push_back(Scheduled{due, _seq++, std::move(transfer), *reply, std::move(done)});
}

void FakeHttpTransport::onFrame() {
    ++_frame;
    // Due entries are moved out before any callback runs, because done may call start, which adds
    // to _scheduled and could invalidate the iterators. Such a new request is due in the next
    // frame at the earliest.
    std::vector<Scheduled> due;
    for (auto it = _scheduled.begin(); it != _scheduled.end();) {
        if (it->due <= _frame) {
            due.push_back(std::move(*it));
            it = _scheduled.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Scheduled& a, const Scheduled& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& s : due) {
        HttpTransferResult r;
        r.id = s.transfer.id;
        if (s.reply.failed) {
            r.completed = false;
            r.code = -1;
            r.error = s.reply.error;
        } else {
            // Any scripted status counts as completed, including 404 or 500; only a reply marked
            // failed reports code -1.
            r.completed = true;
            r.code = s.reply.status;
            std::string h = headerBlock(s.reply.status, s.reply.headers);
            r.header.assign(h.begin(), h.end());
            r.body.assign(s.reply.body.begin(), s.reply.body.end());
        }
        s.done(std::move(r));
    }
}

// Pending transfers are discarded without calling their done.
void FakeHttpTransport::shutdown() { _scheduled.clear(); }

}  // namespace engine::testing
