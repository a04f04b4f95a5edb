// The workbook writer, read back with the program's reader: texts exactly as written
// (markup, control characters, escapes that look like the sheet's own), numbers, empty
// cells, rows past the ones held back for the widths, several sheets in their order, rows
// numbered as they are added; a device that takes no more bytes fails the writer; the check
// of a written file finds what was changed in it. And the reader's choice of columns.
#include "shell/failure.h"
#include "support/files.h"
#include "support/test_main.h"
#include "xlsx/crc.h"
#include "xlsx/reader.h"
#include "xlsx/writer.h"
#include "xlsx_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <random>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

using 行表 = std::map<int, std::vector<格>>;

行表 读回(const QByteArray& zip, int sheet, std::function<size_t(int)> columns = {})
{
    行表 rows;
    行回调 sink{{}, [&](int row, std::vector<格>& cells) { rows[row] = std::move(cells); }};
    sink.列数 = std::move(columns);
    逐行读表(zip.constData(), static_cast<size_t>(zip.size()), sink, 部件上限 * 4, sheet);
    return rows;
}

// A device that takes a given number of bytes, then fails as a full disk does.
class 满盘 final : public QIODevice {
public:
    explicit 满盘(qint64 room) : 余_(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 size) override
    {
        if (size > 余_) {
            setErrorString(u"磁盘空间不足"_s);
            return -1;
        }
        余_ -= size;
        return size;
    }

private:
    qint64 余_;
};

// A file whose disk (or the path to it) changes one byte on its way: the byte at offset at
// of the file holds another value than was written.
class 坏一字节 final : public QFile {
public:
    坏一字节(const QString& path, qint64 at) : QFile(path), 坏_(at) {}

protected:
    qint64 writeData(const char* data, qint64 size) override
    {
        const qint64 from = pos();
        if (坏_ < from || 坏_ >= from + size)
            return QFile::writeData(data, size);
        QByteArray changed(data, size);
        changed[坏_ - from] = static_cast<char>(changed[坏_ - from] ^ 0x55);
        return QFile::writeData(changed.constData(), size);
    }

private:
    qint64 坏_;
};

} // namespace

class XlsxWriterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textsReadBack_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("中文") << u"硫酸钾复合肥:1050㎏/公顷(70㎏/亩)"_s;
        QTest::newRow("标记") << u"a<b & c>\"d\" 'e'"_s;
        QTest::newRow("换行与首尾空白") << u"\n    建议按下列肥料种类和用量施用：\n  "_s;
        QTest::newRow("回车与制表") << u"a\r\nb\tc"_s;
        QTest::newRow("控制字符") << u"x\u0001y\u001Fz\u007F"_s;
        QTest::newRow("像转义的文字") << u"_x0041_ and _x00_ and _X0041_"_s;
        QTest::newRow("非字符") << u"a\uFFFEb\uFFFFc"_s;
        QTest::newRow("增补平面") << u"𠀀𪚥"_s;
        QTest::newRow("像数字的文字") << u"0060"_s;
        QTest::newRow("孤立代理") << u"a"_s + QChar(0xD800) + u"b"_s + QChar(0xDC00) + QChar(0xDBFF);
        // Longer than what the writer encodes at once, each kind of character at each place.
        QString mixed;
        for (int i = 0; i < 700; ++i)
            mixed += QStringView(u"施a&\u00E9_x0041_\n\U0002000B<\u0001\uFFFE").mid(i % 14, 1 + i % 5);
        QTest::newRow("长文本") << mixed;
    }
    void textsReadBack()
    {
        QFETCH(QString, text);
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        {
            簿写者 book(buffer);
            表写者& sheet = book.加表(u"表"_s);
            sheet.开始行();
            sheet.空();
            sheet.文本(text, 格式::换行);
            sheet.结束行();
            book.完成();
        }
        const 行表 rows = 读回(buffer.data(), 0);
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows.at(1).size(), size_t(2));
        QVERIFY(rows.at(1)[0].空的());
        QCOMPARE(rows.at(1)[1].类(), 格类::文本);
        // As Qt encodes it (a lone surrogate as "?"); every other text as it is.
        QCOMPARE(rows.at(1)[1].显示(), QString::fromUtf8(text.toUtf8()));
    }

    // Outside an escape the text is written as it is (U+007F and the C1 controls, which XML
    // holds, among it); what XML cannot hold, a carriage return and a literal escape take
    // the spreadsheet programs' escape.
    void textAsWritten()
    {
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        {
            簿写者 book(buffer);
            表写者& sheet = book.加表(u"表"_s);
            sheet.开始行();
            sheet.文本(u"a\u007Fb\u0085c\u0001d\re_x0041_"_s);
            sheet.结束行();
            book.完成();
        }
        const QByteArray xml = 包中部件(buffer.data(), "xl/worksheets/sheet1.xml");
        QVERIFY2(xml.contains("a\x7F" "b\xC2\x85" "c_x0001_d_x000D_e_x005F_x0041_"), xml.constData());
    }

    // A text whose end was escaped beforehand is written byte for byte as the whole text
    // escaped in the cell: across the seam an escape still looks at what follows ("_" before
    // "x", four hex digits and "_"; a surrogate pair), and a text that does not end with it
    // is escaped whole.
    void escapedTail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("tail");
        const QString technique = u"\n建议采用集中施肥技术：\n1、推荐的化肥在播种时一次性施用；\n        "_s;
        QTest::newRow("报告之尾") << u"    建议按下列肥料种类和用量施用：\n"_s + technique << technique;
        QTest::newRow("转义跨接缝") << u"a_x0041_ b"_s << u"41_ b"_s;
        QTest::newRow("下划线在缝前") << u"a_x0041_"_s << u"x0041_"_s;
        QTest::newRow("尾本身像转义") << u"a&"_s + u"_x0041_<"_s << u"_x0041_<"_s;
        QTest::newRow("代理对跨接缝") << u"a"_s + QChar(0xD840) + QChar(0xDC00) + u"b"_s << QString(QChar(0xDC00)) + u"b"_s;
        QTest::newRow("孤立高代理在缝前") << u"a"_s + QChar(0xD840) + u"\nb"_s << u"\nb"_s;
        QTest::newRow("整段即尾") << technique << technique;
        QTest::newRow("不以尾结束") << u"施肥"_s + technique + u"。"_s << technique;
        QTest::newRow("比尾短") << u"b"_s << u"ab"_s;
    }
    void escapedTail()
    {
        QFETCH(QString, text);
        QFETCH(QString, tail);
        const 已转义尾 escaped(tail);
        const auto sheetXml = [&](bool withTail) {
            QBuffer buffer;
            buffer.open(QIODevice::WriteOnly);
            {
                簿写者 book(buffer);
                表写者& sheet = book.加表(u"表"_s);
                行文本 row(1);
                if (withTail)
                    row.文本(1, text, 格式::换行, escaped);
                else
                    row.文本(1, text, 格式::换行);
                sheet.加行(std::move(row));
                book.完成();
            }
            return 包中部件(buffer.data(), "xl/worksheets/sheet1.xml");
        };
        const QByteArray whole = sheetXml(false);
        QVERIFY(whole.contains("<c r=\"B1\""));
        QCOMPARE(sheetXml(true), whole);
    }

    // A cell as the reader gives it is written of its own kind and reads back as the same
    // cell; a formula as its text.
    void cellsOfTheirKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::newRow("整数") << u"整数"_s << u"13800000000"_s;
        QTest::newRow("长整数") << u"整数"_s << u"123456789012345678901"_s;
        QTest::newRow("小数") << u"小数"_s << u"2.5"_s;
        QTest::newRow("真值") << u"真值"_s << u"TRUE"_s;
        QTest::newRow("假值") << u"真值"_s << u"FALSE"_s;
        QTest::newRow("错误") << u"错误"_s << u"#DIV/0!"_s;
        QTest::newRow("日期") << u"日期"_s << u"2024-05-01"_s;
        QTest::newRow("日期时间") << u"日期"_s << u"2024-05-01 08:30:00"_s;
        QTest::newRow("时刻") << u"日期"_s << u"08:30:00"_s;
        QTest::newRow("1900年2月") << u"日期"_s << u"1900-02-28"_s;
        QTest::newRow("纪元前") << u"日期"_s << u"1899-12-01"_s;
        QTest::newRow("公式") << u"公式"_s << u"=B2*2"_s;
        QTest::newRow("文字") << u"文本"_s << u"60"_s;
    }
    void cellsOfTheirKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        const 格 cell = kind == u"整数"_s ? 格::整数(value)
                      : kind == u"小数"_s ? 格::小数(value.toDouble())
                      : kind == u"真值"_s ? 格::真假(value == u"TRUE"_s)
                      : kind == u"错误"_s ? 格::错误(value)
                      : kind == u"日期"_s ? 格::日期(value)
                      : kind == u"公式"_s ? 格::公式(value)
                                          : 格::文字(value);
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        {
            簿写者 book(buffer);
            表写者& sheet = book.加表(u"表"_s);
            sheet.开始行();
            sheet.值(cell);
            sheet.结束行();
            book.完成();
        }
        const 格 back = 读回(buffer.data(), 0).at(1).at(0);
        // A day before the epoch has no serial: it stays its text; a formula is its text.
        const bool asText = kind == u"公式"_s || value == u"1899-12-01"_s;
        QCOMPARE(back.类(), asText ? 格类::文本 : cell.类());
        QCOMPARE(back.显示(), value);
        if (!asText)
            QCOMPARE(back, cell);
    }

    // Numbers stay numbers (a non-finite one leaves its cell empty); the sheets come in
    // the order they were added, each with all its rows, beyond those held back for the
    // widths; the first sheet is active and frozen as asked; widths stand before the rows.
    void sheetsAndRows()
    {
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        const int many = 表写者::预读行数 + 1500;
        {
            簿写者 book(buffer);
            表写者& first = book.加表(u"施肥建议"_s);
            表写者& second = book.加表(u"用量"_s);
            first.冻结首行();
            first.列宽(0, 12.5);
            first.列宽(2, 30, 格式::换行);
            for (int r = 1; r <= many; ++r) {
                first.开始行(r == 2 ? std::optional<double>(45) : std::nullopt);
                first.文本(u"第%1行"_s.arg(r));
                first.数(r * 0.5);
                first.数(std::numeric_limits<double>::quiet_NaN());
                first.数(-1e300);
                first.结束行();
                if (r % 3 == 0) {
                    行文本 row(second.行数() + 1);
                    row.数(0, r);
                    row.文本(1, u"g"_s);
                    second.加行(std::move(row));
                }
            }
            first.列宽(1, 99); // too late: the widths were settled with the rows held back
            book.完成();
        }
        const 行表 first = 读回(buffer.data(), 0);
        QCOMPARE(static_cast<int>(first.size()), many);
        for (const int r : {1, 2, 表写者::预读行数, 表写者::预读行数 + 1, many}) {
            const std::vector<格>& cells = first.at(r);
            QCOMPARE(cells[0].显示(), u"第%1行"_s.arg(r));
            QCOMPARE(cells[1].数值(), r * 0.5);
            QVERIFY(cells[2].空的());
            QCOMPARE(cells[3].数值(), -1e300);
        }
        const 行表 second = 读回(buffer.data(), 1);
        QCOMPARE(static_cast<int>(second.size()), many / 3);
        QCOMPARE(second.at(7).at(0).数值(), 21.0);
        QCOMPARE(second.at(7).at(1).显示(), u"g"_s);
        // The active sheet is the first.
        行表 active;
        逐行读表(buffer.data().constData(), static_cast<size_t>(buffer.size()),
                 行回调{{}, [&](int row, std::vector<格>& cells) { active[row] = std::move(cells); }}, 部件上限 * 4);
        QCOMPARE(active.size(), first.size());
        QVERIFY_THROWS_EXCEPTION(失败, 读回(buffer.data(), 2));
    }

    // A row made before its place is known takes its number when it is added; a cell says
    // where it stands only when it does not follow the row's previous cell.
    void rowsNumberedWhenAdded()
    {
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        {
            簿写者 book(buffer);
            表写者& sheet = book.加表(u"表"_s);
            行文本 first(0);
            first.文本(0, u"a"_s);
            first.数(2, 5);                                         // after an empty cell
            first.数(3, std::numeric_limits<double>::infinity()); // leaves its cell empty
            first.文本(4, u"e"_s);
            行文本 second(0, 30);
            second.文本(1, u"b"_s); // not in column A
            行文本 third(3);
            third.数(0, 1);
            行文本 wrong(7);
            wrong.数(0, 1);
            sheet.加行(std::move(first));
            sheet.加行(std::move(second));
            sheet.加行(std::move(third));
            QVERIFY_THROWS_EXCEPTION(失败, sheet.加行(std::move(wrong)));
            book.完成();
        }
        const 行表 rows = 读回(buffer.data(), 0);
        QCOMPARE(rows.size(), size_t(3));
        const std::vector<格>& a = rows.at(1);
        QCOMPARE(a.size(), size_t(5));
        QCOMPARE(a[0].显示(), u"a"_s);
        QVERIFY(a[1].空的() && a[3].空的());
        QCOMPARE(a[2].数值(), 5.0);
        QCOMPARE(a[4].显示(), u"e"_s);
        QCOMPARE(rows.at(2).size(), size_t(2));
        QCOMPARE(rows.at(2)[1].显示(), u"b"_s);
        QCOMPARE(rows.at(3)[0].数值(), 1.0);
        const QByteArray xml = 包中部件(buffer.data(), "xl/worksheets/sheet1.xml");
        QCOMPARE(xml.count("<c r="), 3);
        QVERIFY(xml.contains(R"(<c r="C1">)") && xml.contains(R"(<c r="E1")") && xml.contains(R"(<c r="B2")"));
        QVERIFY(xml.contains(R"(<row r="2" ht="30" customHeight="1">)"));
    }

    // The check of a written file: the file as written passes; a byte changed in a sheet's
    // data names that sheet and its rows, one in the zip's directory or a shorter file the
    // package; cancelled, it stops.
    void checkOfTheFile_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("完好") << u"none"_s << QString();
        QTest::newRow("第一张表的数据") << u"first"_s << u"第一"_s;
        QTest::newRow("第二张表的数据") << u"second"_s << u"第二"_s;
        QTest::newRow("目录") << u"directory"_s << QString();
        QTest::newRow("截短") << u"truncate"_s << QString();
        QTest::newRow("取消") << u"cancel"_s << QString();
    }
    void checkOfTheFile()
    {
        QFETCH(QString, damage);
        QFETCH(QString, sheet);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"book.xlsx"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        簿写者 book(file, 2);
        表写者& first = book.加表(u"第一"_s);
        表写者& second = book.加表(u"第二"_s);
        // Several pieces of each sheet.
        for (int r = 1; r <= 40000; ++r) {
            first.开始行();
            first.文本(u"第%1行，一段不太容易压缩的文字 %2"_s.arg(r).arg(std::sin(r), 0, 'f', 12));
            first.数(r);
            first.结束行();
            second.开始行();
            second.数(std::cos(r));
            second.文本(u"g"_s);
            second.结束行();
        }
        book.完成();
        file.close();

        QByteArray bytes = 读文件(path);
        const auto dataOf = [&](const char* part) {
            return bytes.indexOf(part) + static_cast<qsizetype>(std::strlen(part));
        };
        if (damage == u"first"_s)
            bytes[dataOf("xl/worksheets/sheet1.xml") + 20000] ^= 0x55;
        else if (damage == u"second"_s)
            bytes[dataOf("xl/worksheets/sheet2.xml") + 3000] ^= 0x55;
        else if (damage == u"directory"_s)
            bytes[bytes.lastIndexOf("xl/worksheets/sheet2.xml") - 4] ^= 0x01; // its offset
        else if (damage == u"truncate"_s)
            bytes.chop(10);
        QVERIFY(写文件(path, bytes));

        const std::atomic<bool> cancel{damage == u"cancel"_s};
        try {
            const bool whole = book.核对(path, 3, &cancel);
            QVERIFY2(damage == u"none"_s || damage == u"cancel"_s, qPrintable(damage));
            QCOMPARE(whole, damage == u"none"_s);
        } catch (const 核对不符& e) {
            QVERIFY2(damage != u"none"_s && damage != u"cancel"_s, qPrintable(e.原因));
            QCOMPARE(e.表名, sheet);
            if (!sheet.isEmpty())
                QVERIFY2(e.原因.startsWith(u"第 "_s) && e.原因.contains(u"行"_s), qPrintable(e.原因));
        }
    }

    // The check of the first sheet while the rest is written (写时核对), on the file that
    // was written to: a byte that the file holds changed from what was written is found in
    // either sheet, the first one's checked while it was written, the second's at the end,
    // and told of with its sheet and rows; the file as written passes.
    void checkWhileWriting_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("完好") << u"none"_s << QString();
        QTest::newRow("第一张表的数据") << u"first"_s << u"第一"_s;
        QTest::newRow("第一张表的末段") << u"firstEnd"_s << u"第一"_s;
        QTest::newRow("第二张表的数据") << u"second"_s << u"第二"_s;
        QTest::newRow("目录") << u"directory"_s << QString();
    }
    void checkWhileWriting()
    {
        QFETCH(QString, damage);
        QFETCH(QString, sheet);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(u"book.xlsx"_s);
        const auto write = [&](QIODevice& device, bool check) {
            簿写者 book(device, 3);
            if (check)
                book.写时核对(path);
            表写者& first = book.加表(u"第一"_s);
            表写者& second = book.加表(u"第二"_s);
            for (int r = 1; r <= 30000; ++r) {
                first.开始行();
                first.文本(u"第%1行，一段不太容易压缩的文字 %2"_s.arg(r).arg(std::sin(r), 0, 'f', 12));
                first.结束行();
                second.开始行();
                second.数(std::cos(r));
                second.结束行();
            }
            book.完成();
            return check ? book.核对(path, 2) : true;
        };
        // Where the parts' data lie: the same bytes written to memory.
        QBuffer plain;
        QVERIFY(plain.open(QIODevice::WriteOnly));
        write(plain, false);
        const QByteArray bytes = plain.data();
        const auto dataOf = [&](const char* part) {
            return bytes.indexOf(part) + static_cast<qsizetype>(std::strlen(part));
        };
        const qint64 at = damage == u"first"_s       ? dataOf("xl/worksheets/sheet1.xml") + 20000
                          : damage == u"firstEnd"_s  ? bytes.indexOf("PK\x07\x08") - 10
                          : damage == u"second"_s    ? dataOf("xl/worksheets/sheet2.xml") + 3000
                          : damage == u"directory"_s ? bytes.lastIndexOf("xl/worksheets/sheet2.xml") - 4
                                                     : bytes.size();
        QVERIFY(at > 0);
        坏一字节 file(path, at);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        try {
            QVERIFY(write(file, true));
            QCOMPARE(damage, u"none"_s);
        } catch (const 核对不符& e) {
            QVERIFY2(damage != u"none"_s, qPrintable(e.原因));
            QCOMPARE(e.表名, sheet);
            if (!sheet.isEmpty())
                QVERIFY2(e.原因.startsWith(u"第 "_s) && e.原因.contains(u"行"_s), qPrintable(e.原因));
        }
        file.close();
        if (damage == u"none"_s)
            QCOMPARE(读文件(path), bytes);
    }

    // The writer's CRC-32 is zlib's: of every length (the folded part, a multiple of 16
    // from 64 bytes on, and the bytes after it), from every alignment, continued from a
    // CRC taken before, of bytes that are all ones or all zeros.
    void crcAsZlib()
    {
        std::mt19937 random(26);
        std::string bytes(3 * 1024 * 1024 + 7, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        const auto zlib = [](std::uint32_t crc, const char* data, size_t size) {
            return static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size));
        };
        for (size_t size = 0; size <= 1100; ++size)
            for (size_t at = 0; at < 4; ++at) {
                const auto before = static_cast<std::uint32_t>(random());
                QCOMPARE(校验和32(before, bytes.data() + at, size), zlib(before, bytes.data() + at, size));
            }
        QCOMPARE(校验和32(0, bytes.data(), bytes.size()), zlib(0, bytes.data(), bytes.size()));
        QCOMPARE(校验和32(校验和32(0, bytes.data(), 100000), bytes.data() + 100000, bytes.size() - 100000),
                 zlib(0, bytes.data(), bytes.size()));
        for (const char fill : {'\0', '\xFF'}) {
            const std::string same(4096 + 5, fill);
            QCOMPARE(校验和32(0, same.data(), same.size()), zlib(0, same.data(), same.size()));
        }
    }

    // Of each row only the columns asked for are decoded; a row whose values all lie
    // beyond them still comes, with no cells.
    void readerDecodesTheColumnsAsked()
    {
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        {
            簿写者 book(buffer);
            表写者& sheet = book.加表(u"表"_s);
            for (const QStringList& row : {QStringList{u"a"_s, u"b"_s, u"c"_s}, QStringList{u"1"_s, u"2"_s, u"3"_s},
                                           QStringList{QString(), QString(), u"only C"_s}}) {
                sheet.开始行();
                for (const QString& text : row)
                    sheet.文本(text);
                sheet.结束行();
            }
            book.完成();
        }
        const 行表 rows = 读回(buffer.data(), 0, [](int row) { return row == 1 ? size_t(3) : size_t(1); });
        QCOMPARE(rows.size(), size_t(3));
        QCOMPARE(rows.at(1).size(), size_t(3));
        QCOMPARE(rows.at(2).size(), size_t(1));
        QCOMPARE(rows.at(2)[0].显示(), u"1"_s);
        QVERIFY(rows.at(3).empty());
        QCOMPARE(读回(buffer.data(), 0, [](int) { return size_t(0); }).size(), size_t(3));
    }

    // A device that stops taking bytes fails the writer with its reason, wherever that
    // happens.
    void fullDevice_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::newRow("开头") << qint64(0);
        QTest::newRow("行中") << qint64(100000);
        QTest::newRow("目录") << qint64(-1); // all but the last bytes
    }
    void fullDevice()
    {
        QFETCH(qint64, room);
        const auto write = [](QIODevice& device) {
            簿写者 book(device);
            表写者& sheet = book.加表(u"表"_s);
            for (int r = 0; r < 20000; ++r) {
                sheet.开始行();
                sheet.文本(u"第%1行，一段不太容易压缩的文字 %2"_s.arg(r).arg(std::sin(r), 0, 'f', 12));
                sheet.结束行();
            }
            book.完成();
        };
        if (room < 0) {
            QBuffer whole;
            QVERIFY(whole.open(QIODevice::WriteOnly));
            write(whole);
            room = whole.size() - 10;
        }
        满盘 device(room);
        try {
            write(device);
            QFAIL("the writer took a full device for a whole file");
        } catch (const 写出错误& e) {
            QCOMPARE(e.原因, u"磁盘空间不足"_s);
        }
    }
};

TARVO_TEST(XlsxWriterTest)
#include "xlsx_writer_test.moc"
