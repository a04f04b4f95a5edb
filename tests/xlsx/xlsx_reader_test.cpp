// The workbook reader: cell kinds as writers store them, the used range, the cells kept,
// the active sheet, shared formulas and package variants.
#include "shell/failure.h"
#include "support/test_main.h"
#include "xlsx/reader.h"
#include "xlsx_fixtures.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The kind's numeric value is the index into names, without a range check, so the list must follow
// the order of the enumerators in 格类; a kind added or moved there needs the same change here.
QString 种名(格类 k)
{
    static const char* const names[] = {"空", "文本", "整数", "小数", "真值", "日期", "错误", "公式"};
    return QString::fromUtf8(names[static_cast<int>(k)]);
}
// "kind:shown" of a cell, for readable comparisons.
QString 述(const 格& c) { return 种名(c.类()) + u':' + c.显示(); }

// One text for each cell, so a failing QCOMPARE of two lists shows the position and both values.
QStringList 行述(const std::vector<格>& row)
{
    QStringList out;
    for (const 格& c : row)
        out.append(述(c));
    return out;
}

// A kept column is a list of row numbers with cells, not a full column, so the row goes in front:
// "4=整数:5" is the integer 5 in row 4.
QStringList 列述(const std::vector<std::pair<int, 格>>& column)
{
    QStringList out;
    for (const auto& [row, c] : column)
        out.append(QString::fromStdString(std::to_string(row)) + u'=' + 述(c));
    return out;
}

// A 失败 from 读表 passes through, which lets the refusal tests wrap this call in
// QVERIFY_THROWS_EXCEPTION.
表摘要 读部件(const QString& path, const 部件表& parts) { return 读表(写包(path, parts)); }

} // namespace

// Most tests build a small package in dir, read it into a 表摘要 and compare its cells as
// "kind:shown" texts from 述, 行述 or 列述. Those cover the summary's size, its first two rows and its
// first two columns. Data-driven cases vary one cell, the rows or the workbook's views around
// otherwise fixed parts.
class XlsxReaderTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Raised for each new path, so packages written within one test do not overwrite each other.
    int count = 0;
    // moc reads member declarations: keep them ASCII.
    QString newPath() { return dir.filePath(u"f"_s + QString::fromStdString(std::to_string(++count)) + u".xlsx"_s); }

