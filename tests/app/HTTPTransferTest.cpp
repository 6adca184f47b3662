/*
 * Runs HTTPTransfer against a TestHttpServer that plays scripted actions, and compares the result
 * code, the body and the request the server received with what is expected. Most tests take one
 * path: script the server, start the transfer with SendRequestText, block in WaitFor, then read
 * the results. A table covers complete, failed and broken responses. Separate tests cover the body
 * limit, a refused connection, a timeout, an abort, a reset by the peer and the reuse of one
 * transfer object.
 */
#include "app/HTTPTransfer.h"
#include "app/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using Action = TestHttpServer::Action;

const char kRequest[] = "GET / HTTP/1.1\r\nHost: test\r\nConnection: close\r\n\r\n";

struct UrlCase {
    const char* url;
    const char* scheme;
    const char* host;
    int port;
    const char* path;
};

// Parts left out of the URL get defaults: "host" alone gives port 80 and path "/". A leading "//"
// gives an empty scheme and is not taken for the start of the path, so "//host:82/a" still yields
// host, port 82 and "/a".
TEST(HTTPTransferTest, ParseUrlSplitsSchemeHostPortAndPath) {
    const UrlCase cases[] = {
        {"host", "", "host", 80, "/"},
        {"host:8080", "", "host", 8080, "/"},
        {"http://host/x/y", "http", "host", 80, "/x/y"},
        {"http://host:81", "http", "host", 81, "/"},
        {"//host:82/a", "", "host", 82, "/a"},
    };
    for (const UrlCase& c : cases) {
        HTTPTransfer transfer;
        // Taken before the parse, so that the last check can show that ParseUrl gives the transfer
        // a new id.
        int id = transfer.GetId();
        transfer.ParseUrl(c.url);
        EXPECT_EQ(transfer.GetScheme(), c.scheme) << c.url;
        EXPECT_EQ(transfer.GetHostName(), c.host) << c.url;
        EXPECT_EQ(transfer.GetPortNumber(), c.port) << c.url;
        EXPECT_EQ(transfer.GetTargetPath(), c.path) << c.url;
        // Parsing alone already moves the result to in progress, though this test sends nothing.
        EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_IN_PROGRESS);
        EXPECT_NE(transfer.GetId(), id);
    }
}

// The name becomes part of the test's name, so googletest needs it unique and made of letters,
// digits or underscores. The body is what must be readable afterwards, also when the result is a
// failure.
struct ResponseCase {
    const char* name;
    Action action;
    std::string response;
    int result;
    std::string body;
};

class HTTPResponseTest : public testing::TestWithParam<ResponseCase> {};

TEST_P(HTTPResponseTest, EndsWithTheResultOfTheResponse) {
    const ResponseCase& c = GetParam();
    TestHttpServer server({{c.action, c.response}});
    HTTPTransfer transfer;
    // Bounds the cases where the server keeps the connection open: a transfer that missed the end
    // of its body would have no close to end it.
    transfer.SetTimeout(3000);
    transfer.SendRequestText(server.HostPort(), kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), c.result);
    EXPECT_EQ(transfer.GetBody(), c.body);
    // Exactly one request, also after a failure: the transfer does not try again by itself.
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_EQ(server.Requests()[0], kRequest);
}

