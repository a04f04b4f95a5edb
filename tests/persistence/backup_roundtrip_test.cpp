// Whatever the save writes, the restore reads back to the same form: random forms, saved,
// restored and saved again, give the same bytes, and every field shows what the save
// meant (a blank location as "--", a number in its shortest form, any text as it is).
#include "form/memory_form.h"
#include "form/numbers.h"
#include "persistence/backup.h"
#include "persistence/backup_json.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace Qt::StringLiterals;

namespace {

using 随机 = std::mt19937_64;

// Code units of every kind the save has to escape or keep.
char16_t 随机码元(随机& r)
{
    static constexpr std::array<char16_t, 18> 特别 {
        0x0000, u'"', u'\\', u'/', u'\b', u'\f', u'\n', u'\r', u'\t', 0x007F, 0x0085, 0x00A0,
        0x2028, 0x2029, 0xFEFF, 0xFFFE, 0xFFFF, 0x3000,
    };
    switch (std::uniform_int_distribution<int>(0, 9)(r)) {
    case 0: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x20, 0x7E)(r));
    case 1: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x00, 0x1F)(r));
    case 2: return 特别[std::uniform_int_distribution<size_t>(0, 特别.size() - 1)(r)];
    case 3: return static_cast<char16_t>(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(r)); // lone or not
    case 4: return static_cast<char16_t>(std::uniform_int_distribution<int>(0xFF10, 0xFF19)(r)); // full-width digits
    case 5: return static_cast<char16_t>(std::uniform_int_distribution<int>(0xFDD0, 0xFDEF)(r)); // noncharacters
    case 6: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x4E00, 0x9FFF)(r));
    case 7: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x0080, 0x07FF)(r));
    case 8: return u' ';
    default: return static_cast<char16_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(r));
    }
}

QString 随机文本(随机& r)
{
    const int kind = std::uniform_int_distribution<int>(0, 99)(r);
    qsizetype n = std::uniform_int_distribution<qsizetype>(0, 24)(r);
    if (kind < 2)
        n = std::uniform_int_distribution<qsizetype>(32767, 120000)(r); // beyond a line edit's default limit
    QString text;
    text.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (std::uniform_int_distribution<int>(0, 15)(r) == 0) { // a character above U+FFFF
            const char32_t c = std::uniform_int_distribution<char32_t>(0x10000, 0x10FFFF)(r);
            text += QChar::highSurrogate(c);
            text += QChar::lowSurrogate(c);
        } else {
            text += QChar(随机码元(r));
        }
    }
    return text;
}

double 随机有限数(随机& r)
{
    static constexpr std::array<double, 12> 边界 {
        0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 2.225073858507201e-308, 1e308,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e-4, 1e16, 9.999999999999998e15,
    };
    switch (std::uniform_int_distribution<int>(0, 3)(r)) {
    case 0: return 边界[std::uniform_int_distribution<size_t>(0, 边界.size() - 1)(r)];
    case 1: return std::uniform_real_distribution<double>(-1e4, 1e4)(r);
    case 2: return std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(r), std::uniform_int_distribution<int>(-1074, 1024)(r));
    default: {
        double x = 0;
        do
            x = std::bit_cast<double>(r());
        while (!std::isfinite(x));
        return x;
    }
    }
}

// A number as a user or the import may have typed it: shortest, with many digits, with
// full-width digits or with white space around it.
QString 数的写法(double x, 随机& r)
{
    std::array<char, 64> buf {};
    const int style = std::uniform_int_distribution<int>(0, 3)(r);
    const auto res = style == 1 ? std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific, 20)
                                : std::to_chars(buf.data(), buf.data() + buf.size(), x);
    QString text = QString::fromLatin1(buf.data(), res.ptr - buf.data());
    if (style == 2)
        for (QChar& c : text)
            if (c >= u'0' && c <= u'9')
                c = QChar(static_cast<char16_t>(0xFF10 + (c.unicode() - u'0')));
    if (style == 3)
        text = u"\u3000 "_s + text + u"\t"_s;
    return text;
}

