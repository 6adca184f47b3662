#pragma once
// A small HTTP server on 127.0.0.1 for the upload tests: one scripted reply
// per connection, on a thread of its own that stops by itself.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

class TestHttpServer {
public:
    enum class Action {
        kRespond,     // read the request, send the response, close
        kRespondOpen, // the same, but keep the connection open until the client closes
        kDrop,        // read the request and close without an answer
        kReset,       // close at once, without reading
        kStall,       // read the request and never answer
    };
    struct Reply {
        Action action = Action::kRespond;
        std::string response;
    };

    explicit TestHttpServer(std::vector<Reply> replies) : mReplies(std::move(replies)) {
        mListener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(mListener, 8);
        socklen_t length = sizeof(address);
        getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        mThread = std::thread([this] { Serve(); });
    }
    ~TestHttpServer() {
        mStop = true;
        mThread.join();
        close(mListener);
    }

    int Port() const { return mPort; }
    std::string HostPort() const { return "127.0.0.1:" + std::to_string(mPort); }
    std::vector<std::string> Requests() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mRequests;
    }

private:
    using Clock = std::chrono::steady_clock;

    bool Wait(int fd, short events, Clock::time_point deadline) {
        while (!mStop && Clock::now() < deadline) {
            pollfd entry{fd, events, 0};
            if (poll(&entry, 1, 50) > 0) return true;
        }
        return false;
    }

    // Reads up to the end of the headers and the Content-Length body.
    std::string ReadRequest(int fd) {
        std::string data;
        auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Wait(fd, POLLIN, deadline)) {
            char buffer[65536];
            ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0) break;
            data.append(buffer, size_t(n));
            size_t end = data.find("\r\n\r\n");
            if (end == std::string::npos) continue;
            size_t length = 0;
            size_t field = data.find("Content-Length: ");
            if (field != std::string::npos && field < end) length = std::stoul(data.substr(field + 16));
            if (data.size() >= end + 4 + length) break;
        }
        return data;
    }

    void Serve() {
        auto deadline = Clock::now() + std::chrono::seconds(20);
        for (const Reply& reply : mReplies) {
            if (!Wait(mListener, POLLIN, deadline)) return;
            int fd = accept(mListener, nullptr, nullptr);
            if (fd < 0) return;
            if (reply.action != Action::kReset) {
                std::string request = ReadRequest(fd);
                std::lock_guard<std::mutex> lock(mMutex);
                mRequests.push_back(request);
            }
            if (reply.action == Action::kRespond || reply.action == Action::kRespondOpen)
                send(fd, reply.response.data(), reply.response.size(), MSG_NOSIGNAL);
            if (reply.action == Action::kRespondOpen || reply.action == Action::kStall) {
                char buffer[256];
                while (Wait(fd, POLLIN, deadline) && recv(fd, buffer, sizeof(buffer), 0) > 0) {}
            }
            close(fd);
        }
    }

    std::vector<Reply> mReplies;
    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::mutex mMutex;
    std::vector<std::string> mRequests;
    std::thread mThread;
};
