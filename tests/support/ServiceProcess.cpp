/*
 * Runs the service binary as a child process for a test, reads the base URL it prints as its first
 * output line, and sends plain HTTP requests to it through one QNetworkAccessManager. start() must
 * succeed before any helper is useful, since send() refuses while m_baseUrl is empty; stop() ends
 * the child after dropping this object's kept-alive connections. The sign-up, sign-in, device,
 * policy and heartbeat helpers all go through send(), which waits for each reply in a nested event
 * loop and returns status, body and transport error. The token and policy readers turn a missing
 * or mistyped field into an empty string, -1 or false.
 */
#include "ServiceProcess.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QUrl>
#include <QtDebug>
#include <memory>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

nlohmann::json ServiceProcess::Answer::json() const
{
    // The trailing nullptr and false turn off exceptions, so an empty or non-JSON body yields a
    // discarded value instead of throwing.
    return nlohmann::json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

ServiceProcess::ServiceProcess(QStringList extraArgs) : m_extraArgs(std::move(extraArgs))
{
    // The service's messages go straight to the test's output, so a pipe
    // nobody reads can never fill up and block it.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
#ifdef Q_OS_LINUX
    // A test that aborts skips this destructor; a service left behind would
    // hold the test's output open and keep CTest waiting until its timeout.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
}

ServiceProcess::~ServiceProcess()
{
    stop();
}

bool ServiceProcess::start(int timeoutMs)
{
    // Calling start() again restarts a running service, and clearing m_baseUrl makes send() refuse
    // if this attempt fails.
    stop();
    m_error.clear();
    m_baseUrl.clear();

    const QString program = qEnvironmentVariable("LUMARO_SERVICE_BIN");
    if (program.isEmpty()) {
        m_error = QStringLiteral("LUMARO_SERVICE_BIN is not set");
        return false;
    }

    // Port 0 lets the service pick a free port, which it then reports in its address line; the
    // in-memory database makes each start begin empty.
    QStringList arguments{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--db"),
                          QStringLiteral(":memory:")};
    arguments += m_extraArgs;
    // ReadOnly because nothing is written to the child's stdin; stdout is only read for the
    // address line.
    m_process.start(program, arguments, QIODevice::ReadOnly);
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(program, m_process.errorString());
        return false;
    }

    const QDeadlineTimer deadline(timeoutMs);
    // The exit check comes before the deadline check, so a service that crashes reports its exit
    // code rather than a timeout.
    while (!m_process.canReadLine()) {
        if (m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("%1 exited with status %2 before printing its address")
                          .arg(program)
                          .arg(m_process.exitCode());
            return false;
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("%1 printed no address within %2 ms").arg(program).arg(timeoutMs);
            stop();
            return false;
        }
        // The clamp keeps the wait at least 1 ms, because 0 would return at once and a negative
        // value means wait forever; with 3 ms left it waits 3 ms, and with none left it waits 1 ms
        // before the next pass sees the expired deadline.
        m_process.waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 1, timeoutMs)));
    }

    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QUrl url(line, QUrl::StrictMode);
    // port() is -1 when the line has no port, so any text without an explicit port is rejected.
    if (!url.isValid() || url.port() <= 0) {
        m_error = QStringLiteral("%1 printed %2 instead of its address").arg(program, line);
        stop();
        return false;
    }
    m_baseUrl = line;
    return true;
}

