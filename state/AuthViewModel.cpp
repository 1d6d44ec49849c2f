#include "AuthViewModel.h"

#include "KeychainHelper.h"
#include "UndoHistory.h"

#include <QPointer>
#include <QSettings>
#include <QVariantMap>

namespace {

// Translated where shown: a constant made before main() would miss the catalogue.
const char* const addressNotKept = QT_TRANSLATE_NOOP("AuthViewModel",
    "This server address will be used until Lumaro quits, but it will not be remembered: "
    "the system's credential store did not save it (it may be locked or missing).");
const char* const sessionNotKept = QT_TRANSLATE_NOOP("AuthViewModel",
    "This sign-in will not be remembered after Lumaro quits: "
    "the system's credential store did not save it (it may be locked or missing).");

// Beside the window's geometry; nothing secret goes here.
const QString emailSetting = QStringLiteral("signIn/email");

QString rememberedEmailSetting()
{
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumaro"), QStringLiteral("Lumaro"));
    return settings.value(emailSetting).toString();
}

void rememberEmail(const QString& email)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Lumaro"), QStringLiteral("Lumaro"));
    settings.setValue(emailSetting, email);
}

QVariantMap toVariant(const User& user)
{
    return {{QStringLiteral("id"), user.id}, {QStringLiteral("email"), user.email}, {QStringLiteral("name"), user.name}};
}

}  // namespace

QCoro::Task<std::unique_ptr<AuthViewModel>> AuthViewModel::create()
{
    std::unique_ptr<AuthViewModel> model(new AuthViewModel);
    APIClient::shared();  // created on first use, here at start-up
    const auto storedURL = co_await KeychainHelper::get(QStringLiteral("server_url"));
    model->m_serverURL = storedURL.value_or(APIClient::defaultServerURL());
    const auto token = co_await KeychainHelper::get(QStringLiteral("auth_token"));
    if (token) {
        model->m_isAuthenticated = true;
        // Confirmed in the background; the caller does not wait for it. The
        // token was read just now, so the check starts at the service.
        model->confirmSession(model->m_session);
    }
    co_return model;
}

QString AuthViewModel::rememberedEmail() const
{
    if (!m_rememberedEmail)
        m_rememberedEmail = rememberedEmailSetting();
    return *m_rememberedEmail;
}

void AuthViewModel::setServerURL(const QString& url)
{
    if (m_serverURL == url)
        return;
    m_serverURL = url;
    emit serverURLChanged();
}

QVariant AuthViewModel::userValue() const
{
    return m_user ? QVariant(toVariant(*m_user)) : QVariant();
}

void AuthViewModel::setAuthenticated(bool value)
{
    if (m_isAuthenticated == value)
        return;
    m_isAuthenticated = value;
    emit isAuthenticatedChanged();
}

void AuthViewModel::setUser(std::optional<User> value)
{
    if (m_user == value)
        return;
    m_user = std::move(value);
    emit userChanged();
}

void AuthViewModel::setLoading(bool value)
{
    if (m_isLoading == value)
        return;
    m_isLoading = value;
    emit isLoadingChanged();
}

QCoro::Task<void> AuthViewModel::checkAuth()
{
    QPointer<AuthViewModel> self(this);
    // A sign-out or sign-in while this waits is the parent's later word.
    const quint64 session = m_session;
    const auto token = co_await KeychainHelper::get(QStringLiteral("auth_token"));
    if (!self || session != m_session)
        co_return;
    if (!token) {
        setAuthenticated(false);
        co_return;
    }
    co_await confirmSession(session);
}

QCoro::Task<void> AuthViewModel::confirmSession(quint64 session)
{
    QPointer<AuthViewModel> self(this);
    try {
        User account = co_await APIClient::shared().me();
        if (!self || session != m_session)
            co_return;
        setUser(std::move(account));
        setAuthenticated(true);
    } catch (const std::exception&) {
        // A failed start-up check drops back to sign-in without a message.
        if (self && session == m_session)
            setAuthenticated(false);
    }
}

QCoro::Task<void> AuthViewModel::signIn(std::function<QCoro::Task<TokenResponse>()> tokenCall)
{
    QPointer<AuthViewModel> self(this);
    ++m_session;
    setLoading(true);
    m_errors.clear();
    try {
        co_await tokenCall();
        User account = co_await APIClient::shared().me();
        if (!self)
            co_return;
        if (account.email != rememberedEmail()) {
            m_rememberedEmail = account.email;
            rememberEmail(account.email);
            emit rememberedEmailChanged();
        }
        setUser(std::move(account));
        // The client keeps a token the store refused for this run only.
        if (KeychainHelper::keptForThisRunOnly(QStringLiteral("auth_token")))
            m_errors.set(tr(sessionNotKept));
        setAuthenticated(true);
        setLoading(false);
    } catch (const std::exception&) {
        if (!self)
            co_return;
        m_errors.raise(std::current_exception());
        setLoading(false);
        emit signInFailed();
    }
}

void AuthViewModel::clearError()
{
    m_errors.clear();
}

// GCC 12 destroys a lambda written inside a co_await expression twice, which
// released the typed e-mail and password strings one time too many and
// corrupted the heap; the call is therefore built as a named object first.
QCoro::Task<void> AuthViewModel::login(QString email, QString password)
{
    std::function<QCoro::Task<TokenResponse>()> call = [email, password] {
        return APIClient::shared().login(email, password);
    };
    co_await signIn(std::move(call));
}

QCoro::Task<void> AuthViewModel::registerAccount(QString name, QString email, QString password)
{
    std::function<QCoro::Task<TokenResponse>()> call = [name, email, password] {
        return APIClient::shared().registerAccount(name, email, password);
    };
    co_await signIn(std::move(call));
}

void AuthViewModel::logout()
{
    ++m_session;
    // The delete runs after the screens have already switched.
    APIClient::shared().logout();
    UndoHistory::shared().clear();
    setAuthenticated(false);
    setUser(std::nullopt);
}

void AuthViewModel::saveServerURL()
{
    storeServerURL();  // never throws; a refusal ends in `error`
}

QCoro::Task<void> AuthViewModel::storeServerURL()
{
    QPointer<AuthViewModel> self(this);
    const bool kept = co_await KeychainHelper::save(QStringLiteral("server_url"), m_serverURL);
    if (self && !kept)
        m_errors.set(tr(addressNotKept));
}

void AuthViewModel::startLogin(const QString& email, const QString& password)
{
    login(email, password);  // never throws; the outcome is in the properties
}

void AuthViewModel::startRegister(const QString& name, const QString& email, const QString& password)
{
    registerAccount(name, email, password);
}

bool AuthViewModel::canSubmit(const QString& email, const QString& password) const
{
    return !m_isLoading && !email.isEmpty() && !password.isEmpty();
}
