#include "GuardedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A thread for every connection, started when none is free and kept for the next
// one. The library's fixed pool lets as many slow clients as it has threads stop
// every answer; here a connection only ever waits for its own client.
class ThreadPerConnection : public httplib::TaskQueue {
public:
    explicit ThreadPerConnection(size_t maxThreads)
        : maxThreads_(maxThreads)
    {
    }

    void enqueue(std::function<void()> job) override
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
        // Idle threads that were woken but have not yet taken a job still count as idle,
        // so it is the waiting jobs, not the last one, that must be covered.
        if (jobs_.size() > idle_ && threads_.size() < maxThreads_)
            threads_.emplace_back([this] { work(); });
        else
            ready_.notify_one();
        // At the thread limit a job waits for the next thread to come free; the connection caps keep that rare.
    }

    void shutdown() override
    {
        {
            std::lock_guard lock(mutex_);
            shuttingDown_ = true;
        }
        ready_.notify_all();
        for (std::thread& thread : threads_)
            thread.join();
    }

private:
    void work()
    {
        std::unique_lock lock(mutex_);
        while (true) {
            ++idle_;
            ready_.wait(lock, [this] { return !jobs_.empty() || shuttingDown_; });
            --idle_;
            if (jobs_.empty())
                return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
    }

    const size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool shuttingDown_ = false;
};

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// The numeric address and port of either end of a connection; empty when unknown.
std::string endpoint(socket_t sock, bool peer, int& port)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    port = 0;
    if ((peer ? getpeername : getsockname)(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return {};
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        port = ntohs(v4->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        port = ntohs(v6->sin6_port);
    }
    return text;
}

// Sends what it can within the time; a client that reads nothing cannot hold the thread.
bool sendAll(socket_t sock, const char* data, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        pollfd wait { sock, POLLOUT, 0 };
        if (poll(&wait, 1, remainingMs(deadline)) <= 0)
            return false;
        const ssize_t sent = ::send(sock, data, size, MSG_NOSIGNAL);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

// Closing a socket with unread bytes makes the kernel reset the connection, which can
// destroy an answer the client has not read yet. Ending the sending side first and
// reading on for a moment lets that answer arrive.
void closeGently(socket_t sock)
{
    ::shutdown(sock, SHUT_WR);
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    char discard[4096];
    for (size_t drained = 0; drained < 1024 * 1024;) {
        pollfd wait { sock, POLLIN, 0 };
        if (poll(&wait, 1, remainingMs(deadline)) <= 0)
            break;
        const ssize_t got = ::recv(sock, discard, sizeof discard, 0);
        if (got <= 0)
            break;
        drained += static_cast<size_t>(got);
    }
    ::close(sock);
}

} // namespace

// A connection's bytes, read through a buffer, within the bounds of the request under way.
class GuardedServer::Stream : public httplib::Stream {
public:
    Stream(socket_t sock, int wakeFd, std::string address, int port, const Limits& limits)
        : sock_(sock)
        , wakeFd_(wakeFd)
        , address_(std::move(address))
        , port_(port)
        , limits_(limits)
    {
    }

    // Waits for the first byte of the next request; false when the connection ends instead.
    bool awaitRequest()
    {
        if (start_ < end_)
            return true;
        return waitReadable(Clock::now() + limits_.idleTime) && fill() > 0;
    }

    void beginRequest()
    {
        deadline_ = Clock::now() + limits_.requestTime;
        // The body limit plus room for headers and chunk framing: a chunked body has
        // no length to check up front, so this is where an endless one is stopped.
        budget_ = limits_.maxHeaderBytes + limits_.maxBodyBytes + limits_.maxBodyBytes / 8;
    }

    // The body will not be read: further reads see its end, so the refusal goes out at once.
    void refuseBody()
    {
        refused_ = true;
        start_ = end_ = 0;
    }
    // True when unread bytes may remain, so the connection must end after this answer.
    bool refused() const { return refused_ || aborted_; }
    // Reading was cut off (time, size or stop): no answer is owed.
    bool aborted() const { return aborted_; }

    bool is_readable() const override { return start_ < end_ || waitReadable(deadline_); }
    bool is_writable() const override
    {
        pollfd wait { sock_, POLLOUT, 0 };
        return !aborted_ && poll(&wait, 1, static_cast<int>(limits_.writeTime.count())) > 0;
    }

    ssize_t read(char* ptr, size_t size) override
    {
        if (refused_)
            return 0;
        if (start_ == end_) {
            if (!waitReadable(deadline_))
                return abort();
            const ssize_t got = fill();
            if (got <= 0)
                return got == 0 ? 0 : abort();
        }
        const size_t n = std::min(size, end_ - start_);
        if (n > budget_)
            return abort();
        budget_ -= n;
        std::memcpy(ptr, buffer_ + start_, n);
        start_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        if (aborted_ || !sendAll(sock_, ptr, size, Clock::now() + limits_.writeTime))
            return -1;
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = address_;
        port = port_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = endpoint(sock_, false, port); }
    socket_t socket() const override { return sock_; }

private:
    ssize_t abort()
    {
        aborted_ = true;
        return -1;
    }

    // Also false once the server stops: its wake pipe turns readable then.
    bool waitReadable(Clock::time_point deadline) const
    {
        while (true) {
            pollfd waits[2] = { { sock_, POLLIN, 0 }, { wakeFd_, POLLIN, 0 } };
            const int ready = poll(waits, 2, remainingMs(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0 || (waits[1].revents & POLLIN))
                return false;
            return (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        }
    }

    ssize_t fill()
    {
        while (true) {
            const ssize_t got = ::recv(sock_, buffer_, sizeof buffer_, 0);
            if (got < 0 && errno == EINTR)
                continue;
            start_ = 0;
            end_ = got > 0 ? static_cast<size_t>(got) : 0;
            return got;
        }
    }

    const socket_t sock_;
    const int wakeFd_;
    const std::string address_;
    const int port_;
    const Limits& limits_;
    char buffer_[4096];
    size_t start_ = 0;
    size_t end_ = 0;
    Clock::time_point deadline_ = Clock::now();
    size_t budget_ = 0;
    bool refused_ = false;
    bool aborted_ = false;
};

GuardedServer::GuardedServer(Limits limits)
    : limits_(limits)
{
    if (pipe2(wakePipe_, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    const size_t maxThreads = limits_.connections + 64;
    new_task_queue = [maxThreads] { return new ThreadPerConnection(maxThreads); };
}

GuardedServer::~GuardedServer()
{
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void GuardedServer::stopServing()
{
    {
        std::lock_guard lock(mutex_);
        if (!stopping_) {
            stopping_ = true;
            const char byte = 0;
            [[maybe_unused]] const ssize_t written = ::write(wakePipe_[1], &byte, 1);
        }
    }
    stop();
}

bool GuardedServer::stopping() const
{
    std::lock_guard lock(mutex_);
    return stopping_;
}

bool GuardedServer::process_and_close_socket(socket_t sock)
{
    int port = 0;
    const std::string address = endpoint(sock, true, port);
    if (!admit(sock, address)) {
        static const std::string refusal = [] {
            const std::string body = R"({"detail":"Too many connections; try again shortly"})";
            return "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: "
                + std::to_string(body.size()) + "\r\nConnection: close\r\nRetry-After: 1\r\n\r\n" + body;
        }();
        sendAll(sock, refusal.data(), refusal.size(), Clock::now() + std::chrono::milliseconds(500));
        closeGently(sock);
        return false;
    }

    // An answer goes out as headers and body in separate writes; with Nagle's
    // rule the body waits for the client's delayed acknowledgement (40 ms).
    const int noDelay = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);

    Stream stream(sock, wakePipe_[0], address, port, limits_);
    const auto enterAnswer = [this, sock, &stream](httplib::Request& request) {
        setPhase(sock, Phase::Answering);
        // A stated length beyond the limit is refused before a byte of it is read; the
        // library would otherwise read it all to throw it away.
        const std::string length = request.get_header_value("Content-Length");
        if (!length.empty()) {
            errno = 0;
            char* end = nullptr;
            const unsigned long long value = std::strtoull(length.c_str(), &end, 10);
            if (errno == ERANGE || value > limits_.maxBodyBytes)
                stream.refuseBody();
        }
    };
    bool served = true;
    for (size_t left = keep_alive_max_count_; left > 0 && !stopping(); --left) {
        setPhase(sock, Phase::Idle);
        if (!stream.awaitRequest())
            break;
        setPhase(sock, Phase::Reading);
        stream.beginRequest();
        bool closed = false;
        served = process_request(stream, left == 1 || stopping(), closed, enterAnswer);
        if (!served || closed || stream.refused())
            break;
    }

    forget(sock);
    if (stream.refused() && !stream.aborted()) {
        closeGently(sock);
    } else {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
    return served;
}

bool GuardedServer::admit(socket_t sock, const std::string& address)
{
    std::lock_guard lock(mutex_);
    if (stopping_)
        return false;
    if (perAddress_[address] >= limits_.connectionsPerAddress && !evictStalled(&address))
        return false;
    size_t live = 0;
    for (const auto& [name, count] : perAddress_)
        live += count;
    if (live >= limits_.connections && !evictStalled(nullptr))
        return false;
    connections_[sock] = { address, Phase::Idle, Clock::now() };
    ++perAddress_[address];
    return true;
}

bool GuardedServer::evictStalled(const std::string* address)
{
    auto victim = connections_.end();
    for (auto it = connections_.begin(); it != connections_.end(); ++it) {
        const Connection& connection = it->second;
        if (connection.evicted || connection.phase == Phase::Answering || (address && connection.address != *address))
            continue;
        if (victim == connections_.end() || connection.since < victim->second.since)
            victim = it;
    }
    if (victim == connections_.end())
        return false;
    // Its thread sees the end of the connection and closes the socket; until it has,
    // the descriptor stays registered and so cannot be reused under us.
    ::shutdown(victim->first, SHUT_RDWR);
    if (--perAddress_[victim->second.address] == 0)
        perAddress_.erase(victim->second.address);
    victim->second.evicted = true;
    return true;
}

void GuardedServer::setPhase(socket_t sock, Phase phase)
{
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(sock);
    if (found == connections_.end())
        return;
    found->second.phase = phase;
    found->second.since = Clock::now();
}

void GuardedServer::forget(socket_t sock)
{
    std::lock_guard lock(mutex_);
    const auto found = connections_.find(sock);
    if (found == connections_.end())
        return;
    const std::string& address = found->second.address;
    if (!found->second.evicted && --perAddress_[address] == 0)
        perAddress_.erase(address);
    connections_.erase(found);
}
