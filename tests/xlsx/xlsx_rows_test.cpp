// The row-by-row read of the workbook reader: the same cells as the summary read, every
// row in order, the range hint, and the faults of a sheet it cannot stream.
#include "shell/failure.h"
#include "support/test_main.h"
#include "xlsx/reader.h"
#include "xlsx_fixtures.h"

#include <QTemporaryDir>
#include <QTest>

#include <map>

using namespace Qt::StringLiterals;

namespace {
// Everything one streamed read hands over, gathered so that a test can check it after the read has
// returned.
struct 逐行 {
    std::map<int, QStringList> 行;
    // The row numbers as they arrived. The map sorts its keys and keeps one entry for a row, so
    // only this list can show a row that came late or twice.
    std::vector<int> 次序;
    // Stays -1 when the hint callback is not called, which tells "no hint" from any real last row.
    int 提示 = -1;
    表范围 范围;
};

// Puts the kind's number before the shown text, so that cells which look alike still differ: the
// text 1 gives "1:1", the integer 1 gives "2:1" and a decimal 499.5 gives "3:499.5".
QString 述(const 格& c) { return QString::number(static_cast<int>(c.类())) + u':' + c.显示(); }

QStringList 行述(const std::vector<格>& row)
{
    QStringList out;
    for (const 格& c : row)
        out.append(述(c));
    return out;
}

逐行 逐行读(const QString& path)
{
    逐行 out;
    // Both callbacks write into the local result by reference, which holds because they are used
    // only during this call. The range is the call's return value, so it is set after the rows.
    out.范围 = 逐行读表(path, 行回调{[&](int last) { out.提示 = last; },
                                    [&](int row, std::vector<格>& cells) {
                                        out.次序.push_back(row);
                                        out.行[row] = 行述(cells);
                                    }});
    return out;
}
} // namespace

class XlsxRowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int count = 0;
    // The counter gives each call a new file name in the shared directory, so no data row reads a
    // workbook written for another.
    QString newPath() { return dir.filePath(u"r"_s + QString::fromStdString(std::to_string(++count)) + u".xlsx"_s); }

