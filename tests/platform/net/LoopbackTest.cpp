/*
 * Covers the path that serves requests to this machine without libcurl. ParseLoopback decides from
 * the address alone whether a request belongs to it, and ParseReply turns the bytes received so
 * far into a result or asks for more. Both are tested as plain functions on tables of cases. The
 * last test sends real requests in a separate process and looks at which libraries that process
 * has loaded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "NetTestSupport.h"
#include "TestSupport.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Loopback.h"

using net::detail::ParseLoopback;
using net::detail::ParseReply;

TEST(Loopback, AddressesOnThisMachineAreTakenApartAndOthersLeftToLibcurl) {
    struct Case {
        const char* url;
        bool tls;
        const char* host;
        const char* target;
    };
    // The scheme may be in upper case, and a missing path becomes "/". In the fourth address the
    // query follows the host directly, so the target gets a slash in front, "/?after=3", and the
    // part from # on is dropped.
    for (Case c : {Case{"http://127.0.0.1:8470/ip", false, "127.0.0.1:8470", "/ip"},
                   Case{"HTTPS://127.0.0.1:8471/v1/encEvent", true, "127.0.0.1:8471", "/v1/encEvent"},
                   Case{"http://localhost", false, "localhost", "/"},
                   Case{"http://127.9.9.9?after=3#top", false, "127.9.9.9", "/?after=3"},
                   Case{"https://[::1]:9/push/x?a=1", true, "[::1]:9", "/push/x?a=1"}}) {
        auto where = ParseLoopback(c.url);
        ASSERT_TRUE(where) << c.url;
        EXPECT_EQ(where->tls, c.tls) << c.url;
        EXPECT_EQ(where->host, c.host) << c.url;
        EXPECT_EQ(where->target, c.target) << c.url;
    }
    // No result means the address is not taken here. The list has hosts that merely begin like a
    // loopback address, a user name, ports outside 1 to 65535, and a space and a line break in the
    // path; the line break would otherwise end the request line and start a header of its own.
    for (const char* other : {"http://10.0.0.1/", "https://api.example.com/", "http://127.0.0.1.example.com/",
                              "http://user@127.0.0.1/", "http://127.0.0.1:99999/", "http://127.0.0.1:0/",
                              "http://127.0.0.1/a b", "http://127.0.0.1/a\r\nX: 1", "ftp://127.0.0.1/",
                              "http://[::2]/", "http://[::1", "http://0x7f.1/", "127.0.0.1:80/"})
        EXPECT_FALSE(ParseLoopback(other)) << other;
}

TEST(Loopback, RepliesAreReadWholeAndMalformedOnesFail) {
    // Small on purpose, so that short texts can reach the limit.
    constexpr size_t kMax = 16;
    // closed tells the parser that no more bytes will follow. When complete is false, ParseReply
    // is expected to return nothing, and the remaining fields are not looked at.
    struct Case {
        const char* what;
        std::string bytes;
        bool closed;
        bool complete;  // a result comes back
        long status;
        std::string body;
        std::string error;
    };
    // One byte more than kMax.
    const std::string big(17, 'x');
    // The same cut-off body asks for more while the connection is open and is an error once it is
    // closed. Chunk sizes are hexadecimal: 4 and 5 join to the 9 bytes of "Wikipedia", with the
    // text after the semicolon ignored, while 11 means 17 and is refused before its data arrives.
    // A reply with neither a length nor chunks ends when the connection closes, and an interim 100
    // is skipped in favour of the 201 after it.
    const Case cases[] = {
        {"length", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, true, 200, "hello", ""},
        {"length, more to come", "HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhel", false, false, 0, "", ""},
        {"length, cut short", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhel", true, true, 200, "",
         "The server closed the connection before the whole reply"},
        {"chunked", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5;x=y\r\npedia\r\n0\r\n\r\n", false,
         true, 200, "Wikipedia", ""},
        {"chunked, in the middle", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWi", false, false, 0, "", ""},
        {"chunked, bad size", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false, true, 200, "",
         "The reply's chunked body is malformed"},
        {"chunked, too long", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n11\r\n", false, true, 200, "",
         "The reply is longer than 16 bytes"},
        {"to the close", "HTTP/1.0 200 OK\r\n\r\nuntil the end", true, true, 200, "until the end", ""},
        {"to the close, too long", "HTTP/1.0 200 OK\r\n\r\n" + big, false, true, 200, "", "The reply is longer than 16 bytes"},
        {"announced too long", "HTTP/1.1 200 OK\r\nContent-Length: 1000000\r\n\r\n", false, true, 200, "",
         "The reply is longer than 16 bytes"},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", false, true, 200, "",
         "The reply's length is malformed"},
        {"interim reply first", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\nok", false,
         true, 201, "ok", ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, true, 204, "", ""},
        {"error status keeps its body", "HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\n\r\ngone", false, true, 404, "gone",
         ""},
        {"not HTTP", "SSH-2.0-OpenSSH\r\n\r\n", false, true, 0, "", "The reply is not HTTP"},
        {"bad status", "HTTP/1.1 2000 OK\r\n\r\n", false, true, 0, "", "The reply is not HTTP"},
        {"closed before a header", "HTTP/1.1 200", true, true, 0, "", "The server closed the connection before the whole reply"},
        {"endless header", "HTTP/1.1 200 OK\r\nX: " + std::string(70000, 'a'), false, true, 0, "",
         "The reply's header is too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto result = ParseReply(c.bytes, c.closed, kMax);
        ASSERT_EQ(result.has_value(), c.complete);
        // Nothing more to compare when the parser wants further bytes.
        if (!result) continue;
        EXPECT_EQ(result->status, c.status);
        EXPECT_EQ(result->error, c.error);
        // For failed replies only the status and the error are fixed; what the body holds is not
        // checked.
        if (c.error.empty()) {
            EXPECT_EQ(result->body, c.body);
        }
    }
}

namespace {

// In a process of its own: plain requests and a refused TLS connection on this machine.
void PlainAndRefusedRequestsOnly() {
    // Leaves through std::exit on every path, so that the parent can tell the outcome from the
    // code: 2 for no answer in time, 3 for a wrong result, 4 when libcurl was loaded and 0 when it
    // was not.
    engine::HeadlessRunner run;
    nettest::TestServer server;
    server.Http().Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.body, "text/plain");
    });
    server.Start();
    auto plain = net::HttpClient::Send(net::HttpRequest::Post(server.Url("/echo"), "ping", {{"Content-Type", "text/plain"}}));
    // Expects no listener on port 1, so the connection fails before TLS starts, and the error has
    // to say so.
    auto refused = net::HttpClient::Send(net::HttpRequest::Get("https://127.0.0.1:1/"));
    if (!nettest::StepUntil(run, [&] { return plain->IsDone() && refused->IsDone(); })) std::exit(2);
    if (plain->Result().body != "ping" || refused->Result().error.find("connect to") == std::string::npos) std::exit(3);
    // Checked last, after both requests are done, so a library loaded along the way would be
    // noticed.
    std::exit(testsupport::LibraryMapped("libcurl") ? 4 : 0);
}

}  // namespace

TEST(Loopback, PlainRequestsAndRefusedConnectionsNeverLoadLibcurl) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: others here have loaded it
    // The call runs in a child process, so its std::exit ends only that process and the code is
    // compared here.
    EXPECT_EXIT(PlainAndRefusedRequestsOnly(), testing::ExitedWithCode(0), "");
}
