// The batch and tarvo-batch --cells on each kind of table: files of one sheet written by
// LibreOffice and Gnumeric as .xlsx, .xls (BIFF8, BIFF5 in code page 936) and CSV (UTF-8,
// GB18030) list the same cells, but where a kind keeps another thing (formula text, a date
// as written), and run to the same recommendations.
#include "batch/batch.h"
#include "batch/cells.h"
#include "support/test_main.h"
#include "xlsx/reader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {
const QString 数据 = QStringLiteral(TARVO_TEST_DATA "/xls/");

// The sheet of cells.fods as the .xls made by Gnumeric lists it (tests/data/xls).
QStringList 基本列表()
{
    return {
        u"样品编号\t省\t区(县)\t碱解氮\t有效磷\t速效钾\tpH\t有机质\t土壤容重\t采样日期\t采样时间\t合格\t备注\t公式"_s,
        u"S-001\t山东\t莱阳\t60\t12.5\t0.15\t6.8\t1.5e+20\t1.3\t2024-05-01\t08:30:00\t1\t含\"引号\"和换行\\n的文本\t120"_s,
        u"S-002\t广西\t武鸣\t-7\t123456789012\t1e-05\t0\t\t\t2024-05-01 08:30:00\t\t0\t#DIV/0!\t广西号"_s,
        u"\t\t\t\t\t\t\t\t\t\t\t\t\t"_s,
        u"S-004\tQuébec €\t\t\t\t\t\t1.5\t\t\t\tTRUE\t#N/A\t3.14159265358979"_s,
    };
}

// Sets the cell at row and column (from 1) of a listing.
QStringList 改(QStringList lines, const QList<std::tuple<int, int, QString>>& cells)
{
    for (const auto& [row, column, text] : cells) {
        QStringList line = lines[row - 1].split(u'\t');
        line[column - 1] = text;
        lines[row - 1] = line.join(u'\t');
    }
    return lines;
}
} // namespace

class FormatsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cells_listing_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("lines");
        const QStringList base = 基本列表();
        QTest::newRow(".xls, Gnumeric, BIFF8") << u"cells-gnumeric.xls"_s << base;
        QTest::newRow(".xls, Gnumeric, BIFF5 in code page 936") << u"cells-gnumeric-biff5.xls"_s << base;
        // LibreOffice's conversion stores 0 as the last result of the text formula.
        QTest::newRow(".xls, LibreOffice") << u"cells-libreoffice.xls"_s << 改(base, {{3, 14, u"0"_s}});
        // The .xlsx gives its formulas' text.
        QTest::newRow(".xlsx, LibreOffice") << u"cells-libreoffice.xlsx"_s
                                            << 改(base, {{2, 14, u"=D2*2"_s}, {3, 13, u"=1/0"_s}, {3, 14, u"=B3&\"号\""_s},
                                                         {5, 8, u"=D2/40"_s}, {5, 12, u"=D2>50"_s}, {5, 13, u"=NA()"_s}});
        // A CSV file holds what the sheet showed: the date and time as it was formatted.
        const QStringList csv = 改(base, {{3, 10, u"2024-05-01 08:30"_s}});
        QTest::newRow(".csv, LibreOffice, UTF-8") << u"cells-libreoffice-utf8.csv"_s << csv;
        QTest::newRow(".csv, LibreOffice, GB18030") << u"cells-libreoffice-gb18030.csv"_s << csv;
    }
    void cells_listing()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, lines);
        QString out;
        const 表范围 range = 列出单元格(数据 + file, [&](const QString& line) { out += line; }, 批部件上限);
        QCOMPARE(range.行数, 5);
        QCOMPARE(range.列数, 14);
        QCOMPARE(out, lines.join(u'\n') + u'\n');
    }

    void cell_texts()
    {
        QCOMPARE(单元格文本(格::文字(u"a\tb\nc\\d\re"_s)), u"a\\tb\\nc\\\\d\\re"_s);
        QCOMPARE(单元格文本(格::读数字("60")), u"60"_s);
        QCOMPARE(单元格文本(格::小数(0.1 + 0.2)), u"0.30000000000000004"_s);
        QCOMPARE(单元格文本(格::真假(false)), u"FALSE"_s);
        QCOMPARE(单元格文本(格::式果(格::错误(u"#N/A"_s))), u"#N/A"_s);
        QCOMPARE(单元格文本(格()), QString());
    }

    // The same sheet as .xlsx, .xls and .csv: the same plots, the same recommendations
    // (the formula cell read as 有机质 in row 5 aside: its text in the .xlsx, 1.5 elsewhere),
    // and the review of the .xls says how its formula cells read.
    void the_batch_on_each_kind()
    {
        QTemporaryDir dir;
        std::map<QString, std::map<int, QStringList>> outputs;
        for (const QString& file : {u"cells-libreoffice.xlsx"_s, u"cells-gnumeric.xls"_s, u"cells-gnumeric-biff5.xls"_s,
                                    u"cells-libreoffice-gb18030.csv"_s}) {
            const QString output = dir.filePath(file + u".out.xlsx"_s);
            const 批处理结果 result = 施肥建议表(数据 + file, output);
            QCOMPARE(result.退出码, 0);
            QCOMPARE(result.地块数, 3LL);
            std::map<int, QStringList>& rows = outputs[file];
            逐行读表(output, 行回调{{}, [&](int row, std::vector<格>& cells) {
                                        QStringList texts;
                                        for (size_t c = 0; c < 1 + 35 + 1 && c < cells.size(); ++c) // A, the fields, the report
                                            texts.append(cells[c].显示());
                                        rows[row] = texts;
                                    }});
            QCOMPARE(rows.size(), size_t{4});
        }
        const auto& xls = outputs.at(u"cells-gnumeric.xls"_s);
        QCOMPARE(outputs.at(u"cells-gnumeric-biff5.xls"_s), xls);
        QCOMPARE(outputs.at(u"cells-libreoffice-gb18030.csv"_s), xls);
        const auto& xlsx = outputs.at(u"cells-libreoffice.xlsx"_s);
        QCOMPARE(xlsx.at(1), xls.at(1));
        QCOMPARE(xlsx.at(2), xls.at(2));
        QCOMPARE(xlsx.at(3), xls.at(3));
        // Input row 5, the third plot.
        QCOMPARE(xlsx.at(4).at(1 + 24), u"=D2/40"_s); // 有机质, item 24
        QCOMPARE(xls.at(4).at(1 + 24), u"1.5"_s);

        const 批预览 review = 预览批表(数据 + u"cells-gnumeric.xls"_s);
        QVERIFY2(review.错误.isEmpty(), qPrintable(review.错误));
        QVERIFY2(review.警告.contains(u"表中有 1 个要读入的单元格是公式（如 H5）：.xls 工作簿不存公式文本，按公式最后算出的结果读入。"_s),
                 qPrintable(review.警告.join(u'\n')));
        QVERIFY(!预览批表(数据 + u"cells-libreoffice.xlsx"_s).警告.join(u'\n').contains(u"最后算出的结果"_s));
    }
};

TARVO_TEST(FormatsTest)
#include "formats_test.moc"
