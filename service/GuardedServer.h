#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

// The HTTP server with the connection handling a service on a shared machine needs,
// in place of the library's: each connection is served by a thread of its own (so a
// slow client holds up nobody else), a request must arrive whole within a time
// bound, one address cannot take every connection, a refused body is not read, and
// stop() ends idle connections at once while answers already begun are finished.
class GuardedServer : public httplib::Server {
public:
    struct Limits {
        size_t connectionsPerAddress = 128;
        size_t connections = 512;
        // From a request's first byte until its body is complete.
        std::chrono::milliseconds requestTime { 10'000 };
        // How long a kept-alive connection may wait for its next request.
        std::chrono::milliseconds idleTime { 5'000 };
        std::chrono::milliseconds writeTime { 10'000 };
        size_t maxHeaderBytes = 64 * 1024;
        size_t maxBodyBytes = 1024 * 1024;
    };

    explicit GuardedServer(Limits limits);
    ~GuardedServer() override;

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
    // False when the connection is refused: no room even after closing a stalled one.
    bool admit(socket_t sock, const std::string& address);
    void setPhase(socket_t sock, Phase phase);
    void forget(socket_t sock);
    // Shuts down the longest-stalled idle or reading connection, of one address or of any.
    bool evictStalled(const std::string* address);
    bool stopping() const;

    const Limits limits_;
    int wakePipe_[2] = { -1, -1 }; // readable once stopServing() ran: wakes every waiting connection
    mutable std::mutex mutex_;
    std::map<socket_t, Connection> connections_;
    std::map<std::string, size_t> perAddress_;
    bool stopping_ = false;
};
