#include "fertiliser/dose.h"
#include "form/numbers.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {
// The line with its figures as the report prints them.
QString 行(const QString& name, const QString& ha, const QString& mu, const QString& m, const QString& hole)
{
    // Fills the leftmost placeholder again and again, so the order of the list decides where a
    // value goes. A value must not contain {} itself, or the next one would be put inside it.
    QString out = u"{}:{}㎏/公顷({}㎏/亩,{}g/m,{}g/穴)"_s;
    for (const QString& v : {name, ha, mu, m, hole})
        out.replace(out.indexOf(u"{}"), 2, v);
    return out;
}
} // namespace

class DoseTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void line_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("integer");
        QTest::addColumn<QString>("line");
        // X is a stand-in name. Per metre and per hole are those of the per-hectare figure
        // that the line states: every 0 line is 0 throughout, and 150 per hectare is always
        // 6.0 g/m and 0.72 g/穴, whatever the amount before the 10 ㎏/亩 step.
        QTest::newRow("75.0: remainder 5 goes down") << 75.0 << true << u"X:0㎏/公顷(0㎏/亩,0.0g/m,0.0g/穴)"_s;
        QTest::newRow("82.5: 5.5 rounds to 6") << 82.5 << true << u"X:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s;
        QTest::newRow("67.5: 4.5 rounds to 4") << 67.5 << true << u"X:0㎏/公顷(0㎏/亩,0.0g/m,0.0g/穴)"_s;
        QTest::newRow("142.5: 9.5 rounds to 10") << 142.5 << true << u"X:150㎏/公顷(10㎏/亩,6.0g/m,0.72g/穴)"_s;
        QTest::newRow("1000.0: 67 goes up") << 1000.0 << true << u"X:1050㎏/公顷(70㎏/亩,42.0g/m,5.04g/穴)"_s;
        QTest::newRow("0.5") << 0.5 << true << u"X:0㎏/公顷(0㎏/亩,0.0g/m,0.0g/穴)"_s;
        QTest::newRow("75.0 double form") << 75.0 << false << u"X:0.0㎏/公顷(0.0㎏/亩,0.0g/m,0.0g/穴)"_s;
        QTest::newRow("827.2") << 827.2 << true << 行(u"X"_s, u"750"_s, u"50"_s, u"30.0"_s, u"3.6"_s);
        QTest::newRow("817.74 double form")
            << 817.741709808311 << false << 行(u"X"_s, u"750.0"_s, u"50.0"_s, u"30.0"_s, u"3.6"_s);
        QTest::newRow("zero") << 0.0 << true << 行(u"X"_s, u"0"_s, u"0"_s, u"0.0"_s, u"0.0"_s);
        QTest::newRow("negative -82.5, floor rule")
            << -82.5 << true << 行(u"X"_s, u"-150"_s, u"-10"_s, u"-6.0"_s, u"-0.72"_s);
        QTest::newRow("negative -82.5, double form")
            << -82.5 << false << 行(u"X"_s, u"-150.0"_s, u"-10.0"_s, u"-6.0"_s, u"-0.72"_s);
        // 15 × 2^60: u = 2^60 = 1152921504606846976, which ends in 6, so per mu it is
        // 1152921504606846980; the product with 15 lies beyond what a double holds exactly.
        QTest::newRow("huge amount stays exact")
            << 17293822569102704640.0 << true
            << 行(u"X"_s, u"17293822569102704700"_s, u"1152921504606846980"_s,
                 u"6.917529027641082e+17"_s, u"8.301048114846282e+16"_s);
        // The per-hectare figure is beyond the largest double: so are its per metre and per
        // hole.
        QTest::newRow("largest double")
            << std::numeric_limits<double>::max() << true
            << 行(u"X"_s,
                 u"179769313486231588278130132160502708791331806598182449689116005613410748927316910086193612486202453789922657014076766995980731213573797567527299945147482048453803145568826209876295128412388998472530931146631271790521454751662557889810400041639739251052281425124531101356046112343784664251887237291694211727300"_s,
                 u"11984620899082105885208675477366847252755453773212163312607733707560716595154460672412907499080163585994843800938451133065382080904919837835153329676498803230253543037921747325086341894159266564835395409775418119368096983444170525987360002775982616736818761674968740090403074156252310950125815819446280781820"_s,
                 u"Infinity"_s, u"Infinity"_s);
    }
    void line()
    {
        QFETCH(double, amount);
        QFETCH(bool, integer);
        QFETCH(QString, line);
        QCOMPARE(剂量行(u"X"_s, amount, integer ? 形式::整数 : 形式::小数), line);
        // The per-hectare figure handed out with the line is the one it prints.
        const 剂量 dose = 剂量之(u"X"_s, amount, integer ? 形式::整数 : 形式::小数);
        const QString printed = line.section(u':', 1).section(u"㎏/公顷"_s, 0, 0);
        QCOMPARE(dose.每公顷, *读数(printed));
        // One amount: the line of the amount that it states is the same line.
        if (std::isfinite(dose.每公顷))
            QCOMPARE(剂量行(u"X"_s, dose.每公顷, integer ? 形式::整数 : 形式::小数), line);
    }

    void not_finite_has_no_integer_form_data()
    {
        QTest::addColumn<double>("amount");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }
    // Infinity and NaN have no whole-number digits, so the integer form must throw instead of
    // printing something.
    void not_finite_has_no_integer_form()
    {
        QFETCH(double, amount);
        QVERIFY_THROWS_EXCEPTION(失败, 剂量行(u"X"_s, amount, 形式::整数));
    }

    // The decimal form does accept infinity and prints the word for all four figures.
    void not_finite_double_form_prints_words()
    {
        const double inf = std::numeric_limits<double>::infinity();
        QCOMPARE(剂量行(u"X"_s, inf, 形式::小数),
                 行(u"X"_s, u"Infinity"_s, u"Infinity"_s, u"Infinity"_s, u"Infinity"_s));
    }

    // A plain {} takes the next value, while {0} names the first one and can be repeated. Inserted
    // text is not searched again, so a value of {} stays as it is, and placeholders left without a
    // value remain in the result.
    void fill_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("filled");
        QTest::newRow("in order") << u"{}:{}"_s << QStringList {u"a"_s, u"b"_s} << u"a:b"_s;
        QTest::newRow("first twice") << u"{0}-{0}"_s << QStringList {u"a"_s} << u"a-a"_s;
        QTest::newRow("values are not read again") << u"{}|{}"_s << QStringList {u"{}"_s, u"{0}"_s}
                                                   << u"{}|{0}"_s;
        QTest::newRow("more placeholders than values") << u"{}{}"_s << QStringList {u"a"_s} << u"a{}"_s;
        QTest::newRow("no placeholder") << u"abc"_s << QStringList {} << u"abc"_s;
    }
    void fill()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, values);
        QFETCH(QString, filled);
        // The views point into the strings of values, which therefore has to outlive the calls
        // below.
        std::vector<QStringView> views(values.begin(), values.end());
        QString got;
        // The values are passed as a braced list, whose length is fixed in the source, so each
        // count needs its own call. The default branch passes two values; a data row with three
        // would lose the last one.
        switch (views.size()) {
        case 0: got = 填写(pattern, {}); break;
        case 1: got = 填写(pattern, {views[0]}); break;
        default: got = 填写(pattern, {views[0], views[1]}); break;
        }
        QCOMPARE(got, filled);
    }
};

TARVO_TEST(DoseTest)
#include "dose_test.moc"
