/*
 * Awaits a QCoro QmlTask through its then(), as QML code would. startTask makes a shared result
 * and a Waker QObject, wraps the Waker in a small JavaScript closure and hands that closure to
 * then(). When the task ends, done() stores the value, marks the result finished, calls the wake
 * hook if one is set, and deletes the Waker. runTask starts a task and blocks in awaitResult until
 * it finishes or times out.
 */
#include "QmlTaskResult.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QObject>

namespace {

// What then() calls back: QML hands it the task's value.
class Waker final : public QObject
{
    Q_OBJECT

public:
    explicit Waker(std::shared_ptr<TaskResult<QVariant>> result) : m_result(std::move(result)) {}

    Q_INVOKABLE void done(const QVariant& value)
    {
        m_result->value = value;
        m_result->finished = true;
        if (m_result->wake)
            m_result->wake();
        deleteLater();
    }

private:
    std::shared_ptr<TaskResult<QVariant>> m_result;
};

QJSEngine& engine()
{
    // Lives as long as the application: then() needs the engine of its callback.
    static QJSEngine* shared = new QJSEngine(QCoreApplication::instance());
    return *shared;
}

}  // namespace

std::shared_ptr<TaskResult<QVariant>> startTask(QCoro::QmlTask task)
{
    auto result = std::make_shared<TaskResult<QVariant>>();
    auto* waker = new Waker(result);
    // C++ ownership keeps the JS garbage collector from deleting the Waker; it deletes itself in
    // done().
    QJSEngine::setObjectOwnership(waker, QJSEngine::CppOwnership);
    QJSEngine& js = engine();
    // Evaluates a factory and calls it with the wrapped Waker. The closure it returns forwards the
    // task's value to done().
    const QJSValue callback = js.evaluate(QStringLiteral("(function (waker) { return function (value) { waker.done(value); }; })"))
                                  .call({js.newQObject(waker)});
    task.then(callback);
    return result;
}

TaskResult<QVariant> runTask(QCoro::QmlTask task, int timeoutMs)
{
    const auto result = startTask(std::move(task));
    awaitResult(result, timeoutMs);
    return *result;
}

#include "QmlTaskResult.moc"
