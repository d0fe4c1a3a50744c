#pragma once

#include "ui/ThreadHandOff.h"

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <type_traits>
#include <utility>

// Runs work on Qt's thread pool, then done with its answer on the thread of context. A
// context destroyed first takes the delivery with it. The answer travels in a holder of our
// own, so that the hand-off each way can be marked for ThreadSanitizer (see ThreadHandOff.h).
template <typename Work, typename Done>
void CallInBackground(QObject* context, Work work, Done done) {
    using Answer = std::invoke_result_t<Work&>;
    auto answer = std::make_shared<Answer>();
    auto* watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context,
                     [watcher, answer, done = std::move(done)]() mutable {
                         TakeOver(answer.get());
                         watcher->deleteLater();
                         done(std::move(*answer));
                     });
    HandOver(answer.get());
    const QueuingUnchecked unchecked;
    watcher->setFuture(QtConcurrent::run([work = std::move(work), answer]() mutable {
        TakeOver(answer.get());
        *answer = work();
        HandOver(answer.get());
    }));
}
