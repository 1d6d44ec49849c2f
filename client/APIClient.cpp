#include "APIClient.h"

#include "Clock.h"
#include "KeychainHelper.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <qcoro/qcoronetworkreply.h>

namespace {

const QString serverURLKey = QStringLiteral("server_url");
const QString tokenKey = QStringLiteral("auth_token");

// Replies are deleted later, never inside the signal that resumed us: abort()
// and finished() are still on the stack of the reply when the awaiting
// coroutine resumes.
struct DeleteLater
{
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Failures that leave no whole answer even when a status line arrived: the
// connection (refused, reset mid-body, timed out, cancelled, TLS), the
// proxy's connection, a malformed answer. Qt also reports some answers as
// errors of these groups (400 and 418 as ProtocolInvalidOperationError, 407
// as ProxyAuthenticationRequiredError); those carry a status and are
// handled by it like every other status.
bool isTransportFailure(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code < 100)
           || (code >= QNetworkReply::ProxyConnectionRefusedError && code <= QNetworkReply::ProxyTimeoutError)
           || error == QNetworkReply::UnknownProxyError || error == QNetworkReply::ProtocolFailure;
}

// Failures before anything reached the service. Qt reports an unreachable
// network or host as an unknown network error.
bool isUnreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return true;
    default:
        return false;
    }
}

// Scheme, host and port: where the parent's sign-in may go.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto defaultPort = [](const QUrl& url) { return url.scheme() == QLatin1String("https") ? 443 : 80; };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0
           && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A request body Qt can read only once. Qt silently sends a request again
// when its kept-alive connection closes before any answer, rewinding the body
// first; for a change the service may already have applied, that is a second
// change. Refusing the rewind makes Qt give up with ContentReSendError
// instead, while connections are still reused. ("Connection: close" would not
// help: the request would still go out on the kept-alive connection that is
// about to close.)
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }
    bool seek(qint64 pos) override { return pos == QIODevice::pos() && QIODevice::seek(pos); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = std::min(maxSize, m_bytes.size() - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    qint64 m_read = 0;
};

}  // namespace

ErrorResponse ErrorResponse::fromJson(const nlohmann::json& json)
{
    if (!json.is_object() || !json.contains("detail") || !json["detail"].is_string())
        throw DecodingError(QStringLiteral("Key \"detail\" is missing or not a string"));
    return ErrorResponse{textFromWire(json["detail"].get_ref<const std::string&>())};
}

APIClient& APIClient::shared()
{
    // Never destroyed: it serves requests until the process ends.
    static APIClient* const client = new APIClient;
    return *client;
}

QString APIClient::defaultServerURL()
{
    return QStringLiteral("https://api.lumaro.app");
}

APIClient::APIClient()
{
    setTransferTimeout(defaultTransferTimeout);
}

void APIClient::setRequestDeadline(std::chrono::milliseconds deadline)
{
    m_deadline = int(deadline.count());
}

void APIClient::setTransferTimeout(std::chrono::milliseconds timeout)
{
    m_network.setTransferTimeout(int(timeout.count()));
}

QNetworkReply* APIClient::start(const QNetworkRequest& request, const QString& method, QIODevice* body)
{
    // Qt's own operations for the common verbs: measured on loopback, a GET
    // through get() costs less than the same GET as a custom verb.
    if (method == QLatin1String("GET") && !body)
        return m_network.get(request);
    if (method == QLatin1String("POST") && body)
        return m_network.post(request, body);
    if (method == QLatin1String("PUT") && body)
        return m_network.put(request, body);
    return body ? m_network.sendCustomRequest(request, method.toLatin1(), body)
                : m_network.sendCustomRequest(request, method.toLatin1());
}

