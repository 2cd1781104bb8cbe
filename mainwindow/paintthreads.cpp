#include "mainwindow/paintthreads.h"

#include <QSemaphore>
#include <QThreadPool>
#include <memory>

namespace {

// How long the start waits for the pool's threads to run their first task. A thread starts
// in well under a millisecond; the bound only keeps a thread that failed to start from
// holding up the window.
constexpr int startWithinMs = 5000;

} // namespace

void startPaintThreads()
{
    static bool started = false;
    if (started)
        return;
    started = true;

    QThreadPool *pool = QThreadPool::globalInstance();
    // Deliberate: an idle thread is kept, never ended after the pool's usual 30 s, since
    // making it again is what may fail. Once all are there, the pool makes no more: a piece
    // that finds them all busy waits in the pool's queue for the next one free.
    pool->setExpiryTimeout(-1);
    const int count = pool->maxThreadCount();
    // Each task holds its thread until every task runs, so that the pool makes a thread for
    // each. The semaphores are shared with the tasks: a task that starts after the wait gave
    // up finds them still there, and passes.
    struct Gate
    {
        QSemaphore running;
        QSemaphore open;
    };
    const auto gate = std::make_shared<Gate>();
    for (int i = 0; i < count; ++i) {
        pool->start([gate] {
            gate->running.release();
            gate->open.acquire();
        });
    }
    gate->running.tryAcquire(count, startWithinMs);
    gate->open.release(count);
}