// Result 0 is a complete answer, 3 the 404, 4 a server error or an unusable header, 6 an answer
// that ends or breaks too early. With 6 the bytes received so far stay readable: "LengthCutShort"
// promises 10, delivers 4 and keeps "half". With 4 the body stays empty, even where the 500 answer
// sent "bad". "Chunked" joins chunks of 4 and 3 bytes into "abcdefg" and ends at the chunk of size
// 0.
const ResponseCase kResponses[] = {
    // The length is enough: the server keeps the connection open.
    {"Length", Action::kRespondOpen, "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", 0, "hello"},
    {"LengthAnyCase", Action::kRespondOpen, "HTTP/1.1 200 OK\r\ncontent-length: 2\r\n\r\nhi", 0, "hi"},
    {"Chunked", Action::kRespondOpen,
     "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nabcd\r\n3\r\nefg\r\n0\r\n\r\n", 0, "abcdefg"},
    {"ReadToClose", Action::kRespond, "HTTP/1.0 200 OK\r\n\r\nall of it", 0, "all of it"},
    {"NotFound", Action::kRespond, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n", 3, ""},
    {"ServerError", Action::kRespond, "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 3\r\n\r\nbad", 4, ""},
    {"ShortStatusLine", Action::kRespond, "HTTP/1.1 20\r\n\r\n", 4, ""},
    {"NoStatusLine", Action::kRespond, "Content-Length: 2\r\n\r\nhi", 4, ""},
    // Closed before any answer, or before the body is complete: not a success.
    {"Dropped", Action::kDrop, "", 6, ""},
    {"LengthCutShort", Action::kRespond, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf", 6, "half"},
    {"ChunksCutShort", Action::kRespond, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nab", 6, "ab"},
    {"BadChunkSize", Action::kRespond, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 6, ""},
    // A line that never ends is not gathered without bound.
    {"EndlessHeaderLine", Action::kRespondOpen,
     "HTTP/1.1 200 OK\r\nX-Pad: " + std::string(HTTPTransfer::kMaxLineLength * 2, 'x'), 4, ""},
};

INSTANTIATE_TEST_SUITE_P(Responses, HTTPResponseTest, testing::ValuesIn(kResponses),
                         [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });

// A body over the limit is cut, not refused: the result is still 0, GetBody holds kMaxBodySize
// bytes, and GetBodyLength gives the full size, here twice as much.
TEST(HTTPTransferTest, KeepsNoMoreThanTheBodyLimit) {
    std::string big(HTTPTransfer::kMaxBodySize * 2, 'x');
    TestHttpServer server({{Action::kRespondOpen, "HTTP/1.1 200 OK\r\nContent-Length: " +
                                                      std::to_string(big.size()) + "\r\n\r\n" + big}});
    HTTPTransfer transfer;
    transfer.SendRequestText(server.HostPort(), kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), 0);
    EXPECT_EQ(transfer.GetBody().size(), HTTPTransfer::kMaxBodySize);
    EXPECT_EQ(transfer.GetBodyLength(), int(big.size()));
}

TEST(HTTPTransferTest, RefusedConnectionIsAConnectFailure) {
    int port;
    {
        // The server lives only in this block. It lends a port number that was just in use, and
        // nothing listens there any more when the transfer connects.
        TestHttpServer server({});
        port = server.Port();
    }
    HTTPTransfer transfer;
    transfer.SendRequestText("127.0.0.1:" + std::to_string(port), kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_CONNECT_FAILED);
}

// A timeout has no result of its own in this check: it ends as RESULT_SOCKET_ERROR, unlike a
// refused connection.
TEST(HTTPTransferTest, SilentServerTimesOut) {
    TestHttpServer server({{Action::kStall, ""}});
    HTTPTransfer transfer;
    transfer.SetTimeout(300);
    transfer.SendRequestText(server.HostPort(), kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_SOCKET_ERROR);
}

TEST(HTTPTransferTest, AbortEndsAWaitingTransferSoon) {
    TestHttpServer server({{Action::kStall, ""}});
    HTTPTransfer transfer;
    transfer.SendRequestText(server.HostPort(), kRequest);
    while (server.Requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The clock starts once the server has the request, so the abort meets a transfer that waits
    // for an answer, not one still connecting.
    auto start = std::chrono::steady_clock::now();
    transfer.Abort();
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_ABORTED);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(HTTPTransferTest, PeerClosingDuringTheSendIsASendFailure) {
    TestHttpServer server({{Action::kReset, ""}});
    HTTPTransfer transfer;
    // Far more than the socket buffers hold, so the send meets the reset;
    // without MSG_NOSIGNAL this would kill the test with SIGPIPE.
    std::string request = "POST / HTTP/1.1\r\n\r\n" + std::string(32 * 1024 * 1024, 'x');
    transfer.SendRequestText(server.HostPort(), request);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_SEND_FAILED);
}

// Reset is called with no WaitFor before it, on a transfer scripted to get no answer. The same
// object must then carry a whole second transfer. That response has no length, so its body ends
// where the server closes.
TEST(HTTPTransferTest, ResetReturnsToNotStartedAndAllowsANewTransfer) {
    TestHttpServer server({{Action::kStall, ""}, {Action::kRespond, "HTTP/1.1 200 OK\r\n\r\nok"}});
    HTTPTransfer transfer;
    transfer.SendRequestText(server.HostPort(), kRequest);
    transfer.Reset();
    EXPECT_EQ(transfer.GetResultCode(), HTTPTransfer::RESULT_NOT_STARTED);
    transfer.SendRequestText(server.HostPort(), kRequest);
    transfer.WaitFor();
    EXPECT_EQ(transfer.GetResultCode(), 0);
    EXPECT_EQ(transfer.GetBody(), "ok");
}

}  // namespace