private Q_SLOTS:
    // Rows 1 and 2 come out cell for cell as the summary read gives them: one decoding.
    void sameCellsAsTheSummary()
    {
        // One cell for each way a value can be stored: shared and inline strings (B1 in two runs),
        // dates by style, a truth value, an error, and a shared formula. D3 carries only the
        // formula's index, and E2 is left out to make a gap.
        const QByteArray rows =
            R"(<row r="1"><c r="A1" t="s"><v>1</v></c><c r="B1" t="inlineStr"><is><r><t>有机</t></r><r><t>质</t></r></is></c>)"
            R"(<c r="C1" s="1"><v>45413</v></c><c r="D1" t="b"><v>0</v></c><c r="E1" t="e"><v>#N/A</v></c></row>)"
            R"(<row r="2"><c r="A2"><v>60</v></c><c r="B2"><v>4.0</v></c><c r="C2" s="3"><v>0.354166666666667</v></c>)"
            R"(<c r="D2"><f t="shared" ref="D2:D3" si="0">A2*2</f><v>120</v></c><c r="F2" t="s"><v>0</v></c></row>)"
            R"(<row r="3"><c r="D3"><f t="shared" si="0"/></c><c r="E3" t="str"><v>a_x000D_b</v></c></row>)"_ba;
        const QString path = 写包(newPath(), 标准部件(rows, "<si><t>氮</t></si><si><t>速效磷</t></si>", 测试样式));
        const 表摘要 summary = 读表(path);
        const 逐行 streamed = 逐行读(path);
        QCOMPARE(streamed.次序, (std::vector<int>{1, 2, 3}));
        // A streamed row ends at its last cell with a value; the summary's run to the
        // range's last column.
        const auto trimmed = [](QStringList row) {
            // Only empty cells at the end go. A gap inside the row stays, because the position in
            // the list is the column.
            while (!row.isEmpty() && row.last() == 述(格()))
                row.removeLast();
            return row;
        };
        QCOMPARE(streamed.行.at(1), trimmed(行述(summary.首行)));
        QCOMPARE(streamed.行.at(2), trimmed(行述(summary.次行)));
        QCOMPARE(streamed.行.at(1).size(), 5);
        // A2 to D2, an empty cell for the missing E2, then F2.
        QCOMPARE(streamed.行.at(2).size(), 6);
        // Row 3 is checked against written values, since the summary holds only the first two
        // rows. D3 takes A2*2 from D2 and moves it down one row to =A3*2; the escape _x000D_
        // becomes a carriage return.
        QCOMPARE(streamed.行.at(3), (QStringList{述(格()), 述(格()), 述(格()), 述(格::公式(u"=A3*2"_s)), 述(格::文字(u"a\rb"_s))}));
        QCOMPARE(streamed.范围.行数, summary.行数);
        QCOMPARE(streamed.范围.列数, summary.列数);
    }

    // A sheet of a writer, many rows: each row once, in order, empty rows left out; the
    // range that the sheet claims is given first.
    void everyRow_data()
    {
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void everyRow()
    {
        QFETCH(bool, inlineStrings);
        行列 rows{{u"编号"_s, u"地块"_s, u"氮"_s}};
        for (int r = 2; r <= 500; ++r) {
            const QString n = QString::number(r);
            // Rows 7, 14 and so on up to 497 have no cells. Row 500 is not a multiple of 7, so the
            // sheet does end at the row the hint must name.
            rows.append(r % 7 == 0 ? QStringList{} : QStringList{u"#"_s + n, u"地"_s + n, u"#"_s + n + u".5"_s});
        }
        const 逐行 streamed = 逐行读(写簿(newPath(), rows, inlineStrings));
        QCOMPARE(streamed.提示, 500);
        std::vector<int> expectedOrder;
        for (int r = 1; r <= 500; ++r)
            if (r == 1 || r % 7 != 0)
                expectedOrder.push_back(r);
        QCOMPARE(streamed.次序, expectedOrder);
        QCOMPARE(streamed.行.at(1), (QStringList{u"1:编号"_s, u"1:地块"_s, u"1:氮"_s}));
        QCOMPARE(streamed.行.at(499), (QStringList{u"2:499"_s, u"1:地499"_s, u"3:499.5"_s}));
        QCOMPARE(streamed.范围.行数, 500);
        QCOMPARE(streamed.范围.列数, 3);
    }

    // B1 comes first as 1, then A1, then B1 again as 3. The result is in column order, not file
    // order, and holds the later B1.
    void twiceGivenCellKeepsTheLast()
    {
        const 逐行 streamed = 逐行读(写包(newPath(), 标准部件(R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>2</v></c><c r="B1"><v>3</v></c></row>)")));
        QCOMPARE(streamed.行.at(1), (QStringList{u"2:2"_s, u"2:3"_s}));
        QCOMPARE(streamed.提示, -1); // no <dimension>, no hint
    }

    // Each case is well-formed XML, so the failure has to come from the reader's own checks on row
    // order, cell references, string indexes and numbers.
    void faults_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("shared");
        QTest::newRow("rows out of order") << R"(<row r="2"><c r="A2"><v>1</v></c></row><row r="1"><c r="A1"><v>1</v></c></row>)"_ba << ""_ba;
        QTest::newRow("one row twice") << R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1"><c r="B1"><v>1</v></c></row>)"_ba << ""_ba;
        QTest::newRow("cell outside its row") << R"(<row r="1"><c r="A2"><v>1</v></c></row>)"_ba << ""_ba;
        // The table has one entry, so index 0 is the only valid one and index 1 is just past the
        // end.
        QTest::newRow("shared string beyond the table") << R"(<row r="1"><c r="A1" t="s"><v>1</v></c></row>)"_ba << "<si><t>a</t></si>"_ba;
        QTest::newRow("shared string without a table") << R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)"_ba << ""_ba;
        // The first row is good, so the fault has to be found while the rows are being read on.
        QTest::newRow("bad number") << R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="2"><c r="A2"><v>6x0</v></c></row>)"_ba << ""_ba;
    }
    void faults()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, shared);
        const QString path = 写包(newPath(), 标准部件(rows, shared));
        QVERIFY_THROWS_EXCEPTION(失败, 逐行读(path));
    }
};

TARVO_TEST(XlsxRowsTest)
#include "xlsx_rows_test.moc"
