#include "GuardedServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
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

// A whole answer for a request the library never sees; the connection ends after it.
std::string refusal(int status, const char* reason, const std::string& detail)
{
    const std::string body = "{\"detail\":\"" + detail + "\"}";
    return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nContent-Type: application/json\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n" + (status == 503 ? "Retry-After: 1\r\n" : "")
        + "\r\n" + body;
}

// The connection the current thread serves, so a handler can mark its request read whole.
thread_local socket_t tServing = INVALID_SOCKET;

} // namespace

// A connection's bytes, plain or through TLS, read through a buffer, within the bounds of the request under way.
class GuardedServer::Stream : public httplib::Stream {
public:
    enum class Head { Complete, Ended, TooLarge, LineTooLong };

    Stream(socket_t sock, SSL* ssl, int wakeFd, std::string address, int port, const Limits& limits)
        : sock_(sock)
        , ssl_(ssl)
        , wakeFd_(wakeFd)
        , address_(std::move(address))
        , port_(port)
        , limits_(limits)
    {
    }

    bool handshake(Clock::time_point deadline)
    {
        while (true) {
            ERR_clear_error();
            const int done = SSL_accept(ssl_);
            if (done == 1)
                return secured_ = true;
            const int error = SSL_get_error(ssl_, done);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return false;
            if (!waitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline, true))
                return false;
        }
    }
    // Tells a TLS client the connection ends on purpose; a plain one needs nothing.
    void closeNotify()
    {
        if (secured_ && !aborted_)
            SSL_shutdown(ssl_);
    }

    // Waits for the first byte of the next request; false when the connection ends instead.
    bool awaitRequest()
    {
        if (start_ < buffer_.size())
            return true;
        return fill(Clock::now() + limits_.idleTime) > 0;
    }

    void beginRequest()
    {
        deadline_ = Clock::now() + limits_.requestTime;
        inBody_ = false;
        // A head that needed a large buffer does not keep it for the rest of the connection.
        if (start_ == buffer_.size() && buffer_.capacity() > 4 * kChunk) {
            std::string().swap(buffer_);
            start_ = 0;
        }
        // The body limit plus room for the head and chunk framing: a chunked body has
        // no length to check up front, so this is where an endless one is stopped.
        budget_ = limits_.maxRequestLineBytes + limits_.maxHeaderBytes + 2 + limits_.maxBodyBytes
            + limits_.maxBodyBytes / 8;
    }

    // Reads ahead until the head of the request is buffered whole, counting its lines and
    // bytes, so the library never holds more of a head than the limits allow.
    Head readHead()
    {
        constexpr size_t none = std::string::npos;
        size_t scanned = 0; // offsets count from start_, which filling may move
        size_t lineStart = 0;
        size_t headersStart = none;
        size_t headers = 0;
        while (true) {
            const char* data = buffer_.data() + start_;
            const size_t size = buffer_.size() - start_;
            const void* newline = std::memchr(data + scanned, '\n', size - scanned);
            if (!newline) {
                scanned = size;
                if (headersStart == none && size - lineStart > limits_.maxRequestLineBytes)
                    return Head::LineTooLong;
                // Room for the blank line that ends the head, which may have come in part.
                if (headersStart != none && size - headersStart > limits_.maxHeaderBytes + 2)
                    return Head::TooLarge;
                const ssize_t got = fill(deadline_);
                if (got < 0)
                    aborted_ = true;
                if (got <= 0)
                    return Head::Ended;
                continue;
            }
            const size_t end = static_cast<size_t>(static_cast<const char*>(newline) - data) + 1;
            if (headersStart == none) {
                if (end - lineStart > limits_.maxRequestLineBytes)
                    return Head::LineTooLong;
                headersStart = end;
            } else if (end - lineStart == 2 && data[lineStart] == '\r') {
                return Head::Complete;
            } else if (++headers > limits_.maxHeaders || end - headersStart > limits_.maxHeaderBytes) {
                return Head::TooLarge;
            }
            scanned = lineStart = end;
        }
    }

    // From here on the bytes read are the body, which must keep up the minimum rate.
    void beginBody()
    {
        inBody_ = true;
        bodyStart_ = Clock::now();
        bodyRead_ = 0;
    }

    // Answers without reading the rest of the request; the connection ends after it.
    void refuse(const std::string& answer)
    {
        write(answer.data(), answer.size());
        refused_ = true;
    }
    // The body will not be read: further reads see its end, so the refusal goes out at once.
    void refuseBody()
    {
        refused_ = true;
        start_ = buffer_.size();
    }
    // True when unread bytes may remain, so the connection must end after this answer.
    bool refused() const { return refused_ || aborted_; }
    // Reading was cut off (time, rate, size or stop): no answer is owed.
    bool aborted() const { return aborted_; }

    bool is_readable() const override
    {
        return start_ < buffer_.size() || (ssl_ && SSL_pending(ssl_) > 0) || waitFor(POLLIN, readDeadline(), true);
    }
    bool is_writable() const override
    {
        return !aborted_ && waitFor(POLLOUT, Clock::now() + limits_.writeTime, false);
    }

    ssize_t read(char* ptr, size_t size) override
    {
        if (refused_)
            return 0;
        if (start_ == buffer_.size()) {
            const ssize_t got = fill(readDeadline());
            if (got <= 0)
                return got == 0 ? 0 : abort();
        }
        const size_t n = std::min(size, buffer_.size() - start_);
        if (n > budget_)
            return abort();
        budget_ -= n;
        if (inBody_)
            bodyRead_ += n;
        std::memcpy(ptr, buffer_.data() + start_, n);
        start_ += n;
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override
    {
        const auto deadline = Clock::now() + limits_.writeTime;
        if (aborted_ || !(ssl_ ? writeSecured(ptr, size, deadline) : sendAll(sock_, ptr, size, deadline)))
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
    static constexpr size_t kChunk = 16 * 1024;

    ssize_t abort()
    {
        aborted_ = true;
        return -1;
    }

    // While a body is read, the next bytes are due by the time the minimum rate allows for
    // what came so far: a client trickling a byte at a time is cut off after the grace time.
    Clock::time_point readDeadline() const
    {
        if (!inBody_)
            return deadline_;
        const auto earned = std::chrono::milliseconds(bodyRead_ * 1000 / std::max<size_t>(1, limits_.minBodyBytesPerSecond));
        return std::min(deadline_, bodyStart_ + limits_.bodyGrace + earned);
    }

    // With `wakeable`, also false once the server stops: its wake pipe turns readable then.
    bool waitFor(short events, Clock::time_point deadline, bool wakeable) const
    {
        while (true) {
            pollfd waits[2] = { { sock_, events, 0 }, { wakeFd_, POLLIN, 0 } };
            const int ready = poll(waits, wakeable ? 2 : 1, remainingMs(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0 || (wakeable && (waits[1].revents & POLLIN)))
                return false;
            return (waits[0].revents & (events | POLLHUP | POLLERR)) != 0;
        }
    }

    // Bytes, 0 at the end of the stream, -1 on an error, at the deadline or when the server stops.
    ssize_t receive(char* ptr, size_t size, Clock::time_point deadline)
    {
        while (true) {
            if (!ssl_) {
                if (!waitFor(POLLIN, deadline, true))
                    return -1;
                const ssize_t got = ::recv(sock_, ptr, size, 0);
                if (got < 0 && (errno == EINTR || errno == EAGAIN))
                    continue;
                return got;
            }
            ERR_clear_error();
            const int got = SSL_read(ssl_, ptr, static_cast<int>(size));
            if (got > 0)
                return got;
            const int error = SSL_get_error(ssl_, got);
            if (error == SSL_ERROR_ZERO_RETURN)
                return 0;
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return -1;
            if (!waitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline, true))
                return -1;
        }
    }

    ssize_t fill(Clock::time_point deadline)
    {
        if (start_ > 0) {
            buffer_.erase(0, start_);
            start_ = 0;
        }
        const size_t kept = buffer_.size();
        buffer_.resize(kept + kChunk);
        const ssize_t got = receive(buffer_.data() + kept, kChunk, deadline);
        buffer_.resize(kept + static_cast<size_t>(std::max<ssize_t>(got, 0)));
        return got;
    }

    // Sends within the time; a client that reads nothing cannot hold the thread.
    bool writeSecured(const char* ptr, size_t size, Clock::time_point deadline)
    {
        while (size > 0) {
            ERR_clear_error();
            const int sent = SSL_write(ssl_, ptr, static_cast<int>(std::min<size_t>(size, 1 << 30)));
            if (sent > 0) {
                ptr += sent;
                size -= static_cast<size_t>(sent);
                continue;
            }
            const int error = SSL_get_error(ssl_, sent);
            if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                return false;
            if (!waitFor(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT, deadline, false))
                return false;
        }
        return true;
    }

    const socket_t sock_;
    SSL* const ssl_;
    const int wakeFd_;
    const std::string address_;
    const int port_;
    const Limits& limits_;
    std::string buffer_; // unread bytes from start_ on
    size_t start_ = 0;
    Clock::time_point deadline_ = Clock::now();
    Clock::time_point bodyStart_ = Clock::now();
    size_t bodyRead_ = 0;
    size_t budget_ = 0;
    bool inBody_ = false;
    bool secured_ = false;
    bool refused_ = false;
    bool aborted_ = false;
};

GuardedServer::GuardedServer(Limits limits, const std::string& certFile, const std::string& keyFile)
    : limits_(limits)
{
    if (pipe2(wakePipe_, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("cannot create a pipe: ") + std::strerror(errno));
    const size_t maxThreads = limits_.connections + 64;
    new_task_queue = [maxThreads] { return new ThreadPerConnection(maxThreads); };
    if (certFile.empty())
        return;
    tls_ = SSL_CTX_new(TLS_server_method());
    valid_ = tls_ && SSL_CTX_set_min_proto_version(tls_, TLS1_2_VERSION) == 1
        && SSL_CTX_use_certificate_chain_file(tls_, certFile.c_str()) == 1
        && SSL_CTX_use_PrivateKey_file(tls_, keyFile.c_str(), SSL_FILETYPE_PEM) == 1
        && SSL_CTX_check_private_key(tls_) == 1;
    if (tls_)
        SSL_CTX_set_options(tls_, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
}

GuardedServer::~GuardedServer()
{
    SSL_CTX_free(tls_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

bool GuardedServer::is_valid() const
{
    return valid_;
}

void GuardedServer::handleAll(Handler handler)
{
    const Handler answering = [this, handler = std::move(handler)](const httplib::Request& request,
                                                                    httplib::Response& response) {
        if (tServing != INVALID_SOCKET)
            setPhase(tServing, Phase::Answering);
        handler(request, response);
    };
    const std::string any = ".*";
    Get(any, answering);
    Post(any, answering);
    Put(any, answering);
    Patch(any, answering);
    Delete(any, answering);
    Options(any, answering);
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
        // A TLS client could not read a plain answer, and a handshake is what there is no room for.
        if (!tls_) {
            static const std::string busy = refusal(503, "Service Unavailable", "Too many connections; try again shortly");
            sendAll(sock, busy.data(), busy.size(), Clock::now() + std::chrono::milliseconds(500));
        }
        closeGently(sock);
        return false;
    }

    // An answer goes out as headers and body in separate writes; with Nagle's
    // rule the body waits for the client's delayed acknowledgement (40 ms).
    const int noDelay = 1;
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);

    std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, &SSL_free);
    if (tls_) {
        // Non-blocking: a record that arrives in parts must not hold SSL_read past the deadline.
        fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
        ssl.reset(SSL_new(tls_));
        if (ssl)
            SSL_set_fd(ssl.get(), sock);
    }
    Stream stream(sock, ssl.get(), wakePipe_[0], address, port, limits_);
    // The handshake counts as reading the first request: a connection that never starts one
    // is closed at the same deadline and can be closed for room like any stalled one.
    const bool ready = !tls_ || (ssl && stream.handshake(Clock::now() + limits_.requestTime));
    if (ready) {
        tServing = sock;
        serve(stream, sock);
        tServing = INVALID_SOCKET;
        stream.closeNotify();
    }

    forget(sock);
    if (stream.refused() && !stream.aborted()) {
        closeGently(sock);
    } else {
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
    }
    return ready;
}

void GuardedServer::serve(Stream& stream, socket_t sock)
{
    const auto enterBody = [this, &stream](httplib::Request& request) {
        stream.beginBody();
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
    for (size_t left = keep_alive_max_count_; left > 0 && !stopping(); --left) {
        setPhase(sock, Phase::Idle);
        if (!stream.awaitRequest())
            return;
        setPhase(sock, Phase::Reading);
        stream.beginRequest();
        switch (stream.readHead()) {
        case Stream::Head::Complete:
            break;
        case Stream::Head::Ended:
            return;
        case Stream::Head::TooLarge:
            stream.refuse(refusal(431, "Request Header Fields Too Large",
                                  "Request header fields too large: at most " + std::to_string(limits_.maxHeaders)
                                      + " fields and " + std::to_string(limits_.maxHeaderBytes / 1024) + " KiB"));
            return;
        case Stream::Head::LineTooLong:
            stream.refuse(refusal(414, "URI Too Long", "URI Too Long"));
            return;
        }
        bool closed = false;
        const bool served = process_request(stream, left == 1 || stopping(), closed, enterBody);
        if (!served || closed || stream.refused())
            return;
    }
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
