#pragma once

#include "TaskResult.h"

#include <QVariant>
#include <memory>
#include <qcoro/qcoroqmltask.h>

// Awaits a task handed to QML the way QML does, through its then(), so tests
// await the very operations the screens call. Such tasks never throw; the
// result holds the value QML would receive (undefined as an invalid QVariant).
std::shared_ptr<TaskResult<QVariant>> startTask(QCoro::QmlTask task);

// Starts the task and waits for it; `finished` is false when it timed out.
TaskResult<QVariant> runTask(QCoro::QmlTask task, int timeoutMs = 10000);