void ServiceProcess::stop()
{
    // The early return lets the destructor and start() call stop() on a service that was never
    // started.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The service lets idle keep-alive connections run out before it exits;
    // ours at least need not be among them.
    m_network.clearConnectionCache();
    // Gives the service 10 s to exit on SIGTERM, then kills it and waits up to 5 s more.
    m_process.terminate();
    if (!m_process.waitForFinished(10000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool ServiceProcess::isRunning() const
{
    return m_process.state() == QProcess::Running;
}

QString ServiceProcess::baseUrl() const
{
    return m_baseUrl;
}

QString ServiceProcess::errorString() const
{
    return m_error;
}

namespace {
QString tokenFrom(const ServiceProcess::Answer& answer, const char* what)
{
    const nlohmann::json json = answer.json();
    // A token is taken only from a 200 answer with a string access_token; anything else logs the
    // status, body and transport error and returns an empty string.
    if (answer.status == 200 && json.is_object() && json.contains("access_token") && json["access_token"].is_string())
        return QString::fromStdString(json["access_token"].get<std::string>());
    qWarning("ServiceProcess: %s failed with status %d: %s %s", what, answer.status, answer.body.constData(),
             qPrintable(answer.error));
    return {};
}
}  // namespace

QString ServiceProcess::registerAccount(const QString& email, const QString& password, const QString& name)
{
    const nlohmann::json body{{"email", email.toStdString()},
                              {"password", password.toStdString()},
                              {"name", name.toStdString()}};
    return tokenFrom(send("POST", QStringLiteral("/api/v1/auth/register"), {}, body), "sign-up");
}

QString ServiceProcess::login(const QString& email, const QString& password)
{
    const nlohmann::json body{{"email", email.toStdString()}, {"password", password.toStdString()}};
    return tokenFrom(send("POST", QStringLiteral("/api/v1/auth/login"), {}, body), "sign-in");
}

nlohmann::json ServiceProcess::createDevice(const QString& token, const QString& name, const QString& childName)
{
    const Answer answer = authorizedPost(token, QStringLiteral("/api/v1/devices"),
                                         {{"name", name.toStdString()}, {"child_name", childName.toStdString()}});
    if (answer.status != 200)
        qWarning("ServiceProcess: creating a device failed with status %d: %s", answer.status, answer.body.constData());
    return answer.json();
}

ServiceProcess::Answer ServiceProcess::authorizedGet(const QString& token, const QString& path)
{
    return send("GET", path, token, std::nullopt);
}

nlohmann::json ServiceProcess::policy(const QString& token, const QString& deviceId)
{
    return authorizedGet(token, QStringLiteral("/api/v1/devices/") + deviceId + QStringLiteral("/policy")).json();
}

qint64 ServiceProcess::policyNumber(const QString& token, const QString& deviceId, const char* key)
{
    const nlohmann::json value = policy(token, deviceId)[key];
    // A key absent from the policy reads as null, which is not an integer, so the answer is -1.
    return value.is_number_integer() ? value.get<qint64>() : -1;
}

bool ServiceProcess::policyFlag(const QString& token, const QString& deviceId, const char* key)
{
    const nlohmann::json value = policy(token, deviceId)[key];
    return value.is_boolean() && value.get<bool>();
}

QString ServiceProcess::policyText(const QString& token, const QString& deviceId, const char* key)
{
    const nlohmann::json value = policy(token, deviceId)[key];
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

ServiceProcess::Answer ServiceProcess::authorizedPost(const QString& token, const QString& path,
                                                      const nlohmann::json& body)
{
    return send("POST", path, token, body);
}

ServiceProcess::Answer ServiceProcess::authorizedPut(const QString& token, const QString& path,
                                                     const nlohmann::json& body)
{
    return send("PUT", path, token, body);
}

ServiceProcess::Answer ServiceProcess::authorizedPatch(const QString& token, const QString& path,
                                                       const nlohmann::json& body)
{
    return send("PATCH", path, token, body);
}

ServiceProcess::Answer ServiceProcess::authorizedDelete(const QString& token, const QString& path)
{
    return send("DELETE", path, token, std::nullopt);
}

ServiceProcess::Answer ServiceProcess::heartbeat(const QString& apiToken, double minutes, const QString& agentVersion)
{
    return send("POST", QStringLiteral("/api/v1/agent/heartbeat"), apiToken,
                nlohmann::json{{"agent_version", agentVersion.toStdString()}, {"minutes_used", minutes}});
}

ServiceProcess::Answer ServiceProcess::send(const QByteArray& method, const QString& path, const QString& token,
                                            const std::optional<nlohmann::json>& body, int timeoutMs)
{
    Answer answer;
    if (m_baseUrl.isEmpty()) {
        answer.error = QStringLiteral("the service is not running");
        return answer;
    }

    // The path is appended to the base URL as it is, so it must begin with a slash.
    QNetworkRequest request(QUrl(m_baseUrl + path));
    // Content-Type is sent even on requests that carry no body.
    request.setRawHeader("Content-Type", "application/json");
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());

    // The unique_ptr deletes the reply on every return, including after abort().
    std::unique_ptr<QNetworkReply> reply(body ? m_network.sendCustomRequest(request, method,
                                                                            QByteArray::fromStdString(body->dump()))
                                              : m_network.sendCustomRequest(request, method));
    // A reply that has already finished has already emitted finished, so a spy created now would
    // wait out the whole timeout.
    if (!reply->isFinished()) {
        QSignalSpy finished(reply.get(), &QNetworkReply::finished);
        // wait() runs a nested event loop until finished arrives or timeoutMs passes.
        if (!finished.wait(timeoutMs)) {
            reply->abort();
            answer.error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
            return answer;
        }
    }

    // The status attribute is invalid when no HTTP answer came, so toInt() gives 0; only then is
    // error filled, while a 404 keeps an empty error and its body.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    if (answer.status == 0)
        answer.error = reply->errorString();
    return answer;
}
