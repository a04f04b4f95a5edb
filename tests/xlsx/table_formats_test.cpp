// The other kinds of table beside .xlsx: the kind told by the bytes, .xls files written by
// LibreOffice and Gnumeric read cell by cell as their .xlsx twin reads, .xls records made in
// code (every kind of cell, hostile files), CSV files in their encodings and separators, and
// the GB18030 decoder against the system's own.
#include "shell/failure.h"
#include "support/test_main.h"
#include "xlsx/csv.h"
#include "xlsx/gb18030.h"
#include "xlsx/reader.h"
#include "xlsx/xls_fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <optional>
#include <vector>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <iconv.h>
#endif

using namespace Qt::StringLiterals;
using namespace xls夹具;

namespace {
using 行表 = std::map<int, std::vector<格>>;

// Collects what the reader hands over row by row, keyed by the row number, which counts from 1.
// Rows that are not handed over are absent from the map, so an empty line shows as a gap in the
// keys. The cap is the size limit passed to the reader, lowered by the tests of the limits.
行表 行之(const QByteArray& bytes, qint64 cap = 部件上限)
{
    行表 rows;
    逐行读表(bytes.constData(), static_cast<size_t>(bytes.size()),
             行回调{{}, [&](int row, std::vector<格>& cells) { rows[row] = std::move(cells); }}, cap);
    return rows;
}
行表 行之(const QString& path)
{
    行表 rows;
    逐行读表(path, 行回调{{}, [&](int row, std::vector<格>& cells) { rows[row] = std::move(cells); }});
    return rows;
}

// A file that cannot be opened gives an empty array, the same as an empty file, so callers check
// for emptiness before they use the bytes.
QByteArray 读(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

const QString 数据 = QStringLiteral(TARVO_TEST_DATA);

// A cell as a test names it: its kind, its text, and "(式)" for a formula's result.
QString 述(const 格& c)
{
    // Indexed by the number of the cell's kind, with no bounds check: the words must stand in the
    // order of the enumerators of 格类, and a new kind needs its word here.
    static const char* const kinds[] = {"空", "文本", "整数", "小数", "真值", "日期", "错误", "公式"};
    return QString::fromUtf8(kinds[static_cast<int>(c.类())]) + u':' + c.显示() + (c.是式果() ? u"(式)"_s : QString());
}
// One string per row, the row number first. An empty cell keeps its place as an empty string, so
// the column can be read off: "2||整数:7|整数:-4" is row 2 with nothing in A, 7 in B and -4 in C.
QStringList 述行(const 行表& rows)
{
    QStringList out;
    for (const auto& [row, cells] : rows) {
        QStringList line;
        for (const 格& c : cells)
            line.append(c.空的() ? QString() : 述(c));
        out.append(QString::number(row) + u'|' + line.join(u'|'));
    }
    return out;
}

// A one-sheet BIFF8 workbook of these cell records, in a compound file.
QByteArray 一表(const QByteArray& cells, const QList<QString>& strings = {}, bool biff5 = false, int codePage = 936)
{
    // The code page matters to the BIFF5 rows, whose strings are bytes in that code page; BIFF8
    // strings are UTF-16 or its low bytes.
    簿 b;
    b.biff5 = biff5;
    b.代码页 = codePage;
    b.共享串 = strings;
    b.工作表记录 = {cells};
    // The stream's name goes with the version: Book for BIFF5, Workbook for BIFF8.
    return 复合文件(工作簿流(b), biff5 ? u"Book"_s : u"Workbook"_s).文件;
}

QByteArray 编GBK(const QByteArray& hex) { return QByteArray::fromHex(hex); }
} // namespace

// Qt Test runs each slot once for every row that the slot of the same name with _data adds. Most
// expectations are the strings of 述 and 述行, so a mismatch prints readable cells and not just a
// failed condition.
class TableFormatsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::newRow("zip") << "PK\x03\x04rest"_ba << int(表格种类::xlsx);
        QTest::newRow("empty zip") << "PK\x05\x06"_ba << int(表格种类::xlsx);
        QTest::newRow("compound file") << QByteArray::fromHex("D0CF11E0A1B11AE1") << int(表格种类::xls);
        QTest::newRow("UTF-8 text") << "省,市\r\n山东,烟台\r\n"_ba << int(表格种类::csv);
        QTest::newRow("GBK text") << 编GBK("caa12cd1cccca80d0a") << int(表格种类::csv);
        QTest::newRow("tabs, form feed, Ctrl-Z") << "a\tb\f\x1A"_ba << int(表格种类::csv);
        QTest::newRow("empty file") << QByteArray() << int(表格种类::csv);
        // The length is given because the bytes hold NULs, at which a plain literal would end; the
        // UTF-16 and Excel 4 rows need it for the same reason.
        QTest::newRow("PNG") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << int(表格种类::未知);
        QTest::newRow("UTF-16 text") << QByteArray("\xFF\xFEs\0,\0", 6) << int(表格种类::未知);
        // The letters PK alone do not make a zip; the two bytes after them, 03 04 or 05 06, do.
        QTest::newRow("PK alone is text") << "PKZIP notes"_ba << int(表格种类::csv);
        // A bare record stream with no compound file around it: record 0x0409 of 6 bytes, which is
        // how an Excel 4 sheet begins.
        QTest::newRow("Excel 4 worksheet") << QByteArray("\x09\x04\x06\x00\x00\x00\x10\x00", 8) << int(表格种类::未知);
    }
    void kinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        // Compared as int, so that a mismatch prints both numbers.
        QCOMPARE(int(表格种类之(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())))), kind);
    }

    // .xls files saved by the programs users have, against the .xlsx the same program made
    // of the same sheet: every cell the same kind, value and text, but formula cells, which
    // give their formula text from the .xlsx and their last value from the .xls.
    void xls_against_its_xlsx_twin_data()
    {
        QTest::addColumn<QString>("xls");
        QTest::addColumn<QString>("xlsx");
        // Columns count from 1 here, like the rows: "2|14|" is the cell N2.
        QTest::addColumn<QStringList>("formulas"); // the .xls's formula cells, row|column|cell
        const QString cells = 数据 + u"/xls/cells-libreoffice.xlsx"_s;
        const QStringList gnumeric{u"2|14|整数:120(式)"_s, u"3|13|错误:#DIV/0!(式)"_s, u"3|14|文本:广西号(式)"_s,
                                   u"5|8|小数:1.5(式)"_s, u"5|12|真值:TRUE(式)"_s, u"5|13|错误:#N/A(式)"_s};
        QStringList libreoffice = gnumeric;
        libreoffice[2] = u"3|14|整数:0(式)"_s; // its headless conversion stores 0 for a text result
        QTest::newRow("LibreOffice, BIFF8") << 数据 + u"/xls/cells-libreoffice.xls"_s << cells << libreoffice;
        QTest::newRow("Gnumeric, BIFF8") << 数据 + u"/xls/cells-gnumeric.xls"_s << cells << gnumeric;
        QTest::newRow("Gnumeric, BIFF5 in code page 936") << 数据 + u"/xls/cells-gnumeric-biff5.xls"_s << cells << gnumeric;
        QTest::newRow("LibreOffice, key/value list") << 数据 + u"/xls/key_value-libreoffice.xls"_s
                                                     << 数据 + u"/xlsx/libreoffice_key_value.xlsx"_s << QStringList();
    }
    void xls_against_its_xlsx_twin()
    {
        QFETCH(QString, xls);
        QFETCH(QString, xlsx);
        QFETCH(QStringList, formulas);
        const 行表 a = 行之(xls), b = 行之(xlsx);
        QCOMPARE(a.size(), b.size());
        QStringList found;
        int compared = 0;
        for (const auto& [row, cells] : b) {
            QVERIFY2(a.count(row), qPrintable(u"row %1"_s.arg(row)));
            const std::vector<格>& other = a.at(row);
            QCOMPARE(other.size(), cells.size());
            for (size_t c = 0; c < cells.size(); ++c) {
                const QString where = u"%1|%2|"_s.arg(row).arg(c + 1);
                // The .xlsx decides which cells are formulas. The .xls cell at the same place is
                // only noted, and the whole list is compared after the loop, so a missing, extra
                // or changed result shows there.
                if (cells[c].类() == 格类::公式) {
                    found.append(where + 述(other[c]));
                    continue;
                }
                // A cell that is no formula in the .xlsx must not be marked as a formula's result
                // in the .xls either.
                QVERIFY2(!other[c].是式果(), qPrintable(where));
                // The strings are compared first because their mismatch prints both cells; the
                // comparison of the cells themselves below would only say that it failed.
                QCOMPARE(述(other[c]), 述(cells[c]));
                QVERIFY(other[c] == cells[c]);
                ++compared;
            }
        }
        QCOMPARE(found, formulas);
        // Keeps the test from passing on sheets that hold little but formulas, where the loop
        // would have compared next to nothing.
        QVERIFY(compared >= 16);
        // The import's summary likewise, where no formula is in the way.
        if (formulas.isEmpty()) {
            const 表摘要 s = 读表(xls), t = 读表(xlsx);
            QCOMPARE(s.行数, t.行数);
            QCOMPARE(s.列数, t.列数);
            QVERIFY(s.首行 == t.首行 && s.次行 == t.次行 && s.首列 == t.首列 && s.次列 == t.次列);
        }
    }

    // A file under another name, or none, is read as what its bytes are.
    void renamed_files_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        const QString xls = 数据 + u"/xls/cells-gnumeric-biff5.xls"_s;
        const QString xlsx = 数据 + u"/xls/cells-libreoffice.xlsx"_s;
        QTest::newRow(".xls named .xlsx") << xls << u"a.xlsx"_s;
        QTest::newRow(".xls named .XLS") << xls << u"A.XLS"_s;
        QTest::newRow(".xlsx named .csv") << xlsx << u"b.csv"_s;
        QTest::newRow(".xlsx named .XLSX") << xlsx << u"DATA.XLSX"_s;
        QTest::newRow(".xls without extension") << xls << u"c"_s;
        // An empty source stands for the small CSV text made in the test function.
        QTest::newRow("CSV named .xls") << QString() << u"d.xls"_s;
    }
    void renamed_files()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        const QByteArray bytes = source.isEmpty() ? "样品,氮\r\n1,60\r\n"_ba : 读(source);
        QVERIFY(!bytes.isEmpty());
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The bytes read without a name are the reference, so the name can have had no influence.
        // The row count below rules out two equal but empty results.
        QCOMPARE(述行(行之(path)), 述行(行之(bytes)));
        QVERIFY(行之(path).size() >= 2);
        const 表摘要 s = 读表(path);
        QVERIFY(s.行数 >= 2);
        QCOMPARE(s.首行.front().显示(), source.isEmpty() ? u"样品"_s : u"样品编号"_s);
    }

    // Cells made in code, one of each kind the records hold.
    void xls_cells_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("rows");
        // In an RK number bit 1 marks an integer in the upper 30 bits and bit 0 a division by 100:
        // (1250 << 2) | 3 is 1250 / 100 = 12.5. With both bits clear the value is the top of a
        // double, and 0x3FF00000 is 1. In the MULRK record 0xFFFFFFF2 is -14 = -4 * 4 + 2, so the
        // integer -4. Whole doubles read as integers up to a limit that 1e16 is past, and -0.0
        // reads as 0.
        QTest::newRow("numbers: NUMBER, RK integer, RK x100, RK float, MULRK")
            << 一表(数格(0, 0, 60) + 数格(0, 1, 0.15) + RK格(0, 2, (123u << 2) | 2) + RK格(0, 3, (1250u << 2) | 3)
                    + RK格(0, 4, 0x3FF00000u) + 数格(0, 5, -0.0) + 数格(0, 6, 1e16) + 数格(0, 7, 9999999999999998.0)
                    + 记录(0x00BD, 格头(1, 1, 0) + 三十二((7u << 2) | 2) + 十六(3) + 三十二(0xFFFFFFF2u) + 十六(2)))
            << QStringList{u"1|整数:60|小数:0.15|整数:123|小数:12.5|整数:1|整数:0|小数:1e+16|整数:9999999999999998"_s,
                           u"2||整数:7|整数:-4"_s};
        // The last argument is the cell's format: 1 shows a date, 2 a time. The value decides how
        // much is shown: 45413 is 2024-05-01, and a fraction of 0.354166... adds 8.5 hours, 08:30.
        // Under formats 3 and 99 the same 45413 stays a number.
        QTest::newRow("dates and times by the cell's format")
            << 一表(数格(0, 0, 45413, 1) + 数格(0, 1, 0.3541666666666667, 2) + 数格(0, 2, 45413.3541666666667, 1)
                    + 数格(0, 3, 45413, 3) + 数格(0, 4, 45413, 99))
            << QStringList{u"1|日期:2024-05-01|日期:08:30:00|日期:2024-05-01 08:30:00|整数:45413|整数:45413"_s};
        // The shared string cell holds index 1, counted from 0, so it takes the second string,
        // with its white space kept. The last record has flag byte 0: each character is one byte,
        // the low half of its UTF-16 unit, so E9 is é.
        QTest::newRow("strings: shared, LABEL, 8-bit and UTF-16, truth values, errors")
            << 一表(共享串格(0, 0, 1) + 文本格(0, 1, u"烟台"_s) + 真假格(0, 2, 1, false) + 真假格(0, 3, 0x07, true)
                        + 真假格(0, 4, 0x2A, true) + 记录(0x0204, 格头(0, 5, 0) + 十六(3) + QByteArray("\0Qu\xE9", 4)),
                    {u"省"_s, u"山东 \t\n"_s})
            << QStringList{u"1|文本:山东 \t\n|文本:烟台|真值:TRUE|错误:#DIV/0!|错误:#N/A|文本:Qué"_s};
        // C1 only says that its result is a text, which follows in a record of its own. G1 says
        // the same with no such record after it and reads as an empty text, as F1 does, whose
        // result is marked empty. Both still count as results of a formula.
        QTest::newRow("formulas give their last value")
            << 一表(公式格(0, 0, 120) + 公式格(0, 1, 45413.0, 1) + 公式格(0, 2, 0, 0) + 串结果(u"广西号"_s) + 公式格(0, 3, 1, 1)
                    + 公式格(0, 4, 2, 0x17) + 公式格(0, 5, 3, 0) + 公式格(0, 6, 0, 0))
            << QStringList{u"1|整数:120(式)|日期:2024-05-01(式)|文本:广西号(式)|真值:TRUE(式)|错误:#REF!(式)|文本:(式)|文本:(式)"_s};
        // A string of 9,000 characters: its record goes on in a CONTINUE record, where the
        // characters start again with their flags (UTF-16 before, 8-bit after).
        {
            const QString longText = QString(4000, u'磷') + QString(5000, u'x');
            // Two counts of 4 bytes, the length in 2 and the flag in 1 make 11 bytes before the
            // first character, hence the offset 11 below. The length of 9000 covers both records,
            // though only 4000 characters follow here.
            QByteArray sst = 三十二(1) + 三十二(1) + 十六(9000) + '\x01' + QByteArray(2 * 4000, '\0');
            for (int i = 0; i < 4000; ++i)
                qToLittleEndian(u'磷', sst.data() + 11 + 2 * i);
            QByteArray records = 十六(0x00FC) + 十六(static_cast<quint32>(sst.size())) + sst;
            // 5001 bytes: the new flag, 0 for 8-bit characters, and 5000 characters.
            records += 十六(0x003C) + 十六(5001) + '\0' + QByteArray(5000, 'x');
            簿 b;
            b.全局附加 = records;
            b.工作表记录 = {共享串格(0, 0, 0)};
            QTest::newRow("a shared string across a CONTINUE record") << 复合文件(工作簿流(b)).文件
                                                                      << QStringList{u"1|文本:"_s + longText};
        }
        // The length of a BIFF5 string counts bytes, so the two characters have length 4, and no
        // flag byte follows it.
        QTest::newRow("BIFF5 in code page 936") << 一表(记录(0x0204, 格头(0, 0, 0) + 十六(4) + 编GBK("c9bdb6ab")), {}, true)
                                                << QStringList{u"1|文本:山东"_s};
        // 80 and 9F tell code page 1252 from Latin-1, where they are control characters and not €
        // and Ÿ.
        QTest::newRow("BIFF5 in code page 1252") << 一表(记录(0x0204, 格头(0, 0, 0) + 十六(3) + "\x80\x9F\xE9"_ba), {}, true, 1252)
                                                 << QStringList{u"1|文本:€Ÿé"_s};
        {
            簿 b;
            // Day 0 of this system is 1904-01-01, which A3 must show. B4 has no date format, so
            // its 45413 stays the plain number.
            b.日期1904 = true;
            // Counted from 0, so this is the second sheet. The chart's block holds a 9 for F1 that
            // must not appear, and its EOF must not end the sheet, or row 4 would be lost.
            b.活动 = 1;
            // The first sheet holds a chart's BOF-EOF block too; the second is the active one.
            b.工作表记录 = {数格(0, 0, 1),
                    数格(2, 0, 0, 1) + 记录(0x0809, 十六(0x0600) + 十六(0x0020) + QByteArray(12, '\0')) + 数格(0, 5, 9) + 记录(0x000A, {})
                        + 数格(3, 1, 45413)};
            QTest::newRow("the active sheet, the 1904 system, a chart inside") << 复合文件(工作簿流(b)).文件
                                                                               << QStringList{u"3|日期:1904-01-01"_s, u"4||整数:45413"_s};
        }
        {
            // Each number record takes 18 bytes, so 800 of them make 14,400. That is over the 4096
            // bytes below which a compound file keeps a stream in its mini stream. The expected
            // value is only the row count, and the test function checks a few cells itself.
            QByteArray big;
            for (int r = 0; r < 400; ++r)
                big += 数格(r, 0, r) + 数格(r, 1, r + 0.5);
            QTest::newRow("a stream in sectors of its own") << 一表(big + 数格(400, 2, 7)) << QStringList{u"401"_s};
            // 8.6 MB: the FAT outgrows the header's 109 entries, and DIFAT sectors list it.
            big.clear();
            // The value r * 8 + c numbers the cells in reading order, so a sector read out of turn
            // would show. The last one is 59999 * 8 + 7 = 479999.
            for (int r = 0; r < 60000; ++r)
                for (int c = 0; c < 8; ++c)
                    big += 数格(r, c, r * 8 + c);
            QTest::newRow("a stream whose FAT needs DIFAT sectors") << 一表(big) << QStringList{u"60000"_s};
        }
    }
    void xls_cells()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, rows);
        const 行表 read = 行之(file);
        // 述行 puts a bar after each row number, so a single string without one can only be a count.
        if (rows.size() == 1 && !rows[0].contains(u'|')) { // a large one: its row count
            QCOMPARE(read.size(), rows[0].toULong());
            const std::vector<格>& last = read.rbegin()->second;
            if (read.size() == 401) {
                // Row 401 has a cell in C only, and B of row 400 holds 399 + 0.5, as the records
                // count rows from 0.
                QCOMPARE(述行({{401, last}}), QStringList{u"401|||整数:7"_s});
                QCOMPARE(read.at(400).at(1).显示(), u"399.5"_s);
            } else {
                QCOMPARE(last.size(), size_t{8});
                QCOMPARE(last[7].显示(), u"479999"_s);
            }
            return;
        }
        QCOMPARE(述行(read), rows);
    }

    // Damaged and hostile compound files and records: each ends as a fault of the reader,
    // said as the user reads it, never as a crash, a loop or a huge allocation.
    void xls_hostile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("why");
        const QString damaged = u"不是可读的 .xls 工作簿"_s;
        // The file is taken by value and the bytes are replaced by as many others, so every row
        // damages a fresh copy and the offsets of the other structures stay true.
        const auto patched = [](复合 f, qsizetype at, const QByteArray& bytes) {
            f.文件.replace(at, bytes.size(), bytes);
            return f.文件;
        };
        // 400 number cells make over 7,200 bytes, which puts the stream in ordinary sectors linked
        // through the FAT. The one-cell workbook below stays under 4096 bytes and is linked
        // through the mini FAT, so both kinds of chain can be damaged.
        QByteArray cells;
        for (int r = 0; r < 400; ++r)
            cells += 数格(r, 0, r);
        簿 b;
        b.工作表记录 = {cells};
        const 复合 big = 复合文件(工作簿流(b));
        b.工作表记录 = {数格(0, 0, 1)};
        const 复合 small = 复合文件(工作簿流(b));
        QTest::newRow("a FAT chain that loops") << patched(big, big.流fat, 三十二(0)) << damaged;
        QTest::newRow("a mini FAT chain that loops") << patched(small, small.流fat, 三十二(0)) << damaged;
        QTest::newRow("a sector beyond the file") << patched(big, big.流fat, 三十二(100000)) << damaged;
        // (Named otherwise, so that the search goes on past the stream's entry.)
        const 复合 renamed{patched(big, big.目录 + 128, QByteArray("X\0", 2)), big.目录, big.流fat};
        // Offset 0x44 of an entry is its left sibling and 0x48 its right one. Here entry 1 names
        // itself as its sibling, and in the next row it names entry 9, which the directory does
        // not have.
        QTest::newRow("a directory tree that loops") << patched(renamed, big.目录 + 128 + 0x44, 三十二(1)) << damaged;
        QTest::newRow("a sibling beyond the directory") << patched(renamed, big.目录 + 128 + 0x48, 三十二(9)) << damaged;
        // Offset 0x78 is the stream's size, set to 1 MiB in a file of a few kilobytes.
        QTest::newRow("a stream larger than the file") << patched(big, big.目录 + 128 + 0x78, 三十二(1 << 20)) << damaged;
        // Offset 0x2C of the header counts the FAT sectors. 0x40000000 of them would take 512 GiB,
        // so the count has to be held against the file's size before memory is asked for.
        QTest::newRow("a FAT larger than the file") << patched(big, 0x2C, 三十二(0x40000000)) << damaged;
        QTest::newRow("no workbook stream") << renamed.文件 << damaged;
        // Offset 0x1E holds the sector size as a power of two: 12 claims 4096 bytes where the file
        // is laid out in 512.
        QTest::newRow("4096-byte sectors claimed") << patched(small, 0x1E, 十六(12)) << damaged;
        QTest::newRow("header only") << small.文件.left(512) << damaged;
        QTest::newRow("no header") << small.文件.left(300) << damaged;
        const auto stream = [&](const QByteArray& s) { return 复合文件(s).文件; };
        // The record announces 16 bytes, but after its 4-byte head only 6 are left.
        QTest::newRow("a record longer than the stream") << stream(记录(0x0809, QByteArray(16, '\0')).left(10)) << damaged;
        QTest::newRow("not BIFF5 or BIFF8") << stream(记录(0x0809, 十六(0x0400) + 十六(5) + QByteArray(12, '\0'))) << damaged;
        QTest::newRow("globals without EOF") << stream(工作簿流(b).left(60)) << damaged;
        // The same workbook b serves the rows from here on. Each row changes a part of it, and the
        // part must be put back or overwritten before the next row, or that row would fail for the
        // wrong reason.
        b.活动 = 5;
        QTest::newRow("the active sheet beyond the sheets") << stream(工作簿流(b)) << damaged;
        b.活动 = 0;
        // The string claims 65,535 UTF-16 characters and has two bytes.
        b.全局附加 = 记录(0x00FC, 三十二(0xFFFFFFFF) + 三十二(0xFFFFFFFF) + 十六(0xFFFF) + '\x01' + "ab"_ba);
        QTest::newRow("a shared string longer than its record") << stream(工作簿流(b)) << damaged;
        // The table announces over four billion strings and holds none. The cell then asks for
        // number 7, so the announced count cannot serve as the bound.
        b.全局附加 = 记录(0x00FC, 三十二(0xFFFFFFFF) + 三十二(0xFFFFFFFF));
        b.工作表记录 = {共享串格(0, 0, 7)};
        QTest::newRow("a shared string beyond the table") << stream(工作簿流(b)) << damaged;
        b.全局附加 = {};
        // Row 4 comes before row 2. The reader hands rows over as it goes and refuses to step
        // back.
        b.工作表记录 = {数格(3, 0, 1) + 数格(1, 0, 1)};
        QTest::newRow("rows out of order") << stream(工作簿流(b)) << damaged;
        // After the 6 bytes of the head one cell would need 4 for its number and 2 for the last
        // column; there are 2 in all.
        b.工作表记录 = {记录(0x00BD, 格头(0, 0, 0) + "xy"_ba)};
        QTest::newRow("MULRK too short") << stream(工作簿流(b)) << damaged;
        b.工作表记录 = {真假格(0, 0, 0x55, true)};
        QTest::newRow("an unknown error code") << stream(工作簿流(b)) << damaged;
        b.工作表记录 = {数格(0, 0, 1)};
        QByteArray cut = 工作簿流(b);
        // The EOF record is a head with no content, 4 bytes, and the sheet's own is the last in
        // the stream.
        cut.chop(4);
        QTest::newRow("a sheet without EOF") << stream(cut) << damaged;
        b.全局附加 = 记录(0x002F, 十六(1));
        QTest::newRow("a password") << stream(工作簿流(b)) << u"设有打开密码"_s;
        b.全局附加 = {};
        b.biff5 = true;
        b.代码页 = 950;
        QTest::newRow("BIFF5 in code page 950") << stream(工作簿流(b)) << u"代码页 950"_s;
    }
    void xls_hostile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, why);
        // Stays empty if the reader accepts the file, and an empty text does not contain the
        // expected reason, so a file read without complaint fails the test too. An exception of
        // another type is not caught here.
        QString told;
        try {
            行之(file);
        } catch (const 失败& fault) {
            told = 读表失败说明(u"x.xls"_s, fault);
        }
        QVERIFY2(told.contains(why), qPrintable(told));
    }

    // Every cut of the real files is read or refused, nothing else.
    void truncated_xls_files()
    {
        for (const QString& name : {u"cells-libreoffice.xls"_s, u"cells-gnumeric-biff5.xls"_s}) {
            const QByteArray whole = 读(数据 + u"/xls/"_s + name);
            QVERIFY(!whole.isEmpty());
            int refused = 0;
            // Steps of 61 bytes cut the 512-byte sectors at changing places, in headers, tables
            // and records alike. The first cut is the empty file, which counts as CSV.
            for (qsizetype n = 0; n < whole.size(); n += 61) {
                try {
                    行之(whole.left(n));
                } catch (const 失败&) {
                    ++refused;
                }
            }
            // Without this the test would pass even if the reader took every cut for a whole file.
            QVERIFY(refused > 0);
        }
    }

    void xls_stream_beyond_the_cap()
    {
        QByteArray cells;
        for (int r = 0; r < 400; ++r)
            cells += 数格(r, 0, r);
        簿 b;
        b.工作表记录 = {cells};
        const QByteArray file = 复合文件(工作簿流(b)).文件;
        // The stream is over 7,200 bytes, so a cap of 4096 stops it. The same file under a cap of
        // 1 MiB gives all its rows, which shows that the cap and not the file was the cause.
        QVERIFY_THROWS_EXCEPTION(部件过大, 行之(file, 4096));
        QCOMPARE(行之(file, 1 << 20).size(), size_t{400});
    }

    // One sheet written with each encoding and separator (and with or without a byte-order
    // mark), quoted cells among it: the same cells every time.
    void csv_table_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The test function needs the separator because one quoted cell contains it, where it must
        // come out as text.
        QTest::addColumn<QString>("separator");
        const char* const names[] = {"comma", "tab", "semicolon"};
        int n = 0;
        for (const char sep : {',', '\t', ';'}) {
            const QByteArray s(1, sep);
            for (const bool gbk : {false, true}) {
                // Gives the same word in the encoding of the row: the GBK bytes from their hex
                // digits, or the UTF-8 literal.
                const auto t = [&](const char* hex, const QByteArray& utf8) { return gbk ? 编GBK(hex) : utf8; };
                // 样品编号|省|氮 ; S-1|山东|60 ; an empty line ; one quoted cell with quotes, the
                // separator and a CR LF|烟台|12.5 ; 7 with spaces around it in column C.
                const QByteArray body = t("d1f9c6b7b1e0bac5", "样品编号") + s + t("caa1", "省") + s + t("b5aa", "氮") + "\r\n"
                    + "S-1" + s + t("c9bdb6ab", "山东") + s + "60\r\n\r\n\"" + t("baac", "含") + "\"\"" + t("d2fdbac5", "引号")
                    + "\"\"" + s + "\r\n" + t("b1b8d7a2", "备注") + "\"" + s + t("d1cccca8", "烟台") + s + "12.5\n" + s + s + " 7 \n";
                for (const bool bom : {false, true}) {
                    // The mark EF BB BF belongs to UTF-8, so each separator gives three rows:
                    // UTF-8, UTF-8 with the mark, and GB18030.
                    if (gbk && bom)
                        continue;
                    QTest::addRow("%s, %s%s", gbk ? "GB18030" : "UTF-8", names[n], bom ? ", BOM" : "")
                        << (bom ? "\xEF\xBB\xBF"_ba : QByteArray()) + body << QString(QLatin1Char(sep));
                }
            }
            ++n;
        }
    }
    void csv_table()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separator);
        // The empty third line gives no row but keeps its number, so 4 follows 2. In the quoted
        // cell a doubled quote reads as one, and the CR LF becomes a single line feed. The spaces
        // around the 7 do not keep it from being a number.
        const QStringList expected{u"1|文本:样品编号|文本:省|文本:氮"_s, u"2|文本:S-1|文本:山东|整数:60"_s,
                                   u"4|文本:含\"引号\""_s + separator + u"\n备注|文本:烟台|小数:12.5"_s, u"5|||整数:7"_s};
        QCOMPARE(述行(行之(bytes)), expected);
        const 表摘要 summary = 读表(bytes.constData(), static_cast<size_t>(bytes.size()));
        // The summary counts lines up to the last row, so the empty one is included: 5, where the
        // map above has 4 entries.
        QCOMPARE(summary.行数, 5);
        QCOMPARE(summary.列数, 3);
        QCOMPARE(summary.次行.at(2).显示(), u"60"_s);
    }

    void csv_cells_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QString>("read");
        QTest::newRow("integer") << "60"_ba << u"整数:60"_s;
        QTest::newRow("signs") << "+5;-0;-12"_ba << u"整数:5|整数:0|整数:-12"_s;
        // A point or an exponent makes a decimal even when the value is whole: 1. reads as 1.0 and
        // 1e3 as 1000.0.
        QTest::newRow("decimals and exponents") << "12.50;.5;1.;1e3;-2.5E-3"_ba << u"小数:12.5|小数:0.5|小数:1.0|小数:1000.0|小数:-0.0025"_s;
        QTest::newRow("white space around a number") << " 7\t; 6.5 ;x"_ba << u"整数:7|小数:6.5|文本:x"_s;
        QTest::newRow("a quoted number is a number") << "\"60\";\"\""_ba << u"整数:60"_s;
        // As a number 007 would lose its zeros, which a sample's code needs. A single 0 before the
        // point is no leading zero, so 0.5 is a decimal and 00.5 a text.
        QTest::newRow("leading zeros stay texts") << "007;00.5;0;0.5"_ba << u"文本:007|文本:00.5|整数:0|小数:0.5"_s;
        // The semicolons separate here, so 1,5 stays in one cell and is a text: the comma is not
        // read as a decimal point. Full-width digits are no number either.
        QTest::newRow("not numbers") << "1,5;60kg;.;e5;1e;NaN;inf;0x10;６０"_ba
                                     << u"文本:1,5|文本:60kg|文本:.|文本:e5|文本:1e|文本:NaN|文本:inf|文本:0x10|文本:６０"_s;
        // A quote opens a quoted cell only at the cell's start; inside ab"c it is an ordinary
        // character. What follows a closing quote is added to the cell, so "x"y gives xy.
        QTest::newRow("a quote inside, text after a closing quote") << "ab\"c;\"x\"y"_ba << u"文本:ab\"c|文本:xy"_s;
        QTest::newRow("a quote left open runs to the end") << "a;\"b;c\r\nd"_ba << u"文本:a|文本:b;c\nd"_s;
        // The bytes as a whole are not valid UTF-8, so they are decoded as GB18030, where 80 gives
        // the euro sign and FF the replacement character.
        QTest::newRow("invalid UTF-8 reads as GB18030") << "a;\x80\xFF"_ba << u"文本:a|文本:€\uFFFD"_s;
    }
    void csv_cells()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QString, read);
        const 行表 rows = 行之(cell);
        QCOMPARE(rows.size(), size_t{1});
        QStringList cells;
        // Empty cells are left out, so the quoted empty cell of the data leaves no trace in the
        // comparison.
        for (const 格& c : rows.at(1))
            if (!c.空的())
                cells.append(述(c));
        QCOMPARE(cells.join(u'|'), read);
    }

    void csv_limits()
    {
        // 16,384 commas make 16,385 cells, one more than the 16,384 columns of an Excel sheet. One
        // comma fewer fills the last column and is accepted below.
        const QByteArray wide = QByteArray(16384, ',') + "x";
        QString told;
        try {
            行之(wide);
        } catch (const 失败& fault) {
            told = 读表失败说明(u"x.csv"_s, fault);
        }
        QVERIFY2(told.contains(u"不是可读的 .csv 文件"_s), qPrintable(told));
        QCOMPARE(行之(QByteArray(16383, ',') + "x").at(1).size(), size_t{16384});
        // The text has 8 bytes against a cap of 4.
        QVERIFY_THROWS_EXCEPTION(部件过大, 行之("a,b\n1,2\n"_ba, 4));
        QVERIFY(csv内部::是UTF8("ascii \xE4\xB8\xAD \xF0\x9F\x98\x80"));
        // In turn: an overlong form of NUL, the surrogate U+D800, U+110000 past the last code
        // point, a three-byte character cut after two, and a byte that UTF-8 does not use.
        for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\xFF"})
            QVERIFY2(!csv内部::是UTF8(bad), bad);
    }

    // The decoder against the system's converter, code by code: glibc's iconv here (the
    // same mapping the tables were made from), Windows' code page 54936 where Windows has it,
    // else (Wine) code page 936, GBK, for the two-byte codes. Windows keeps in the private use
    // area the characters that GB18030 assigned later (the vertical forms, the euro sign at
    // A2E3, the radicals and CJK extension characters of FE50-FEA0, and the other way round
    // ḿ at A8BC): where one side gives a private use character and the other not, and only
    // there, the two may differ. And a digest of the decoding of every code, the same on every
    // system.
    void gb18030_against_the_system()
    {
        std::vector<QByteArray> codes;
        for (int b = 0; b < 0x80; ++b)
            codes.emplace_back(1, static_cast<char>(b));
        // 126 lead bytes with 190 trail bytes each, 23,940 codes; 7F is not a trail byte.
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F)
                    codes.push_back(QByteArray(1, static_cast<char>(lead)) + static_cast<char>(trail));
        // The second and fourth bytes of a four-byte code are digits, 30 to 39, which is what
        // tells it from a two-byte code. Lead bytes 81 to 84 hold those of the basic plane, 50,400
        // combinations, assigned or not.
        for (int b1 = 0x81; b1 <= 0x84; ++b1)
            for (int b2 = 0x30; b2 <= 0x39; ++b2)
                for (int b3 = 0x81; b3 <= 0xFE; ++b3)
                    for (int b4 = 0x30; b4 <= 0x39; ++b4)
                        codes.push_back(QByteArray(1, static_cast<char>(b1)) + static_cast<char>(b2) + static_cast<char>(b3)
                                        + static_cast<char>(b4));
        // Beyond the basic plane only samples are tried: U+10000, U+20000 and U+10FFFF.
        for (const char* sample : {"\x90\x30\x81\x30", "\x95\x32\x82\x36", "\xE3\x32\x9A\x35"})
            codes.emplace_back(sample);

        QCryptographicHash digest(QCryptographicHash::Sha256);
        int compared = 0, differ = 0;
        for (const QByteArray& code : codes) {
            const QString ours = GB18030文本(std::string_view(code.constData(), static_cast<size_t>(code.size())));
            // Added before the system is asked, so the digest also covers the codes that are
            // skipped below. It depends on the order of the codes, so a change to the loops above
            // changes it even where the decoder stays the same.
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(ours.utf16()), ours.size() * 2));
            std::optional<QString> system;
