#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <atomic>
#include <thread>

namespace tarn::app::test {

// One request as the server read it.
struct HttpRequest {
    QByteArray method;
    QByteArray path;
    // Header names in lower case.
    std::map<std::string, QByteArray> headers;
    QByteArray body;

    QByteArray header(const std::string& name) const
    {
        const auto found = headers.find(name);
        return found == headers.end() ? QByteArray() : found->second;
    }
};

// How the server answers one request.
struct HttpAnswer {
    int status = 200;
    QByteArray reason = "OK";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // Keep the connection open and never answer.
    bool never = false;
    // Answer after this many milliseconds.
    int delayMs = 0;
    // Send the body one byte per this many milliseconds (0: at once).
    int trickleMs = 0;
};

// A small HTTP/1.1 server for the upload tests, on a thread of its own with its own event loop,
// listening on 127.0.0.1 only at a free port. Each complete request is recorded and answered by
// the handler (called on the server's thread with the request and its position, from 0). With a
// certificate and key it speaks TLS only.
class TestHttpServer {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest& request, int index)>;

    struct Options {
        // PEM files of a TLS server; empty for plain HTTP.
        QByteArray certificatePem;
        QByteArray keyPem;
    };

    explicit TestHttpServer(Handler handler);
    TestHttpServer(Handler handler, Options options);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    quint16 port() const { return mPort; }
    // "127.0.0.1:<port>".
    std::string address() const;
    std::vector<HttpRequest> requests() const;
    int connectionCount() const;

    class Worker;

private:
    // Made, run and destroyed on the server's thread; the others read its records under its lock.
    Worker* mWorker = nullptr;
    quint16 mPort = 0;
    std::atomic<bool> mStopping{false};
    // Started and stopped with standard synchronisation, so that the thread sanitizer sees it.
    std::thread mThread;
};

} // namespace tarn::app::test
