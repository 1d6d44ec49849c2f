#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

// `co_await NextSignal(sender, &Sender::signal, timeout)` resumes once, after
// the sender's next emission or the timeout, and says whether the signal came.
// QCoro 0.8's signal awaiter is queued: a signal emitted twice (or once after
// its timeout) before the event loop runs calls it again after it is gone.
// This one disconnects and stops at the first call, and resumes from the
// event loop, never inside the sender's emission. The sender must outlive
// the wait or the timeout must be given.
template <class Sender, class Signal>
class NextSignal
{
public:
    NextSignal(Sender* sender, Signal signal, std::optional<std::chrono::milliseconds> timeout = std::nullopt)
        : m_sender(sender), m_signal(signal), m_timeout(timeout), m_wait(std::make_shared<Wait>())
    {
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        Wait* wait = m_wait.get();
        wait->waiting = waiting;
        wait->connection = QObject::connect(m_sender, m_signal, m_sender, [wait](auto&&...) { wait->finish(true); });
        if (m_timeout) {
            wait->timer.setSingleShot(true);
            QObject::connect(&wait->timer, &QTimer::timeout, [wait] { wait->finish(false); });
            wait->timer.start(*m_timeout);
        }
    }
    bool await_resume() const noexcept { return m_wait->came; }

private:
    // Shared by the copies the coroutine machinery may make before suspending.
    struct Wait
    {
        std::coroutine_handle<> waiting;
        QMetaObject::Connection connection;
        QTimer timer;
        bool came = false;

        void finish(bool signalled)
        {
            QObject::disconnect(connection);
            timer.stop();
            came = signalled;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle = waiting] { handle.resume(); },
                                      Qt::QueuedConnection);
        }
    };

    Sender* m_sender;
    Signal m_signal;
    std::optional<std::chrono::milliseconds> m_timeout;
    std::shared_ptr<Wait> m_wait;
};
