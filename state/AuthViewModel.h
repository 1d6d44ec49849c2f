#pragma once

#include "APIClient.h"
#include "ErrorState.h"
#include "User.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcoroqmltask.h>
#include <qcoro/qcorotask.h>

// The signed-in session: whether the parent counts as signed in, the
// account, and the progress and error of a sign-in or sign-up. One instance
// lives for the whole run; every screen reaches it as `authVM`.
//
// The async operations never throw: every failure ends in `error`. QML calls
// the `start…` forms, which return at once; C++ awaits the operations.
class AuthViewModel final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application creates the one session model")

    // True while the root shows the signed-in part.
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    // The account as {id, email, name}, or undefined before it is fetched.
    Q_PROPERTY(QVariant user READ userValue NOTIFY userChanged)
    // A sign-in or sign-up is under way.
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // The last failed sign-in or sign-up.
    Q_PROPERTY(ErrorState* errors READ errorsObject CONSTANT)
    // The service address as shown and edited; writing it does not store it.
    Q_PROPERTY(QString serverURL READ serverURL WRITE setServerURL NOTIFY serverURLChanged)
    // The address used when none is stored (the address field's placeholder).
    Q_PROPERTY(QString defaultServerURL READ defaultServerURL CONSTANT)
    // The e-mail of the last sign-in on this machine, or empty: the sign-in
    // screen fills it in and starts in the password field. Kept with the
    // window's settings; never the password.
    Q_PROPERTY(QString rememberedEmail READ rememberedEmail NOTIFY rememberedEmailChanged)

public:
    // Reads "server_url" and then "auth_token" before returning, so the first
    // frame already shows the right screen. With a stored token the model
    // starts signed in and confirms the token in the background.
    static QCoro::Task<std::unique_ptr<AuthViewModel>> create();

    bool isAuthenticated() const { return m_isAuthenticated; }
    const std::optional<User>& user() const { return m_user; }
    bool isLoading() const { return m_isLoading; }
    ErrorState& errors() { return m_errors; }
    const ErrorState& errors() const { return m_errors; }
    ErrorState* errorsObject() { return &m_errors; }
    QString serverURL() const { return m_serverURL; }
    void setServerURL(const QString& url);
    static QString defaultServerURL() { return APIClient::defaultServerURL(); }
    QString rememberedEmail() const;

    QVariant userValue() const;

    QCoro::Task<void> checkAuth();
    QCoro::Task<void> login(QString email, QString password);
    QCoro::Task<void> registerAccount(QString name, QString email, QString password);
    // Immediate: signed out at once; the token is deleted in the background.
    Q_INVOKABLE void logout();
    // Stores the current serverURL exactly as typed. Requests use it from
    // the next one on even when the store refuses it; then `error` says that
    // it will not be remembered after this run.
    Q_INVOKABLE void saveServerURL();
    QCoro::Task<void> storeServerURL();

    Q_INVOKABLE void startLogin(const QString& email, const QString& password);
    Q_INVOKABLE void startRegister(const QString& name, const QString& email, const QString& password);

    // The sign-in screen's submit rule: not while loading, and only with an
    // e-mail and a password (blanks count; an empty name is fine).
    Q_INVOKABLE bool canSubmit(const QString& email, const QString& password) const;

    // Switching between sign-in and sign-up: the other form's failure no
    // longer applies.
    Q_INVOKABLE void clearError();

signals:
    void isAuthenticatedChanged();
    void userChanged();
    void isLoadingChanged();
    void serverURLChanged();
    void rememberedEmailChanged();
    // A sign-in or sign-up failed; `error` says why.
    void signInFailed();

private:
    AuthViewModel() = default;

    void setAuthenticated(bool value);
    void setUser(std::optional<User> value);
    void setLoading(bool value);

    // Asks the service for the account behind the stored token; unless a
    // sign-in or sign-out came since `session`, its answer decides.
    QCoro::Task<void> confirmSession(quint64 session);
    // The shared body of sign-in and sign-up: run the client call, then fetch the account.
    QCoro::Task<void> signIn(std::function<QCoro::Task<TokenResponse>()> tokenCall);

    bool m_isAuthenticated = false;
    std::optional<User> m_user;
    bool m_isLoading = false;
    ErrorState m_errors{this};
    QString m_serverURL;
    // Read when the sign-in screen first asks: a start signed in never needs
    // it, so the settings file stays off the way to the first frame.
    mutable std::optional<QString> m_rememberedEmail;
    // Counts sign-ins and sign-outs, so a start-up check that ends after one
    // changes nothing.
    quint64 m_session = 0;
};
