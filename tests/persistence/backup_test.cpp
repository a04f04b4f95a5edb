#include "form/memory_form.h"
#include "form/numbers.h"
#include "persistence/backup.h"
#include "shell/failure.h"
#include "shell/guard.h"
#include "support/child_process.h"
#include "support/test_main.h"
#include "support/unprivileged.h"

#include "backup_helper/killed_save_forms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <random>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The file for the start values of the form.
const QByteArray 起始行 = R"(["--", "--", "--", "--", "--", "--", "--", "0\u00b00\u20320\u2033", "0\u00b00\u20320\u2033", "0", 60.0, 10.0, 50.0, 4.0, 80.0, 45.0, 0.5, 0.15, 10.0, 0.5, 1.0, 0.5, 10.0, 0.5, 10.0, 4.8, 1.4, 20.0, 1.0, 4500.0, "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u4f18\u7b49\u54c1\u9499\u9541\u78f7\u80a5", "\u787c\u9178"])";

// The 35 items of the start line (none of them holds ", ").
QList<QByteArray> 起始项() { return 起始行.mid(1, 起始行.size() - 2).split(','); }

// A file like the start line with some items replaced, or cut to its first n items.
QByteArray 行(const std::map<int, QByteArray>& changes = {}, qsizetype n = 参数个数)
{
    QList<QByteArray> items;
    for (const QByteArray& item : 起始项())
        items << item.trimmed();
    for (const auto& [i, item] : changes)
        items[i] = item;
    while (items.size() < n)
        items << "\"extra\"";
    return '[' + items.mid(0, n).join(", ") + ']';
}

