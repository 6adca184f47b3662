// A minimal HTTP client: takes a URL (for host and port) and a complete
// request text, sends it over TCP on a worker thread and reads the status,
// the headers and a chunked, length-delimited or read-to-close body. The
// owner polls GetResultCode.
#pragma once

#include <atomic>
#include <string>
#include <thread>

class HTTPTransfer {
public:
    enum {
        RESULT_DONE = 0,
        RESULT_NOT_STARTED = 1,
        RESULT_IN_PROGRESS = 2,
        RESULT_NOT_FOUND = 3,
        RESULT_BAD_STATUS = 4,
        RESULT_ABORTED = 5,
        RESULT_SOCKET_ERROR = 6,
        RESULT_HOST_NOT_FOUND = 7,
        RESULT_CONNECT_FAILED = 8,
        RESULT_SEND_FAILED = 9,
    };
    // Bodies are kept up to this size; the rest is not read.
    static constexpr size_t kMaxBodySize = 64 * 1024;
    // A header or chunk-size line longer than this ends the transfer.
    static constexpr size_t kMaxLineLength = 8 * 1024;
    static constexpr int kDefaultTimeoutMs = 15000;

    HTTPTransfer();
    virtual ~HTTPTransfer();
    HTTPTransfer(const HTTPTransfer&) = delete;
    HTTPTransfer& operator=(const HTTPTransfer&) = delete;

    void ParseUrl(const std::string& url);
    void SendRequestText(const std::string& url, const std::string& request);
    void Abort();
    void Reset();
    void WaitFor();
    int GetResultCode() const { return mResultCode; }

    // Longest wait for the connection, and for each send or receive.
    void SetTimeout(int milliseconds) { mTimeoutMs = milliseconds; }

    // Valid once the transfer is over.
    const std::string& GetBody() const { return mBody; }
    int GetBodyLength() const { return mBodyLength; }
    const std::string& GetScheme() const { return mScheme; }
    const std::string& GetHostName() const { return mHostName; }
    int GetPortNumber() const { return mPortNumber; }
    const std::string& GetTargetPath() const { return mTargetPath; }
    int GetId() const { return mId; }

private:
    void BeginTransferWorker();
    void RunTransfer();
    void Connect();
    void SendRequest();
    void ReceiveResponse();
    void SetFailure(int code);
    // True when ready, or at once when a stop is requested; false after a
    // failure (failCode on timeout, socket error otherwise).
    bool WaitForSocketReady(bool forReading, bool forWriting, int failCode);

    int mId;
    int mSocketHandle = -1;
    std::string mRequest;
    std::string mTargetUrl;
    std::string mScheme;
    std::string mHostName;
    int mPortNumber = 80;
    std::string mTargetPath;
    int mBodyLength = 0;
    std::string mBody;
    std::atomic<bool> mIsPending{false};
    std::atomic<bool> mWorkerRunning{false};
    std::atomic<bool> mStopRequested{false};
    std::atomic<bool> mAbortRequested{false};
    std::atomic<int> mResultCode{RESULT_NOT_STARTED};
    int mTimeoutMs = kDefaultTimeoutMs;
    std::thread mWorker;
};
