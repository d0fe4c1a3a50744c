#pragma once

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
    if constexpr (std::is_void_v<Result>) {
        QMetaObject::invokeMethod(
            context, [&call] { call(); }, Qt::BlockingQueuedConnection);
    } else {
        Result result{};
        QMetaObject::invokeMethod(
            context, [&call, &result] { result = call(); }, Qt::BlockingQueuedConnection);
        return result;
    }
}
