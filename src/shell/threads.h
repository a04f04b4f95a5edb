#pragma once
// Threads of the program's own: the batch dialog's review and run, the cards' layout.

#include <QThread>

#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

// A QThread running `work`, started; as with std::thread, a thread that the system will not
// make is an error (std::system_error) of whatever asked for it. (Qt marks a thread it could
// not make finished on Windows, not running elsewhere: one that finished without beginning
// its work was never made.) A QThread, not a std::thread, wherever the work may use fonts:
// on Windows, Qt lets a foreign thread's font caches and files go on a watcher thread of its
// own, beside the threads still at work; a QThread lets them go itself as it ends.
template <typename F>
std::unique_ptr<QThread> 起线程(F work)
{
    auto began = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<QThread> t(QThread::create([began, work = std::move(work)]() mutable {
        began->store(true);
        work();
    }));
    t->start();
    if ((!t->isRunning() && !t->isFinished()) || (t->isFinished() && !began->load()))
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "QThread::start");
    return t;
}