#ifdef Q_OS_WIN
            static const bool has54936 = IsValidCodePage(54936);
            // With code page 936 only the two-byte codes are asked; for the others the system's
            // answer stays empty and they are skipped.
            if (has54936 || code.size() == 2) {
                wchar_t out[4];
                const int n = MultiByteToWideChar(has54936 ? 54936 : 936, MB_ERR_INVALID_CHARS, code.constData(),
                                                  static_cast<int>(code.size()), out, 4);
                if (n > 0)
                    system = QString::fromWCharArray(out, n);
            }
            const auto 私用 = [](const QString& t) { return t.size() == 1 && t[0].unicode() >= 0xE000 && t[0].unicode() <= 0xF8FF; };
            // True when exactly one side is a single private use character. If both are or neither
            // is, the two must be equal like any other code.
            if (system && *system != ours
                && 私用(*system) != 私用(ours)) {
                ++differ;
                continue;
            }
#else
            static iconv_t cd = iconv_open("UTF-16LE", "GB18030");
            QVERIFY(cd != iconv_t(-1));
            char in[4], out[8];
            std::memcpy(in, code.constData(), static_cast<size_t>(code.size()));
            char* ip = in;
            char* op = out;
            size_t il = static_cast<size_t>(code.size()), ol = sizeof out;
            // Puts the converter back to its initial state, since one descriptor serves all codes
            // and a refused code must not affect the next.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // A code counts as converted only if all its bytes were used up.
            if (iconv(cd, &ip, &il, &op, &ol) != size_t(-1) && il == 0)
                system = QString::fromUtf16(reinterpret_cast<const char16_t*>(out), static_cast<qsizetype>((sizeof out - ol) / 2));
