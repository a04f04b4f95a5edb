#pragma once
// Shared by the start-up probes: the time since the driver script launched the process
// (TARVO_PROBE_T0, nanoseconds since the epoch) and the processor time the process has used
// (user and system, all its threads), both in milliseconds, printed on one line once the
// first frame is painted. On a shared machine the second is the one that waiting for a
// processor does not lengthen.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

inline void 报告启动时间()
{
    const char* t0 = std::getenv("TARVO_PROBE_T0");
    const long long start = t0 ? std::atoll(t0) : 0;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    std::printf("%.3f %.3f\n", static_cast<double>(now - start) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime));
    std::fflush(stdout);
}

// Installed on a widget of the window: at its first paint, once the event loop is back
// (the window's whole frame painted and flushed with it), reports the time, runs `then`
// and quits.
class 首帧 final : public QObject {
public:
    explicit 首帧(std::function<void()> then = {}) : then_(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [this] {
                报告启动时间();
                if (then_)
                    then_();
                QApplication::quit();
            });
        }
        return false;
    }

private:
    std::function<void()> then_;
    bool done_ = false;
};
