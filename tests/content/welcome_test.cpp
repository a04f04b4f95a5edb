/*
 * Pins down the welcome screen: which width bracket a window width falls into, how the banner is
 * centred, and the exact layout of the text below it. A bracket supplies two font sizes and a
 * field width, and such a field width is what the centring pads the banner to. The tables probe
 * both sides of the bracket limits, and the text test goes from the outer frame to the indentation
 * and then to the wording.
 */
#include "content/welcome.h"
#include "support/test_main.h"

#include <QList>
#include <QTest>

using namespace Qt::StringLiterals;

class WelcomeTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows come in pairs around each limit, so moving a limit by one fails a test. The widths
    // 1719, 981 and 717 lie between two neighbouring ranges and must go to the wider bracket: 1719
    // gives 2, as 1720 does, and 1718 gives 3.
    void brackets_data()
    {
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("bracket");
        QTest::addColumn<int>("banner");
        QTest::addColumn<int>("body");
        QTest::addColumn<int>("N");
        QTest::newRow("4000") << 4000 << 1 << 42 << 24 << 47;
        QTest::newRow("1903") << 1903 << 1 << 42 << 24 << 47;
        QTest::newRow("1902") << 1902 << 2 << 42 << 24 << 45;
        QTest::newRow("1720") << 1720 << 2 << 42 << 24 << 45;
        QTest::newRow("1719 joins the bracket above") << 1719 << 2 << 42 << 24 << 45;
        QTest::newRow("1718") << 1718 << 3 << 36 << 18 << 43;
        QTest::newRow("1519") << 1519 << 3 << 36 << 18 << 43;
        QTest::newRow("1518") << 1518 << 4 << 36 << 18 << 38;
        QTest::newRow("1423") << 1423 << 4 << 36 << 18 << 38;
        QTest::newRow("1422") << 1422 << 5 << 28 << 16 << 39;
        QTest::newRow("1135") << 1135 << 5 << 28 << 16 << 39;
        // The field width does not shrink steadily with the window. It rises from 39 to 70 here
        // because the banner font drops from 28 to 16, so it cannot be worked out from the bracket
        // number.
        QTest::newRow("1134") << 1134 << 6 << 16 << 12 << 70;
        QTest::newRow("982") << 982 << 6 << 16 << 12 << 70;
        QTest::newRow("981 joins the bracket above") << 981 << 6 << 16 << 12 << 70;
        QTest::newRow("980") << 980 << 7 << 14 << 11 << 53;
        QTest::newRow("718") << 718 << 7 << 14 << 11 << 53;
        QTest::newRow("717 joins the bracket above") << 717 << 7 << 14 << 11 << 53;
        QTest::newRow("716") << 716 << 8 << 14 << 11 << 41;
        QTest::newRow("608") << 608 << 8 << 14 << 11 << 41;
        QTest::newRow("607") << 607 << 9 << 14 << 11 << 31;
        QTest::newRow("509") << 509 << 9 << 14 << 11 << 31;
        QTest::newRow("508") << 508 << 10 << 14 << 11 << 27;
        // The last bracket has no lower limit, so a width of 0 still gets usable sizes.
        QTest::newRow("0") << 0 << 10 << 14 << 11 << 27;
    }
    void brackets()
    {
        QFETCH(int, w);
        QFETCH(int, bracket);
        QFETCH(int, banner);
        QFETCH(int, body);
        QFETCH(int, N);
        const 宽度档 got = 选宽度档(w);
        QCOMPARE(got.档, bracket);
        QCOMPARE(got.横幅字号, banner);
        QCOMPARE(got.正文字号, body);
        QCOMPARE(got.字段宽, N);
    }

    // The banner has 11 characters and the stars fill up the rest. For a width of 38 there are 27
    // to share, 13 on the left and 14 on the right: the odd one goes to the right. At 11 or less
    // nothing is added and nothing is cut off.
    void centres_banner_data()
    {
        QTest::addColumn<int>("N");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("47") << 47 << 18 << 18;
        QTest::newRow("38") << 38 << 13 << 14;
        QTest::newRow("70") << 70 << 29 << 30;
        QTest::newRow("12: one to the right") << 12 << 0 << 1;
        QTest::newRow("11: banner fills it") << 11 << 0 << 0;
        QTest::newRow("5: banner longer, not cut") << 5 << 0 << 0;
    }
    void centres_banner()
    {
        QFETCH(int, N);
        QFETCH(int, left);
        QFETCH(int, right);
        const QString banner = 横幅();
        QCOMPARE(banner, u"欢迎使用《青垄宝典》!"_s);
        // The counts of stars in the table rest on this length, so a new banner text means working
        // them out again.
        QCOMPARE(banner.size(), 11);
        const QString got = 居中(banner, N);
        QCOMPARE(got, QString(left, u'*') + banner + QString(right, u'*'));
    }

    void welcome_text_framing()
    {
        const QString t = 欢迎文本();
        QVERIFY(t.startsWith(QString(26, u' ') + u'\n'));
        QVERIFY(t.endsWith(u"。\n"_s + QString(8, u' ')));
        // The text ends in spaces and not in a line feed, so the split yields those eight spaces
        // as a tenth element.
        const QStringList lines = t.split(u'\n');
        QCOMPARE(lines.size(), 10); // nine lines and the closing run
        QCOMPARE(lines[0], QString(26, u' '));
        for (int i = 1; i <= 5; ++i) {
            // The indentation is exactly four spaces: the first four characters are spaces and the
            // fifth is not. The notes further down are indented by twelve in the same way.
            QVERIFY2(lines[i].startsWith(QString(4, u' ')) && lines[i][4] != u' ', qPrintable(lines[i]));
            QVERIFY(!lines[i].endsWith(u' '));
        }
        for (int i = 6; i <= 8; ++i) {
            QVERIFY2(lines[i].startsWith(QString(12, u' ')) && lines[i][12] != u' ', qPrintable(lines[i]));
            QVERIFY(!lines[i].endsWith(u' '));
        }
        QCOMPARE(lines[9], QString(8, u' '));
        // Trimming is harmless here, since the spaces at both ends were checked above.
        QCOMPARE(lines[1].trimmed(), u"本软件为花生种子生产提供技术指导。"_s);
        QCOMPARE(lines[4].trimmed(), u"请先在软件中上部参数区输入花生地的土壤矿质营养、有机质和pH测定值,"_s);
        // The full-width colon is written as an escape because it is hard to tell from the ASCII
        // one in an editor.
        QCOMPARE(lines[6].trimmed(), u"备注\uff1a"_s);
        // Full-width commas between the units; ㎏ U+338F, ㎎ U+338E.
        QCOMPARE(lines[7].trimmed(),
                 u"土壤参数中交换性钙单位为\uff1acmol/\u338f\uff0c有机质单位为g/\u338f\uff0c其余都为\u338e/\u338f。"_s);
        // ASCII semicolon after g/cm³, full-width after 公顷.
        QCOMPARE(lines[8].trimmed(), u"土壤容重单位为g/cm\u00b3;耕地面积单位为公顷\uff1b目标产量单位为\uff1a\u338f/公顷。"_s);
    }
};

TARVO_TEST(WelcomeTest)
#include "welcome_test.moc"
