#pragma once
// Shared by the start-up probes: the time since the driver script launched the process
// (TARVO_PROBE_T0, nanoseconds since the epoch), printed once the first content is drawn.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

inline void 报告启动时间()
{
    const char* t0 = std::getenv("TARVO_PROBE_T0");
    const long long start = t0 ? std::atoll(t0) : 0;
    const long long now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::printf("%.3f\n", static_cast<double>(now - start) / 1e6);
    std::fflush(stdout);
}

// Installed on the text widget: at its first size change, once the event has been handled
// (and so the banner drawn), reports the time and quits.
class 首次绘制 final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] {
                报告启动时间();
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool done_ = false;
};
