/*
 * Runs one HTTP exchange on a worker thread and leaves the outcome in atomics that the owner's
 * thread polls. SendRequestText parses the URL, stores the request and starts RunTransfer, which
 * connects, sends and receives in that order and skips the remaining stages once mStopRequested is
 * set. SetFailure records a code and raises that same flag, so errors and Abort stop the worker by
 * one path. The strings carry no lock: the owner reads the body only after mIsPending has dropped,
 * and Reset joins the worker before clearing them.
 */
#include "app/HTTPTransfer.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <strings.h>
#include <system_error>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Atomic, so transfers created on different threads still draw different ids.
std::atomic<int> gNextTransferId{1};

std::string Trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

// The value of "Name: value" when the line's name is name (any case).
bool HeaderValue(const std::string& line, const char* name, std::string& value) {
    size_t colon = line.find(':');
    // The comparison covers just the characters before the colon, so name must also end there;
    // otherwise a line "Content: 5" would match "Content-Length".
    if (colon == std::string::npos || strncasecmp(line.c_str(), name, colon) != 0 || name[colon] != '\0')
        return false;
    value = Trim(line.substr(colon + 1));
    return true;
}

// The whole text must be a number: "1A" in base 16 gives 26, "12x" in base 10 fails. Empty text is
// refused first because strtoll would stop on its terminator and it would pass as 0; errno is
// cleared because overflow shows up there.
bool ParseNumber(const std::string& text, int base, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = strtoll(text.c_str(), &end, base);
    return errno == 0 && *end == '\0' && value >= 0;
}

}  // namespace

HTTPTransfer::HTTPTransfer() : mId(gNextTransferId++) {}

HTTPTransfer::~HTTPTransfer() {
    Abort();
    // Destroying a std::thread that is still joinable terminates the program.
    if (mWorker.joinable()) mWorker.join();
}

// The join comes before any clearing, because the worker uses these strings and dropping the stop
// flags early could let it run on. A worker that has finished is still joinable and is joined here
// too.
void HTTPTransfer::Reset() {
    if (mWorker.joinable()) {
        Abort();
        mWorker.join();
    }
    mResultCode = RESULT_NOT_STARTED;
    mId = gNextTransferId++;
    mBody.clear();
    mTargetUrl.clear();
    mRequest.clear();
    mTargetPath.clear();
    mStopRequested = false;
    mAbortRequested = false;
    mIsPending = false;
}

// Ends any earlier transfer through Reset, then sets the result to in progress although no thread
// runs yet. RunTransfer turns that code into done only if no failure has replaced it.
void HTTPTransfer::ParseUrl(const std::string& url) {
    Reset();
    mId = gNextTransferId++;
    mTargetUrl = url;
    mStopRequested = false;
    mAbortRequested = false;
    mResultCode = RESULT_IN_PROGRESS;
    mBody.clear();
    mBodyLength = 0;
    mPortNumber = 80;
    mScheme.clear();

    size_t hostStart = 0;
    size_t slashes = url.find("//");
    if (slashes != std::string::npos) {
        // Drops the colon before the slashes: with the slashes at index 5, the scheme is the first
        // 4 characters.
        mScheme = url.substr(0, slashes > 0 ? slashes - 1 : 0);
        hostStart = slashes + 2;
    }
    size_t pathStart = url.find('/', hostStart);
    if (pathStart != std::string::npos) {
        mHostName = url.substr(hostStart, pathStart - hostStart);
        mTargetPath = url.substr(pathStart);
    } else {
        mHostName = url.substr(hostStart);
        mTargetPath.assign(1, '/');
    }
    size_t colon = mHostName.find(':');
    if (colon != std::string::npos) {
        // A host part "example:8080" becomes host "example" and port 8080; without a colon the
        // port stays 80.
        mPortNumber = atoi(mHostName.c_str() + colon + 1);
        mHostName.resize(colon);
    }
}

void HTTPTransfer::SendRequestText(const std::string& url, const std::string& request) {
    ParseUrl(url);
    // Stored after ParseUrl, whose Reset empties mRequest.
    mRequest = request;
    BeginTransferWorker();
}

void HTTPTransfer::BeginTransferWorker() {
    // The worker always runs, application object or not.
    mIsPending = true;
    // Both flags go up before the thread exists. A quick worker may already have cleared them by
    // the time the constructor returns, and setting them afterwards would leave WaitFor looping.
    mWorkerRunning = true;
    try {
        mWorker = std::thread([this] { RunTransfer(); });
    } catch (const std::system_error&) {
        // No worker exists to clear the flags, so this path does it.
        SetFailure(RESULT_SOCKET_ERROR);
        mWorkerRunning = false;
        mIsPending = false;
    }
}

