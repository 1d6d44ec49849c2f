/*
 * Runs the service binary named by LUMARO_SERVICE_BIN as a child process on a port the system
 * picks, and learns its address from the first line it prints. Requests go either through an
 * httplib client, or as raw bytes over a socket bound to a chosen local address, with the status
 * line and body split by hand. Both paths hand back a Reply whose JSON is parsed without
 * exceptions. captureLog must come before start, so that --quiet is left off and stderr stays
 * separate for readLog. stop signals the process, then kills it after five seconds.
 */
#include "LiveService.h"

#include <QDeadlineTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

std::string Reply::detail() const
{
    // Only a string "detail" member of an object counts; any other reply gives an empty string.
    if (value.is_object() && value.contains("detail") && value["detail"].is_string())
        return value["detail"].get<std::string>();
    return {};
}

LiveService::LiveService(QStringList arguments)
    : arguments_(std::move(arguments))
{
    // Errors of the service show in the test's output; no pipe is left to fill up.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

LiveService::~LiveService()
{
    // Stopping here ensures no service process outlives its test.
    stop();
}

bool LiveService::start()
{
    const QString program = qEnvironmentVariable("LUMARO_SERVICE_BIN");
    if (program.isEmpty()) {
        error_ = "LUMARO_SERVICE_BIN is not set";
        return false;
    }
    // Port 0 lets the system choose a free port, which the service then reports on its first line.
    process_.start(program, QStringList { "--port", "0" } + (logged_ ? QStringList {} : QStringList { "--quiet" }) + arguments_);
    if (!process_.waitForStarted(5000)) {
        error_ = "cannot start " + program + ": " + process_.errorString();
        return false;
    }
    const QString address = nextLine(10000);
    if (!address.startsWith("http://127.0.0.1:") && !address.startsWith("https://127.0.0.1:")) {
        error_ = "expected the address as the first line, got '" + address + "'";
        return false;
    }
    baseUrl_ = address.toStdString();
    return true;
}

void LiveService::captureLog()
{
    logged_ = true;
    // Separate channels keep stderr apart from stdout, so readLog can collect it without mixing
    // into nextLine.
    process_.setProcessChannelMode(QProcess::SeparateChannels);
}

QByteArray LiveService::readLog(int lines, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    process_.setReadChannel(QProcess::StandardError);
    // log_ keeps everything read so far, so lines counts all lines since start, not new ones:
    // after one earlier line, readLog(2) waits for one more.
    while (log_.count('\n') < lines && process_.state() == QProcess::Running && !deadline.hasExpired()) {
        // Clamped to at least 1 ms, so an expired or endless deadline never turns into a wait of 0
        // or -1 (forever).
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        log_ += process_.readAllStandardError();
    }
    // Restored so that canReadLine and readLine in nextLine read stdout again.
    process_.setReadChannel(QProcess::StandardOutput);
    return log_;
}

QString LiveService::nextLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!process_.canReadLine() && process_.state() == QProcess::Running && !deadline.hasExpired())
        process_.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
    // On timeout or exit this returns whatever partial line there is, possibly empty.
    return QString::fromUtf8(process_.readLine()).trimmed();
}

int LiveService::stop(int signal)
{
    // Already exited: report its code, or -1 if it crashed.
    if (process_.state() == QProcess::NotRunning)
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    if (!process_.waitForFinished(5000)) {
        // A process that ignores the signal is killed, and -1 is reported.
        process_.kill();
        process_.waitForFinished(5000);
        return -1;
    }
    return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
}

int LiveService::port() const
{
    const size_t colon = baseUrl_.rfind(':');
    return colon == std::string::npos ? 0 : std::atoi(baseUrl_.c_str() + colon + 1);
}

