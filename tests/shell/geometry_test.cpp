/*
 * Checks two separate things: how the main window is sized and placed, and what happens to an
 * error that escapes a handler. The geometry tests feed screen sizes and measured content into
 * pure calculations and compare the result as text, width x height + x + y. The content is
 * simulated by functions that also record which font factors were asked for, so the number of
 * measurements is tested along with the outcome. The guard tests throw different kinds of error
 * and compare both the message for the user and the line on stderr, which is redirected into a
 * file meanwhile.
 */
#include "shell/geometry.h"
#include "shell/guard.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// What the body writes to stderr.
QByteArray 捕获标准错误(const std::function<void()>& body)
{
    // Text still buffered from before must go to the real stderr, not into the capture.
    std::fflush(stderr);
    QTemporaryFile file;
    // The text matches no expected line, so a failed capture fails the comparison of the output
    // instead of passing as silence. The body is not run then.
    if (!file.open())
        return "cannot capture";
    // Keeps a second descriptor for the real stderr, since dup2 below replaces descriptor 2. The
    // body must return normally, as the restore comes after it.
    const int saved = dup(2);
    dup2(file.handle(), 2);
    body();
    // Must come before descriptor 2 is switched back, or buffered output of the body would miss
    // the file.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    // The duplicated descriptor shares its file position with the file, which therefore stands
    // behind the text just written.
    file.seek(0);
    return file.readAll();
}
} // namespace

class GeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geometry_data()
    {
        QTest::addColumn<int>("sw");
        QTest::addColumn<int>("sh");
        QTest::addColumn<QString>("geometry");
        // 80 % of the width and 60 % of the height, centred: 1920 × 0.8 = 1536, 1080 × 0.6 = 648,
        // x = (1920 − 1536) / 2 = 192, y = (1080 − 648) / 2 = 216.
        QTest::newRow("1920x1080") << 1920 << 1080 << u"1536x648+192+216"_s;
        QTest::newRow("1366x768 truncates 1092.8 and 460.8") << 1366 << 768 << u"1092x460+137+154"_s;
        QTest::newRow("1024x768 truncates 102.5") << 1024 << 768 << u"819x460+102+154"_s;
        // Sizes and offsets are both cut off: 640.8 gives 640 and 360.6 gives 360, then 161 / 2
        // gives 80 and 241 / 2 gives 120.
        QTest::newRow("odd remainder") << 801 << 601 << u"640x360+80+120"_s;
    }
    void geometry()
    {
        QFETCH(int, sw);
        QFETCH(int, sh);
        QFETCH(QString, geometry);
        QCOMPARE(几何文本(计算几何(sw, sh)), geometry);
    }

    // The window's rule against content of a known natural size: nw × nh at 100 % with the
    // information area at four lines of `line` px, both shrinking in proportion to the font
    // factor; a window at least tallFrom wide needs tallH instead of nh (a larger body font in
    // the information area).
    void arrangement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QMargins>("frame");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("tallFrom");
        QTest::addColumn<int>("tallH");
        QTest::addColumn<QString>("geometry");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("maximised");
        // The font factors in the order in which they are measured, so a row also fails when the
        // right result took other or additional measurements.
        QTest::addColumn<QList<int>>("asked");
        const QMargins none;
        // Left, top, right, bottom: the frame takes 16 px of the width and 39 px of the height, so
        // an available 1280x680 leaves 1264x641 for the content.
        const QMargins windows(8, 31, 8, 8);
        // A width that no screen here reaches, so tallH plays no part in the row.
        const int never = 1 << 20;
        QTest::newRow("1920x1080: the content fits the specified size")
            << QSize(1920, 1080) << QRect(0, 0, 1920, 1080) << none << QSize(1400, 600) << 0 << never << 0
            << u"1536x648+192+216"_s << 100 << false << QList<int>{100};
        QTest::newRow("1920x1080, taskbar and frame: still the specified size")
            << QSize(1920, 1080) << QRect(0, 0, 1920, 1040) << windows << QSize(1400, 600) << 0 << never << 0
            << u"1536x648+192+216"_s << 100 << false << QList<int>{100};
        // The 600 px include four lines, so eight need 600 + 4 × 30 = 720, more than the 648 px of
        // 60 %. y = (1080 − 720) / 2 = 180 is centred on the whole screen, not on the part above
        // the taskbar.
        QTest::newRow("1920x1080: eight lines of the area make it taller than 60 %")
            << QSize(1920, 1080) << QRect(0, 0, 1920, 1040) << windows << QSize(1400, 600) << 30 << never << 0
            << u"1536x720+192+180"_s << 100 << false << QList<int>{100};
        QTest::newRow("1600x900: wider than 80 %, taller than 60 %")
            << QSize(1600, 900) << QRect(0, 0, 1600, 900) << none << QSize(1400, 600) << 0 << never << 0
            << u"1400x600+100+150"_s << 100 << false << QList<int>{100};
        QTest::newRow("1600x900: one dimension grows, the other stays")
            << QSize(1600, 900) << QRect(0, 0, 1600, 900) << none << QSize(1000, 700) << 0 << never << 0
            << u"1280x700+160+100"_s << 100 << false << QList<int>{100};
        // The content widens the window from 1280 to 1500, and at that width it needs 700 px
        // instead of 600. The height must therefore be asked for the final width.
        QTest::newRow("1600x1000: the height for the grown width")
            << QSize(1600, 1000) << QRect(0, 0, 1600, 1000) << none << QSize(1500, 600) << 0 << 1500 << 700
            << u"1500x700+50+150"_s << 100 << false << QList<int>{100};
        // 1366 / 1400 is about 97 %, so the next lower step, 95, is tried: 1330x570. The step
        // above it is 100, already known not to fit, so two measurements are enough.
        QTest::newRow("1366x768: 95 % is the largest that fits")
            << QSize(1366, 768) << QRect(0, 0, 1366, 768) << none << QSize(1400, 600) << 0 << never << 0
            << u"1330x570+18+99"_s << 95 << false << QList<int>{100, 95};
        QTest::newRow("1366x768 exactly wide enough at 100 %")
            << QSize(1366, 768) << QRect(0, 0, 1366, 768) << none << QSize(1366, 768) << 0 << never << 0
            << u"1366x768+0+0"_s << 100 << false << QList<int>{100};
        // Eight lines need 560 + 4 × 22 = 648 px. Centred, y would be 60, but with the 39 px of
        // frame the window would end at 747, below the available 728, so y becomes 728 − 687 = 41.
        QTest::newRow("1366x768, taskbar and frame: eight lines, centred, kept above the taskbar")
            << QSize(1366, 768) << QRect(0, 0, 1366, 728) << windows << QSize(1100, 560) << 22 << never << 0
            << u"1100x648+133+41"_s << 100 << false << QList<int>{100};
        // Without its lines the content takes 640 − 88 = 552 px. The 689 px available leave 137,
        // room for six lines of 22 px but not eight, so the window takes all 689.
        QTest::newRow("1366x768, taskbar and frame: room for six lines, not eight: the available height")
            << QSize(1366, 768) << QRect(0, 0, 1366, 728) << windows << QSize(1100, 640) << 22 << never << 0
            << u"1100x689+133+0"_s << 100 << false << QList<int>{100};
        // 641 − (620 − 88) = 109 px hold fewer than five lines of 22 px. The four lines still fit,
        // so the factor stays 100 and the window is maximised instead.
        QTest::newRow("1280x720, taskbar and frame: fewer than six lines: maximised, fonts as they are")
            << QSize(1280, 720) << QRect(0, 0, 1280, 680) << windows << QSize(1100, 620) << 22 << never << 0
            << u"1100x641+90+0"_s << 100 << true << QList<int>{100};
        // 1024 / 1400 is about 73 %, so 70 is tried and fits. 75 is measured as well, to make sure
        // that no larger step does: 1050 px are too wide.
        QTest::newRow("1024x768: 70 %")
            << QSize(1024, 768) << QRect(0, 0, 1024, 768) << none << QSize(1400, 600) << 0 << never << 0
            << u"980x460+22+154"_s << 70 << false << QList<int>{100, 70, 75};
        QTest::newRow("1024x768: 70 %, the eight lines at that factor")
            << QSize(1024, 768) << QRect(0, 0, 1024, 768) << none << QSize(1400, 600) << 40 << never << 0
            << u"980x532+22+118"_s << 70 << false << QList<int>{100, 70, 75};
        // The centred position (10, 45) would put the framed window beyond the right and lower
        // edges. It moves back to x = 1280 − 1276 = 4 and y = 680 − 669 = 11.
        QTest::newRow("1280x720, taskbar and frame: kept inside the available part")
            << QSize(1280, 720) << QRect(0, 0, 1280, 680) << windows << QSize(1400, 700) << 0 << never << 0
            << u"1260x630+4+11"_s << 90 << false << QList<int>{100, 90, 95};
        QTest::newRow("taskbar on the left and on top")
            << QSize(1280, 720) << QRect(60, 40, 1220, 680) << none << QSize(1200, 680) << 0 << never << 0
            << u"1200x680+60+40"_s << 100 << false << QList<int>{100};
        // 800 / 840 is about 95.2 %, which gives 95 and a height of 798. The content would be 950
        // px wide, so the width stays at 80 % of the screen.
        QTest::newRow("the height alone does not fit at 100 %")
            << QSize(1280, 800) << QRect(0, 0, 1280, 800) << none << QSize(1000, 840) << 0 << never << 0
            << u"1024x798+128+1"_s << 95 << false << QList<int>{100, 95};
        QTest::newRow("800x600: too narrow even at 60 %, the whole available room")
            << QSize(800, 600) << QRect(0, 0, 800, 560) << none << QSize(1400, 700) << 0 << never << 0
            << u"800x560+0+0"_s << 60 << false << QList<int>{100, 60};
        // At 60 % the content without its lines takes (1000 − 80) × 0.6 = 552 px. The 8 px left of
        // 560 hold not even one line of 12 px.
        QTest::newRow("800x600: too small even at 60 %, fewer than six lines: maximised")
            << QSize(800, 600) << QRect(0, 0, 800, 560) << none << QSize(1400, 1000) << 20 << never << 0
            << u"800x560+0+0"_s << 60 << true << QList<int>{100, 60};
    }
    void arrangement()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, available);
        QFETCH(QMargins, frame);
        QFETCH(QSize, natural);
        QFETCH(int, line);
        QFETCH(int, tallFrom);
        QFETCH(int, tallH);
        QFETCH(QString, geometry);
        QFETCH(int, percent);
        QFETCH(bool, maximised);
        QFETCH(QList<int>, asked);
        QList<int> widths;
        QList<int> heights;
        const 内容量尺 content{
            [&](int p) {
                widths << p;
                return natural.width() * p / 100;
            },
            [&](int p, int width) {
                heights << p;
                const int four = width >= tallFrom ? tallH : natural.height();
                // Returns the height without the lines and the height of one line, both scaled.
                // For 600 px with 40 px lines at 70 % that is 308 and 28, so eight lines make 308
                // + 224 = 532.
                return 内容高度{(four - 最少行数 * line) * p / 100, line * p / 100};
            },
        };
        const 窗口安排 a = 安排窗口(screen, available, frame, content);
        QCOMPARE(几何文本(a.几何), geometry);
        QCOMPARE(a.字体百分比, percent);
        QCOMPARE(a.最大化, maximised);
        QCOMPARE(widths, asked);
        QCOMPARE(heights, asked);
        // Frame and all inside the available part.
        const QRect outer(a.几何.x, a.几何.y, a.几何.宽 + frame.left() + frame.right(),
                          a.几何.高 + frame.top() + frame.bottom());
        // The position is the frame's outer corner while the size is that of the content, so the
        // margins are added to the size alone.
        QVERIFY(available.contains(outer));
    }

    // Whatever the content and the screen, the factor is the largest of 100, 95 … 60 at
    // which the content fits (the smallest when none does), found in a few measures: the
    // content here keeps fixed margins that do not scale with the fonts.
    void factor_is_the_largest_that_fits()
    {
        for (const QSize screen : {QSize(800, 600), QSize(1024, 768), QSize(1280, 720), QSize(1366, 768), QSize(1600, 900)})
            for (int textW = 600; textW <= 2200; textW += 45)
                for (int textH = 300; textH <= 1100; textH += 70)
                    for (const int margin : {0, 60, 240}) {
                        // Counts width measurements; the height function below does not add to it.
                        int measures = 0;
                        // The fixed margin makes plain scaling from 100 % misleading. With margin
                        // 240 and text 600 on an 800 px screen, 800 / 840 suggests 95 %, but that
                        // needs 810 px; 90 % with 780 px is the right answer.
                        const auto w = [&](int p) { return margin + textW * p / 100; };
                        const auto h = [&](int p) { return margin / 2 + textH * p / 100; };
                        const 内容量尺 content{[&](int p) { ++measures; return w(p); },
                                               [&](int p, int) { return 内容高度{h(p), 0}; }};
                        const QRect room(QPoint(0, 0), screen);
                        const 窗口安排 a = 安排窗口(screen, room, QMargins(), content);
                        int expected = 最小字体百分比;
                        // Going down from the largest factor, the first that fits is the largest.
                        // If none does, expected keeps the smallest.
                        for (int p = 最大字体百分比; p >= 最小字体百分比; p -= 字体百分比步长)
                            if (w(p) <= screen.width() && h(p) <= screen.height()) {
                                expected = p;
                                break;
                            }
                        QCOMPARE(a.字体百分比, expected);
                        // Trying each step from 100 down to 60 could take nine measurements; the
                        // bound keeps the search from becoming such a scan.
                        QVERIFY2(measures <= 4, qPrintable(u"%1 measures"_s.arg(measures)));
                    }
    }

    // An error that escapes a handler ends it there with one line on stderr; what the user
    // reads of it: the words of a 告知失败, nothing more after 已告知 (told already), and for
    // any other error that the operation did not finish, named as the user knows it, never
    // the error's own (English) text.
    void guard_ends_the_handler_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("told"); // empty: nothing
        QTest::addColumn<QString>("line"); // on stderr, empty: none
        // Shared by the rows whose error has no words meant for the user. It names the action,
        // while the line on stderr names the handler and carries the error's own text.
        const QString 内部 = u"操作没有完成：执行“导入耕地参数”时出现程序内部错误。"_s;
        QTest::newRow("finished") << 0 << QString() << QString();
        QTest::newRow("告知失败") << 1 << u"保存失败：备份文件不能写入。"_s << u"TARVO: InputDataFile: 保存失败：备份文件不能写入。"_s;
        QTest::newRow("已告知") << 2 << QString() << u"TARVO: InputDataFile: soil pH unreadable"_s;
        QTest::newRow("plain 失败") << 3 << 内部 << u"TARVO: InputDataFile: content 0 as divisor"_s;
        QTest::newRow("std::exception") << 4 << 内部 << u"TARVO: InputDataFile: dialog failed"_s;
        QTest::newRow("out of memory") << 5 << u"操作没有完成：执行“导入耕地参数”时内存不足。"_s
                                       << u"TARVO: InputDataFile: std::bad_alloc"_s;
        QTest::newRow("not an exception class") << 6 << 内部 << u"TARVO: InputDataFile: unknown error"_s;
    }
    void guard_ends_the_handler()
    {
        QFETCH(int, kind);
        QFETCH(QString, told);
        QFETCH(QString, line);
        // The numbers are those of the kind column. Kind 0 reaches default and returns, which is
        // the handler that finishes.
        const auto 抛出 = [kind] {
            switch (kind) {
            case 1: throw 告知失败(u"保存失败：备份文件不能写入。"_s);
            case 2: throw 已告知("soil pH unreadable");
            case 3: throw 失败("content 0 as divisor");
            case 4: throw std::runtime_error("dialog failed");
            case 5: throw std::bad_alloc();
            case 6: throw 42;
            default: break;
            }
        };
        // Set after the throwing call in the same body, so it stays false when the error really
        // ended the handler there.
        bool ranAfter = false;
        bool ok = false;
        QStringList messages;
        const QByteArray err = 捕获标准错误([&] {
            ok = 守护(u"InputDataFile"_s, [&] { 抛出(); ranAfter = true; },
                      [&](const QString& m) { messages << m; }, u"导入耕地参数"_s);
        });
        QCOMPARE(ok, kind == 0);
        QCOMPARE(ranAfter, kind == 0);
        // An empty told means that no message was given at all, not that an empty one was shown.
        QCOMPARE(messages, told.isEmpty() ? QStringList() : QStringList{told});
        QCOMPARE(QString::fromUtf8(err), line.isEmpty() ? QString() : line + u'\n');

        // A worker thread, where no guard is, says the same of an error that nothing expected.
        if (kind >= 3) {
            // The exception pointer keeps the error alive after the catch block, the way a worker
            // can hand it on. Kinds 1 and 2 are left out because they say by their type what the
            // user is told.
            std::exception_ptr error;
            try {
                抛出();
            } catch (...) {
                error = std::current_exception();
            }
            QString said;
            const QByteArray again = 捕获标准错误([&] { said = 内部错误(u"InputDataFile"_s, error, u"导入耕地参数"_s); });
            QCOMPARE(said, told);
            // Compared with what the guard wrote above for the same error, so both ways must give
            // the same line byte for byte.
            QCOMPARE(again, err);
        }
    }

    // Without the words of the user's action, the line names the handler.
    void guard_names_the_handler_without_an_action()
    {
        QStringList messages;
        // The captured line is dropped; capturing just keeps it out of the test's own output.
        捕获标准错误([&] {
            守护(u"打印"_s, [] { throw 失败("no page"); }, [&](const QString& m) { messages << m; });
        });
        QCOMPARE(messages, QStringList{u"操作没有完成：执行“打印”时出现程序内部错误。"_s});
    }
};

TARVO_TEST(GeometryTest)
#include "geometry_test.moc"