// The abort flag goes first: a worker that sees the stop then also sees the abort, and RunTransfer
// cannot take the early end for a success.
void HTTPTransfer::Abort() {
    mAbortRequested = true;
    mStopRequested = true;
}

void HTTPTransfer::WaitFor() {
    while (mIsPending) std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void HTTPTransfer::SetFailure(int code) {
    mResultCode = code;
    mStopRequested = true;
}

// Polls in slices of at most 100 ms until the deadline, so a stop is noticed soon even with a long
// timeout. Since a stop also returns true, callers test mStopRequested before they use the socket.
bool HTTPTransfer::WaitForSocketReady(bool forReading, bool forWriting, int failCode) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(mTimeoutMs);
    while (!mStopRequested) {
        if (std::chrono::steady_clock::now() >= deadline) {
            SetFailure(failCode);
            return false;
        }
        pollfd entry{mSocketHandle, static_cast<short>((forReading ? POLLIN : 0) | (forWriting ? POLLOUT : 0)), 0};
        int n = poll(&entry, 1, 100);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetFailure(RESULT_SOCKET_ERROR);
            return false;
        }
        if (n == 0) continue;
        // A closed peer still reads (as end of data); a failed connect shows
        // as writable with an error, checked by the caller.
        if ((entry.revents & POLLIN) && forReading) return true;
        if ((entry.revents & POLLOUT) && forWriting) return true;
        if (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            // An error or hang-up counts as ready here, because the caller's next socket call
            // reports the actual cause.
            if (forWriting && !(entry.revents & POLLNVAL)) return true;
            if (forReading && (entry.revents & POLLHUP)) return true;
            SetFailure(RESULT_SOCKET_ERROR);
            return false;
        }
    }
    return true;
}