内存表单 随机表单(随机& r)
{
    内存表单 form;
    for (const 字段描述& d : 参数表) {
        QString text;
        if (d.类 == 种类::数值 && std::uniform_int_distribution<int>(0, 2)(r) != 0) {
            text = 数的写法(随机有限数(r), r);
        } else {
            // Non-finite numbers keep their display, not their bytes: not this test's case.
            do
                text = 随机文本(r);
            while (d.类 == 种类::数值 && 读数(text) && !std::isfinite(*读数(text)));
        }
        form.设值(d.字段, text);
    }
    return form;
}

// What a field shows after the save and the restore.
QString 保存后所见(const 字段描述& d, const QString& text)
{
    if (d.框 == 框架::位置参数)
        return 是空白文本(text) ? 缺失 : text;
    if (d.类 == 种类::数值) {
        const std::optional<double> value = 读数(text);
        return value ? 显示小数(*value) : 缺失;
    }
    return text;
}

内存表单 填满(const QString& text)
{
    内存表单 form;
    for (const 字段描述& d : 参数表)
        form.设值(d.字段, text);
    return form;
}

QString 码元(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < std::min<qsizetype>(text.size(), 40); ++i)
        out += u"%1 "_s.arg(static_cast<int>(text.at(i).unicode()), 4, 16, QChar(u'0'));
    return out + u"(%1 units)"_s.arg(text.size());
}

} // namespace

class BackupRoundTripTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void random_forms_come_back()
    {
        const quint64 seed = 20261218;
        随机 r(seed);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
#ifdef Q_OS_WIN
        const int forms = 150; // file writes cost more under Wine
#else
        const int forms = 400;
#endif
        for (int n = 0; n < forms; ++n) {
            const 内存表单 form = 随机表单(r);
            备份(form, dir.path());
            QFile file(备份文件路径(dir.path()));
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray saved = file.readAll();
            file.close();
            QCOMPARE(saved, 编码备份(form));

            内存表单 back = 填满(u"x"_s);
            const 还原报告 report = 读回备份(back, dir.path());
            QVERIFY2(report.情况 == 还原情况::已还原, qPrintable(u"seed %1, form %2: %3"_s.arg(seed).arg(n).arg(report.原因)));
            for (const 字段描述& d : 参数表) {
                const QString expected = 保存后所见(d, form.值(d.字段));
                if (back.值(d.字段) != expected)
                    QFAIL(qPrintable(u"seed %1, form %2, field %3: typed %4, shows %5, expected %6"_s.arg(seed).arg(n)
                                         .arg(d.名称.toString(), 码元(form.值(d.字段)), 码元(back.值(d.字段)), 码元(expected))));
            }
            QCOMPARE(编码备份(back), saved);
        }
    }

    // The reader keeps every code unit of an escape, so any sequence of units survives,
    // whatever it pairs into.
    void every_code_unit_comes_back()
    {
        QString all;
        all.reserve(0x10000);
        for (char32_t c = 0; c <= 0xFFFF; ++c)
            all += QChar(static_cast<char16_t>(c));
        QByteArray item;
        写JSON字符串(item, all);
        const 备份项 read = 解码备份('[' + item + ']');
        QVERIFY2(read.项.has_value(), qPrintable(read.原因));
        QCOMPARE(read.项->size(), size_t(1));
        QVERIFY(read.项->front() == all);
    }

    void long_texts_come_back_whole_data()
    {
        QTest::addColumn<参数>("field");
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("location, 100000 characters") << 参数::地块 << qsizetype(100000);
        QTest::newRow("fertiliser, 32768 characters") << 参数::微肥 << qsizetype(32768);
        QTest::newRow("altitude, a million characters") << 参数::海拔 << qsizetype(1000000);
    }
    void long_texts_come_back_whole()
    {
        QFETCH(参数, field);
        QFETCH(qsizetype, length);
        QString text;
        for (qsizetype i = 0; i < length; ++i)
            text += QChar(static_cast<char16_t>(u'a' + i % 26));
        内存表单 form;
        form.设值(field, text);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        备份(form, dir.path());
        内存表单 back;
        还原(back, dir.path());
        QCOMPARE(back.值(field).size(), length);
        QVERIFY(back.值(field) == text);
    }
};

TARVO_TEST(BackupRoundTripTest)
#include "backup_roundtrip_test.moc"
