#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One console per user: the first start listens on a local socket in the
// user's runtime folder; a later start finds it, asks the first to show its
// window and ends.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject* parent = nullptr);

    // $XDG_RUNTIME_DIR/com.lumaro.Console.socket (Qt's fallback folder without one).
    static QString socketPath();

    // Asks a running console to show itself; true when one took the request.
    // Connecting to a local socket answers at once, found or not.
    static bool handOver();

    // Takes the socket for this process; false (with a warning) when that
    // fails, and the console then runs without it.
    bool listen();

signals:
    // Another start asked this console to show its window.
    void activationRequested();

private:
    QLocalServer m_server;
};
