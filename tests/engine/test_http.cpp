/*
 * Exercises HttpClient from two sides: scripted replies from a fake transport, and real transfers
 * against servers on the loopback interface. A test builds a request whose callback copies the
 * response into a Recorder, sends it, and then runs HttpClient::dispatchPendingResponses, which
 * stands for one turn of the frame loop and is where callbacks run. The fake tests count frames
 * exactly, while the loopback tests pump frames until enough answers arrive or a time limit
 * passes. The client is a singleton shared by everything in the process, so both fixtures destroy
 * it after each test to keep settings and pending requests from leaking into the next.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/HttpClient.h"
#include "testing/FakeHttpTransport.h"

namespace fs = std::filesystem;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::RefPtr;
using engine::testing::FakeHttpReply;
using engine::testing::FakeHttpTransport;

namespace {

// What a callback saw, copied out of the response.
struct Answer {
    std::string tag;
    std::string url;
    bool succeed = false;
    long code = 0;
    std::string body;
    std::string header;
    std::string error;
    // Compared by address only, to show that the pointer set on the request comes back unchanged.
    void* userData = nullptr;
};

// Collects answers in delivery order, so a test can check order as well as content. Its callbacks
// capture the Recorder's address, so it must stay in place and outlive any request that can still
// be answered.
struct Recorder {
    std::vector<Answer> answers;
    HttpRequest::ResponseCallback callback() {
        return [this](HttpClient*, HttpResponse* r) {
            Answer a;
            a.tag = r->getHttpRequest()->getTag();
            a.url = r->getHttpRequest()->getUrl();
            a.succeed = r->isSucceed();
            a.code = r->getResponseCode();
            // Copies the bytes, so the Answer does not depend on the response after the callback
            // returns.
            a.body.assign(r->getResponseData().begin(), r->getResponseData().end());
            a.header.assign(r->getResponseHeader().begin(), r->getResponseHeader().end());
            a.error = r->getErrorBuffer();
            a.userData = r->getHttpRequest()->getUserData();
            answers.push_back(std::move(a));
        };
    }
    std::vector<std::string> tags() const {
        std::vector<std::string> t;
        for (auto& a : answers) t.push_back(a.tag);
        return t;
    }
};

// The returned request refers to rec through its callback, so rec must live until the answer is
// delivered or the client is destroyed.
RefPtr<HttpRequest> makeRequest(const std::string& url, const std::string& tag, Recorder& rec) {
    auto req = HttpRequest::create();
    req->setUrl(url);
    req->setTag(tag);
    req->setResponseCallback(rec.callback());
    return req;
}

// The value of a header line in a raw header block ("" when absent).
std::string headerValue(const std::string& block, const std::string& name) {
    // Walks the block line by line. For "Date: Tue" and the name "Date", the character at index 4
    // is the colon and the value starts at index 6, after the blank. The comparison is
    // case-sensitive, and the first matching line wins.
    size_t start = 0;
    while (start < block.size()) {
        size_t end = block.find("\r\n", start);
        if (end == std::string::npos) end = block.size();
        std::string line = block.substr(start, end - start);
        // Demanding the colon right after the name keeps "Date" from matching a longer header name
        // that merely starts with it.
        if (line.size() > name.size() && line.compare(0, name.size(), name) == 0 && line[name.size()] == ':') {
            size_t v = line.find_first_not_of(' ', name.size() + 1);
            return v == std::string::npos ? "" : line.substr(v);
        }
        // Skips the two bytes of the line break. After a last line without a break, this lands
        // past the end of the block and ends the loop.
        start = end + 2;
    }
    return "";
}

// Installs a fresh fake before each test and destroys the client afterwards. TearDown runs before
// the fixture's members are destroyed, so pending callbacks that point at rec are gone before rec
// is.
class HttpFake : public ::testing::Test {
protected:
    void SetUp() override { fake = FakeHttpTransport::install(); }
    void TearDown() override { HttpClient::destroyInstance(); }
    // One call is one frame, the unit in which the scripted reply delays are counted.
    static void frame() { HttpClient::dispatchPendingResponses(); }

    FakeHttpTransport* fake = nullptr;
    Recorder rec;
};

}  // namespace

// Success means that a reply came back, not that the status was a good one. Code that needs a 200
// has to check the code as well.
TEST_F(HttpFake, AnErrorStatusStillCountsAsACompletedTransfer) {
    fake->on("/missing", FakeHttpReply::http(404, "gone", "Date: Tue, 05 Mar 2024 08:00:00 GMT\r\n"));
    auto req = makeRequest("http://config.test/missing", "time", rec);
    int marker = 0;
    req->setUserData(&marker);
    HttpClient::getInstance()->send(req);
    frame();

    ASSERT_EQ(rec.answers.size(), 1u);
    const Answer& a = rec.answers[0];
    EXPECT_TRUE(a.succeed);
    EXPECT_EQ(a.code, 404);
    EXPECT_EQ(a.body, "gone");
    EXPECT_EQ(a.tag, "time");
    EXPECT_EQ(a.url, "http://config.test/missing");
    EXPECT_EQ(a.userData, &marker);
    // A reverse search limited to position 0 is a prefix test: it gives 0 only when the block
    // starts with this text.
    EXPECT_EQ(a.header.rfind("HTTP/1.1 404", 0), 0u) << a.header;
    EXPECT_EQ(headerValue(a.header, "Date"), "Tue, 05 Mar 2024 08:00:00 GMT");
    EXPECT_EQ(a.error, "");
}

// A transfer without a reply still calls the callback, with code -1, an error text and no body.
// The requester can therefore rely on hearing about failures too.
TEST_F(HttpFake, NoReplyIsCodeMinusOne) {
    fake->on("unreachable", FakeHttpReply::none());
    HttpClient::getInstance()->send(makeRequest("http://unreachable.test/", "a", rec));
    HttpClient::getInstance()->send(makeRequest("http://unscripted.test/", "b", rec));  // default: no reply
    frame();
    ASSERT_EQ(rec.answers.size(), 2u);
    for (const Answer& a : rec.answers) {
        EXPECT_FALSE(a.succeed);
        EXPECT_EQ(a.code, -1);
        EXPECT_FALSE(a.error.empty());
        EXPECT_EQ(a.body, "");
    }
}

// A delay of 0 is due in the first frame, 1 in the second and 2 in the third. "slow" is sent first
// but arrives fourth, and it comes before "slow2" because the two share a due frame and keep their
// send order.
TEST_F(HttpFake, AnswersWaitForTheFrameLoopAndComeInCompletionOrder) {
    struct Step {
        const char* tag;
        int delay;
    };
    // Sent in this order; answered by (due frame, send order).
    const Step steps[] = {{"slow", 2}, {"first", 0}, {"second", 0}, {"mid", 1}, {"slow2", 2}};
    for (const Step& s : steps) {
        fake->onExact(std::string("http://h.test/") + s.tag, FakeHttpReply::http(200, s.tag, "", s.delay));
        HttpClient::getInstance()->send(makeRequest(std::string("http://h.test/") + s.tag, s.tag, rec));
    }
    // Even replies with no delay must not call back from inside send.
    EXPECT_TRUE(rec.answers.empty());  // nothing before the loop runs
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 5u);

    frame();
    EXPECT_EQ(rec.tags(), (std::vector<std::string>{"first", "second"}));
    frame();
    EXPECT_EQ(rec.tags(), (std::vector<std::string>{"first", "second", "mid"}));
    frame();
    EXPECT_EQ(rec.tags(), (std::vector<std::string>{"first", "second", "mid", "slow", "slow2"}));
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(fake->requests().size(), 5u);
    // The fake logs requests as they are sent, so the slowest one is still at the front of the
    // log.
    EXPECT_EQ(fake->requests()[0], "http://h.test/slow");
}

TEST_F(HttpFake, RulesMatchInScriptOrder) {
    // The final 1 limits this rule to a single use. The first v=1 request consumes it, so the
    // second v=1 falls through to the general rule at the end of the script.
    fake->on("/config", FakeHttpReply::http(500, "once"), FakeHttpTransport::Match::Substring, 1);
    // Has to stand before the general "/config" rule, which would also match this URL and would
    // win if it came first.
    fake->onExact("http://h.test/config?v=2", FakeHttpReply::http(201, "exact"));
    fake->on("/config", FakeHttpReply::http(200, "any"));
    for (const char* url : {"http://h.test/config?v=1", "http://h.test/config?v=2", "http://h.test/config?v=1",
                            "http://h.test/config-backup"})
        HttpClient::getInstance()->send(makeRequest(url, url, rec));
    frame();
    ASSERT_EQ(rec.answers.size(), 4u);
    EXPECT_EQ(rec.answers[0].body, "once");
    EXPECT_EQ(rec.answers[1].body, "exact");
    EXPECT_EQ(rec.answers[2].body, "any");
    // "/config-backup" contains "/config", so the substring rule catches it too.
    EXPECT_EQ(rec.answers[3].body, "any");
    EXPECT_EQ(fake->countRequests("config?v=1"), 2u);
}

// The callbacks are changed after send but before the frame. The client has to read the callback
// from the request when it delivers, because a copy taken in send would still call the old one.
TEST_F(HttpFake, TheCallbackIsLookedUpAtDelivery) {
    Recorder replaced;
    auto kept = makeRequest("http://h.test/a", "kept", rec);
    auto swapped = makeRequest("http://h.test/b", "swapped", rec);
    auto silenced = makeRequest("http://h.test/c", "silenced", rec);
    fake->setDefaultReply(FakeHttpReply::http(200, "ok"));
    for (auto* r : {kept.get(), swapped.get(), silenced.get()}) HttpClient::getInstance()->send(r);

    swapped->setResponseCallback(replaced.callback());
    silenced->setResponseCallback(nullptr);  // "stop request": ignore the answer
    frame();
    EXPECT_EQ(rec.tags(), std::vector<std::string>{"kept"});
    EXPECT_EQ(replaced.tags(), std::vector<std::string>{"swapped"});
}

TEST_F(HttpFake, TheRequesterMayLetGoOfItsRequest) {
    // The delay of one frame makes sure the local handle is long gone when the answer is
    // delivered.
    fake->setDefaultReply(FakeHttpReply::http(200, "body", "", 1));
    {
        auto req = makeRequest("http://h.test/x", "orphan", rec);
        HttpClient::getInstance()->send(req);
    }  // only the client holds it now
    frame();
    frame();
    ASSERT_EQ(rec.answers.size(), 1u);
    // The URL is read through the response's request, which shows that the request itself was
    // still alive during the callback.
    EXPECT_EQ(rec.answers[0].url, "http://h.test/x");
}

namespace {
// Stands for a screen that asks for something and shows the answer in its own members.
class Screen : public engine::Ref {
public:
    std::vector<std::string> shown;
};
}  // namespace

// The request must not keep its owner alive, and the client has to notice that the owner is gone
// before it calls back. A request with no owner is not subject to this check and is always
// answered here.
TEST_F(HttpFake, AnswersForAnOwnerThatHasGoneAreDroppedBeforeTheCallback) {
    fake->on("h.test", FakeHttpReply::http(200, "doc", "", 1));
    std::vector<std::string> calls;
    // The callback captures the owner as a raw pointer, as a screen's own code might, so it relies
    // entirely on the client's check.
    auto ask = [&](Screen* owner, const std::string& tag) {
        auto req = HttpRequest::create();
        req->setUrl("http://h.test/" + tag);
        req->setOwner(owner);
        req->setResponseCallback([&calls, owner, tag](HttpClient*, HttpResponse*) {
            calls.push_back(tag);
            if (owner) owner->shown.push_back(tag);  // a use after free if `owner` were gone
        });
        HttpClient::getInstance()->send(req);
    };
    auto stays = engine::makeRef<Screen>();
    auto leaves = engine::makeRef<Screen>();
    ask(leaves.get(), "gone");
    ask(stays.get(), "kept");
    ask(nullptr, "ownerless");
    // Drops the only reference while the request is still pending, so the owner is destroyed
    // before the first frame runs.
    leaves.reset();
    frame();
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "ownerless"}));
    EXPECT_EQ(stays->shown, (std::vector<std::string>{"kept"}));
    // A dropped answer must still leave the pending count, or the client would appear busy
    // forever.
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 0u);
}

// The cap is inclusive: with a limit of 10, a body of 10 bytes passes and one of 11 fails. The
// failed answer carries no partial body, and it looks like any other failed transfer apart from
// its error text.
TEST_F(HttpFake, BodiesOverTheCapFail) {
    HttpClient::getInstance()->setMaxBodySize(10);
    fake->on("small", FakeHttpReply::http(200, std::string(10, 'x')));
    fake->on("large", FakeHttpReply::http(200, std::string(11, 'x')));
    HttpClient::getInstance()->send(makeRequest("http://h.test/small", "small", rec));
    HttpClient::getInstance()->send(makeRequest("http://h.test/large", "large", rec));
    frame();
    ASSERT_EQ(rec.answers.size(), 2u);
    EXPECT_TRUE(rec.answers[0].succeed);
    EXPECT_FALSE(rec.answers[1].succeed);
    EXPECT_EQ(rec.answers[1].code, -1);
    EXPECT_EQ(rec.answers[1].body, "");
    EXPECT_NE(rec.answers[1].error.find("larger than 10 bytes"), std::string::npos);
}

// Although the retry is answered without delay, it must wait for the next frame. Otherwise a
// callback that sends again every time could keep a single dispatch running without end.
TEST_F(HttpFake, CallbacksMaySendAgainAndAnswersComeNextFrame) {
    fake->setDefaultReply(FakeHttpReply::http(200, "ok"));
    auto retry = makeRequest("http://h.test/retry", "retry", rec);
    auto first = HttpRequest::create();
    first->setUrl("http://h.test/first");
    first->setTag("first");
    first->setResponseCallback([&](HttpClient* client, HttpResponse* r) {
        // Builds a recording callback and calls it at once, so this answer is logged like the
        // others before the retry goes out.
        rec.callback()(client, r);
        client->send(retry);
    });
    HttpClient::getInstance()->send(first);
    frame();
    EXPECT_EQ(rec.tags(), std::vector<std::string>{"first"});
    frame();
    EXPECT_EQ(rec.tags(), (std::vector<std::string>{"first", "retry"}));
}

TEST_F(HttpFake, DestroyingTheClientDropsUndeliveredAnswers) {
    // Due well after the single frame that runs below, so both sends are still pending when the
    // client is destroyed.
    fake->setDefaultReply(FakeHttpReply::http(200, "late", "", 5));
    auto req = makeRequest("http://h.test/late", "late", rec);
    HttpClient::getInstance()->send(req);
    // The same request is in flight twice, so the client has to release it once for each send
    // before the count can return to 1.
    HttpClient::getInstance()->send(req);
    EXPECT_GT(req->getReferenceCount(), 1);
    frame();
    HttpClient::destroyInstance();
    EXPECT_EQ(req->getReferenceCount(), 1);  // the client let go
    HttpClient::dispatchPendingResponses();  // no client: nothing happens
    EXPECT_TRUE(rec.answers.empty());
}

// Both answers are due in the same frame. After the first callback returns, the dispatch loop must
// see that its client no longer exists, skip the answer for b and release that request.
TEST_F(HttpFake, DestroyingTheClientInsideACallbackStopsDelivery) {
    fake->setDefaultReply(FakeHttpReply::http(200, "ok"));
    auto a = HttpRequest::create();
    a->setUrl("http://h.test/a");
    a->setResponseCallback([&](HttpClient*, HttpResponse*) {
        rec.answers.push_back({});
        HttpClient::destroyInstance();
    });
    auto b = makeRequest("http://h.test/b", "b", rec);
    HttpClient::getInstance()->send(a);
    HttpClient::getInstance()->send(b);
    frame();
    EXPECT_EQ(rec.answers.size(), 1u);
    EXPECT_EQ(b->getReferenceCount(), 1);
    frame();  // no client any more
    EXPECT_EQ(rec.answers.size(), 1u);
}

// Unlike a reply of none, which ends as code -1, a hanging transfer produces no answer at all. It
// stays pending through every frame until destroying the client releases it.
TEST_F(HttpFake, ATransferThatNeverEndsIsDroppedWithTheClient) {
    fake->on("hang", FakeHttpReply::hang());
    auto req = makeRequest("http://h.test/hang", "hang", rec);
    HttpClient::getInstance()->send(req);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_TRUE(rec.answers.empty());
    EXPECT_EQ(HttpClient::getInstance()->pendingCount(), 1u);
    HttpClient::destroyInstance();
    EXPECT_EQ(req->getReferenceCount(), 1);
}

// ---------------------------------------------------------------------------
// The libcurl transport against real sockets on the loopback interface.

namespace {

// A child process serving a folder over HTTP on a free loopback port.
class LoopbackServer {
public:
    // Runs argv; the program prints "PORT <n>" once it listens, then serves until killed.
    bool start(const std::vector<std::string>& argv) {
        // out[0] is the end the parent reads and out[1] the end the child writes to.
        int out[2];
        if (pipe(out) != 0) return false;
        _pid = fork();
        if (_pid < 0) return false;
        if (_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the test
            // The child's standard output becomes the pipe, which is how the port number reaches
            // the parent. Its error output is discarded to keep server logs out of the test
            // report.
            dup2(out[1], 1);
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) dup2(devnull, 2);
            close(out[0]);
            std::vector<char*> args;
            for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            // execvp needs a null pointer after the last argument.
            args.push_back(nullptr);
            execvp(args[0], args.data());
            // Reached only when the program could not be started. _exit skips the exit handlers
            // and output buffers that the child inherited from the test process.
            _exit(127);
        }
        // The parent must close its copy of the write end. While that copy stayed open, a child
        // that died early would never show up as end of file, and the loop below would wait out
        // its full 20 seconds.
        close(out[1]);
        _out = out[0];
        // The server prints its port once it listens.
        std::string line;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{_out, POLLIN, 0};
            // Waits in slices of 100 ms so that the deadline is checked again even when the child
            // prints nothing.
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(_out, buf, sizeof buf);
            // End of file here means the child ended before it finished a line, for example
            // because python3 is not installed.
            if (n <= 0) break;
            line.append(buf, size_t(n));
        }
        size_t at = line.find("PORT ");
        if (at == std::string::npos) return false;
        // The number begins 5 characters after the start of "PORT ", so "PORT 40123" gives 40123.
        // atoi yields 0 for text that is not a number, which counts as a failed start.
        port = std::atoi(line.c_str() + at + 5);
        return port > 0;
    }
    // Can be called repeatedly, because both members are reset to -1. Waiting after the kill reaps
    // the child, so no zombie process is left behind.
    void stop() {
        if (_pid > 0) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
            _pid = -1;
        }
        if (_out >= 0) close(_out);
        _out = -1;
    }
    ~LoopbackServer() { stop(); }

    int port = 0;

private:
    pid_t _pid = -1;
    int _out = -1;
};

// Port 0 lets the system pick a free port, which is then read back and printed. The flush is
// needed because output to a pipe is buffered, and the parent would otherwise wait for a line that
// never arrives. With python3 -c, the first argument after the script is sys.argv[1], here the
// folder.
const char kHttpServer[] = R"(
import http.server, sys, functools
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
)";

// The same server behind TLS, with the certificate and key paths as the second and third
// arguments. The socket is wrapped before the port is printed, so no client can connect to it
// unencrypted.
const char kHttpsServer[] = R"(
import http.server, ssl, sys, functools
handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=sys.argv[1])
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[2], sys.argv[3])
server.socket = ctx.wrap_socket(server.socket, server_side=True)
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
)";

// A port on which nothing listens (bound once, then closed).
int closedPort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    // The bind used port 0, so the port the kernel chose has to be read back. It is in network
    // byte order until ntohs converts it.
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

// One server and one folder are shared by the whole suite, because starting python for each test
// would be slow. The client and the Recorder are fresh for each test.
class HttpLoopback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/glintra-http-XXXXXX";
        // mkdtemp fills in the X characters in place, hence the writable array. If it fails,
        // server stays null and SetUp skips every test.
        if (!mkdtemp(tmpl)) return;
        root = new fs::path(tmpl);
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before the server starts. The text is 15 bytes with no line break, which the
        // Content-Length check relies on.
        std::ofstream(*root / "hello.txt") << "hello over http";
        std::ofstream(*root / "big.bin") << std::string(300 * 1024, 'z');
        server = new LoopbackServer();
        if (!server->start({"python3", "-c", kHttpServer, root->string()})) {
            delete server;
            server = nullptr;
        }
    }
    static void TearDownTestSuite() {
        // The server is killed before the folder it serves is removed. Both pointers may be null
        // here if the setup failed.
        delete server;
        server = nullptr;
        if (root) fs::remove_all(*root);
        delete root;
        root = nullptr;
    }
    void SetUp() override {
        if (!server) GTEST_SKIP() << "python3 could not start a loopback server";
    }
    void TearDown() override { HttpClient::destroyInstance(); }

    static std::string url(const std::string& path) {
        return "http://127.0.0.1:" + std::to_string(server->port) + path;
    }
    // Runs the frame loop until `count` answers arrived (or a generous safety limit).
    // Callers ASSERT on the result, so a timeout ends the test before it reads answers.
    ::testing::AssertionResult pumpUntil(size_t count) {
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (rec.answers.size() < count && std::chrono::steady_clock::now() < limit) {
            HttpClient::dispatchPendingResponses();
            // Leaves time for the transfers to progress between frames without spinning the
            // processor.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Tests for equality, so a surplus answer fails as well as a missing one.
        if (rec.answers.size() == count) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << rec.answers.size() << " answers arrived, " << count << " expected";
    }

    static fs::path* root;
    static LoopbackServer* server;
    Recorder rec;
};

fs::path* HttpLoopback::root = nullptr;
LoopbackServer* HttpLoopback::server = nullptr;

}  // namespace

// Covers both ways of sending. The two answers may arrive in either order, so the loop tells them
// apart by tag and not by position.
TEST_F(HttpLoopback, ReadsStatusBodyAndTheRawHeaderBlock) {
    HttpClient::getInstance()->send(makeRequest(url("/hello.txt"), "hello", rec));
    HttpClient::getInstance()->sendImmediate(makeRequest(url("/nothing-here"), "missing", rec));
    ASSERT_TRUE(pumpUntil(2));

    for (const Answer& a : rec.answers) {
        SCOPED_TRACE(a.tag);
        EXPECT_TRUE(a.succeed);  // the 404 too
        EXPECT_EQ(a.header.rfind("HTTP/1.", 0), 0u) << a.header;
        EXPECT_FALSE(headerValue(a.header, "Date").empty()) << a.header;
        // The raw block keeps the blank line that ends the headers.
        EXPECT_EQ(a.header.substr(a.header.size() - 4), "\r\n\r\n");
        EXPECT_EQ(a.error, "");
        if (a.tag == "hello") {
            EXPECT_EQ(a.code, 200);
            EXPECT_EQ(a.body, "hello over http");
            EXPECT_EQ(headerValue(a.header, "Content-Length"), "15");
        } else {
            EXPECT_EQ(a.code, 404);
        }
    }
}

TEST_F(HttpLoopback, NothingIsDeliveredOutsideTheFrameLoop) {
    HttpClient::getInstance()->send(makeRequest(url("/hello.txt"), "hello", rec));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the transfer has time to finish
    EXPECT_TRUE(rec.answers.empty());
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_EQ(rec.answers[0].code, 200);
}

// Nobody listens on the port, so the connection is refused and the failure comes without waiting
// for a timeout.
TEST_F(HttpLoopback, ARefusedConnectionIsCodeMinusOne) {
    HttpClient::getInstance()->send(
        makeRequest("http://127.0.0.1:" + std::to_string(closedPort()) + "/", "refused", rec));
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_FALSE(rec.answers[0].succeed);
    EXPECT_EQ(rec.answers[0].code, -1);
    EXPECT_FALSE(rec.answers[0].error.empty());
    EXPECT_TRUE(rec.answers[0].body.empty());
}

TEST_F(HttpLoopback, BodiesOverTheCapAreCutOff) {
    // The limit is 102400 bytes and big.bin has 307200, so the cap is crossed partway through the
    // body. The small request shows that the failure does not disturb another transfer.
    HttpClient::getInstance()->setMaxBodySize(100 * 1024);
    HttpClient::getInstance()->send(makeRequest(url("/big.bin"), "big", rec));
    HttpClient::getInstance()->send(makeRequest(url("/hello.txt"), "small", rec));
    ASSERT_TRUE(pumpUntil(2));
    for (const Answer& a : rec.answers) {
        if (a.tag == "big") {
            EXPECT_FALSE(a.succeed);
            EXPECT_EQ(a.code, -1);
            EXPECT_TRUE(a.body.empty());
            EXPECT_NE(a.error.find("larger than 102400 bytes"), std::string::npos) << a.error;
        } else {
            EXPECT_TRUE(a.succeed);
        }
    }
}

// Because the kernel completes the connection by itself, connecting succeeds and only the read
// timeout can end the transfer. The timeout is set low so that it fires well within the limit of
// pumpUntil.
TEST_F(HttpLoopback, AServerThatNeverAnswersTimesOut) {
    // Listens (so the connection is accepted by the kernel) but never replies.
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);

    HttpClient::getInstance()->setTimeoutForRead(1);
    HttpClient::getInstance()->send(
        makeRequest("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", "silent", rec));
    ASSERT_TRUE(pumpUntil(1));
    // The socket stays open until the answer is in. Closing it earlier would reset the connection
    // and produce a different error than the timeout.
    close(s);
    EXPECT_FALSE(rec.answers[0].succeed);
    EXPECT_EQ(rec.answers[0].code, -1);
    EXPECT_NE(rec.answers[0].error.find("timed out"), std::string::npos) << rec.answers[0].error;
}

// The file exists and can be read by this process, so an empty body shows that the scheme was
// refused and not that the path was wrong.
TEST_F(HttpLoopback, OnlyHttpAndHttpsAreFetched) {
    HttpClient::getInstance()->send(makeRequest("file://" + (*root / "hello.txt").string(), "file", rec));
    HttpClient::getInstance()->send(makeRequest("ftp://127.0.0.1:1/x", "ftp", rec));
    ASSERT_TRUE(pumpUntil(2));
    for (const Answer& a : rec.answers) {
        EXPECT_EQ(a.code, -1) << a.tag;
        EXPECT_TRUE(a.body.empty()) << a.tag;
    }
}

// No frame runs here, so the client is destroyed holding two kinds of work: a transfer still
// waiting on a silent server, and one that has had time to finish but was not delivered. Neither
// may reach the callback.
TEST_F(HttpLoopback, DestroyingTheClientMidTransferDropsTheAnswer) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(s, 4), 0);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);

    auto req = makeRequest("http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/", "silent", rec);
    HttpClient::getInstance()->send(req);
    HttpClient::getInstance()->send(makeRequest(url("/hello.txt"), "hello", rec));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    HttpClient::destroyInstance();  // joins the worker without waiting for the silent server
    close(s);
    EXPECT_TRUE(rec.answers.empty());
    EXPECT_EQ(req->getReferenceCount(), 1);
}

TEST_F(HttpLoopback, AnUntrustedCertificateIsRefused) {
    const fs::path cert = *root / "cert.pem", key = *root / "key.pem";
    // The -nodes option leaves the key without a passphrase, so that python can load it
    // unattended.
    std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1 "
                      "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
                      key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) GTEST_SKIP() << "openssl could not make a certificate";
    // A local object, so the TLS server is stopped when the test ends, also when an ASSERT returns
    // early.
    LoopbackServer tls;
    if (!tls.start({"python3", "-c", kHttpsServer, root->string(), cert.string(), key.string()}))
        GTEST_SKIP() << "python3 could not start a TLS server";

    HttpClient::getInstance()->send(
        makeRequest("https://127.0.0.1:" + std::to_string(tls.port) + "/hello.txt", "tls", rec));
    ASSERT_TRUE(pumpUntil(1));
    EXPECT_FALSE(rec.answers[0].succeed);
    EXPECT_EQ(rec.answers[0].code, -1);
    EXPECT_TRUE(rec.answers[0].body.empty());
    EXPECT_FALSE(rec.answers[0].error.empty());
}