QCoro::Task<QByteArray> APIClient::send(QString method, QString path, std::optional<nlohmann::ordered_json> body,
                                        bool auth, RequestScope scope)
{
    // Counts this request as unsent until it is handed to Qt or given up.
    ++m_unsent;
    // Lives in this coroutine's frame; the guard's copy of `sent` shares it.
    bool counted = false;
    const auto sent = [self = QPointer<APIClient>(this), &counted] {
        if (std::exchange(counted, true))
            return;
        if (self && --self->m_unsent == 0)
            emit self->allRequestsSent();
    };
    const auto unsent = qScopeGuard(sent);
    const std::optional<QString> stored = co_await KeychainHelper::get(serverURLKey);
    const QString joined = (stored ? *stored : defaultServerURL()) + path;
    const QUrl url(joined, QUrl::StrictMode);
    if (!url.isValid())
        throw APIError::invalidURL();

    const bool change = method != QLatin1String("GET");
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    // Following a redirect would send a change a second time, or turn it into
    // a GET whose answer would be taken for the change's. A read follows one
    // only within the origin the parent chose (checked below): Qt would
    // otherwise carry the token to any host a portal or a stranger names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         change ? QNetworkRequest::ManualRedirectPolicy
                                : QNetworkRequest::UserVerifiedRedirectPolicy);
    if (auth) {
        // Qt writes header values as given: a CR or LF would start a header of
        // the token's choosing. Such a token goes unused, and the service's 401
        // then ends the session.
        const auto token = co_await KeychainHelper::get(tokenKey);
        if (token && !hasControlCharacter(*token))
            request.setRawHeader("Authorization", "Bearer " + token->toUtf8());
    }

    QByteArray payload;
    if (body) {
        try {
            payload = QByteArray::fromStdString(body->dump());
        } catch (const nlohmann::json::exception& e) {
            throw EncodingError(QStringLiteral("The request could not be written as JSON: %1").arg(QString::fromUtf8(e.what())));
        }
    }

    if (scope.isCancelled())
        throw TransportError(QStringLiteral("Operation canceled"));

    // Declared before the reply, so it is deleted after it: Qt reads it until then.
    // A delete gets an empty one (Content-Length: 0) only so that it too goes
    // out once: a repeated delete would fail as "not found" after succeeding.
    std::unique_ptr<QIODevice, DeleteLater> oneShot;
    if (change) {
        request.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        oneShot.reset(new OneShotBody(payload));
    }
    std::unique_ptr<QNetworkReply, DeleteLater> reply(start(request, method, oneShot.get()));
    scope.track(reply.get());
    sent();
    // Qt's network thread reads ahead of this thread without bound unless the
    // reply's buffer is bounded. It stops a read chunk short of the bound, so
    // the bound lies well past the limit for the limit to be seen passed.
    reply->setReadBufferSize(maxAnswerBytes + 1024 * 1024);

    // A hostile or broken service must not fill the parent's memory.
    // The flag is shared with the handlers because the reply outlives this frame.
    const auto tooLarge = std::make_shared<bool>(false);
    QNetworkReply* const raw = reply.get();
    const auto refuseIfTooLarge = [raw, tooLarge](qint64 size) {
        if (size > maxAnswerBytes && !*tooLarge) {
            *tooLarge = true;
            raw->abort();
        }
    };
    connect(raw, &QNetworkReply::metaDataChanged, raw, [raw, refuseIfTooLarge] {
        refuseIfTooLarge(raw->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    // readyRead, not downloadProgress: Qt emits progress at most every 100 ms,
    // so the chunk that passes the limit may never be reported by it.
    connect(raw, &QNetworkReply::readyRead, raw, [raw, refuseIfTooLarge] { refuseIfTooLarge(raw->bytesAvailable()); });

    // Qt's transfer timeout counts from the last byte, so an answer that
    // drips one byte every few seconds would never end without a deadline.
    const auto pastDeadline = std::make_shared<bool>(false);
    auto* deadline = new QTimer(raw);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, raw, [raw, pastDeadline] {
        *pastDeadline = true;
        raw->abort();
    });
    deadline->start(m_deadline);

    // Once the request is on the wire the service may act on a change even
    // if no answer comes back.
    const auto wentOut = std::make_shared<bool>(false);
    connect(raw, &QNetworkReply::requestSent, raw, [wentOut] { *wentOut = true; });

    const auto redirectedAway = std::make_shared<QUrl>();
    connect(raw, &QNetworkReply::redirected, raw, [raw, origin = url, redirectedAway](const QUrl& target) {
        if (sameOrigin(origin, target)) {
            emit raw->redirectAllowed();
            return;
        }
        *redirectedAway = target;
        raw->abort();
    });

    co_await raw;

    if (*tooLarge)
        throw LumaroError(QCoreApplication::translate("APIError", "The server's answer is larger than 16 MiB and was refused"));
    if (!redirectedAway->isEmpty())
        throw APIError::redirectRefused(redirectedAway->host());

    const QVariant statusAttribute = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = raw->error();
    // Qt reports its own transfer timeout as a cancel, as is the deadline's
    // abort; only a cancelled scope is one.
    if (error == QNetworkReply::OperationCanceledError && (*pastDeadline || !scope.isCancelled())) {
        if (change && auth && *wentOut)
            throw APIError::outcomeUnknown(APIError::Unanswered::timedOut);
        throw APIError::timedOut();
    }
    if (!statusAttribute.isValid()) {
        // ContentReSendError is Qt declining to send the body a second time.
        if (change && (error == QNetworkReply::RemoteHostClosedError || error == QNetworkReply::ContentReSendError))
            throw APIError::outcomeUnknown();
        if (error != QNetworkReply::NoError)
            throw TransportError(raw->errorString(), isUnreachable(error));
        throw APIError::invalidResponse();
    }
    const qint64 status = statusAttribute.toLongLong();
    // A reply aborted after its status line (its scope cancelled) is closed:
    // reading it would only warn, and the error below says what happened.
    const QByteArray answer = raw->isOpen() ? raw->readAll() : QByteArray();
    // Qt at times finishes an answer whose connection closed mid-body as if it
    // were whole; the announced length tells (Qt drops it from an answer it
    // unpacks, whose length it no longer is).
    const QVariant announced = raw->header(QNetworkRequest::ContentLengthHeader);
    const bool shortBody = error == QNetworkReply::NoError && announced.isValid()
                           && answer.size() < announced.toLongLong();
    const bool accepted = status >= 200 && status <= 299;
    // A change the service accepted was applied whatever became of its answer.
    if (change && accepted && (shortBody || error == QNetworkReply::RemoteHostClosedError))
        throw APIError::outcomeUnknown();
    if (shortBody)
        throw TransportError(QCoreApplication::translate("APIError", "The connection closed before the whole answer arrived"));
    if (isTransportFailure(error))
        throw TransportError(raw->errorString(), isUnreachable(error));

    // Only a request that carried the token can find it expired; a refused
    // sign-in is wrong credentials and falls through to the service's text.
    if (status == 401 && auth) {
        co_await KeychainHelper::deleteKey(tokenKey);
        throw APIError::unauthorized();
    }
    if (accepted) {
        if (change && auth) {
            const std::optional<QDateTime> date = answerDate(raw->rawHeader("Date"));
            emit changeAccepted(method, path, date.value_or(Clock::now()));
        }
        emit serviceAnswered();
        co_return answer;
    }

    std::optional<QString> detail;
    try {
        detail = ErrorResponse::fromJson(parseBody(answer)).detail;
    } catch (const LumaroError&) {
        // Not the service's error body (an HTML page, a list of problems, nothing).
    }
    if (detail)
        throw APIError::server(*detail, status);
    throw APIError::httpError(status);
}

std::optional<QDateTime> APIClient::answerDate(const QByteArray& header)
{
    // The one form a service must send (IMF-fixdate); the two obsolete ones
    // are not worth reading for a moment that has a fallback.
    static const QRegularExpression form(QStringLiteral(
        "^(?:Mon|Tue|Wed|Thu|Fri|Sat|Sun), (\\d\\d) (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
        "(\\d{4}) (\\d\\d):(\\d\\d):(\\d\\d) GMT$"));
    static const QStringList months = {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
                                       QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"),
                                       QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
                                       QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(3).toInt(), int(months.indexOf(match.captured(2))) + 1, match.captured(1).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QCoro::Task<TokenResponse> APIClient::registerAccount(QString name, QString email, QString password)
{
    const RegisterRequest body{email, password, name};
    TokenResponse response = co_await request<TokenResponse>(QStringLiteral("POST"),
                                                             QStringLiteral("/api/v1/auth/register"),
                                                             body.toJson(), false, {});
    co_await KeychainHelper::save(tokenKey, response.accessToken);
    co_return response;
}

QCoro::Task<TokenResponse> APIClient::login(QString email, QString password)
{
    const LoginRequest body{email, password};
    TokenResponse response = co_await request<TokenResponse>(QStringLiteral("POST"),
                                                             QStringLiteral("/api/v1/auth/login"), body.toJson(),
                                                             false, {});
    co_await KeychainHelper::save(tokenKey, response.accessToken);
    co_return response;
}

QCoro::Task<User> APIClient::me(RequestScope scope)
{
    co_return co_await request<User>(QStringLiteral("GET"), QStringLiteral("/api/v1/auth/me"), std::nullopt, true,
                                     std::move(scope));
}

QCoro::Task<void> APIClient::logout()
{
    co_await KeychainHelper::deleteKey(tokenKey);
}

namespace {

// An identifier is one path segment, sent as it is. Qt resolves dot segments
// and rewrites escapes in the path it sends, so an identifier that is empty,
// a dot segment, or holds a separator, an escape or a control character
// could address another resource; it fails before anything is sent.
QString segment(const QString& id)
{
    static const QString separators = QStringLiteral("/?#%");
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String("..") || hasControlCharacter(id)
        || std::any_of(id.cbegin(), id.cend(), [](QChar c) { return separators.contains(c); }))
        throw APIError::invalidURL();
    return id;
}

QString devicePath(const QString& id)
{
    return QStringLiteral("/api/v1/devices/") + segment(id);
}

QString activityPath(const QString& deviceId, const QString& activityId)
{
    return devicePath(deviceId) + QStringLiteral("/activities/") + segment(activityId);
}

}  // namespace

QCoro::Task<std::vector<Device>> APIClient::listDevices(RequestScope scope)
{
    co_return co_await request<std::vector<Device>>(QStringLiteral("GET"), QStringLiteral("/api/v1/devices"),
                                                    std::nullopt, true, std::move(scope));
}

QCoro::Task<Device> APIClient::getDevice(QString id, RequestScope scope)
{
    co_return co_await request<Device>(QStringLiteral("GET"), devicePath(id), std::nullopt, true, std::move(scope));
}

QCoro::Task<Device> APIClient::createDevice(QString name, QString childName, RequestScope scope)
{
    const CreateDeviceRequest body{name, childName};
    co_return co_await request<Device>(QStringLiteral("POST"), QStringLiteral("/api/v1/devices"), body.toJson(), true,
                                       std::move(scope));
}

QCoro::Task<Device> APIClient::updateDevice(QString id, DeviceUpdateRequest update, RequestScope scope)
{
    co_return co_await request<Device>(QStringLiteral("PATCH"), devicePath(id), update.toJson(), true,
                                       std::move(scope));
}

QCoro::Task<void> APIClient::deleteDevice(QString id, RequestScope scope)
{
    co_await request<QMap<QString, bool>>(QStringLiteral("DELETE"), devicePath(id), std::nullopt, true,
                                          std::move(scope));
}

QCoro::Task<Policy> APIClient::getPolicy(QString deviceId, RequestScope scope)
{
    co_return co_await request<Policy>(QStringLiteral("GET"), devicePath(deviceId) + QStringLiteral("/policy"),
                                       std::nullopt, true, std::move(scope));
}

QCoro::Task<Policy> APIClient::updatePolicy(QString deviceId, PolicyUpdate update, RequestScope scope)
{
    co_return co_await request<Policy>(QStringLiteral("PUT"), devicePath(deviceId) + QStringLiteral("/policy"),
                                       update.toJson(), true, std::move(scope));
}

QCoro::Task<std::vector<Activity>> APIClient::listActivities(QString deviceId, RequestScope scope)
{
    co_return co_await request<std::vector<Activity>>(QStringLiteral("GET"),
                                                      devicePath(deviceId) + QStringLiteral("/activities"),
                                                      std::nullopt, true, std::move(scope));
}

QCoro::Task<Activity> APIClient::createActivity(QString deviceId, ActivityCreate activity, RequestScope scope)
{
    co_return co_await request<Activity>(QStringLiteral("POST"), devicePath(deviceId) + QStringLiteral("/activities"),
                                         activity.toJson(), true, std::move(scope));
}

QCoro::Task<Activity> APIClient::updateActivity(QString deviceId, QString activityId, ActivityUpdate update,
                                                RequestScope scope)
{
    co_return co_await request<Activity>(QStringLiteral("PUT"),
                                         activityPath(deviceId, activityId),
                                         update.toJson(), true, std::move(scope));
}

QCoro::Task<void> APIClient::deleteActivity(QString deviceId, QString activityId, RequestScope scope)
{
    co_await request<QMap<QString, bool>>(QStringLiteral("DELETE"),
                                          activityPath(deviceId, activityId),
                                          std::nullopt, true, std::move(scope));
}

QCoro::Task<std::vector<UsageEntry>> APIClient::getUsage(QString deviceId, qint64 days, RequestScope scope)
{
    co_return co_await request<std::vector<UsageEntry>>(
        QStringLiteral("GET"), devicePath(deviceId) + QStringLiteral("/usage?days=") + QString::number(days),
        std::nullopt, true, std::move(scope));
}

QCoro::Task<GrantBonusResponse> APIClient::grantBonus(QString deviceId, qint64 minutes, RequestScope scope)
{
    const GrantBonusRequest body{minutes};
    co_return co_await request<GrantBonusResponse>(QStringLiteral("POST"),
                                                   devicePath(deviceId) + QStringLiteral("/grant-bonus"),
                                                   body.toJson(), true, std::move(scope));
}
