// The dialog 批量施肥建议's run of a sheet, offscreen: the dialog on INPUT, its review
// awaited, OUTPUT typed, 开始 pressed; prints the milliseconds from the press to the end
// line shown, then that line. bench/batch_dialog.sh times it against tarvo-batch.
//
// Usage: probe_batch_dialog INPUT OUTPUT
#include "window/batch_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 3) {
        std::fputs("usage: probe_batch_dialog INPUT OUTPUT\n", stderr);
        return 2;
    }
    批量施肥对话框 dialog(nullptr);
    dialog.show();
    dialog.设输入(args[1]);
    auto* start = dialog.findChild<QPushButton*>(QStringLiteral("开始"));
    auto* output = dialog.findChild<QLineEdit*>(QStringLiteral("施肥建议表"));
    auto* result = dialog.findChild<QLabel*>(QStringLiteral("结果"));
    if (!start || !output || !result)
        return 1;
    // Waits, with the event loop running, until the condition holds.
    const auto until = [](const std::function<bool()>& done) {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(2);
        loop.exec();
    };
    until([&] { return start->isEnabled() || !dialog.isVisible(); });
    output->setText(args[2]);
    QElapsedTimer clock;
    clock.start();
    start->click();
    until([&] { return !dialog.运行中(); });
    const qint64 ms = clock.elapsed();
    std::printf("%lld\n%s\n", static_cast<long long>(ms), result->text().toUtf8().constData());
    return 0;
}