#endif
            // The system has no character for this code, so only the digest watches what the
            // decoder makes of it.
            if (!system)
                continue;
            if (code == "\x80"_ba) { // the euro sign of code page 936, as the decoder reads it
                QCOMPARE(ours, u"€"_s);
                continue;
            }
            if (system->isEmpty() && (ours == u"\uFEFF"_s || ours == u"\uFFFE"_s))
                continue; // which iconv takes for a byte-order mark
            QCOMPARE(ours, *system);
            ++compared;
        }
        // Guards against a converter that refuses nearly everything. The bound lies below the
        // 23,940 two-byte codes, so it can be met where only code page 936 is there to compare
        // with.
        QVERIFY(compared > 20000);
        QVERIFY(differ < compared / 100);
        QCOMPARE(digest.result().toHex(), QByteArray("18f20805bea9ee77cec0879a57ce2af4cec4e2a098c1ba7c07c3e0b33ac68fc2"));
    }

    void gb18030_malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // A byte that cannot be completed costs one replacement character, and decoding goes on
        // with the very next byte. So in 81 30 81 the 30 comes out as the digit 0 between two
        // replacements. A complete four-byte code without a character is consumed whole and gives
        // just one.
        QTest::newRow("a lead byte at the end") << "a\xB5"_ba << u"a\uFFFD"_s;
        QTest::newRow("a lead byte before a space") << "\xB5 "_ba << u"\uFFFD "_s;
        // The literal is split because the letter a is a hex digit and would be taken into the
        // escape.
        QTest::newRow("0xFF") << "\xFF" "a"_ba << u"\uFFFDa"_s;
        QTest::newRow("four bytes cut short") << "\x81\x30\x81"_ba << u"\uFFFD0\uFFFD"_s;
        QTest::newRow("a four-byte code beyond the planes") << "\xFE\x39\xFE\x39"_ba << u"\uFFFD"_s;
        QTest::newRow("a four-byte code between the ranges") << "\x85\x30\x81\x30"_ba << u"\uFFFD"_s;
        QTest::newRow("the last code point") << "\xE3\x32\x9A\x35"_ba << u"\U0010FFFF"_s;
    }
    void gb18030_malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(GB18030文本(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))), text);
    }
};

TARVO_TEST(TableFormatsTest)
#include "table_formats_test.moc"
