#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

// The HTTP server with the connection handling a service on a shared machine needs,
// in place of the library's: each connection is served by a thread of its own (so a
// slow client holds up nobody else), a request must arrive whole within a time
// bound and its body at a minimum rate, one address cannot take every connection,
// a head with too many or too large header fields is refused before the library
// parses it, a refused body is not read, and stop() ends idle connections at once
// while answers already begun are finished. With a certificate the same holds for
// TLS: the handshake is part of reading the first request.
class GuardedServer : public httplib::Server {
public:
    struct Limits {
        size_t connectionsPerAddress = 128;
        size_t connections = 512;
        // From a request's first byte (or a connection's, for the TLS handshake) until its body is complete.
        std::chrono::milliseconds requestTime { 10'000 };
        // A body may take this long before it must keep up the minimum rate.
        std::chrono::milliseconds bodyGrace { 2'000 };
        size_t minBodyBytesPerSecond = 512;
        // How long a kept-alive connection may wait for its next request.
        std::chrono::milliseconds idleTime { 5'000 };
        std::chrono::milliseconds writeTime { 10'000 };
        size_t maxRequestLineBytes = 8 * 1024;
        // The header fields after the request line, in count and in bytes.
        size_t maxHeaders = 100;
        size_t maxHeaderBytes = 64 * 1024;
        size_t maxBodyBytes = 1024 * 1024;
    };

    // With a certificate and key file, every connection speaks TLS; is_valid() tells whether they loaded.
    explicit GuardedServer(Limits limits, const std::string& certFile = {}, const std::string& keyFile = {});
    ~GuardedServer() override;

    bool is_valid() const override;
    // Serves every method and path with `handler`. A connection counts as answering, and so
    // is no longer one to close for room, only once its request has been read whole.
    void handleAll(Handler handler);

    // Ends the listener and every connection that is not in the middle of an answer.
    void stopServing();

private:
    enum class Phase { Idle, Reading, Answering };
    struct Connection {
        std::string address;
        Phase phase = Phase::Idle;
        std::chrono::steady_clock::time_point since;
        bool evicted = false; // shut down to make room; no longer counted
    };
    class Stream;

    bool process_and_close_socket(socket_t sock) override;
    void serve(Stream& stream, socket_t sock);
    // False when the connection is refused: no room even after closing a stalled one.
    bool admit(socket_t sock, const std::string& address);
    void setPhase(socket_t sock, Phase phase);
    void forget(socket_t sock);
    // Shuts down the longest-stalled idle or reading connection, of one address or of any.
    bool evictStalled(const std::string* address);
    bool stopping() const;

    const Limits limits_;
    SSL_CTX* tls_ = nullptr;
    bool valid_ = true;
    int wakePipe_[2] = { -1, -1 }; // readable once stopServing() ran: wakes every waiting connection
    mutable std::mutex mutex_;
    std::map<socket_t, Connection> connections_;
    std::map<std::string, size_t> perAddress_;
    bool stopping_ = false;
};
