#pragma once

#include "ui/ThreadHandOff.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <type_traits>
#include <utility>

// Runs call on the thread of context and answers its result. From any other thread the
// call is queued to that thread and the caller waits until it has run; on that thread it
// runs at once. The context's thread must never wait for the caller.
template <typename Call>
auto CallOnUiThread(QObject* context, Call&& call) -> std::invoke_result_t<Call&> {
    using Result = std::invoke_result_t<Call&>;
    if (QThread::currentThread() == context->thread()) {
        return call();
    }
    // The caller waits on a semaphore of Qt's: the hand-off both ways is marked on `call`.
    if constexpr (std::is_void_v<Result>) {
        HandOver(&call);
        {
            const QueuingUnchecked unchecked;
            QMetaObject::invokeMethod(
                context,
                [&call] {
                    TakeOver(&call);
                    call();
                    HandOver(&call);
                },
                Qt::BlockingQueuedConnection);
        }
        TakeOver(&call);
    } else {
        Result result{};
        HandOver(&call);
        {
            const QueuingUnchecked unchecked;
            QMetaObject::invokeMethod(
                context,
                [&call, &result] {
                    TakeOver(&call);
                    result = call();
                    HandOver(&call);
                },
                Qt::BlockingQueuedConnection);
        }
        TakeOver(&call);
        return result;
    }
}