// Tries the first address found. The socket is non-blocking so that the wait can be stopped, and
// after a failure it stays open until RunTransfer closes it.
void HTTPTransfer::Connect() {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    std::string port = std::to_string(mPortNumber);
    if (mHostName.empty() || getaddrinfo(mHostName.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
        SetFailure(RESULT_HOST_NOT_FOUND);
        return;
    }
    mSocketHandle = socket(found->ai_family, found->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, found->ai_protocol);
    if (mSocketHandle < 0) {
        freeaddrinfo(found);
        SetFailure(RESULT_SOCKET_ERROR);
        return;
    }
    int rc = connect(mSocketHandle, found->ai_addr, found->ai_addrlen);
    freeaddrinfo(found);
    if (rc == 0) return;
    if (errno != EINPROGRESS) {
        SetFailure(RESULT_CONNECT_FAILED);
        return;
    }
    if (!WaitForSocketReady(false, true, RESULT_CONNECT_FAILED)) {
        // A poll error during this stage is reported to the owner as a failed connection.
        if (mResultCode == RESULT_SOCKET_ERROR) mResultCode = RESULT_CONNECT_FAILED;
        return;
    }
    if (mStopRequested) return;
    int error = 0;
    socklen_t length = sizeof(error);
    // Writable only means the attempt has ended; SO_ERROR tells whether it succeeded.
    if (getsockopt(mSocketHandle, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        SetFailure(RESULT_CONNECT_FAILED);
}

void HTTPTransfer::SendRequest() {
    size_t sent = 0;
    while (sent < mRequest.size() && !mStopRequested) {
        if (!WaitForSocketReady(false, true, RESULT_SEND_FAILED) || mStopRequested) return;
        // May take only part of the text, hence the loop. MSG_NOSIGNAL makes a closed peer an
        // error return instead of a SIGPIPE.
        ssize_t n = send(mSocketHandle, mRequest.data() + sent, mRequest.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) {
            SetFailure(RESULT_SEND_FAILED);
            return;
        }
        sent += static_cast<size_t>(n);
    }
    mRequest.erase(0, sent);
}

// A state machine over the bytes in received, with pos marking what is consumed. Each pass handles
// one line or one piece of body, and the socket is read only when the current phase cannot go on
// with what is buffered.
void HTTPTransfer::ReceiveResponse() {
    enum Phase { kHeaders, kChunkSize, kChunkData, kChunkEnd, kLength, kToClose };
    Phase phase = kHeaders;
    std::string received;
    size_t pos = 0;
    bool sawStatus = false;
    bool chunked = false;
    long long expected = 0;
    long long left = 0;

    auto appendBody = [this](const char* data, size_t length) {
        // Cannot wrap, since appends stop exactly at the limit.
        size_t room = kMaxBodySize - mBody.size();
        mBody.append(data, length < room ? length : room);
    };

    while (!mStopRequested) {
        bool needMore = false;
        bool complete = false;
        size_t available = received.size() - pos;
        switch (phase) {
        case kHeaders:
        case kChunkSize: {
            size_t end = received.find("\r\n", pos);
            if (end == std::string::npos) {
                if (received.size() - pos > kMaxLineLength)
                    SetFailure(phase == kHeaders ? RESULT_BAD_STATUS : RESULT_SOCKET_ERROR);
                else
                    needMore = true;
                break;
            }
            std::string line = received.substr(pos, end - pos);
            pos = end + 2;
            if (phase == kChunkSize) {
                long long size = 0;
                // Chunk extensions after a semicolon are ignored: "1a;x" means 26 bytes. Size 0
                // ends the body.
                std::string text = Trim(line.substr(0, line.find(';')));
                if (!ParseNumber(text, 16, size)) {
                    SetFailure(RESULT_SOCKET_ERROR);
                } else if (size == 0) {
                    complete = true;
                } else {
                    left = size;
                    phase = kChunkData;
                }
                break;
            }
            std::string value;
            if (line.compare(0, 7, "HTTP/1.") == 0) {
                sawStatus = true;
                // In "HTTP/1.1 200 OK" the code sits at indices 9 to 11; a shorter line yields an
                // empty status and fails.
                std::string status = line.size() >= 12 ? line.substr(9, 3) : std::string();
                if (status == "404")
                    SetFailure(RESULT_NOT_FOUND);
                else if (status != "200")
                    SetFailure(RESULT_BAD_STATUS);
            } else if (line.empty()) {
                if (!sawStatus) {
                    SetFailure(RESULT_BAD_STATUS);
                    break;
                }
                // Chunked coding wins over a length; with neither, the body runs until the peer
                // closes.
                phase = chunked ? kChunkSize : expected > 0 ? kLength : kToClose;
                left = expected;
            } else if (HeaderValue(line, "Transfer-Encoding", value)) {
                chunked = strcasecmp(value.c_str(), "identity") != 0;
            } else if (HeaderValue(line, "Content-Length", value)) {
                if (!ParseNumber(value, 10, expected)) expected = 0;
                mBodyLength = expected > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(expected);
            }
            break;
        }
        case kChunkData:
        case kLength: {
            // Takes no more than the current chunk or body still lacks, so following bytes stay
            // for the next phase.
            size_t take = available < static_cast<unsigned long long>(left) ? available : static_cast<size_t>(left);
            appendBody(received.data() + pos, take);
            pos += take;
            left -= static_cast<long long>(take);
            if (left > 0) {
                needMore = true;
            } else if (phase == kLength) {
                complete = true;
            } else {
                phase = kChunkEnd;
            }
            break;
        }
        case kChunkEnd:
            if (available < 2) {
                needMore = true;
            } else {
                // Skips the line break that follows the chunk's data.
                pos += 2;
                phase = kChunkSize;
            }
            break;
        case kToClose:
            appendBody(received.data() + pos, available);
            pos += available;
            needMore = true;
            break;
        }
        if (mStopRequested || complete || mBody.size() >= kMaxBodySize) break;
        if (!needMore) continue;

        // Consumed bytes are dropped before reading more, which keeps the buffer small and resets
        // pos to match.
        received.erase(0, pos);
        pos = 0;
        if (!WaitForSocketReady(true, false, RESULT_SOCKET_ERROR) || mStopRequested) break;
        char buffer[4096];
        ssize_t n = recv(mSocketHandle, buffer, sizeof(buffer), 0);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) {
            // Closing ends a read-to-close body; anywhere else the response
            // was cut short.
            if (n < 0 || phase != kToClose) SetFailure(RESULT_SOCKET_ERROR);
            break;
        }
        received.append(buffer, static_cast<size_t>(n));
    }
}

void HTTPTransfer::RunTransfer() {
    Connect();
    if (!mStopRequested) SendRequest();
    if (!mStopRequested) ReceiveResponse();
    if (mSocketHandle >= 0) close(mSocketHandle);
    mSocketHandle = -1;
    // An abort overrides whatever code the stages left.
    if (mAbortRequested)
        SetFailure(RESULT_ABORTED);
    else if (mResultCode == RESULT_IN_PROGRESS)
        mResultCode = RESULT_DONE;
    mWorkerRunning = false;
    // Cleared last, because WaitFor returns on it and the result must be final by then.
    mIsPending = false;
}
