/*
 * Lets one console per user run: the first start listens on a local socket, a later one connects,
 * writes one "show" line and waits for the first to hang up. The server turns each line it reads
 * into activationRequested and then drops the peer, which deletes itself on disconnect.
 */
#include "SingleInstance.h"

#include <QLocalSocket>
#include <QStandardPaths>

namespace {
const QByteArray showRequest = QByteArrayLiteral("show\n");
constexpr int handOverTimeoutMs = 1000;
}  // namespace

SingleInstance::SingleInstance(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = m_server.nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // Any chunk holding a newline counts as a request; the peer is disconnected after
                // its first read either way.
                if (peer->readAll().contains('\n'))
                    emit activationRequested();
                peer->disconnectFromServer();
            });
        }
    });
}

QString SingleInstance::socketPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
        + QStringLiteral("/com.lumaro.Console.socket");
}

bool SingleInstance::handOver()
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(handOverTimeoutMs))
        return false;
    socket.write(showRequest);
    if (!socket.waitForBytesWritten(handOverTimeoutMs))
        return false;
    // Waits for the first to read it, so the request is not lost with us.
    socket.waitForDisconnected(handOverTimeoutMs);
    return true;
}

bool SingleInstance::listen()
{
    // Only this user may connect to the socket.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(socketPath()))
        return true;
    // Nobody answered on it (handOver came first), so it is left from a
    // console that crashed.
    QLocalServer::removeServer(socketPath());
    if (m_server.listen(socketPath()))
        return true;
    qWarning("Another start will not find this console: %s", qPrintable(m_server.errorString()));
    return false;
}
