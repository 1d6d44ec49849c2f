#pragma once

#include <QCoreApplication>
#include <QString>
#include <stdexcept>

// Every failure of the service client is thrown as a LumaroError whose text is
// what the parent reads. State objects catch it at their edge.
class LumaroError : public std::runtime_error
{
public:
    explicit LumaroError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}

    // The user-readable description.
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The service client's own error cases.
class APIError final : public LumaroError
{
public:
    enum class Kind { httpError, server, invalidURL, invalidResponse, unauthorized, outcomeUnknown, timedOut,
                      redirectRefused };
    // Why a change that went out has no outcome to go by.
    enum class Unanswered { closed, timedOut, unreadable };

    static APIError httpError(qint64 status) { return {Kind::httpError, status, {}}; }
    // The service's own text for a failing status.
    static APIError server(const QString& detail, qint64 status = 0) { return {Kind::server, status, detail}; }
    static APIError invalidURL() { return {Kind::invalidURL, 0, {}}; }
    static APIError invalidResponse() { return {Kind::invalidResponse, 0, {}}; }
    static APIError unauthorized() { return {Kind::unauthorized, 0, {}}; }
    // A change (any request but a GET) went out and no answer came back that
    // can be read: the connection closed, the service stalled past the
    // timeout, or what it sent does not decode. The service may or may not
    // have applied it, and the client never sends it again by itself.
    // Whoever sent it should reload what it shows rather than assume either
    // outcome.
    static APIError outcomeUnknown(Unanswered why = Unanswered::closed)
    {
        return {Kind::outcomeUnknown, 0, {}, why};
    }
    // Nothing arrived within the transfer timeout. Distinct from a cancel
    // (a TransportError "Operation canceled"); for a change the outcome is as
    // unknown as with outcomeUnknown, so the sender should reload after it too.
    static APIError timedOut() { return {Kind::timedOut, 0, {}}; }
    // The service redirected a read to another origin; nothing went there.
    static APIError redirectRefused(const QString& host) { return {Kind::redirectRefused, 0, host}; }

    Kind kind() const { return m_kind; }
    qint64 statusCode() const { return m_status; }
    // Why an outcomeUnknown went unanswered; meaningless for other kinds.
    Unanswered unanswered() const { return m_why; }
    QString errorDescription() const { return text(); }

private:
    APIError(Kind kind, qint64 status, const QString& detail, Unanswered why = Unanswered::closed)
        : LumaroError(describe(kind, status, detail, why)), m_kind(kind), m_status(status), m_why(why) {}

    static QString describe(Kind kind, qint64 status, const QString& detail, Unanswered why)
    {
        switch (kind) {
        case Kind::httpError: return QCoreApplication::translate("APIError", "Server error: %1").arg(status);
        case Kind::server: return detail;
        case Kind::invalidURL: return QCoreApplication::translate("APIError", "Invalid URL");
        case Kind::invalidResponse: return QCoreApplication::translate("APIError", "Invalid server response");
        case Kind::unauthorized: return QCoreApplication::translate("APIError", "Session expired, please sign in again");
        case Kind::outcomeUnknown:
            switch (why) {
            case Unanswered::closed:
                return QCoreApplication::translate("APIError", "The connection closed before the service answered; the change may or may "
                                      "not have been applied.");
            case Unanswered::timedOut:
                return QCoreApplication::translate("APIError", "The service did not answer in time; the change may or may not have been "
                                      "applied.");
            case Unanswered::unreadable:
                return QCoreApplication::translate("APIError", "The service's answer could not be read; the change may or may not have been "
                                      "applied.");
            }
            return {};
        case Kind::timedOut: return QCoreApplication::translate("APIError", "The service did not answer in time");
        case Kind::redirectRefused:
            return QCoreApplication::translate("APIError", "The service sent the request on to another host (%1); it was not followed, so "
                                  "nothing was sent there.")
                .arg(detail);
        }
        return {};
    }

    Kind m_kind;
    qint64 m_status;
    Unanswered m_why;
};

// The network failed (no connection, TLS, cancelled): Qt's own description.
class TransportError final : public LumaroError
{
public:
    // `unreachable`: nothing got through to the service (refused, no such
    // host, no route, no answer to the connection attempt), as opposed to a
    // failure on the way (TLS, a connection cut mid-answer, a cancel).
    explicit TransportError(const QString& text, bool unreachable = false)
        : LumaroError(text), m_unreachable(unreachable) {}

    bool unreachable() const { return m_unreachable; }

private:
    bool m_unreachable;
};

// An answer that does not decode into the expected record; names the first bad key.
class DecodingError final : public LumaroError
{
public:
    using LumaroError::LumaroError;
};

// A request body that cannot be written as JSON.
class EncodingError final : public LumaroError
{
public:
    using LumaroError::LumaroError;
};

// The text the parent reads for any failure caught at a state object's edge.
inline QString describeError(const std::exception& e)
{
    if (const auto* error = dynamic_cast<const LumaroError*>(&e))
        return error->text();
    return QString::fromUtf8(e.what());
}

// The service could not be reached, or did not answer in time: what the
// parent can act on (the network, the address, the service being up) is the
// same for all of these, whatever the network layer called it.
inline bool failedToReach(const std::exception& e)
{
    if (const auto* transport = dynamic_cast<const TransportError*>(&e))
        return transport->unreachable();
    if (const auto* api = dynamic_cast<const APIError*>(&e))
        return api->kind() == APIError::Kind::timedOut;
    return false;
}

// A failure that a later attempt of the same request may well not meet:
// nothing got through, no answer came in time, the connection dropped before
// the answer, or the service failed on its side (5xx). Only requests that
// give the same result when repeated (a partial update, a rename) may be sent
// again on its strength; a refusal (4xx) or an unreadable answer would only
// come back.
inline bool worthRepeating(const std::exception& e)
{
    if (failedToReach(e))
        return true;
    const auto* api = dynamic_cast<const APIError*>(&e);
    if (!api)
        return false;
    switch (api->kind()) {
    case APIError::Kind::outcomeUnknown:
        // An unreadable answer came whole and would come again.
        return api->unanswered() != APIError::Unanswered::unreadable;
    case APIError::Kind::httpError:
    case APIError::Kind::server:
        return api->statusCode() >= 500 && api->statusCode() <= 599;
    default:
        return false;
    }
}