QByteArray 读文件(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void 写文件(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList 全部值(const 表单& form)
{
    QStringList out;
    for (const 字段描述& d : 参数表)
        out << form.值(d.字段);
    return out;
}

内存表单 填满(const QString& text)
{
    内存表单 form;
    for (const 字段描述& d : 参数表)
        form.设值(d.字段, text);
    return form;
}


} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void file_path_data()
    {
        QTest::addColumn<QString>("back_path");
        QTest::addColumn<QString>("file");
        QTest::newRow("empty") << QString() << u"/backdata.txt"_s;
        QTest::newRow("backslash folder") << u"D:\\WPS Cloud Files\\ZORV_fold\\TARVO_data"_s
                                          << u"D:\\WPS Cloud Files\\ZORV_fold\\TARVO_data/backdata.txt"_s;
        QTest::newRow("slash folder") << u"/home/u/ZORV_fold/TARVO_data"_s
                                      << u"/home/u/ZORV_fold/TARVO_data/backdata.txt"_s;
    }
    void file_path()
    {
        QFETCH(QString, back_path);
        QFETCH(QString, file);
        QCOMPARE(备份文件路径(back_path), file);
    }

    void start_values_give_the_392_byte_line()
    {
        QCOMPARE(起始行.size(), 392);
        const 内存表单 form;
        QCOMPARE(编码备份(form), 起始行);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        备份(form, dir.path());
        QCOMPARE(读文件(dir.path() + u"/backdata.txt"_s), 起始行);
    }

    void encodes_item_data()
    {
        QTest::addColumn<参数>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("place name, the next field still blank") << 参数::省 << u"广西"_s << QByteArray(R"("\u5e7f\u897f")");
        QTest::newRow("second place name, the first still blank") << 参数::市 << u"南宁"_s << QByteArray(R"("\u5357\u5b81")");
        QTest::newRow("only spaces") << 参数::县 << u"   "_s << QByteArray(R"("--")");
        QTest::newRow("only ideographic spaces") << 参数::乡 << u"\u3000\u3000"_s << QByteArray(R"("--")");
        QTest::newRow("tab, line feed, no-break space") << 参数::村 << u"\t\n\u00a0"_s << QByteArray(R"("--")");
        QTest::newRow("name between spaces keeps them") << 参数::市 << u" 南宁 "_s << QByteArray(R"(" \u5357\u5b81 ")");
        QTest::newRow("blank longitude") << 参数::经度 << QString() << QByteArray(R"("--")");
        QTest::newRow("altitude stays a string") << 参数::海拔 << u"120m"_s << QByteArray(R"("120m")");
        QTest::newRow("quote, backslash, slash") << 参数::地块 << u"a\"b\\c/d"_s << QByteArray("\"a\\\"b\\\\c/d\"");
        QTest::newRow("short escapes") << 参数::地块 << u"x\b\f\n\r\ty"_s << QByteArray(R"("x\b\f\n\r\ty")");
        QTest::newRow("other controls and DEL") << 参数::地块 << u"\u0001\u001f\u007f"_s << QByteArray(R"("\u0001\u001f\u007f")");
        QTest::newRow("lower-case hex") << 参数::地块 << u"\u00ab\u00e9"_s << QByteArray(R"("\u00ab\u00e9")");
        QTest::newRow("above U+FFFF as a surrogate pair") << 参数::地块 << u"\U0001F95C"_s << QByteArray(R"("\ud83e\udd5c")");
        QTest::newRow("integer as double") << 参数::速效氮 << u"12"_s << QByteArray("12.0");
        QTest::newRow("0.15") << 参数::速效钼 << u"0.15"_s << QByteArray("0.15");
        QTest::newRow("4500") << 参数::目标产量 << u"4500"_s << QByteArray("4500.0");
        QTest::newRow("spaces around a number") << 参数::pH << u" 6.5 "_s << QByteArray("6.5");
        QTest::newRow("full-width digits") << 参数::速效磷 << u"１２"_s << QByteArray("12.0");
        QTest::newRow("small exponent") << 参数::速效硼 << u"0.00001"_s << QByteArray("1e-05");
        QTest::newRow("large exponent") << 参数::目标产量 << u"15000000000000000"_s << QByteArray("1.5e+16");
        QTest::newRow("smallest positional") << 参数::速效硼 << u"1e-4"_s << QByteArray("0.0001");
        QTest::newRow("negative zero") << 参数::速效氮 << u"-0"_s << QByteArray("-0.0");
        QTest::newRow("too large reads as infinity") << 参数::速效氮 << u"1e999"_s << QByteArray("Infinity");
        QTest::newRow("too large, negative") << 参数::速效氮 << u"-1e999"_s << QByteArray("-Infinity");
        QTest::newRow("letters") << 参数::速效钾 << u"abc"_s << QByteArray(R"("--")");
        QTest::newRow("the marker") << 参数::速效钾 << u"--"_s << QByteArray(R"("--")");
        QTest::newRow("empty number") << 参数::耕地面积 << QString() << QByteArray(R"("--")");
        QTest::newRow("decimal comma") << 参数::容重 << u"1,4"_s << QByteArray(R"("--")");
        QTest::newRow("empty fertiliser") << 参数::氮肥 << QString() << QByteArray(R"("")");
        QTest::newRow("fertiliser keeps a leading space") << 参数::微肥 << u" x"_s << QByteArray(R"(" x")");
        QTest::newRow("blank fertiliser is not the marker") << 参数::钙肥 << u"  "_s << QByteArray(R"("  ")");
    }
    void encodes_item()
    {
        QFETCH(参数, field);
        QFETCH(QString, text);
        QFETCH(QByteArray, item);
        内存表单 form;
        form.设值(field, text);
        QCOMPARE(编码备份(form), 行({{序号(field), item}}));
    }

    void restores_item_data()
    {
        QTest::addColumn<参数>("field");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("resaved");
        QTest::newRow("integer into a text field") << 参数::海拔 << QByteArray("85") << u"85"_s << QByteArray(R"("85")");
        QTest::newRow("double with a point") << 参数::速效氮 << QByteArray("60.0") << u"60.0"_s << QByteArray("60.0");
        QTest::newRow("integer into a numeric field") << 参数::速效氮 << QByteArray("60") << u"60"_s << QByteArray("60.0");
        QTest::newRow("exponent is a double") << 参数::速效氮 << QByteArray("6E1") << u"60.0"_s << QByteArray("60.0");
        QTest::newRow("shortest form") << 参数::速效钼 << QByteArray("0.150") << u"0.15"_s << QByteArray("0.15");
        QTest::newRow("small") << 参数::速效硼 << QByteArray("1e-5") << u"1e-05"_s << QByteArray("1e-05");
        QTest::newRow("negative integer zero") << 参数::海拔 << QByteArray("-0") << u"0"_s << QByteArray(R"("0")");
        QTest::newRow("negative double zero") << 参数::速效氮 << QByteArray("-0.0") << u"-0.0"_s << QByteArray("-0.0");
        QTest::newRow("big integer keeps its digits") << 参数::海拔 << QByteArray("123456789012345678901234567890")
                                                      << u"123456789012345678901234567890"_s
                                                      << QByteArray(R"("123456789012345678901234567890")");
        QTest::newRow("NaN") << 参数::pH << QByteArray("NaN") << u"NaN"_s << QByteArray(R"("--")");
        QTest::newRow("Infinity") << 参数::pH << QByteArray("Infinity") << u"Infinity"_s << QByteArray(R"("--")");
        QTest::newRow("-Infinity into a text field") << 参数::地块 << QByteArray("-Infinity") << u"-Infinity"_s
                                                     << QByteArray(R"("-Infinity")");
        QTest::newRow("marker into pH") << 参数::pH << QByteArray(R"("--")") << u"--"_s << QByteArray(R"("--")");
        QTest::newRow("numeric text into a numeric field") << 参数::pH << QByteArray(R"(" 6.5")") << u" 6.5"_s << QByteArray("6.5");
        QTest::newRow("escaped name") << 参数::市 << QByteArray(R"("\u5357\u5b81")") << u"南宁"_s << QByteArray(R"("\u5357\u5b81")");
        QTest::newRow("hand-edited UTF-8") << 参数::市 << QByteArray("\"南宁\"") << u"南宁"_s << QByteArray(R"("\u5357\u5b81")");
        QTest::newRow("upper-case escapes and a pair") << 参数::地块 << QByteArray(R"("\u00C9\uD83E\uDD5C")") << u"\u00c9\U0001F95C"_s
                                                       << QByteArray(R"("\u00c9\ud83e\udd5c")");
        QTest::newRow("escaped slash and controls") << 参数::地块 << QByteArray("\"\\/\\b\\n\\\"\"") << u"/\b\n\""_s
                                                    << QByteArray("\"/\\b\\n\\\"\"");
        QTest::newRow("fertiliser not in its list") << 参数::磷肥 << QByteArray(R"("abc")") << u"abc"_s << QByteArray(R"("abc")");
        QTest::newRow("blank location comes back as text") << 参数::省 << QByteArray(R"("")") << QString() << QByteArray(R"("--")");
        QTest::newRow("true") << 参数::地块 << QByteArray("true") << u"true"_s << QByteArray(R"("true")");
        QTest::newRow("null") << 参数::地块 << QByteArray("null") << u"null"_s << QByteArray(R"("null")");
        QTest::newRow("array") << 参数::地块 << QByteArray("[1,2]") << u"[1, 2]"_s << QByteArray(R"("[1, 2]")");
        QTest::newRow("nested") << 参数::地块 << QByteArray(R"([[], {"k" : [2.50, "\u00e9"], "n": null}, {}])")
                                << uR"([[], {"k": [2.5, "\u00e9"], "n": null}, {}])"_s
                                << QByteArray("\"[[], {\\\"k\\\": [2.5, \\\"\\\\u00e9\\\"], \\\"n\\\": null}, {}]\"");
        // Every code unit comes back as the save wrote it, a lone surrogate too.
        QTest::newRow("lone high surrogate") << 参数::经度 << QByteArray(R"("\ud800")") << QString(QChar(0xD800))
                                             << QByteArray(R"("\ud800")");
        QTest::newRow("lone low surrogate inside") << 参数::地块 << QByteArray(R"("a\udfffb")")
                                                   << (u"a"_s + QChar(0xDFFF) + u"b"_s) << QByteArray(R"("a\udfffb")");
        QTest::newRow("pair in the wrong order") << 参数::氮肥 << QByteArray(R"("\udd5c\ud83e")")
                                                 << (QString(QChar(0xDD5C)) + QChar(0xD83E)) << QByteArray(R"("\udd5c\ud83e")");
        QTest::newRow("high surrogate before a letter") << 参数::屯 << QByteArray(R"("\uD83Ex")") << (QString(QChar(0xD83E)) + u"x"_s)
                                                        << QByteArray(R"("\ud83ex")");
        QTest::newRow("NUL, U+2028, noncharacter") << 参数::微肥 << QByteArray(R"("\u0000\u2028\uffff")")
                                                   << (QString(QChar(0)) + QChar(0x2028) + QChar(0xFFFF))
                                                   << QByteArray(R"("\u0000\u2028\uffff")");
        QTest::newRow("largest double") << 参数::目标产量 << QByteArray("1.7976931348623157e+308") << u"1.7976931348623157e+308"_s
                                        << QByteArray("1.7976931348623157e+308");
        QTest::newRow("smallest subnormal") << 参数::速效硼 << QByteArray("5e-324") << u"5e-324"_s << QByteArray("5e-324");
        QTest::newRow("too large by hand reads as infinity") << 参数::速效氮 << QByteArray("1e999") << u"Infinity"_s
                                                             << QByteArray(R"("--")");
        QTest::newRow("400 digits stay digits") << 参数::海拔 << QByteArray(400, '9') << QString(400, u'9')
                                                << ('"' + QByteArray(400, '9') + '"');
        QTest::newRow("Inf") << 参数::地块 << QByteArray("-Inf") << u"-Infinity"_s << QByteArray(R"("-Infinity")");
        QTest::newRow("white space around items") << 参数::地块 << QByteArray(" \t\r\n\"x\" ") << u"x"_s << QByteArray(R"("x")");
    }
    void restores_item()
    {
        QFETCH(参数, field);
        QFETCH(QByteArray, item);
        QFETCH(QString, text);
        QFETCH(QByteArray, resaved);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        写文件(备份文件路径(dir.path()), 行({{序号(field), item}}));
        内存表单 form;
        还原(form, dir.path());
        QCOMPARE(form.值(field), text);
        QCOMPARE(编码备份(form), 行({{序号(field), resaved}}));
        // The restore sets values only.
        for (const 字段描述& d : 参数表)
            QCOMPARE(form.选项(d.字段), 初始选项(d.字段));
    }

    void restore_then_save_keeps_the_file()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        备份(内存表单(), dir.path());
        内存表单 form = 填满(u"x"_s);
        还原(form, dir.path());
        QCOMPARE(form.值(参数::省), u"--"_s);
        QCOMPARE(form.值(参数::海拔), u"0"_s);
        QCOMPARE(form.值(参数::速效氮), u"60.0"_s);
        QCOMPARE(form.值(参数::速效钙), u"4.0"_s);
        QCOMPARE(form.值(参数::微肥), 内存表单().值(参数::微肥));
        QCOMPARE(编码备份(form), 起始行);
    }

    void unreadable_file_changes_nothing_data()
    {
        QTest::addColumn<int>("kind"); // 0 a file with these bytes, 1 no file, 2 a folder
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no file") << 1 << QByteArray();
        QTest::newRow("a folder in its place") << 2 << QByteArray();
        QTest::newRow("empty file") << 0 << QByteArray();
        QTest::newRow("only [") << 0 << QByteArray("[");
        QTest::newRow("cut short") << 0 << 起始行.left(200);
        QTest::newRow("one byte short") << 0 << 起始行.chopped(1);
        QTest::newRow("not JSON") << 0 << QByteArray("hello");
        QTest::newRow("text after the array") << 0 << 起始行 + " x";
        QTest::newRow("NUL and more after the array") << 0 << 起始行 + QByteArray("\0[]", 3);
        QTest::newRow("object") << 0 << QByteArray(R"({"a": 1})");
        QTest::newRow("number") << 0 << QByteArray("5");
        QTest::newRow("string") << 0 << QByteArray(R"("--")");
        QTest::newRow("single quotes") << 0 << QByteArray("['a']");
        QTest::newRow("deep nesting") << 0 << QByteArray(100000, '[');
        QTest::newRow("leading zero") << 0 << 行({{10, "01"}});
        QTest::newRow("point without digits") << 0 << 行({{10, "1."}});
        QTest::newRow("point first") << 0 << 行({{10, ".5"}});
        QTest::newRow("plus sign") << 0 << 行({{10, "+1"}});
        QTest::newRow("bare minus") << 0 << 行({{10, "-"}});
        QTest::newRow("exponent without digits") << 0 << 行({{10, "1e+"}});
        QTest::newRow("hexadecimal") << 0 << 行({{10, "0x10"}});
        QTest::newRow("word cut short") << 0 << 行({{10, "Infinit"}});
        QTest::newRow("lower-case word") << 0 << 行({{10, "nan"}});
        QTest::newRow("cut literal") << 0 << 行({{6, "tru"}});
        QTest::newRow("trailing comma") << 0 << QByteArray(R"(["a",])");
        QTest::newRow("empty item") << 0 << QByteArray(R"(["a",,"b"])");
        QTest::newRow("unknown escape") << 0 << 行({{6, R"("\x41")"}});
        QTest::newRow("short \\u escape") << 0 << 行({{6, R"("\u12")"}});
        QTest::newRow("\\u escape with a non-hex digit") << 0 << 行({{6, R"("\u12g4")"}});
        QTest::newRow("raw tab in a string") << 0 << 行({{6, "\"a\tb\""}});
        QTest::newRow("raw NUL in a string") << 0 << 行({{6, QByteArray("\"a\0b\"", 5)}});
        QTest::newRow("cut inside an escape") << 0 << QByteArray("[\"\\u00");
        QTest::newRow("object key without quotes") << 0 << 行({{6, "{a: 1}"}});
        QTest::newRow("object without colon") << 0 << 行({{6, R"({"a" 1})"}});
        QTest::newRow("unclosed nested array") << 0 << 行({{6, "[1, 2"}});
        QTest::newRow("mismatched brackets") << 0 << 行({{6, "[1}"}});
        QTest::newRow("byte-order mark") << 0 << "\xef\xbb\xbf" + 起始行;
    }
    void unreadable_file_changes_nothing()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (kind == 0)
            写文件(备份文件路径(dir.path()), bytes);
        if (kind == 2)
            QVERIFY(QDir(dir.path()).mkdir(u"backdata.txt"_s));
        内存表单 form = 填满(u"x"_s);
        还原(form, dir.path());
        QCOMPARE(全部值(form), 全部值(填满(u"x"_s)));
    }

    void array_length_data()
    {
        QTest::addColumn<int>("items");
        QTest::newRow("empty array") << 0;
        QTest::newRow("one item") << 1;
        QTest::newRow("30 items") << 30;
        QTest::newRow("34 items") << 34;
        QTest::newRow("35 items") << 35;
        QTest::newRow("40 items") << 40;
    }
    void array_length()
    {
        QFETCH(int, items);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::map<int, QByteArray> changes;
        for (int i = 0; i < 参数个数; ++i)
            changes[i] = '"' + QByteArray::number(i) + '"';
        写文件(备份文件路径(dir.path()), 行(changes, items));
        内存表单 form;
        if (items < 参数个数)
            QVERIFY_THROWS_EXCEPTION(失败, 还原(form, dir.path()));
        else
            还原(form, dir.path());
        const 内存表单 start;
        for (int i = 0; i < 参数个数; ++i) {
            const QString expected = i < items ? QString::fromLatin1(QByteArray::number(i)) : start.值(第(i));
            QCOMPARE(form.值(第(i)), expected);
        }
    }

    void save_into_a_missing_folder_fails()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY_THROWS_EXCEPTION(失败, 备份(内存表单(), dir.path() + u"/gone"_s));
        QVERIFY(!QFile::exists(dir.path() + u"/gone"_s));
    }

    // A click whose save fails ends there: nothing new is shown and the old file stays.
    void read_only_folder_ends_the_handler()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString folder = tmp.path() + u"/data"_s;
        QVERIFY(QDir().mkpath(folder));
        const 内存表单 old = 填满(u"old"_s);
        备份(old, folder);
        const auto 只读 = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(tmp.path(), 只读 | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(folder, 只读));

        内存表单 form;
        form.追加(u"shown before"_s, 标签::tag1);
        bool finished = true;
        {
            无特权 guard;
            if (!guard.权限生效())
                QSKIP("file permissions do not bind here");
            finished = 守护(u"耕地选择"_s, [&] {
                备份(form, folder);
                form.清空();
                form.追加(u"stage text"_s, 标签::tag1);
            });
        }
        QFile::setPermissions(folder, 只读 | QFile::WriteOwner);
        QVERIFY(!finished);
        QCOMPARE(form.信息(), u"shown before"_s);
        QCOMPARE(读文件(备份文件路径(folder)), 编码备份(old));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{u"backdata.txt"_s});
    }

    // A file-size limit makes the write fail part-way, as a full disk does.
    void write_failure_keeps_the_old_file()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 old = 填满(u"old"_s);
        备份(old, dir.path());
        const 内存表单 form;
