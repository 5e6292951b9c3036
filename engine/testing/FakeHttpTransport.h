#pragma once
// A scripted HTTP transport for tests: replies come from rules, after a number of
// frames (calls of HttpClient::dispatchPendingResponses()), in a fixed order.
//
//   auto* http = engine::testing::FakeHttpTransport::install();
//   http->on("/config.php", FakeHttpReply::http(200, R"({"a":1})", "Date: ...\r\n"));
//   http->on("time.example", FakeHttpReply::none());
//   ... later: EXPECT_EQ(http->requests().size(), 2u);
//
// A request sent before frame F (counting dispatch calls) with delay d is answered
// during dispatch call F + d. Answers due in the same call come in the order the
// requests were sent. The first matching rule in script order answers; a request no
// rule matches gets the default reply (no reply, code -1, unless changed).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/HttpClient.h"

namespace engine::testing {

struct FakeHttpReply {
    int status = 200;
    std::string headers;  // header lines ("Name: value"), CRLF or LF separated
    std::string body;
    int delayFrames = 0;
    bool failed = false;   // no reply: the transfer fails with code -1
    bool never = false;    // the transfer never finishes
    std::string error = "no reply";

    static FakeHttpReply http(int status, std::string body = "", std::string headers = "", int delayFrames = 0);
    static FakeHttpReply none(int delayFrames = 0, std::string error = "connection refused");
    static FakeHttpReply hang();
};

class FakeHttpTransport : public HttpTransport {
public:
    enum class Match { Substring, Exact };

    // Creates one, installs it on HttpClient::getInstance() and returns it (owned by the client).
    static FakeHttpTransport* install();

    // Adds a rule. `times` < 0: answers any number of requests; otherwise that many.
    FakeHttpTransport& on(std::string pattern, FakeHttpReply reply, Match match = Match::Substring, int times = -1);
    FakeHttpTransport& onExact(std::string url, FakeHttpReply reply, int times = -1) {
        return on(std::move(url), std::move(reply), Match::Exact, times);
    }
    void setDefaultReply(FakeHttpReply reply) { _default = std::move(reply); }
    void clearRules() { _rules.clear(); }

    // Every URL sent, in order.
    const std::vector<std::string>& requests() const { return _requests; }
    size_t countRequests(const std::string& substring) const;
    // Transfers not answered yet.
    size_t inFlight() const { return _scheduled.size(); }
    // Dispatch calls seen so far.
    uint64_t frame() const { return _frame; }

    // The header block a reply carries: status line, the given lines, empty line.
    static std::string headerBlock(int status, const std::string& lines);

    void start(HttpTransfer transfer, Done done) override;
    void onFrame() override;
    void shutdown() override;

private:
    struct Rule {
        std::string pattern;
        Match match;
        FakeHttpReply reply;
        int remaining;
    };
    struct Scheduled {
        uint64_t due;
        uint64_t seq;
        HttpTransfer transfer;
        FakeHttpReply reply;
        Done done;
    };

    std::vector<Rule> _rules;
    FakeHttpReply _default = FakeHttpReply::none(0, "no fake reply scripted");
    std::vector<std::string> _requests;
    std::vector<Scheduled> _scheduled;
    uint64_t _frame = 0;
    uint64_t _seq = 0;
};

}  // namespace engine::testing
