#include "commands/commands.h"
#include "shell/geometry.h"
#include "support/child_process.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {
QRect 矩形(const QJsonValue& v)
{
    return {v[u"x"_s].toInt(), v[u"y"_s].toInt(), v[u"width"_s].toInt(), v[u"height"_s].toInt()};
}
QSize 尺寸(const QJsonValue& v)
{
    return {v[u"width"_s].toInt(), v[u"height"_s].toInt()};
}

// An Xvfb server with one screen of the given size on a display that no other uses, for
// as long as it lives.
class X服务器 {
public:
    X服务器(int width, int height)
    {
        server_.setStandardErrorFile(QProcess::nullDevice());
        // -displayfd: the server takes the first free display and writes its number.
        server_.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"%1x%2x24"_s.arg(width).arg(height),
                                  u"-nolisten"_s, u"tcp"_s});
        QByteArray number;
        while (!number.contains('\n') && server_.waitForReadyRead(30000))
            number += server_.readAllStandardOutput();
        if (number.contains('\n'))
            显示_ = u":"_s + QString::fromLatin1(number.trimmed());
    }
    ~X服务器()
    {
        server_.terminate();
        server_.waitForFinished(10000);
    }
    X服务器(const X服务器&) = delete;
    X服务器& operator=(const X服务器&) = delete;
    // The display, ":N"; empty when the server did not come up.
    const QString& 显示() const { return 显示_; }

private:
    QProcess server_;
    QString 显示_;
};

} // namespace

