/*
 * Checks the conversions between form text and doubles: 读数 reads text, 显示小数 and 显示整数 write it, and
 * 四舍六入 rounds to a number of decimals. Qt Test calls each slot ending in _data to build a table,
 * then runs the slot of the same name once per row. QFETCH finds a column by its name and type, so
 * the two slots of a pair must change together. Slots without a table check edge cases directly.
 * No slot leaves state behind for another.
 */
#include "form/numbers.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class NumbersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows marked false carry 0.0 only to fill the column; reads() does not compare it.
    void reads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("12.5 between spaces") << u"  12.5 "_s << true << 12.5;
        QTest::newRow("tab and ideographic space") << u"\t12.5\u3000"_s << true << 12.5;
        QTest::newRow("integer") << u"60"_s << true << 60.0;
        QTest::newRow("leading plus") << u"+5"_s << true << 5.0;
        QTest::newRow("minus") << u"-0.25"_s << true << -0.25;
        QTest::newRow("trailing point") << u"1."_s << true << 1.0;
        QTest::newRow("leading point") << u".5"_s << true << 0.5;
        QTest::newRow("signed leading point") << u"-.5"_s << true << -0.5;
        QTest::newRow("exponent") << u"6E1"_s << true << 60.0;
        QTest::newRow("negative exponent") << u"1e-05"_s << true << 1e-05;
        // Full-width digits are read, but the decimal point must be the ASCII one; the last row
        // has a full-width point and is refused.
        QTest::newRow("full-width digits") << u"１２.５"_s << true << 12.5;
        // Text too large for a double still counts as read and gives an infinity, so a caller that
        // needs a finite number has to check for it.
        QTest::newRow("overflow") << u"1e999"_s << true << std::numeric_limits<double>::infinity();
        QTest::newRow("negative overflow") << u"-1e999"_s << true << -std::numeric_limits<double>::infinity();
        // 1e-400 lies below the smallest positive double, about 5e-324, so it reads as zero and
        // not as a failure.
        QTest::newRow("underflow") << u"1e-400"_s << true << 0.0;
        // The zeros before the 1 do not bring the number into range: 0.000001e1000 is 1e994, and a
        // double ends near 1.8e308.
        QTest::newRow("many zeros then overflow") << u"0.000001e1000"_s << true << std::numeric_limits<double>::infinity();
        // The whole text has to be a number: 12,5 and 12.5kg are refused, not cut to a leading 12
        // or 12.5.
        QTest::newRow("decimal comma") << u"12,5"_s << false << 0.0;
        QTest::newRow("unit") << u"12.5kg"_s << false << 0.0;
        QTest::newRow("marker") << u"--"_s << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("spaces only") << u"   "_s << false << 0.0;
        QTest::newRow("bare point") << u"."_s << false << 0.0;
        QTest::newRow("bare sign") << u"-"_s << false << 0.0;
        QTest::newRow("double sign") << u"+-1"_s << false << 0.0;
        QTest::newRow("exponent without digits") << u"1e"_s << false << 0.0;
        QTest::newRow("inner space") << u"1 2"_s << false << 0.0;
        QTest::newRow("hexadecimal") << u"0x10"_s << false << 0.0;
        // Infinity can come out of an overflow, but not out of a word; NaN as a word is refused
        // too.
        QTest::newRow("inf word") << u"inf"_s << false << 0.0;
        QTest::newRow("NaN word") << u"NaN"_s << false << 0.0;
        QTest::newRow("Infinity word") << u"Infinity"_s << false << 0.0;
        QTest::newRow("underscore") << u"1_000"_s << false << 0.0;
        QTest::newRow("full-width point") << u"12．5"_s << false << 0.0;
    }
    void reads()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto got = 读数(text);
        QCOMPARE(got.has_value(), reads);
        // A failed QCOMPARE returns from the slot, so here the optional is known to hold a value
        // when reads is true.
        if (reads)
            QCOMPARE(*got, value);
    }

    // The nearest double, to the last bit, for decimals of up to 15 digits and beyond.
    void reads_nearest_double_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("0.1") << u"0.1"_s << 0.1;
        QTest::newRow("15 digits") << u"123456789012.345"_s << 123456789012.345;
        QTest::newRow("16 digits") << u"1234567890123.456"_s << 1234567890123.456;
        QTest::newRow("16 digits after zeros") << u"0.000000000000001"_s << 1e-15;
        // 2^53 + 1 is no double. It lies halfway between 9007199254740992 and 9007199254740994,
        // and the tie goes to the one with the even significand.
        QTest::newRow("beyond 2^53, a tie to even") << u"9007199254740993"_s << 9007199254740992.0;
        QTest::newRow("full-width 0.3") << u"０.３"_s << 0.3;
        QTest::newRow("negative zero") << u"-0"_s << -0.0;
        QTest::newRow("zero") << u"+0.0"_s << 0.0;
    }
    void reads_nearest_double()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        const auto got = 读数(text);
        QVERIFY(got.has_value());
        // QCOMPARE on doubles accepts a relative difference of about 1e-12 and takes -0.0 as equal
        // to 0.0. Comparing the bit patterns catches an error in the last bit and a lost sign.
        QCOMPARE(std::bit_cast<quint64>(*got), std::bit_cast<quint64>(value));
    }

    // -0.0 equals 0.0 in a comparison, so the sign needs its own check with signbit.
    void underflow_keeps_sign()
    {
        const auto got = 读数(u"-1e-400"_s);
        QVERIFY(got.has_value());
        QCOMPARE(*got, 0.0);
        QVERIFY(std::signbit(*got));
    }

    // The text is the shortest that reads back to the same double. It is positional from 1e-4 to
    // below 1e16, with at least one decimal, and outside that range has an exponent of at least
    // two digits.
    void shows_double_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("60") << 60.0 << u"60.0"_s;
        QTest::newRow("4.0") << 4.0 << u"4.0"_s;
        QTest::newRow("0.15") << 0.15 << u"0.15"_s;
        QTest::newRow("4500") << 4500.0 << u"4500.0"_s;
        QTest::newRow("33.08") << 33.08 << u"33.08"_s;
        QTest::newRow("1e-4 positional") << 0.0001 << u"0.0001"_s;
        QTest::newRow("below 1e-4") << 1e-05 << u"1e-05"_s;
        QTest::newRow("1.5e-07") << 1.5e-07 << u"1.5e-07"_s;
        // Doubles are 2 apart here, so this is the last one before 1e16, where the exponent form
        // starts.
        QTest::newRow("just below 1e16") << 9999999999999998.0 << u"9999999999999998.0"_s;
        QTest::newRow("1e16") << 1e16 << u"1e+16"_s;
        QTest::newRow("1.5e16") << 1.5e16 << u"1.5e+16"_s;
        QTest::newRow("1e100") << 1e100 << u"1e+100"_s;
        QTest::newRow("zero") << 0.0 << u"0.0"_s;
        QTest::newRow("negative zero") << -0.0 << u"-0.0"_s;
        QTest::newRow("negative") << -2.5 << u"-2.5"_s;
        // The sum is not the double nearest to 0.3, so all 17 digits are needed to tell them
        // apart.
        QTest::newRow("0.1+0.2") << 0.1 + 0.2 << u"0.30000000000000004"_s;
        QTest::newRow("15 digits") << 123456789012.345 << u"123456789012.345"_s;
        QTest::newRow("16 digits") << 1234567890123.456 << u"1234567890123.456"_s;
        QTest::newRow("0.1+0.7") << 0.1 + 0.7 << u"0.7999999999999999"_s;
        QTest::newRow("below 2^53") << 9007199254740991.0 << u"9007199254740991.0"_s;
        QTest::newRow("2^53 + 2") << 9007199254740994.0 << u"9007199254740994.0"_s;
        QTest::newRow("1200") << 1200.0 << u"1200.0"_s;
        QTest::newRow("1e-22") << 1e-22 << u"1e-22"_s;
        // On paper this is 28 × 0.55 = 15.4; the double product lands just above it. The factors
        // stay unsimplified because another order of operations could end in other last digits.
        QTest::newRow("P supply of the start values") << 10.0 * ((10.0 * (20.0 / 100.0)) * 1.4) * 0.55 << u"15.400000000000002"_s;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"NaN"_s;
        QTest::newRow("Infinity") << std::numeric_limits<double>::infinity() << u"Infinity"_s;
        QTest::newRow("-Infinity") << -std::numeric_limits<double>::infinity() << u"-Infinity"_s;
        QTest::newRow("max") << std::numeric_limits<double>::max() << u"1.7976931348623157e+308"_s;
        QTest::newRow("denormal") << 5e-324 << u"5e-324"_s;
    }
    void shows_double()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(显示小数(value), text);
    }

    // Whole numbers are shown without a decimal point, and negative zero loses its sign. A value
    // that is not finite or has a fraction throws 失败 and is not rounded.
    void shows_integer()
    {
        QCOMPARE(显示整数(750.0), u"750"_s);
        QCOMPARE(显示整数(-0.0), u"0"_s);
        // 1e20 is beyond a 64-bit integer, which ends near 1.8e19 even when unsigned, so the
        // digits cannot come from a cast to one.
        QCOMPARE(显示整数(1e20), u"100000000000000000000"_s);
        QVERIFY_THROWS_EXCEPTION(失败, 显示整数(std::numeric_limits<double>::infinity()));
        QVERIFY_THROWS_EXCEPTION(失败, 显示整数(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY_THROWS_EXCEPTION(失败, 显示整数(2.5));
    }

    // Rounding goes by the exact binary value, and only a true tie goes to the even digit. 2.675
    // is stored slightly below itself and gives 2.67, while 0.125 and 0.375 are stored exactly and
    // give 0.12 and 0.38.
    void rounds_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("expected");
        QTest::newRow("2.675 stored below") << 2.675 << 2 << 2.67;
        QTest::newRow("0.125 tie to even") << 0.125 << 2 << 0.12;
        QTest::newRow("0.375 tie to even up") << 0.375 << 2 << 0.38;
        QTest::newRow("2.5") << 2.5 << 0 << 2.0;
        QTest::newRow("5.5") << 5.5 << 0 << 6.0;
        QTest::newRow("4.5") << 4.5 << 0 << 4.0;
        QTest::newRow("9.5") << 9.5 << 0 << 10.0;
        QTest::newRow("33.088") << 827.2 / 250 * 10 << 2 << 33.09;
        // A double this large has no fraction, so rounding to two decimals has to return it as it
        // is.
        QTest::newRow("huge") << 1e300 << 2 << 1e300;
        QTest::newRow("negative") << -2.5 << 0 << -2.0;
        // The product x × 100 rounds to a tie that the exact value is not.
        QTest::newRow("0.065 stored above") << 0.065 << 2 << 0.07;
        QTest::newRow("0.015 stored below") << 0.015 << 2 << 0.01;
        QTest::newRow("tie below 2^52 to even") << 4503599627370494.5 << 0 << 4503599627370494.0;
        QTest::newRow("tie below 2^52 up to even") << 4503599627370495.5 << 0 << 4503599627370496.0;
    }
    void rounds()
    {
        QFETCH(double, x);
        QFETCH(int, digits);
        QFETCH(double, expected);
        QCOMPARE(四舍六入(x, digits), expected);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
TARVO_TEST(NumbersTest)
#include "numbers_test.moc"
