// The value rules of the workbook reader on their own: number text, equality of keys,
// date serials and formats, shared formulas moved to their cells.
#include "shell/failure.h"
#include "support/test_main.h"
#include "xlsx/cell.h"
#include "xlsx/dates.h"
#include "xlsx/formula.h"

#include <QRandomGenerator>
#include <QTest>

#include <charconv>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

// Feeds small literal inputs to the cell, date and formula functions and compares the results with
// values written out by hand or, for number texts, worked out again by the standard library. A
// slot whose name ends in _data fills a table, and Qt Test runs the slot of the same name once for
// each row, where QFETCH takes the columns by name and type. The class has no fields, so the slots
// share no state and can run alone or in any order. Enum values travel through the tables as int
// and are cast on both sides, so a column's type and its QFETCH must change together.
class XlsxValuesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numbers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        const int i = static_cast<int>(格类::整数), d = static_cast<int>(格类::小数);
        QTest::newRow("integer") << "60"_ba << i << u"60"_s;
        QTest::newRow("negative integer") << "-3"_ba << i << u"-3"_s;
        QTest::newRow("leading zeros") << "007"_ba << i << u"7"_s;
        QTest::newRow("negative zero integer") << "-0"_ba << i << u"0"_s;
        // 2^64 has 20 digits and this text has 24, so reading it through a 64-bit integer or a
        // double would lose digits.
        QTest::newRow("integer beyond 2^64 keeps its digits") << "123456789012345678901234"_ba << i
                                                              << u"123456789012345678901234"_s;
        // The spelling decides the kind, not the value: 60.0 is a whole number and still a double,
        // and it is shown with its ".0".
        QTest::newRow("point makes a double") << "60.0"_ba << d << u"60.0"_s;
        QTest::newRow("fraction") << "60.5"_ba << d << u"60.5"_s;
        QTest::newRow("exponent makes a double") << "6E1"_ba << d << u"60.0"_s;
        // The 17 significant digits are needed here: rounded to 16 the text becomes 0.15, which is
        // a different double.
        QTest::newRow("binary noise shows shortest") << "0.15000000000000002"_ba << d << u"0.15000000000000002"_s;
        QTest::newRow("small") << "1E-5"_ba << d << u"1e-05"_s;
        // A number too large for a double is not a failure but reads as infinity, while the word
        // "inf" is refused in bad_numbers.
        QTest::newRow("overflow") << "1e999"_ba << d << u"Infinity"_s;
    }
    void numbers()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, kind);
        QFETCH(QString, shown);
        const 格 c = 格::读数字(std::string_view(text.constData(), static_cast<size_t>(text.size())));
        QCOMPARE(static_cast<int>(c.类()), kind);
        QCOMPARE(c.显示(), shown);
        QVERIFY(!c.是文本());
    }

    // Number texts as sheets hold them, each read as a correctly rounding decimal reader
    // (std::from_chars) and an exact integer reader give it: the forms read at once and
    // those around their limits (15 and 16 digits, 2^53, 19 and 20 significant digits, 22
    // and 23 after the point), and many random ones.
    void numbers_exact()
    {
        // 9007199254740993 is 2^53 + 1. With a point it lies halfway between two doubles and has
        // to round to the even one, 9007199254740992; without a point it has to keep its last
        // digit.
        std::vector<std::string> texts{"0",
                                       "-0",
                                       "-0.0",
                                       "0.0",
                                       ".5",
                                       "-.5",
                                       "5.",
                                       "-5.",
                                       "000123",
                                       "-000123.000",
                                       "999999999999999",
                                       "-999999999999999",
                                       "1000000000000000",
                                       "000000000000000000000000000001",
                                       "9007199254740992.0",
                                       "9007199254740993.0",
                                       "9007199254740993",
                                       "0.9007199254740993",
                                       "1234567890123456789.0",
                                       "12345678901234567890.0",
                                       "0.0000000000000000000001",
                                       "0.00000000000000000000001",
                                       "1.0000000000000000000000",
                                       "0.1",
                                       "0.3",
                                       "2.675",
                                       "1.7976931348623157",
                                       "4.9406564584124654",
                                       "123456.78901234567"};
        // The fixed seed gives the same texts on every run, so a failure can be repeated. An extra
        // draw anywhere in the loop changes the texts after it.
        QRandomGenerator rng(26);
        for (int i = 0; i < 20000; ++i) {
            std::string t = rng.bounded(4) == 0 ? "-" : "";
            // The upper bound of bounded() is excluded: 0 to 17 digits before the point and 0 to
            // 25 after it, which crosses the limits at 15, 19 and 22 digits from both sides.
            const int whole = static_cast<int>(rng.bounded(18)), fraction = static_cast<int>(rng.bounded(26));
            for (int k = 0; k < whole; ++k)
                t.push_back(static_cast<char>('0' + rng.bounded(10)));
            if (rng.bounded(3) != 0) {
                t.push_back('.');
                for (int k = 0; k < fraction; ++k)
                    t.push_back(static_cast<char>('0' + rng.bounded(10)));
            }
            // With no digits drawn the text is "", "-", "." or "-.", which is no number. Dropping
            // these also keeps t[0] and body[0] below within the text.
            if (t.find_first_of("0123456789") != std::string::npos)
                texts.push_back(t);
        }
        for (const std::string& t : texts) {
            const 格 c = 格::读数字(t);
            const bool negative = t[0] == '-';
            // The bool serves as the count of characters to skip, 1 for a minus sign and 0 without
            // one. The sign is put back after the digits are read.
            std::string body = t.substr(negative);
            if (t.find('.') != std::string::npos) {
                if (body[0] == '.')
                    body.insert(body.begin(), '0');
                double x = 0;
                std::from_chars(body.data(), body.data() + body.size(), x);
                x = negative ? -x : x;
                QVERIFY2(c.类() == 格类::小数, t.c_str());
                const double read = c.数值();
                // The bytes are compared because == holds 0.0 and -0.0 equal and would let a lost
                // sign pass.
                QVERIFY2(std::memcmp(&x, &read, sizeof x) == 0, t.c_str()); // -0.0 too
            } else {
                // Leading zeros go, but one digit stays: "000123" becomes "123", and in "000"
                // nothing but zeros is found, so the minimum with size - 1 leaves "0".
                body.erase(0, std::min(body.find_first_not_of('0'), body.size() - 1));
                // Zero has no sign as an integer, so "-0" is expected as "0", while "-000123"
                // would be expected as "-123".
                const std::string digits = (negative && body != "0" ? "-" : "") + body;
                QVERIFY2(c.类() == 格类::整数, t.c_str());
                QCOMPARE(c.显示(), QString::fromStdString(digits));
                QVERIFY2(c == 格::整数(QString::fromStdString(digits)), t.c_str());
            }
        }
    }

    void bad_numbers_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << ""_ba;
        QTest::newRow("word") << "abc"_ba;
        // A number at the start is not enough; the whole text has to be one.
        QTest::newRow("unit") << "60kg"_ba;
        // std::from_chars reads this word as infinity, so a reader resting on it has to refuse the
        // word itself.
        QTest::newRow("inf") << "inf"_ba;
        QTest::newRow("bare sign") << "-"_ba;
        QTest::newRow("decimal comma") << "60,5"_ba;
    }
    void bad_numbers()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(失败, 格::读数字(std::string_view(text.constData(), static_cast<size_t>(text.size()))));
    }

    void shown_kinds()
    {
        // QString compares a null and an empty string as equal, so this line does not tell which
        // of the two an empty cell gives.
        QCOMPARE(格().显示(), QString());
        QCOMPARE(格::真假(true).显示(), u"TRUE"_s);
        QCOMPARE(格::真假(false).显示(), u"FALSE"_s);
        QCOMPARE(格::错误(u"#DIV/0!"_s).显示(), u"#DIV/0!"_s);
        QCOMPARE(格::公式(u"=A1*2"_s).显示(), u"=A1*2"_s);
        // Errors and formulas count as text, in line with the equality rule below that an error
        // cell equals its text. Dates, truth values and empty cells do not.
        QVERIFY(格::错误(u"#N/A"_s).是文本());
        QVERIFY(格::公式(u"=A1"_s).是文本());
        QVERIFY(!格::日期(u"2024-05-01"_s).是文本());
        QVERIFY(!格::真假(true).是文本());
        QVERIFY(!格().是文本());
    }

    void equality_data()
    {
        QTest::addColumn<格>("a");
        QTest::addColumn<格>("b");
        QTest::addColumn<bool>("equal");
        const auto n = [](const char* t) { return 格::读数字(t); };
        QTest::newRow("1 and 1.0") << n("1") << n("1.0") << true;
        // The two zeros differ in their bits, so neither the comparison nor the hash can be taken
        // from the raw bytes of the double.
        QTest::newRow("0 and -0.0") << n("0") << 格::小数(-0.0) << true;
        QTest::newRow("1 and 1") << n("1") << n("01") << true;
        QTest::newRow("1 and 2") << n("1") << n("2") << false;
        // Turned into a double, 2^53 + 1 rounds to 2^53 and the two would look equal. The integer
        // has to be compared exactly.
        QTest::newRow("2^53+1 is not 2^53 as a double") << n("9007199254740993") << n("9007199254740992.0") << false;
        // 10^20 is beyond 64 bits yet a double holds it exactly, so the exact comparison has to
        // work for long integers too.
        QTest::newRow("1e20 integer and double") << n("100000000000000000000") << n("1e20") << true;
        QTest::newRow("text 1 is not number 1") << 格::文字(u"1"_s) << n("1") << false;
        QTest::newRow("TRUE is not 1") << 格::真假(true) << n("1") << false;
        QTest::newRow("truth values") << 格::真假(false) << 格::真假(false) << true;
        QTest::newRow("two empty cells") << 格() << 格() << true;
        QTest::newRow("empty is not empty text") << 格() << 格::文字(QString()) << false;
        QTest::newRow("texts") << 格::文字(u"氮"_s) << 格::文字(u"氮"_s) << true;
        QTest::newRow("texts differ in case") << 格::文字(u"pH"_s) << 格::文字(u"PH"_s) << false;
        QTest::newRow("error cell is its text") << 格::错误(u"#N/A"_s) << 格::文字(u"#N/A"_s) << true;
        QTest::newRow("date is not its text") << 格::日期(u"2024-05-01"_s) << 格::文字(u"2024-05-01"_s) << false;
        QTest::newRow("dates") << 格::日期(u"2024-05-01"_s) << 格::日期(u"2024-05-01"_s) << true;
    }
    void equality()
    {
        QFETCH(格, a);
        QFETCH(格, b);
        QFETCH(bool, equal);
        QCOMPARE(a == b, equal);
        // Equality has to hold both ways round, also where an integer stands on one side and a
        // double on the other.
        QCOMPARE(b == a, equal);
        // Cells that are equal must hash alike under the same seed, or a hash table keyed by 1
        // would not find 1.0. Unequal cells may share a hash, so nothing is asked of them.
        if (equal)
            QCOMPARE(qHash(a, 7), qHash(b, 7));
    }

    void serials_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("iso");
        const int d = static_cast<int>(日期格式::日期), t = static_cast<int>(日期格式::时间);
        QTest::newRow("whole day") << 45413.0 << false << d << u"2024-05-01"_s;
        QTest::newRow("day and time") << 45413.354166666664 << false << d << u"2024-05-01 08:30:00"_s;
        // 0.354166666666667 of a day is 30600 seconds, or 08:30. A time format leaves the day out
        // only while the serial is below 1; the row with 1.5 shows the day again.
        QTest::newRow("time of day alone") << 0.354166666666667 << false << t << u"08:30:00"_s;
        QTest::newRow("midnight in a time format") << 0.0 << false << t << u"00:00:00"_s;
        // Serial 1 is 1 January 1900, so day 0 is 31 December 1899, and a date format shows it
        // even for a bare fraction.
        QTest::newRow("below one day in a date format") << 0.5 << false << d << u"1899-12-31 12:00:00"_s;
        QTest::newRow("time format above one day") << 1.5 << false << t << u"1900-01-01 12:00:00"_s;
        QTest::newRow("1 Jan 1900") << 1.0 << false << d << u"1900-01-01"_s;
        QTest::newRow("28 Feb 1900") << 59.0 << false << d << u"1900-02-28"_s;
        // The 1900 system counts a 29 February 1900 that never was, as serial 60. Up to 59 the day
        // is 1899-12-31 plus the serial; from 61 on it is 1899-12-30 plus the serial.
        QTest::newRow("1 Mar 1900 after the missing leap day") << 61.0 << false << d << u"1900-03-01"_s;
        // The 1904 system runs 1462 days behind: 43951 + 1462 = 45413, the same day as in the
        // first row.
        QTest::newRow("1904 system") << 43951.0 << true << d << u"2024-05-01"_s;
        QTest::newRow("1904 epoch") << 0.0 << true << d << u"1904-01-01"_s;
        // The serial is about 0.0009 seconds short of midnight. Rounding has to carry into the
        // next day, and the time, now midnight, is then left out.
        QTest::newRow("rounds to the second") << 45413.99999999 << false << d << u"2024-05-02"_s;
        QTest::newRow("31 Dec 9999") << 2958465.0 << false << d << u"9999-12-31"_s;
    }
    void serials()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(int, format);
        QFETCH(QString, iso);
        // The expected text is wrapped so that both sides have the same type; a nullopt result
        // fails the row.
        QCOMPARE(序列日期(serial, date1904, static_cast<日期格式>(format)), std::optional<QString>(iso));
    }

    void serials_off_the_calendar()
    {
        QCOMPARE(序列日期(-1.0, false, 日期格式::日期), std::nullopt);
        QCOMPARE(序列日期(2958466.0, false, 日期格式::日期), std::nullopt);
        // 2957004 + 1462 = 2958466, the first day after 9999-12-31, so the upper limit depends on
        // the date system.
        QCOMPARE(序列日期(2957004.0, true, 日期格式::日期), std::nullopt);
        QCOMPARE(序列日期(std::numeric_limits<double>::infinity(), false, 日期格式::日期), std::nullopt);
        // NaN compares false with every bound, so a check for "too small or too large" alone would
        // let it through to the conversion into a day number.
        QCOMPARE(序列日期(std::numeric_limits<double>::quiet_NaN(), false, 日期格式::日期), std::nullopt);
    }

    void format_codes_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("kind");
        const int n = static_cast<int>(日期格式::否), d = static_cast<int>(日期格式::日期),
                  t = static_cast<int>(日期格式::时间);
        QTest::newRow("yyyy/m/d") << u"yyyy/m/d"_s << d;
        QTest::newRow("Chinese date") << u"yyyy\"年\"m\"月\"d\"日\""_s << d;
        QTest::newRow("date and time") << u"yyyy-mm-dd hh:mm:ss"_s << d;
        // Here mm stands beside hours and seconds and means minutes, and the M of AM/PM is no
        // month either; the same letter alone, as in "mmmm", makes a date.
        QTest::newRow("time") << u"h:mm:ss AM/PM"_s << t;
        // Brackets cannot simply be skipped: [h] counts as a time, while the d in [Red] must not
        // count as a day.
        QTest::newRow("elapsed hours") << u"[h]:mm"_s << t;
        QTest::newRow("month name alone") << u"mmmm"_s << d;
        QTest::newRow("locale and colour brackets") << u"[$-804][Red]yyyy-mm-dd"_s << d;
        QTest::newRow("General") << u"General"_s << n;
        QTest::newRow("scientific") << u"0.00E+00"_s << n;
        // The quoted word holds d, y and s, which would make a date or time if quotes were not
        // skipped.
        QTest::newRow("letters in quotes") << u"0.0\" days\""_s << n;
        QTest::newRow("escaped letter") << u"0\\h"_s << n;
        QTest::newRow("colour and currency") << u"[Red][$¥-804]#,##0.00"_s << n;
        QTest::newRow("text") << u"@"_s << n;
    }
    void format_codes()
    {
        QFETCH(QString, code);
        QFETCH(int, kind);
        QCOMPARE(static_cast<int>(格式码日期格式(code)), kind);
    }

    void builtin_formats()
    {
        QCOMPARE(内置日期格式(0), 日期格式::否);
        QCOMPARE(内置日期格式(2), 日期格式::否);
        QCOMPARE(内置日期格式(14), 日期格式::日期);
        // Format 22 shows a date together with a time and counts as a date, as the code
        // "yyyy-mm-dd hh:mm:ss" does.
        QCOMPARE(内置日期格式(22), 日期格式::日期);
        QCOMPARE(内置日期格式(31), 日期格式::日期); // yyyy年m月d日
        QCOMPARE(内置日期格式(58), 日期格式::日期);
        QCOMPARE(内置日期格式(20), 日期格式::时间);
        QCOMPARE(内置日期格式(32), 日期格式::时间); // h时mm分
        QCOMPARE(内置日期格式(46), 日期格式::时间);
        QCOMPARE(内置日期格式(49), 日期格式::否);
    }

    void iso_dates_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("iso");
        QTest::newRow("date") << "2024-05-01"_ba << u"2024-05-01"_s;
        QTest::newRow("midnight is a whole day") << "2024-05-01T00:00:00"_ba << u"2024-05-01"_s;
        QTest::newRow("date and time") << "2024-05-01T08:30:00"_ba << u"2024-05-01 08:30:00"_s;
        // The fraction is cut off, not rounded: .750 does not move the time to 08:30:01, unlike
        // serials, which round to the second.
        QTest::newRow("fraction and zone dropped") << "2024-05-01T08:30:00.750Z"_ba << u"2024-05-01 08:30:00"_s;
        // The clock time stays as written; it is not shifted by the offset to 00:30:15.
        QTest::newRow("offset dropped") << "2024-05-01T08:30:15+08:00"_ba << u"2024-05-01 08:30:15"_s;
        QTest::newRow("minutes only") << "2024-05-01T08:30"_ba << u"2024-05-01 08:30:00"_s;
        QTest::newRow("time alone") << "08:30:00"_ba << u"08:30:00"_s;
        // Hour 24 carries over the end of the year, and the midnight that results is left out as
        // in the second row.
        QTest::newRow("24:00 is the next day") << "2024-12-31T24:00:00"_ba << u"2025-01-01"_s;
    }
    void iso_dates()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, iso);
        QCOMPARE(ISO日期(std::string_view(text.constData(), static_cast<size_t>(text.size()))), iso);
    }

    void bad_iso_dates_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("empty") << ""_ba;
        QTest::newRow("30 February") << "2024-02-30"_ba;
        QTest::newRow("month 13") << "2024-13-01"_ba;
        // 24:00:00 is taken as the end of a day, so the limit lies just above it.
        QTest::newRow("hour 25") << "2024-05-01T25:00:00"_ba;
        QTest::newRow("words") << "yesterday"_ba;
        // A fraction, a Z or an offset may follow the seconds; other text may not.
        QTest::newRow("trailing junk") << "2024-05-01T08:30:00abc"_ba;
    }
    void bad_iso_dates()
    {
        QFETCH(QByteArray, text);
        QVERIFY_THROWS_EXCEPTION(失败, ISO日期(std::string_view(text.constData(), static_cast<size_t>(text.size()))));
    }

    void shared_formulas_data()
    {
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QString>("moved");
        QTest::newRow("down one row") << u"A1*2"_s << 1 << 0 << u"A2*2"_s;
        QTest::newRow("across two columns") << u"A1+B1"_s << 0 << 2 << u"C1+D1"_s;
        // Each $ holds only the part after it. Moved 3 down and 1 across, $A1 changes its row
        // alone and A$1 its column alone.
        QTest::newRow("fixed parts stay") << u"$A$1+$A1+A$1"_s << 3 << 1 << u"$A$1+$A4+B$1"_s;
        QTest::newRow("range") << u"SUM(A1:B2)"_s << 1 << 1 << u"SUM(B2:C3)"_s;
        // A whole column has no row to move, so the 5 rows change nothing; in the next row the 3
        // columns change nothing.
        QTest::newRow("whole columns") << u"SUM(A:A)"_s << 5 << 1 << u"SUM(B:B)"_s;
        QTest::newRow("whole rows") << u"SUM(1:2)"_s << 1 << 3 << u"SUM(2:3)"_s;
        QTest::newRow("other sheet") << u"Sheet2!A1+'My Sheet'!B2"_s << 1 << 0 << u"Sheet2!A2+'My Sheet'!B3"_s;
        QTest::newRow("Chinese sheet name") << u"表1!A1"_s << 1 << 0 << u"表1!A2"_s;
        QTest::newRow("string literal untouched") << u"\"A1\"&A1"_s << 1 << 0 << u"\"A1\"&A2"_s;
        // LOG10 is also a valid cell address, since column LOG comes before the last column XFD;
        // only the parenthesis after it marks a function.
        QTest::newRow("function with digits") << u"LOG10(A1)+ATAN2(B1,C1)"_s << 1 << 0 << u"LOG10(A2)+ATAN2(B2,C2)"_s;
        QTest::newRow("names and numbers") << u"IF(TRUE,1.5E+3,A1)"_s << 1 << 0 << u"IF(TRUE,1.5E+3,A2)"_s;
        // Inside the brackets A1 is a column name of the table, not a cell.
        QTest::newRow("structured reference") << u"SUM(Table1[A1])"_s << 1 << 0 << u"SUM(Table1[A1])"_s;
        // Only the reference that leaves the sheet becomes #REF!; B2 still moves to A2 and the
        // formula is kept.
        QTest::newRow("off the sheet") << u"A1-B2"_s << 0 << -1 << u"#REF!-A2"_s;
        // 1048576 is 2^20, the last row of a sheet.
        QTest::newRow("beyond the last row") << u"A1048576"_s << 1 << 0 << u"#REF!"_s;
        // A moved reference is written in capitals, while the function name keeps its case.
        QTest::newRow("lower-case reference") << u"sum(a1)"_s << 1 << 0 << u"sum(A2)"_s;
    }
    void shared_formulas()
    {
        QFETCH(QString, formula);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(QString, moved);
        // The view below points into these UTF-8 bytes without copying them, so they need a name
        // that outlives the call.
        const QByteArray f = formula.toUtf8();
        QCOMPARE(QString::fromStdString(移动公式(std::string_view(f.constData(), static_cast<size_t>(f.size())), rows, columns)),
                 moved);
    }
};

TARVO_TEST(XlsxValuesTest)
#include "xlsx_values_test.moc"
