#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

// Runs work on the global thread pool, off the interface thread, and hands
// back what it returns or what it throws: awaiting the future with QCoro
// yields the result or rethrows the exception, so no awaiter is left waiting
// for a promise that never finishes. The work must be safe off that thread.
template <class Work, class R = std::invoke_result_t<Work&>>
QFuture<R> runAside(Work work)
{
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> done = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return done;
}
