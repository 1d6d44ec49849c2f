// lumaro-store: reads and writes the console's credential-store entries
// through the console's own token store, so scripts store an entry exactly as
// the console reads it.
//   lumaro-store set KEY VALUE | get KEY | delete KEY | probe
// Exit status: 0 done, 1 no such entry, 2 usage, 3 no store (probe),
// 4 the store did not save or answer.
#include "KeychainHelper.h"
#include "QtKeychainStore.h"

#include <QCoreApplication>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QTextStream>
#include <QTimer>
#include <cstdio>
#include <qcoro/qcorotask.h>

namespace {

// Whether the Secret Service's default collection exists and is locked.
bool defaultCollectionLocked()
{
    const QString service = QStringLiteral("org.freedesktop.secrets");
    QDBusInterface secrets(service, QStringLiteral("/org/freedesktop/secrets"),
                           QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusReply<QDBusObjectPath> alias = secrets.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    if (!alias.isValid() || alias.value().path() == QLatin1String("/"))
        return false;
    QDBusInterface collection(service, alias.value().path(), QStringLiteral("org.freedesktop.Secret.Collection"));
    return collection.property("Locked").toBool();
}

QCoro::Task<int> run(QStringList args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QString command = args.value(0);
    if (command == QLatin1String("set") && args.size() == 3) {
        if (co_await KeychainHelper::save(args[1], args[2]))
            co_return 0;
        // Scripts must not carry on as if the console will find the entry.
        err << "lumaro-store: " << args[1] << " was not saved: "
            << (KeychainHelper::store().keepsAcrossRuns() ? "the credential store refused it (is the keyring locked?)"
                                                          : "no credential store is reachable")
            << Qt::endl;
        co_return 4;
    }
    if (command == QLatin1String("get") && args.size() == 2) {
        const auto value = co_await KeychainHelper::get(args[1]);
        if (value) {
            out << *value << Qt::endl;
            co_return 0;
        }
        // Nothing came back: a missing entry, or a store that did not answer.
        // A locked keyring answers "not found", so its lock is asked for too.
        const auto result = co_await KeychainHelper::store().read(QString::fromLatin1(KeychainHelper::service), args[1]);
        if (result.status == 1 /* EntryNotFound */ && KeychainHelper::store().keepsAcrossRuns()
            && !defaultCollectionLocked()) {
            err << "lumaro-store: no " << args[1] << " is stored" << Qt::endl;
            co_return 1;
        }
        err << "lumaro-store: " << args[1] << " could not be read: "
            << (!KeychainHelper::store().keepsAcrossRuns() ? QStringLiteral("no credential store is reachable")
                : result.status == 1                       ? QStringLiteral("the keyring is locked")
                                                           : QStringLiteral("the credential store refused (status %1)").arg(result.status))
            << Qt::endl;
        co_return 4;
    }
    if (command == QLatin1String("delete") && args.size() == 2) {
        co_await KeychainHelper::deleteKey(args[1]);
        co_return 0;
    }
    if (command == QLatin1String("probe") && args.size() == 1) {
        // Whether a credential store answers at all (a missing entry is an answer).
        QtKeychainStore store;
        const auto result = co_await store.read(QString::fromLatin1(KeychainHelper::service),
                                                QStringLiteral("server_url"));
        const bool reachable = result.status == CredentialStore::ok || result.status == 1 /* EntryNotFound */;
        co_return reachable ? 0 : 3;
    }
    err << "usage: lumaro-store set KEY VALUE | get KEY | delete KEY | probe" << Qt::endl;
    co_return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int exitCode = 0;
    QTimer::singleShot(0, &app, [&] {
        [](QStringList args, int& exitCode) -> QCoro::Task<void> {
            exitCode = co_await run(args);
            QCoreApplication::exit(exitCode);
        }(args, exitCode);
    });
    app.exec();
    return exitCode;
}