private Q_SLOTS:
    // libxlsxwriter writes strings to the shared table, or inline in constant-memory mode.
    void writer_cells_data()
    {
        QTest::addColumn<bool>("inlineStrings");
        QTest::newRow("shared strings") << false;
        QTest::newRow("inline strings") << true;
    }
    void writer_cells()
    {
        QFETCH(bool, inlineStrings);
        // The last text of the first row is "60" without the '#', so it has to come back as a text
        // and not as a number. The second row is one cell shorter.
        const QString path = 写簿(newPath(), {{u"氮"_s, u"#60"_s, u"#60.5"_s, u"!TRUE"_s, u"=A1&\"x\""_s, u"@2024-05-01 08:30"_s, u"60"_s},
                                           {u"速效磷"_s, u"#-0.25"_s, u""_s, u"!FALSE"_s, u"=SUM(B1:C1)"_s, u"@2024-05-01 00:00"_s}},
                                  inlineStrings);
        // The expectations below are the same for both data rows: how the writer stored the
        // strings must not show in the summary.
        const 表摘要 s = 读表(path);
        QCOMPARE(s.行数, 2);
        QCOMPARE(s.列数, 7);
        QCOMPARE(行述(s.首行), (QStringList{u"文本:氮"_s, u"整数:60"_s, u"小数:60.5"_s, u"真值:TRUE"_s,
                                            u"公式:=A1&\"x\""_s, u"日期:2024-05-01 08:30:00"_s, u"文本:60"_s}));
        // The list is as long as the sheet is wide: C2, which was not written, and G2, past the
        // end of the row, both read as 空. A time of midnight is left out of the shown date.
        QCOMPARE(行述(s.次行), (QStringList{u"文本:速效磷"_s, u"小数:-0.25"_s, u"空:"_s, u"真值:FALSE"_s,
                                            u"公式:=SUM(B1:C1)"_s, u"日期:2024-05-01"_s, u"空:"_s}));
    }

    void cells_data()
    {
        // The cell is placed in row 1 by the test, shared holds the <si> items or nothing, and
        // expected is the text that 述 gives.
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<QByteArray>("shared");
        QTest::addColumn<QString>("expected");
        // The index counts from 0, so 1 picks the second item.
        QTest::newRow("shared string") << R"(<c r="A1" t="s"><v>1</v></c>)"_ba << "<si><t>a</t></si><si><t>氮</t></si>"_ba << u"文本:氮"_s;
        // The two runs are joined and the space at the end of the second survives. The text inside
        // rPh is a reading aid and must not be added.
        QTest::newRow("rich text runs, phonetic run left out")
            << R"(<c r="A1" t="s"><v>0</v></c>)"_ba
            << R"(<si><r><rPr><b/></rPr><t>速效</t></r><r><t xml:space="preserve">磷 </t></r><rPh sb="0" eb="1"><t>ソク</t></rPh><phoneticPr fontId="1"/></si>)"_ba
            << u"文本:速效磷 "_s;
        // _x000D_ stands for a carriage return. _x005F_ is an escaped underscore, so "b_x005F_x"
        // becomes "b_x" and is not decoded a second time.
        QTest::newRow("escaped character in a shared string") << R"(<c r="A1" t="s"><v>0</v></c>)"_ba << "<si><t>a_x000D_b_x005F_x</t></si>"_ba
                                                              << u"文本:a\rb_x"_s;
        QTest::newRow("inline string in runs") << R"(<c r="A1" t="inlineStr"><is><r><t>有机</t></r><r><t>质</t></r></is></c>)"_ba << ""_ba
                                               << u"文本:有机质"_s;
        // Hexadecimal 6C2E is 氮 and decimal 27604 is 比. Inside CDATA the characters < & > are
        // plain text.
        QTest::newRow("entities, character references, CDATA")
            << R"(<c r="A1" t="inlineStr"><is><t>a&amp;b&lt;&#x6C2E;&#27604;<![CDATA[<&>]]></t></is></c>)"_ba << ""_ba << u"文本:a&b<氮比<&>"_s;
        // An ordinary literal, because \r and \n must reach the part as real control characters.
        // XML turns both CR LF and a lone CR into one LF.
        QTest::newRow("line ends normalised") << "<c r=\"A1\" t=\"inlineStr\"><is><t>a\r\nb\rc</t></is></c>"_ba << ""_ba << u"文本:a\nb\nc"_s;
        QTest::newRow("str without formula") << R"(<c r="A1" t="str"><v>土壤</v></c>)"_ba << ""_ba << u"文本:土壤"_s;
        // The formula wins over its cached result: "ab" does not appear in the expected text.
        QTest::newRow("formula with a string result") << R"(<c r="A1" t="str"><f>CONCAT("a","b")</f><v>ab</v></c>)"_ba << ""_ba
                                                      << u"公式:=CONCAT(\"a\",\"b\")"_s;
        // Writers may leave out the result, so the formula alone has to be enough to fill the
        // cell.
        QTest::newRow("formula without a cached value") << R"(<c r="A1"><f>1+1</f></c>)"_ba << ""_ba << u"公式:=1+1"_s;
        QTest::newRow("error") << R"(<c r="A1" t="e"><v>#DIV/0!</v></c>)"_ba << ""_ba << u"错误:#DIV/0!"_s;
        QTest::newRow("truth value") << R"(<c r="A1" t="b"><v>1</v></c>)"_ba << ""_ba << u"真值:TRUE"_s;
        QTest::newRow("ISO date cell") << R"(<c r="A1" t="d"><v>2024-05-01T08:30:00</v></c>)"_ba << ""_ba << u"日期:2024-05-01 08:30:00"_s;
        QTest::newRow("integer") << R"(<c r="A1"><v>60</v></c>)"_ba << ""_ba << u"整数:60"_s;
        // The point in the stored text decides: 4.0 is a 小数 and is shown as written, while 60
        // above is an 整数.
        QTest::newRow("double with explicit type") << R"(<c r="A1" t="n"><v>4.0</v></c>)"_ba << ""_ba << u"小数:4.0"_s;
        // s is an index into the cellXfs of 测试样式, not a format number: 1 leads to the built-in
        // date 14. Serial 45413 is the day 2024-05-01.
        QTest::newRow("built-in date format") << R"(<c r="A1" s="1"><v>45413</v></c>)"_ba << ""_ba << u"日期:2024-05-01"_s;
        // The fraction is the part of the day, so .5 adds 12:00:00.
        QTest::newRow("custom date format") << R"(<c r="A1" s="2"><v>45413.5</v></c>)"_ba << ""_ba << u"日期:2024-05-01 12:00:00"_s;
        // 0.354166666666667 of 86400 seconds is 30600 seconds, that is 08:30:00, once rounded to
        // whole seconds. Below 1 there is no day to show, so the time stands alone.
        QTest::newRow("time format below one day") << R"(<c r="A1" s="3"><v>0.354166666666667</v></c>)"_ba << ""_ba << u"日期:08:30:00"_s;
        QTest::newRow("Chinese built-in date format") << R"(<c r="A1" s="5"><v>45413</v></c>)"_ba << ""_ba << u"日期:2024-05-01"_s;
        QTest::newRow("custom number format stays a number") << R"(<c r="A1" s="4"><v>60.5</v></c>)"_ba << ""_ba << u"小数:60.5"_s;
        // A serial below 0 has no date, so the cell falls back to its number despite the format.
        QTest::newRow("negative serial in a date format stays a number") << R"(<c r="A1" s="1"><v>-1</v></c>)"_ba << ""_ba << u"整数:-1"_s;
        // 测试样式 defines the formats 0 to 5; an index past them must neither fail nor turn the
        // number into a date.
        QTest::newRow("style beyond the table reads as General") << R"(<c r="A1" s="99"><v>45413</v></c>)"_ba << ""_ba << u"整数:45413"_s;
        // The element names carry a prefix bound to the main namespace, so a match on the raw name
        // "c" or "v" would miss them.
        QTest::newRow("prefixed elements") << "<x:c xmlns:x=\"" + 主命名空间 + "\" r=\"A1\"><x:v>7</x:v></x:c>"
                                           << ""_ba << u"整数:7"_s;
        QTest::newRow("comments and processing instructions") << R"(<c r="A1"><!-- n --><?pi x?><v>8</v></c>)"_ba << ""_ba << u"整数:8"_s;
    }
    void cells()
    {
        QFETCH(QByteArray, cell);
        QFETCH(QByteArray, shared);
        QFETCH(QString, expected);
        // The styles go into each package, so a cell with an s attribute finds its format.
        const 表摘要 s = 读部件(newPath(), 标准部件("<row r=\"1\">" + cell + "</row>", shared, 测试样式));
        QCOMPARE(s.列数, 1);
        QCOMPARE(述(s.首行.at(0)), expected);
    }

    void date1904()
    {
        // The same day as serial 45413 in the default date system: dates counted from 1904 are
        // 1462 lower, and 45413 - 1462 = 43951.
        部件表 parts = 标准部件(R"(<row r="1"><c r="A1" s="1"><v>43951</v></c></row>)", {}, 测试样式);
        设部件(parts, u"xl/workbook.xml"_s,
               工作簿(R"(<workbookPr date1904="1"/><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets>)"));
        QCOMPARE(述(读部件(newPath(), parts).首行.at(0)), u"日期:2024-05-01"_s);
    }

    void used_range_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<QStringList>("row1");
        QTest::newRow("empty sheet") << ""_ba << 0 << 0 << QStringList();
        // Neither a cell without <v> nor one with an empty <v> counts as filled, so the sheet has
        // no used range at all.
        QTest::newRow("formatting only") << R"(<row r="1"><c r="A1" s="1"/><c r="D9" s="1"><v></v></c></row>)"_ba << 0 << 0 << QStringList();
        // The range reaches from A1 to the last value: C5 alone gives 5 rows and 3 columns, and
        // row 1 is filled up with three empty cells.
        QTest::newRow("starts at A1 whatever is filled") << R"(<row r="5"><c r="C5"><v>1</v></c></row>)"_ba << 5 << 3
                                                         << QStringList{u"空:"_s, u"空:"_s, u"空:"_s};
        // Z1 and A900 carry a format but no value and must not widen the range beyond A1.
        QTest::newRow("formatted cells past the last value")
            << R"(<row r="1"><c r="A1"><v>1</v></c><c r="Z1" s="1"/></row><row r="900"><c r="A900" s="1"/></row>)"_ba << 1 << 1
            << QStringList{u"整数:1"_s};
        QTest::newRow("cells and rows without r take the next place")
            << R"(<row><c><v>1</v></c><c><v>2</v></c></row><row><c t="b"><v>0</v></c></row>)"_ba << 2 << 2
            << QStringList{u"整数:1"_s, u"整数:2"_s};
        // The cell after D1 becomes E1 rather than B1, which makes 5 columns with B1 and C1 empty.
        QTest::newRow("counting goes on after a cell with r")
            << R"(<row r="1"><c><v>1</v></c><c r="D1"><v>4</v></c><c><v>5</v></c></row>)"_ba << 1 << 5
            << QStringList{u"整数:1"_s, u"空:"_s, u"空:"_s, u"整数:4"_s, u"整数:5"_s};
        // The second A1 replaces the first instead of being added behind it.
        QTest::newRow("a cell given twice keeps the last") << R"(<row r="1"><c r="A1"><v>1</v></c><c r="A1"><v>2</v></c></row>)"_ba << 1 << 1
                                                           << QStringList{u"整数:2"_s};
        QTest::newRow("white space between elements")
            << "\n  <row r=\"1\">\n    <c r=\"B1\">\n      <v>3</v>\n    </c>\n  </row>\n"_ba << 1 << 2
            << QStringList{u"空:"_s, u"整数:3"_s};
    }
    void used_range()
    {
        QFETCH(QByteArray, rows);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        QFETCH(QStringList, row1);
        const 表摘要 s = 读部件(newPath(), 标准部件(rows, {}, 测试样式));
        QCOMPARE(s.行数, lastRow);
        QCOMPARE(s.列数, lastColumn);
        QCOMPARE(行述(s.首行), row1);
    }

    void sparse_corners()
    {
        // Two values in opposite corners span more than 17 * 10^9 places, so the reader cannot
        // afford to store the empty ones between them.
        const 表摘要 s = 读部件(newPath(), 标准部件(R"(<row r="1"><c r="A1"><v>1</v></c></row><row r="1048576"><c r="XFD1048576"><v>2</v></c></row>)"));
        QCOMPARE(s.行数, 1048576);
        QCOMPARE(s.列数, 16384);
        // Row 1 is the exception and is filled to the full width.
        QCOMPARE(s.首行.size(), size_t{16384});
        QCOMPARE(述(s.首行.front()), u"整数:1"_s);
        QCOMPARE(述(s.首行.back()), u"空:"_s);
        // With 16384 columns the sheet is far wider than two, so both kept columns have been
        // dropped.
        QVERIFY(s.首列.empty());
        QVERIFY(s.次列.empty());
    }

    // Columns A and B are kept whole for a two-column sheet, and dropped as soon as a value
    // stands further right; rows 1 and 2 are always kept.
    void kept_columns()
    {
        const QByteArray twoColumns = R"(<row r="1"><c r="A1"><v>1</v></c><c r="B1"><v>2</v></c></row>
<row r="2"><c r="A2"><v>3</v></c></row><row r="4"><c r="A4"><v>5</v></c><c r="B4"><v>6</v></c></row>)";
        const 表摘要 two = 读部件(newPath(), 标准部件(twoColumns));
        // The kept columns start at row 2, as the cells of row 1 are in 首行; row 3 is absent
        // because it has no value.
        QCOMPARE(列述(two.首列), (QStringList{u"2=整数:3"_s, u"4=整数:5"_s}));
        // B2 is empty, so the second column's list begins at row 4 while 次行 still shows the gap.
        QCOMPARE(列述(two.次列), (QStringList{u"4=整数:6"_s}));
        QCOMPARE(行述(two.次行), (QStringList{u"整数:3"_s, u"空:"_s}));

        // C5 makes the sheet three columns wide after A and B have been collected. A6 comes later
        // and must not start the first column again, though it still counts for the number of
        // rows.
        const 表摘要 wide = 读部件(newPath(), 标准部件(twoColumns + R"(<row r="5"><c r="C5"><v>7</v></c></row><row r="6"><c r="A6"><v>8</v></c></row>)"));
        QCOMPARE(wide.行数, 6);
        QCOMPARE(wide.列数, 3);
        QVERIFY(wide.首列.empty());
        QCOMPARE(行述(wide.首行), (QStringList{u"整数:1"_s, u"整数:2"_s, u"空:"_s}));
    }

    void rows_out_of_order()
    {
        // Row 4 comes before row 3 and is then given again. The column has to come out in row
        // order, with the later value 9 for A4.
        const 表摘要 s = 读部件(newPath(), 标准部件(R"(<row r="4"><c r="A4"><v>4</v></c></row><row r="3"><c r="A3"><v>3</v></c></row><row r="4"><c r="A4"><v>9</v></c></row>)"));
        QCOMPARE(列述(s.首列), (QStringList{u"3=整数:3"_s, u"4=整数:9"_s}));
    }

    void shared_formulas()
    {
        // B1 holds the text of formula 0 and the others refer to it by si. Relative references
        // move with the distance from B1: one column right makes A1 into B1, one row down makes it
        // A2, and both make it B2. $A$1 stays fixed.
        const 表摘要 s = 读部件(newPath(), 标准部件(R"(
<row r="1"><c r="A1"><v>1</v></c><c r="B1"><f t="shared" ref="B1:C2" si="0">A1*2+$A$1</f><v>3</v></c><c r="C1"><f t="shared" si="0"/><v>7</v></c></row>
<row r="2"><c r="A2"><f t="shared" ref="A2:A3" si="1">SUM(B1:C1)</f><v>10</v></c><c r="B2"><f t="shared" si="0"/><v>3</v></c><c r="C2"><f t="shared" si="0"/></c></row>
<row r="3"><c r="A3"><f t="shared" si="1"/><v>1</v></c></row>)"));
        QCOMPARE(行述(s.首行), (QStringList{u"整数:1"_s, u"公式:=A1*2+$A$1"_s, u"公式:=B1*2+$A$1"_s}));
        QCOMPARE(行述(s.次行), (QStringList{u"公式:=SUM(B1:C1)"_s, u"公式:=A2*2+$A$1"_s, u"公式:=B2*2+$A$1"_s}));
        QVERIFY(s.首列.empty()); // three columns wide
        // A sheet two columns wide, so the shifted formula is checked in the kept column too: A4
        // is two rows below A2, which turns B2 into B4.
        const 表摘要 two = 读部件(newPath(), 标准部件(R"(
<row r="2"><c r="A2"><f t="shared" ref="A2:A4" si="0">B2&amp;"x"</f></c><c r="B2"><v>1</v></c></row>
<row r="4"><c r="A4"><f t="shared" si="0"/></c></row>)"));
        QCOMPARE(列述(two.首列), (QStringList{u"2=公式:=B2&\"x\""_s, u"4=公式:=B4&\"x\""_s}));
    }

    void shared_formula_without_its_first_cell()
    {
        // Formula 3 is referred to, but no cell gives its text.
        QVERIFY_THROWS_EXCEPTION(失败, 读部件(newPath(), 标准部件(R"(<row r="1"><c r="A1"><f t="shared" si="3"/></c></row>)")));
    }

    void active_sheet_data()
    {
        QTest::addColumn<QByteArray>("views");
        QTest::addColumn<QString>("value");
        QTest::newRow("no view: the first sheet") << ""_ba << u"整数:1"_s;
        QTest::newRow("view without activeTab") << R"(<bookViews><workbookView/></bookViews>)"_ba << u"整数:1"_s;
        // activeTab counts from 0, so 2 is the third sheet.
        QTest::newRow("third sheet") << R"(<bookViews><workbookView activeTab="2"/></bookViews>)"_ba << u"整数:3"_s;
        QTest::newRow("only the first view counts") << R"(<bookViews><workbookView activeTab="1"/><workbookView activeTab="2"/></bookViews>)"_ba
                                                    << u"整数:2"_s;
    }
    void active_sheet()
    {
        QFETCH(QByteArray, views);
        QFETCH(QString, value);
        // The sheets' order in <sheets> decides, not their relationship ids or part names.
        部件表 parts = 标准部件(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
        设部件(parts, u"xl/workbook.xml"_s,
               工作簿(views + R"(<sheets><sheet name="一" sheetId="1" r:id="rId1"/><sheet name="二" sheetId="5" r:id="rId9"/><sheet name="三" sheetId="2" r:id="rId7"/></sheets>)"));
        // The part numbers are crossed on purpose: the second sheet, rId9, lies in sheet3.xml and
        // the third, rId7, in sheet2.xml. The targets also take three forms: absolute from the
        // package root, relative with "..", and in a letter case that differs from the part's
        // name.
        设部件(parts, u"xl/_rels/workbook.xml.rels"_s,
               关系(关系项("rId7", "worksheet", "/xl/worksheets/sheet2.xml") + 关系项("rId9", "worksheet", "worksheets/../worksheets/sheet3.xml")
                    + 关系项("rId1", "worksheet", "Worksheets/Sheet1.xml")));
        // The stored value is the sheet's place in <sheets>, not the number in the part name, so a
        // wrong lookup shows up as a wrong value.
        设部件(parts, u"xl/worksheets/sheet2.xml"_s, 工作表(R"(<row r="1"><c r="A1"><v>3</v></c></row>)"));
        设部件(parts, u"xl/worksheets/sheet3.xml"_s, 工作表(R"(<row r="1"><c r="A1"><v>2</v></c></row>)"));
        QCOMPARE(述(读部件(newPath(), parts).首行.at(0)), value);
    }

    void active_sheet_missing_or_not_a_worksheet()
    {
        部件表 parts = 标准部件(R"(<row r="1"><c r="A1"><v>1</v></c></row>)");
        设部件(parts, u"xl/workbook.xml"_s,
               工作簿(R"(<bookViews><workbookView activeTab="1"/></bookViews><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets>)"));
        QVERIFY_THROWS_EXCEPTION(失败, 读部件(newPath(), parts));

        设部件(parts, u"xl/workbook.xml"_s, 工作簿(R"(<sheets><sheet name="C" sheetId="1" r:id="rId1"/></sheets>)"));
        // The target is still a readable worksheet part; the relationship's type alone has to
        // bring the refusal.
        设部件(parts, u"xl/_rels/workbook.xml.rels"_s, 关系(关系项("rId1", "chartsheet", "worksheets/sheet1.xml")));
        QVERIFY_THROWS_EXCEPTION(失败, 读部件(newPath(), parts));
    }

    // Strict conformance: other namespaces, the same local names; and a package without
    // its relationships part, whose workbook sits at the usual place.
    void strict_namespaces_and_defaults()
    {
        部件表 parts = 标准部件({}, "<si><t>土壤容重</t></si>"_ba);
        QList<包部件> strict;
        // Taken by value, because the replacements change the part and parts is to keep its own.
        for (包部件 p : parts) {
            p.内容.replace(主命名空间, 严格命名空间);
            p.内容.replace(关系命名空间, 严格关系命名空间);
            strict.append(p);
        }
        // The sheet is written by hand so that it has a prefix as well as the strict namespace.
        设部件(strict, u"xl/worksheets/sheet1.xml"_s,
               "<x:worksheet xmlns:x=\"" + 严格命名空间 + "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c>"
               "<x:c r=\"B1\"><x:v>1.3</x:v></x:c></x:row></x:sheetData></x:worksheet>");
        QCOMPARE(行述(读部件(newPath(), strict).首行), (QStringList{u"文本:土壤容重"_s, u"小数:1.3"_s}));
        // Second pass: without the package relationships the workbook must be found by its usual
        // name, with the same result.
        删部件(strict, u"_rels/.rels"_s);
        QCOMPARE(行述(读部件(newPath(), strict).首行), (QStringList{u"文本:土壤容重"_s, u"小数:1.3"_s}));
    }

    void reads_from_a_device()
    {
        QFile file(写簿(newPath(), {{u"省"_s}}));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QBuffer buffer;
        // setData needs a closed buffer, so the bytes go in before 读表 gets it. No path is involved
        // in this read.
        buffer.setData(file.readAll());
        QCOMPARE(行述(读表(buffer).首行), QStringList{u"文本:省"_s});
    }

    // Any part inflating beyond the cap ends the read.
    void part_cap()
    {
        const QString path = 写包(newPath(), 标准部件(R"(<row r="1"><c r="A1"><v>1</v></c></row>)"));
        QFile file(path);
        // The second argument is the cap in bytes for an inflated part. The small parts of this
        // workbook fit into 4096 bytes.
        QCOMPARE(读表(file, 4096).列数, 1);
        // The same file with a cap of 100 bytes, less than its parts need, so that it is the cap
        // and not the content that brings the refusal.
        QVERIFY_THROWS_EXCEPTION(失败, 读表(file, 100));
    }
};

TARVO_TEST(XlsxReaderTest)
#include "xlsx_reader_test.moc"