// The window on the screens that the program's users have, each started in a process of
// its own (screen_probe) on an offscreen screen of that size, or on an Xvfb server of that
// size: nothing squeezed, nothing cut.
class ScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each screen: the least font factor, the geometry where the 80 % × 60 % size holds the
    // content, whether the window opens maximised and the least number of body lines that
    // the information area shows at the opening size.
    void window_fits_its_screen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("leastPercent");
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("xvfb"); // on an X server of that size, else offscreen
        QTest::newRow("1920x1080") << 1920 << 1080 << u"1"_s << 100 << QString() << false << 8 << false;
        QTest::newRow("2560x1440") << 2560 << 1440 << u"1"_s << 100 << QString() << false << 8 << false;
        QTest::newRow("1600x900") << 1600 << 900 << u"1"_s << 100 << QString() << false << 8 << false;
        QTest::newRow("1536x864") << 1536 << 864 << u"1"_s << 100 << QString() << false << 8 << false;
        QTest::newRow("1440x900") << 1440 << 900 << u"1"_s << 100 << QString() << false << 8 << false;
        QTest::newRow("1366x768") << 1366 << 768 << u"1"_s << 95 << QString() << false << 8 << false;
        QTest::newRow("1280x800") << 1280 << 800 << u"1"_s << 60 << QString() << false << 8 << false;
        QTest::newRow("1280x720") << 1280 << 720 << u"1"_s << 60 << QString() << false << 6 << false;
        QTest::newRow("1024x768") << 1024 << 768 << u"1"_s << 60 << QString() << false << 8 << false;
        QTest::newRow("1920x1080 at 125 %") << 1920 << 1080 << u"1.25"_s << 100 << QString() << false << 8 << false;
        QTest::newRow("1920x1080 at 150 %") << 1920 << 1080 << u"1.5"_s << 60 << QString() << false << 6 << false;
        // Narrower than the content at full size: smaller fonts.
        QTest::newRow("1024x600") << 1024 << 600 << u"1"_s << 60 << QString() << true << 4 << false;
        QTest::newRow("800x600") << 800 << 600 << u"1"_s << 60 << QString() << false << 6 << false;
        // Wide and tall enough for eight lines in 60 % of the height.
        QTest::newRow("2560x1600") << 2560 << 1600 << u"1"_s << 100 << u"2048x960+256+320"_s << false << 8 << false;
        // The screens that users report, as the X11 platform shows the window (fonts, metrics
        // and scaling of a real window system rather than the offscreen one).
        QTest::newRow("1366x768 under Xvfb") << 1366 << 768 << u"1"_s << 95 << QString() << false << 8 << true;
        QTest::newRow("1280x720 under Xvfb") << 1280 << 720 << u"1"_s << 60 << QString() << false << 6 << true;
        QTest::newRow("1920x1080 under Xvfb") << 1920 << 1080 << u"1"_s << 100 << QString() << false << 8 << true;
        QTest::newRow("1920x1080 at 150 % under Xvfb") << 1920 << 1080 << u"1.5"_s << 60 << QString() << false << 6 << true;
    }
    void window_fits_its_screen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, scale);
        QFETCH(int, leastPercent);
        QFETCH(QString, geometry);
        QFETCH(bool, maximised);
        QFETCH(int, lines);
        QFETCH(bool, xvfb);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList args {QString::number(width), QString::number(height), scale, QDir::toNativeSeparators(dir.path())};
        std::optional<X服务器> x;
        if (xvfb) {
#ifndef Q_OS_LINUX
            QSKIP("the X11 platform is tried on Linux");
#endif
            if (QStandardPaths::findExecutable(u"Xvfb"_s).isEmpty())
                QSKIP("Xvfb is not installed (scripts/install-deps installs it)");
            x.emplace(width, height);
            QVERIFY2(!x->显示().isEmpty(), "Xvfb did not start");
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"DISPLAY"_s, x->显示());
            probe.setProcessEnvironment(env);
            args << u"x11"_s;
        }
        QVERIFY2(启动子进程(probe, QStringLiteral(SCREEN_PROBE), args), qPrintable(probe.errorString()));
        QVERIFY2(probe.waitForFinished(120000), qPrintable(probe.errorString()));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        QFile file(dir.filePath(u"window.json"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject w = QJsonDocument::fromJson(file.readAll()).object();

        // The logical screen: the device pixels divided by the scale factor.
        const double factor = scale.toDouble();
        const QRect screen = 矩形(w[u"screen"_s]);
        QCOMPARE(screen.size(), QSize(static_cast<int>(width / factor), static_cast<int>(height / factor)));
        QCOMPARE(w[u"devicePixelRatio"_s].toDouble(), factor);

        const QRect client = 矩形(w[u"restored"_s]); // the size it takes when not maximised
        const QRect frame = 矩形(w[u"frame"_s]);
        const QRect available = 矩形(w[u"available"_s]);
        // The available height less what the window system adds around the client area.
        const int roomH = available.height() - (frame.height() - 矩形(w[u"geometry"_s]).height());
        const int percent = w[u"percent"_s].toInt();
        const QJsonObject area = w[u"area"_s].toObject();
        const int shownLines = area[u"lines"_s].toInt();
        qInfo("%dx%d at %s: %dx%d+%d+%d%s, fonts at %d %%, %d lines", width, height, qPrintable(scale), client.width(),
              client.height(), frame.x(), frame.y(), w[u"maximised"_s].toBool() ? " maximised" : "", percent, shownLines);
        QVERIFY2(available.contains(frame), "the window lies inside the available screen");
        QVERIFY(percent >= leastPercent);
        QVERIFY(percent <= 100);

        // Each dimension is the larger of the 80 % × 60 % size and the natural size (the
        // information area at eight lines), capped at the available room; the fonts fit with
        // four lines.
        const 窗口几何 specified = 计算几何(screen.width(), screen.height());
        const QJsonObject natural = w[u"natural"_s].toObject();
        const int naturalW = natural[u"width"_s].toInt();
        const int naturalH = natural[u"height"_s].toInt();
        QVERIFY2(naturalW <= client.width() && natural[u"least"_s].toInt() <= client.height(),
                 qPrintable(u"natural %1x%2"_s.arg(naturalW).arg(natural[u"least"_s].toInt())));
        QCOMPARE(client.height(), std::min(std::max(specified.高, naturalH), roomH));
        if (percent == 100)
            QCOMPARE(client.width(), std::max(specified.宽, naturalW));
        if (!geometry.isEmpty())
            QCOMPARE(几何文本({client.width(), client.height(), frame.x(), frame.y()}), geometry);

        // The lines of the information area: eight where the height has room for them, six
        // at least where the window takes the whole height, else maximised.
        QCOMPARE(w[u"maximised"_s].toBool(), maximised);
        QCOMPARE(maximised, natural[u"maximise"_s].toInt() > roomH);
        if (maximised)
            QCOMPARE(frame, available);
        else
            QVERIFY(shownLines >= (naturalH <= roomH ? 8 : 6));
        QVERIFY2(shownLines >= lines, qPrintable(u"%1 lines"_s.arg(shownLines)));

        // No widget squeezed: captions, heading, buttons and the menu bar at their size hint,
        // fields at the height of their hint and at least their own minimum width, which
        // leaves room for their values.
        int buttons = 0;
        int labels = 0;
        int fields = 0;
        for (const QJsonValue& v : w[u"widgets"_s].toArray()) {
            const QString kind = v[u"kind"_s].toString();
            const QSize size = 尺寸(v[u"size"_s]);
            const QSize hint = 尺寸(v[u"hint"_s]);
            const QString what = v[u"name"_s].toString() + u" "_s + v[u"text"_s].toString()
                + u": %1x%2 for %3x%4"_s.arg(size.width()).arg(size.height()).arg(hint.width()).arg(hint.height());
            if (kind == u"field") {
                ++fields;
                QVERIFY2(size.height() >= hint.height(), qPrintable(what));
                QVERIFY2(size.width() >= 尺寸(v[u"minimumHint"_s]).width(), qPrintable(what));
                // and the value shows whole
                QVERIFY2(v[u"textWidth"_s].toInt() <= v[u"textRoom"_s].toInt(),
                         qPrintable(what + u", text %1 px in %2 px"_s.arg(v[u"textWidth"_s].toInt()).arg(v[u"textRoom"_s].toInt())));
            } else {
                labels += kind == u"label" ? 1 : 0;
                buttons += kind == u"button" ? 1 : 0;
                QVERIFY2(size.width() >= hint.width() && size.height() >= hint.height(), qPrintable(what));
            }
            if (v[u"name"_s].toString() == u"耕地选择")
                QCOMPARE(v[u"points"_s].toDouble(), 18.0 * percent / 100);
            if (v[u"name"_s].toString() == u"技术标签1")
                QCOMPARE(v[u"points"_s].toDouble(), 28.0 * percent / 100);
        }
        QCOMPARE(fields, 35);
        QCOMPARE(labels, 36);
        QCOMPARE(buttons, static_cast<int>(按钮命令().size()));

        // The body font of the information area is the bracket's at the window's font factor.
        QCOMPARE(area[u"bodyPoints"_s].toDouble(), area[u"bracketBodyPoints"_s].toInt() * percent / 100.0);

        // Afterwards the user sizes the window freely, down to the narrowest bracket.
        const QJsonObject shrunk = w[u"shrunk"_s].toObject();
        QCOMPARE(尺寸(shrunk[u"size"_s]), QSize(400, 300));
        QVERIFY(shrunk[u"textWidth"_s].toInt() < 509);
    }
};

TARVO_TEST(ScreensTest)
#include "screens_test.moc"
