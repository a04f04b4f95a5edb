// A program on a data folder, the way the window program starts on one, for the
// single-instance test (tests/shell/single_instance_test.cpp):
//   instance_probe DATA LOCKS ANSWER_MS [busy]
// takes DATA's lock in LOCKS (folders tried in turn, joined by "|"; "-" for the program's
// own), waiting at most ANSWER_MS for a holder's answer, and writes
// what it found as its first line: 首个, 已唤起, 未回应 or 无锁 (followed by the line that
// the window would show). A later start ends there
// (exit code 0 when answered, 1 when not). A first one shows its window minimised with
// another window active, writes 就绪, and for every request brings its window to the front
// as the program does, writing "唤起 活动=A 最小化=M" once the window is active or five
// seconds have passed. With busy it holds the lock without ever running its event loop.
// It ends by itself after three minutes.
#include "shell/single_instance.h"
#include "window/startup.h"

#include <QApplication>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

void 写行(const QString& line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

QString 名(实例情况 s)
{
    switch (s) {
    case 实例情况::首个:
        return QStringLiteral("首个");
    case 实例情况::已唤起:
        return QStringLiteral("已唤起");
    case 实例情况::未回应:
        return QStringLiteral("未回应");
    case 实例情况::无锁:
        return QStringLiteral("无锁");
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 5) {
        std::fputs("usage: instance_probe DATA LOCKS ANSWER_MS [busy]\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const std::chrono::milliseconds answer(std::stoll(argv[3]));
    const QStringList locks = args.at(2) == u"-" ? 锁文件夹() : args.at(2).split(QLatin1Char('|'));
    单实例 instance(args.at(1), locks, answer);
    写行(名(instance.情况()));
    if (instance.情况() == 实例情况::无锁)
        写行(instance.无锁说明()); // what the window shows below the welcome text
    if (instance.情况() == 实例情况::已唤起)
        return 0;
    if (instance.情况() == 实例情况::未回应)
        return 1;
    if (argc == 5) {
        QThread::sleep(180);
        return 0;
    }

    QWidget window;
    window.setWindowTitle(QStringLiteral("first"));
    window.resize(300, 200);
    window.show();
    window.showMinimized();
    QWidget other;
    other.setWindowTitle(QStringLiteral("other"));
    other.resize(200, 100);
    other.show();
    other.activateWindow();
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &other; }, 10000))
        return 3;
    写行(QStringLiteral("就绪"));

    instance.接收唤起([&] {
        唤起窗口(&window);
        [[maybe_unused]] const bool settled =
            QTest::qWaitFor([&] { return QApplication::activeWindow() == &window && !window.isMinimized(); }, 5000);
        写行(QStringLiteral("唤起 活动=%1 最小化=%2")
                 .arg(QApplication::activeWindow() == &window ? 1 : 0)
                 .arg(window.isMinimized() ? 1 : 0));
    });
    QTimer::singleShot(std::chrono::minutes(3), &app, &QCoreApplication::quit);
    return app.exec();
}
