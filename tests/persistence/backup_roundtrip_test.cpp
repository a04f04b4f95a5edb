// Whatever the save writes, the restore reads back to the same form: random forms, saved,
// restored and saved again, give the same bytes, and every field shows what the save
// meant (a blank location as "--", a number in its shortest form, any text as it is).
#include "form/memory_form.h"
#include "form/numbers.h"
#include "persistence/backup.h"
#include "persistence/backup_json.h"
#include "support/forms.h"
#include "support/random_form.h"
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
using namespace 随机表单生成;

namespace {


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
