#pragma once

#include "Activity.h"
#include "Aside.h"
#include "Bonus.h"
#include "Device.h"
#include "Errors.h"
#include "JsonRead.h"
#include "Policy.h"
#include "RequestScope.h"
#include "UsageEntry.h"
#include "User.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QMap>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <chrono>
#include <exception>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <vector>

// The body the service sends with a failing status.
struct ErrorResponse
{
    QString detail;

    bool operator==(const ErrorResponse&) const = default;
    static ErrorResponse fromJson(const nlohmann::json& json);
};

// The one client of the parental-control service. Every operation goes
// through one request routine that reads the service address and the sign-in
// token from the token store afresh, so a new address or token takes effect
// with the next request. Operations throw LumaroError kinds on failure.
//
// Lives on the interface thread; requests run concurrently between awaits and
// may answer in any order. Every operation takes an optional RequestScope so
// its caller can abort what it started.
class APIClient final : public QObject
{
    Q_OBJECT

public:
    static APIClient& shared();

    // The hosted service, used wherever no address is stored.
    static QString defaultServerURL();

    // Answers larger than this are refused instead of read into memory.
    static constexpr qint64 maxAnswerBytes = 16 * 1024 * 1024;
    // Answers this large are decoded on a pool thread: a list of a thousand
    // devices takes milliseconds to decode, during which the interface
    // would not move.
    static constexpr qsizetype decodeAsideBytes = 32 * 1024;

    // A request that receives nothing for this long fails as timed out.
    static constexpr std::chrono::milliseconds defaultTransferTimeout{15000};
    void setTransferTimeout(std::chrono::milliseconds timeout);
    // A request not whole by then, headers and body, fails as timed out too:
    // an answer that trickles in never trips the transfer timeout.
    static constexpr std::chrono::milliseconds defaultRequestDeadline{60000};
    void setRequestDeadline(std::chrono::milliseconds deadline);

    // Requests asked for whose store reads are still under way: not yet on
    // the wire. The start-up lets them go out before the window's load holds
    // the event loop their reads need.
    int unsentRequests() const { return m_unsent; }

    // Accounts. Sign-up and sign-in store the received token before returning.
    QCoro::Task<TokenResponse> registerAccount(QString name, QString email, QString password);
    QCoro::Task<TokenResponse> login(QString email, QString password);
    QCoro::Task<User> me(RequestScope scope = {});
    // Forgets the token locally; the service is not told.
    QCoro::Task<void> logout();

    // Devices.
    QCoro::Task<std::vector<Device>> listDevices(RequestScope scope = {});
    QCoro::Task<Device> getDevice(QString id, RequestScope scope = {});
    QCoro::Task<Device> createDevice(QString name, QString childName, RequestScope scope = {});
    QCoro::Task<Device> updateDevice(QString id, DeviceUpdateRequest update, RequestScope scope = {});
    QCoro::Task<void> deleteDevice(QString id, RequestScope scope = {});

    // Policy.
    QCoro::Task<Policy> getPolicy(QString deviceId, RequestScope scope = {});
    QCoro::Task<Policy> updatePolicy(QString deviceId, PolicyUpdate update, RequestScope scope = {});

    // Activities, usage, bonus.
    QCoro::Task<std::vector<Activity>> listActivities(QString deviceId, RequestScope scope = {});
    QCoro::Task<Activity> createActivity(QString deviceId, ActivityCreate activity, RequestScope scope = {});
    QCoro::Task<Activity> updateActivity(QString deviceId, QString activityId, ActivityUpdate update,
                                         RequestScope scope = {});
    QCoro::Task<void> deleteActivity(QString deviceId, QString activityId, RequestScope scope = {});
    QCoro::Task<std::vector<UsageEntry>> getUsage(QString deviceId, qint64 days, RequestScope scope = {});
    QCoro::Task<GrantBonusResponse> grantBonus(QString deviceId, qint64 minutes, RequestScope scope = {});

    // The moment an HTTP Date header names ("Sun, 06 Nov 1994 08:49:37 GMT",
    // whole seconds, UTC); nothing for any other text.
    static std::optional<QDateTime> answerDate(const QByteArray& header);

signals:
    // unsentRequests() has come down to 0.
    void allRequestsSent();
    // The service accepted a change (a signed-in request other than a GET)
    // to `path`, at `answeredAt` by its own clock, read from the answer's
    // Date header. An answer without a readable one gives this computer's
    // clock when it arrived instead, which is right only as far as the two
    // clocks agree. Emitted before the caller resumes.
    void changeAccepted(const QString& method, const QString& path, const QDateTime& answeredAt);
    // Some request got a 2xx answer: the service is reachable and working,
    // so changes waiting to be sent again need not wait longer. Emitted
    // before the caller resumes.
    void serviceAnswered();

private:
    APIClient();

    // Hands the request to Qt; body is null for a request without one.
    QNetworkReply* start(const QNetworkRequest& request, const QString& method, QIODevice* body);

    // The whole exchange but decoding a success: address, token, headers,
    // status and error mapping. Returns the body of a 2xx answer.
    QCoro::Task<QByteArray> send(QString method, QString path, std::optional<nlohmann::ordered_json> body,
                                 bool auth, RequestScope scope);

    template <class R>
    QCoro::Task<R> request(QString method, QString path, std::optional<nlohmann::ordered_json> body, bool auth,
                           RequestScope scope)
    {
        // Sign-in and sign-up keep their own errors: they change nothing on show.
        const bool change = auth && method != QLatin1String("GET");
        const QByteArray bytes = co_await send(std::move(method), std::move(path), std::move(body), auth,
                                               std::move(scope));
        if (!change) {
            if (bytes.size() < decodeAsideBytes)
                co_return decodeAnswer<R>(bytes);
            co_return co_await decodeAside<R>(bytes);
        }
        // The service accepted the change, but an answer that cannot be read
        // says nothing trustworthy about what it holds now.
        try {
            co_return decodeAnswer<R>(bytes);
        } catch (const LumaroError&) {
            throw APIError::outcomeUnknown(APIError::Unanswered::unreadable);
        }
    }

    template <class R>
    static QCoro::Task<R> decodeAside(QByteArray bytes)
    {
        const auto decode = [bytes] { return decodeAnswer<R>(bytes); };
        co_return co_await runAside(decode);
    }

    template <class R>
    static R decodeAnswer(const QByteArray& bytes)
    {
        const nlohmann::json document = parseBody(bytes);
        if constexpr (std::is_same_v<R, QMap<QString, bool>>)
            return decodeBoolMap(document);
        else if constexpr (requires { typename R::value_type; })
            return decodeList<typename R::value_type>(document);
        else
            return R::fromJson(document);
    }

    QNetworkAccessManager m_network;
    int m_deadline = int(defaultRequestDeadline.count());
    int m_unsent = 0;
};