int LiveService::connectRaw(const char* fromAddress) const
{
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    sockaddr_in remote {};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(static_cast<uint16_t>(port()));
    remote.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The local port stays 0, so bind fixes only the source address; the short-circuit chain
    // closes the socket on any failure.
    if (sock < 0 || inet_pton(AF_INET, fromAddress, &local.sin_addr) != 1
        || ::bind(sock, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0
        || ::connect(sock, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (sock >= 0)
            ::close(sock);
        return -1;
    }
    return sock;
}

Reply LiveService::sendRaw(const std::string& method, const std::string& path, const std::string& token,
                           const std::string& body)
{
    httplib::Client client(baseUrl_);
    client.set_read_timeout(10, 0);
    httplib::Request request;
    request.method = method;
    request.path = path;
    if (!token.empty())
        request.set_header("Authorization", "Bearer " + token);
    if (!body.empty()) {
        request.set_header("Content-Type", "application/json");
        request.body = body;
    }
    Reply reply;
    const httplib::Result result = client.send(request);
    // On a transport failure the reply is left default-constructed.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = result->body;
    // Parsing without exceptions yields a discarded value for a body that is not JSON.
    reply.value = json::parse(reply.body, nullptr, false);
    return reply;
}

Reply LiveService::exchange(const QByteArray& request, const char* fromAddress)
{
    Reply reply;
    const int sock = connectRaw(fromAddress);
    if (sock < 0)
        return reply;
    const timeval patience { 10, 0 };
    // The 10 s receive timeout ends the loop if the server keeps the connection open without
    // sending.
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    std::string answer;
    // A short send is treated as failure; MSG_NOSIGNAL avoids SIGPIPE if the server has already
    // closed.
    if (::send(sock, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char chunk[4096];
        // Reading stops at EOF, an error or timeout, or once the answer reaches 1 MiB.
        for (ssize_t got; answer.size() < 1024 * 1024 && (got = ::recv(sock, chunk, sizeof chunk, 0)) > 0;)
            answer.append(chunk, size_t(got));
    }
    ::close(sock);
    const size_t bodyStart = answer.find("\r\n\r\n");
    if (!answer.starts_with("HTTP/1.1 ") || bodyStart == std::string::npos)
        return reply;
    // The status follows the 9-character "HTTP/1.1 " prefix: "HTTP/1.1 404 Not Found" gives 404.
    reply.status = std::atoi(answer.c_str() + 9);
    // The body is taken as received, with no decoding of chunked transfer.
    reply.body = answer.substr(bodyStart + 4);
    reply.value = json::parse(reply.body, nullptr, false);
    return reply;
}

Reply LiveService::send(const std::string& method, const std::string& path, const std::string& token,
                        const std::optional<json>& body)
{
    // No body becomes an empty string, so sendRaw sets no Content-Type.
    return sendRaw(method, path, token, body ? body->dump() : std::string());
}

std::string LiveService::signUp(const std::string& email, const std::string& password)
{
    const Reply reply
        = post("/api/v1/auth/register", {}, { { "email", email }, { "password", password }, { "name", "Parent" } });
    // A 200 without an access_token is also a failure, returning an empty token.
    if (reply.status != 200 || !reply.value.contains("access_token")) {
        qWarning("sign-up of %s failed: %d %s", email.c_str(), reply.status, reply.body.c_str());
        return {};
    }
    return reply.value["access_token"].get<std::string>();
}

json LiveService::createDevice(const std::string& token, const std::string& name, const std::string& childName)
{
    const Reply reply = post("/api/v1/devices", token, { { "name", name }, { "child_name", childName } });
    if (reply.status != 200) {
        qWarning("creating a device failed: %d %s", reply.status, reply.body.c_str());
        // A null json tells callers that the device was not created.
        return nullptr;
    }
    return reply.value;
}

std::string devicePath(const json& device, const std::string& suffix)
{
    // A device without an id still gives a path, "/api/v1/devices/" followed by the suffix.
    return "/api/v1/devices/" + (device.is_object() ? device.value("id", std::string()) : std::string()) + suffix;
}
