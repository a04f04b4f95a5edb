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
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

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
} // namespace

// The window on the screens that the program's users have, each started in a process of
// its own (screen_probe) on an offscreen screen of that size: nothing squeezed, nothing cut.
class ScreensTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void window_fits_its_screen_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("leastPercent");
        QTest::addColumn<QString>("geometry"); // where the 80 % × 60 % size holds the content
        QTest::newRow("1920x1080") << 1920 << 1080 << u"1"_s << 100 << u"1536x648+192+216"_s;
        QTest::newRow("2560x1440") << 2560 << 1440 << u"1"_s << 100 << u"2048x864+256+288"_s;
        QTest::newRow("1600x900") << 1600 << 900 << u"1"_s << 100 << QString();
        QTest::newRow("1536x864") << 1536 << 864 << u"1"_s << 100 << QString();
        QTest::newRow("1440x900") << 1440 << 900 << u"1"_s << 100 << QString();
        QTest::newRow("1366x768") << 1366 << 768 << u"1"_s << 95 << QString();
        QTest::newRow("1280x800") << 1280 << 800 << u"1"_s << 60 << QString();
        QTest::newRow("1280x720") << 1280 << 720 << u"1"_s << 60 << QString();
        QTest::newRow("1024x768") << 1024 << 768 << u"1"_s << 60 << QString();
        QTest::newRow("1920x1080 at 125 %") << 1920 << 1080 << u"1.25"_s << 100 << QString();
        QTest::newRow("1920x1080 at 150 %") << 1920 << 1080 << u"1.5"_s << 60 << QString();
        // Narrower than the content at full size: smaller fonts.
        QTest::newRow("1024x600") << 1024 << 600 << u"1"_s << 60 << QString();
        QTest::newRow("800x600") << 800 << 600 << u"1"_s << 60 << QString();
    }
    void window_fits_its_screen()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QString, scale);
        QFETCH(int, leastPercent);
        QFETCH(QString, geometry);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QProcess probe;
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QStringList args {QString::number(width), QString::number(height), scale, QDir::toNativeSeparators(dir.path())};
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

        const QRect client = 矩形(w[u"geometry"_s]);
        const QRect frame = 矩形(w[u"frame"_s]);
        const QRect available = 矩形(w[u"available"_s]);
        const int percent = w[u"percent"_s].toInt();
        qInfo("%dx%d at %s: %dx%d+%d+%d, fonts at %d %%", width, height, qPrintable(scale), client.width(),
              client.height(), frame.x(), frame.y(), percent);
        QVERIFY2(available.contains(frame), "the window lies inside the available screen");
        QVERIFY(percent >= leastPercent);
        QVERIFY(percent <= 100);

        // Each dimension is the larger of the 80 % × 60 % size and the natural size.
        const 窗口几何 specified = 计算几何(screen.width(), screen.height());
        const QSize natural = 尺寸(w[u"natural"_s]);
        QVERIFY2(natural.width() <= client.width() && natural.height() <= client.height(),
                 qPrintable(u"natural %1x%2"_s.arg(natural.width()).arg(natural.height())));
        if (percent == 100) {
            QCOMPARE(client.width(), std::max(specified.宽, natural.width()));
            QCOMPARE(client.height(), std::max(specified.高, natural.height()));
        }
        if (!geometry.isEmpty())
            QCOMPARE(几何文本({client.width(), client.height(), frame.x(), frame.y()}), geometry);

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

        // The information area holds at least four lines of its body text, whose font is the
        // bracket's at the window's font factor.
        const QJsonObject area = w[u"area"_s].toObject();
        QCOMPARE(area[u"bodyPoints"_s].toDouble(), area[u"bracketBodyPoints"_s].toInt() * percent / 100.0);
        const int fourLines = 4 * area[u"bodyLineSpacing"_s].toInt()
            + 2 * static_cast<int>(std::ceil(area[u"documentMargin"_s].toDouble()));
        QVERIFY2(尺寸(area[u"viewport"_s]).height() >= fourLines,
                 qPrintable(u"%1 px for four lines of %2 px"_s.arg(尺寸(area[u"viewport"_s]).height()).arg(fourLines)));

        // Afterwards the user sizes the window freely, down to the narrowest bracket.
        const QJsonObject shrunk = w[u"shrunk"_s].toObject();
        QCOMPARE(尺寸(shrunk[u"size"_s]), QSize(400, 300));
        QVERIFY(shrunk[u"textWidth"_s].toInt() < 509);
    }
};

TARVO_TEST(ScreensTest)
#include "screens_test.moc"