#ifdef Q_OS_UNIX
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{100, 100};
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                备份(form, dir.path());
            } catch (const 失败&) {
                _exit(0);
            } catch (...) {
                _exit(2);
            }
            _exit(1); // the save reported success
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
#else
        QSKIP("no per-process file-size limit on this system to make a write fail part-way");
#endif
        QCOMPARE(读文件(备份文件路径(dir.path())), 编码备份(old));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backdata.txt"_s});
    }

    // A process that saves two forms in turn is killed at random moments (SIGKILL, or
    // TerminateProcess on Windows). It reports each finished save on its output; after k
    // reports the file must hold save k or save k+1, whole: never a mixture, a cut-short
    // or an empty file.
    void killed_saves_leave_a_whole_file()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 a = 短表单();
        const QByteArray bytesA = 编码备份(a);
        const QByteArray bytesB = 编码备份(长表单());

        std::mt19937 random(20240501);
        std::uniform_int_distribution<int> pause(0, 1500);
#ifdef Q_OS_WIN
        const int rounds = 40; // a process start costs tens of milliseconds here
#else
        const int rounds = 200;
#endif
        for (int round = 0; round < rounds; ++round) {
            备份(a, dir.path());
            QProcess saver;
            QVERIFY2(启动子进程(saver, QStringLiteral(BACKUP_HELPER), {u"save-loop"_s, dir.path()}),
                     qPrintable(saver.errorString()));
            // the first save has finished
            while (saver.bytesAvailable() == 0)
                QVERIFY2(saver.waitForReadyRead(30000), "the saving process reported nothing");
            QThread::usleep(static_cast<unsigned long>(pause(random)));
            saver.kill();
            QVERIFY(saver.waitForFinished(30000));
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            const auto saves = static_cast<unsigned>(saver.readAllStandardOutput().size());

            const QByteArray file = 读文件(备份文件路径(dir.path()));
            const QByteArray& last = saves % 2 ? bytesB : bytesA;
            const QByteArray& next = saves % 2 ? bytesA : bytesB;
            QVERIFY2(file == last || file == next, qPrintable(u"round %1: %2 bytes after %3 saves"_s.arg(round).arg(file.size()).arg(saves)));
            内存表单 back;
            还原(back, dir.path());
            QCOMPARE(编码备份(back), file);
        }
    }

    // On Windows a program that holds the backup file open without delete sharing (a sync
    // client, a virus scanner) makes the replace fail: a short hold is waited out, a long
    // one fails the save after about a second with the old file whole.
    void held_file_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("saved");
        QTest::newRow("held for 0.3 s: saved once it is free") << 300 << true;
        QTest::newRow("held for 4 s: the save fails") << 4000 << false;
    }
    void held_file()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, saved);
#ifndef Q_OS_WIN
        QSKIP("only Windows keeps a file from being replaced while it is open");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 old = 填满(u"old"_s);
        备份(old, dir.path());
        const 内存表单 form;
        QProcess holder;
        QVERIFY2(启动子进程(holder, QStringLiteral(BACKUP_HELPER), {u"hold"_s, 备份文件路径(dir.path()), QString::number(holdMs)}),
                 qPrintable(holder.errorString()));
        while (holder.bytesAvailable() == 0)
            QVERIFY2(holder.waitForReadyRead(30000), "the holding process did not open the file");
        QElapsedTimer clock;
        clock.start();
        bool threw = false;
        try {
            备份(form, dir.path());
        } catch (const 失败&) {
            threw = true;
        }
        const qint64 took = clock.elapsed();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(!threw, saved);
        QCOMPARE(读文件(备份文件路径(dir.path())), 编码备份(saved ? form : old));
        if (!saved)
            QVERIFY2(took >= 替换重试毫秒 && took < holdMs, qPrintable(u"gave up after %1 ms"_s.arg(took)));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backdata.txt"_s});
    }
};

TARVO_TEST(BackupTest)
#include "backup_test.moc"
