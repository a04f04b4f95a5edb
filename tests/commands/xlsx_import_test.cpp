// The import: both sheet layouts through ws_data, the matching of the 28 names, what the
// form shows afterwards, and the paths that end it early.
#include "commands/import.h"
#include "form/memory_form.h"
#include "persistence/backup.h"
#include "shell/failure.h"
#include "shell/guard.h"
#include "support/forms.h"
#include "support/test_main.h"
#include "xlsx/xlsx_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// The fields an import should set, the other fields of 0 to 27 being "--".
using 期望 = QList<std::pair<参数, QString>>;


QStringList 期望值(const 期望& set)
{
    // Starts from a fresh form, so the fields from index 28 up are expected at their starting
    // values. An import that touched one of them would make the comparison fail.
    内存表单 start;
    QStringList out = 全部值(start);
    for (int i = 0; i < 28; ++i)
        out[i] = 缺失;
    // Runs after the fill above, so a listed field replaces its "--". A field listed with a null
    // QString is expected empty, which differs from "--".
    for (const auto& [field, value] : set)
        out[序号(field)] = value;
    return out;
}

// Writes keys as text in their given order. An empty cell becomes <空>, so it stays visible in a
// failed comparison.
QStringList 键述(const std::vector<格>& keys)
{
    QStringList out;
    for (const 格& k : keys)
        out.append(k.空的() ? u"<空>"_s : k.显示());
    return out;
}

// A form whose first 35 fields hold values an import must not keep or must not touch.
void 预填(表单& form)
{
    // Each field gets its own text, 旧0, 旧1 and so on, so a value that is lost, reset or moved to
    // another field shows up in a comparison.
    for (int i = 0; i < 参数个数; ++i)
        form.设值(第(i), u"旧"_s + QString::fromStdString(std::to_string(i)));
    form.追加(u"原有内容"_s, 标签::tag1);
}

// A two-column list with a header row.
行列 清单(const QList<QStringList>& pairs)
{
    // The header row is needed because the key/value layout reads its pairs from row 2 down.
    // Without it the first pair would be taken for the header and lost.
    行列 rows{{u"项目"_s, u"数值"_s}};
    rows.append(pairs);
    return rows;
}

// The import of path is refused with the fixed words, the path and `why`; the form and
// the area stay as they were.
void expectRefused(const QString& path, const QString& why)
{
    // A failing QVERIFY or QCOMPARE returns from this helper alone, and the calling test goes on.
    // A caller should therefore not put steps after the call that rely on its success.
    内存表单 form;
    预填(form);
    const QStringList before = 全部值(form);
    QString told;
    // InputDataFile reports a refusal by throwing. 守护 catches it, returns false and passes the
    // user's message to the second callback, where told keeps it.
    QVERIFY(!守护(u"InputDataFile"_s, [&] { InputDataFile(form, [&] { return path; }); },
                 [&](const QString& m) { told = m; }));
    QVERIFY2(told.startsWith(u"导入失败："_s) && told.contains(QDir::toNativeSeparators(path)) && told.contains(why),
             qPrintable(told));
    QCOMPARE(全部值(form), before);
    QCOMPARE(form.信息(), u"原有内容"_s);
}
} // namespace

// Drives InputDataFile, and ws_data beneath it, with workbooks written for each case. The test
// functions share one temporary folder and a counter for file names, while each builds its own
// form, so they don't depend on the order they run in.
class XlsxImportTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Raised before use, so the files are plot1.xlsx, plot2.xlsx and so on. No case reads a
    // workbook left by another, and the names don't meet the unnumbered plot files of paths().
    int count = 0;
    QString newPath() { return dir.filePath(u"plot"_s + QString::fromStdString(std::to_string(++count)) + u".xlsx"_s); }

private Q_SLOTS:
    void layouts_data()
    {
        // In the cell texts a leading # marks a number, ! a truth value, @ a date and = a formula;
        // other text is written as it stands. So "#60" and "60" are different cells that must show
        // the same on the form.
        QTest::addColumn<行列>("rows");
        QTest::addColumn<期望>("expected");
        QTest::addColumn<bool>("inlineStrings");
        // Two rules meet when keys compete. Equal keys share one entry and the later value
        // replaces the earlier: 氮 with 60, then 氮 with 70, gives 70. Among different keys that
        // match one name the first wins: 全氮 with 1.2 above 碱解氮 with 80 gives 1.2. In the header
        // layout the same rules run from left to right.
        const QList<std::tuple<const char*, 行列, 期望>> cases{
            {"key/value list",
             清单({{u"省"_s, u"山东"_s}, {u"市"_s, u"烟台"_s}, {u"区(县)"_s, u"莱阳"_s}, {u"镇(乡)"_s, u"城厢"_s},
                   {u"经度"_s, u"120°42′"_s}, {u"海拔"_s, u"#52"_s}, {u"速效氮"_s, u"#60"_s}, {u"有效磷(mg/kg)"_s, u"#12.5"_s},
                   {u"pH值"_s, u"#6.5"_s}, {u"土壤容重(g/cm³)"_s, u"#1.3"_s}, {u"耕层厚度"_s, u"#20"_s}}),
             {{参数::省, u"山东"_s}, {参数::市, u"烟台"_s}, {参数::县, u"莱阳"_s}, {参数::乡, u"城厢"_s},
              {参数::经度, u"120°42′"_s}, {参数::海拔, u"52"_s}, {参数::速效氮, u"60"_s}, {参数::速效磷, u"12.5"_s},
              {参数::pH, u"6.5"_s}, {参数::容重, u"1.3"_s}, {参数::耕层厚度, u"20"_s}}},
            {"row 1 is a header, not a pair", {{u"氮"_s, u"#99"_s}, {u"磷"_s, u"#10"_s}}, {{参数::速效磷, u"10"_s}}},
            {"a key on several rows takes the lowest value",
             清单({{u"氮"_s, u"#60"_s}, {u"钾"_s, u"#50"_s}, {u"氮"_s, u"#70"_s}}), {{参数::速效氮, u"70"_s}, {参数::速效钾, u"50"_s}}},
            {"the upper of two matching keys wins", 清单({{u"全氮"_s, u"#1.2"_s}, {u"碱解氮"_s, u"#80"_s}}), {{参数::速效氮, u"1.2"_s}}},
            {"one key serves two names", 清单({{u"省市"_s, u"山东烟台"_s}}), {{参数::省, u"山东烟台"_s}, {参数::市, u"山东烟台"_s}}},
            {"60 as a number and as a text", 清单({{u"氮"_s, u"#60"_s}, {u"磷"_s, u"60"_s}, {u"钾"_s, u"#60.5"_s}}),
             {{参数::速效氮, u"60"_s}, {参数::速效磷, u"60"_s}, {参数::速效钾, u"60.5"_s}}},
            {"formula and unit cells", 清单({{u"氮"_s, u"=B3*2"_s}, {u"磷"_s, u"60mg/kg"_s}}),
             {{参数::速效氮, u"=B3*2"_s}, {参数::速效磷, u"60mg/kg"_s}}},
            {"truth value and date", 清单({{u"地块"_s, u"!TRUE"_s}, {u"村"_s, u"@2024-05-01 08:30"_s}}),
             {{参数::地块, u"TRUE"_s}, {参数::村, u"2024-05-01 08:30:00"_s}}},
            {"a matched key with an empty value", 清单({{u"氮"_s, u""_s}, {u"磷"_s, u"#5"_s}}), {{参数::速效氮, QString()}, {参数::速效磷, u"5"_s}}},
            {"a key that is a number never matches", 清单({{u"#1"_s, u"#5"_s}, {u"!TRUE"_s, u"x"_s}}), {}},
            {"one column", {{u"省"_s}, {u"山东"_s}}, {}},
            {"a cell in a third column switches to the header layout",
             {{u"省"_s, u"市"_s}, {u"山东"_s, u"烟台"_s}, {u"钾"_s, u"#50"_s}, {u""_s, u""_s, u"x"_s}}, {{参数::市, u"烟台"_s}}},
            {"a list in columns C and D is a header row", {{u""_s, u""_s, u"省"_s, u"山东"_s}, {u""_s, u""_s, u"市"_s, u"烟台"_s}},
             {{参数::省, u"市"_s}}},
            {"header row", {{u"地块"_s, u"省"_s, u"全氮"_s, u"速效磷"_s, u"PH"_s, u"pH值"_s}, {u"1号"_s, u"山东"_s, u"#1.1"_s, u"#12"_s, u"#9"_s, u"#6.8"_s}},
             {{参数::省, u"山东"_s}, {参数::速效氮, u"1.1"_s}, {参数::速效磷, u"12"_s}, {参数::pH, u"6.8"_s}}},
            {"the first column is never read, even when headed 省", {{u"省"_s, u"市"_s, u"氮"_s}, {u"山东"_s, u"烟台"_s, u"#60"_s}},
             {{参数::市, u"烟台"_s}, {参数::速效氮, u"60"_s}}},
            {"several plots: only row 2", {{u"地块"_s, u"氮"_s, u"磷"_s}, {u"1号"_s, u"#60"_s, u"#10"_s}, {u"2号"_s, u"#70"_s, u"#20"_s}, {u"3号"_s, u"#80"_s}},
             {{参数::速效氮, u"60"_s}, {参数::速效磷, u"10"_s}}},
            {"two columns headed 氮: the right-hand one", {{u"地块"_s, u"氮"_s, u"磷"_s, u"氮"_s}, {u"1号"_s, u"#60"_s, u"#10"_s, u"#70"_s}},
             {{参数::速效氮, u"70"_s}, {参数::速效磷, u"10"_s}}},
            {"the first column's heading elsewhere is left out", {{u"氮"_s, u"磷"_s, u"氮"_s}, {u"#1"_s, u"#10"_s, u"#70"_s}}, {{参数::速效磷, u"10"_s}}},
        };
        // Each case runs twice because an .xlsx file can hold text in a shared table or inside the
        // cell itself, and the result must not depend on which.
        for (const auto& [name, rows, expected] : cases) {
            QTest::addRow("%s, shared strings", name) << rows << expected << false;
            QTest::addRow("%s, inline strings", name) << rows << expected << true;
        }
    }
    void layouts()
    {
        QFETCH(行列, rows);
        QFETCH(期望, expected);
        QFETCH(bool, inlineStrings);
        const QString path = 写簿(newPath(), rows, inlineStrings);
        内存表单 form;
        // This field lies outside the 28 that an import writes. Giving it 7 shows that it is left
        // alone, not merely reset to its starting value.
        form.设值(参数::耕地面积, u"7"_s);
        form.追加(u"原有内容"_s, 标签::tag1);
        InputDataFile(form, [&] { return path; });
        QStringList want = 期望值(expected);
        // Must follow 期望值, which fills this place with the fresh form's value.
        want[序号(参数::耕地面积)] = u"7"_s;
        QCOMPARE(全部值(form), want);
        QCOMPARE(form.信息(), u"原有内容"_s);
    }

    // The match looks for a field's name inside the key, with case and parentheses taken exactly.
    // 所在区(县) contains 区(县) and matches, while 县, 区县 and the full-width form don't. Short names
    // also match longer words: 城市 contains 市.
    void substring_matching_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<参数>("field");
        QTest::addColumn<bool>("matches");
        QTest::newRow("速效磷") << u"速效磷"_s << 参数::速效磷 << true;
        QTest::newRow("有效磷(mg/kg)") << u"有效磷(mg/kg)"_s << 参数::速效磷 << true;
        QTest::newRow("磷") << u"磷"_s << 参数::速效磷 << true;
        QTest::newRow("区(县) with ASCII parentheses") << u"所在区(县)"_s << 参数::县 << true;
        QTest::newRow("区（县） with full-width parentheses") << u"区（县）"_s << 参数::县 << false;
        QTest::newRow("县") << u"县"_s << 参数::县 << false;
        QTest::newRow("区县") << u"区县"_s << 参数::县 << false;
        QTest::newRow("乡镇") << u"乡镇"_s << 参数::乡 << false;
        QTest::newRow("PH") << u"PH"_s << 参数::pH << false;
        QTest::newRow("ph") << u"ph"_s << 参数::pH << false;
        QTest::newRow("pH值") << u"pH值"_s << 参数::pH << true;
        QTest::newRow("容重") << u"容重"_s << 参数::容重 << false;
        QTest::newRow("土壤容重(g/cm³)") << u"土壤容重(g/cm³)"_s << 参数::容重 << true;
        QTest::newRow("城市") << u"城市"_s << 参数::市 << true;
        QTest::newRow("村民小组") << u"村民小组"_s << 参数::村 << true;
        QTest::newRow("碱解氮") << u"碱解氮"_s << 参数::速效氮 << true;
    }
    void substring_matching()
    {
        QFETCH(QString, key);
        QFETCH(参数, field);
        QFETCH(bool, matches);
        const QString path = 写簿(newPath(), 清单({{key, u"#7"_s}}));
        内存表单 form;
        InputDataFile(form, [&] { return path; });
        // An unmatched field is set to "--", not skipped, so a wrong match would show here as 7.
        QCOMPARE(form.值(field), matches ? u"7"_s : 缺失);
    }

    // Looks at what ws_data hands to the name matching: key_list gives the order in which keys are
    // tried, and data_dict holds one value for each distinct key.
    void key_lists()
    {
        // Key/value: column A from row 2 down, repeats and empty cells included.
        const 表数据 list = *ws_data(读表(写簿(newPath(), {{u"项目"_s, u"值"_s}, {u"氮"_s, u"#1"_s}, {u""_s, u"#2"_s}, {u"氮"_s, u"#3"_s}, {u"#5"_s}})));
        QCOMPARE(键述(list.key_list), (QStringList{u"氮"_s, u"<空>"_s, u"氮"_s, u"5"_s}));
        // 氮 stands in rows 2 and 4 with the values 1 and 3, and the later one stays.
        QCOMPARE(list.data_dict.value(格::文字(u"氮"_s)).显示(), u"3"_s);
        // An empty cell is a key like any other; here it holds the 2 of row 3.
        QCOMPARE(list.data_dict.value(格()).显示(), u"2"_s);
        // Number keys compare by value, so 5.0 finds the cell written as 5. Testing contains()
        // first tells a key with an empty value from a key that is absent.
        QVERIFY(list.data_dict.contains(格::读数字("5.0")));
        QVERIFY(list.data_dict.value(格::读数字("5")).空的());

        // Header row: distinct row-1 values after the first column's, in order.
        const 表数据 header = *ws_data(读表(写簿(newPath(), {{u"a"_s, u"b"_s, u""_s, u"a"_s, u"b"_s, u"c"_s, u""_s}, {u"#0"_s, u"#1"_s, u"#2"_s, u"#3"_s, u"#4"_s, u"#5"_s},
                                                                   {u""_s, u""_s, u""_s, u""_s, u""_s, u""_s, u"#6"_s}})));
        // The heading a of column A is dropped together with its repeat in column D, which leaves
        // b, the empty heading and c.
        QCOMPARE(键述(header.key_list), (QStringList{u"b"_s, u"<空>"_s, u"c"_s}));
        // b heads columns B and E, with 1 and 4 in row 2; the right-hand value replaces the other.
        QCOMPARE(header.data_dict.value(格::文字(u"b"_s)).显示(), u"4"_s);
        // The empty heading also stands over column C with 2, so an empty right-hand cell replaces
        // a filled one.
        QVERIFY(header.data_dict.value(格()).空的()); // column G: empty in row 2, a value in row 3
        QVERIFY(!header.data_dict.contains(格::文字(u"a"_s)));
    }

    // A key/value list written by LibreOffice Calc (converted from CSV), with a date cell.
    void libreoffice_file()
    {
        const QString path = QStringLiteral(TARVO_TEST_DATA "/xlsx/libreoffice_key_value.xlsx");
        内存表单 form;
        InputDataFile(form, [&] { return path; });
        // The sheet's date row matches none of the names and leaves no trace on the form, so the
        // date is checked through ws_data below.
        QCOMPARE(全部值(form), 期望值({{参数::省, u"山东"_s}, {参数::市, u"烟台"_s}, {参数::县, u"莱阳"_s}, {参数::速效氮, u"60"_s},
                                       {参数::速效磷, u"12.5"_s}, {参数::pH, u"6.5"_s}, {参数::容重, u"1.3"_s}}));
        const 格 date = ws_data(读表(path))->data_dict.value(格::文字(u"日期"_s));
        QCOMPARE(date.类(), 格类::日期);
        // A date without a time shows no clock part, unlike the 08:30 cell in layouts, which shows
        // 08:30:00.
        QCOMPARE(date.显示(), u"2024-05-01"_s);
    }

    // A sheet with values in A1 and XFD1048576 is read from its rows 1 and 2 only.
    void sparse_corners()
    {
        // XFD1048576 is the last cell an .xlsx sheet can have. The sheet is written as raw XML
        // because a list of rows reaching that far would need over a million entries, and a reader
        // that visited each cell of the range would not finish in reasonable time.
        const QString path = 写包(newPath(), 标准部件(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>地块</t></is></c></row><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>)"));
        const 表数据 data = *ws_data(读表(path));
        // Columns B to XFD are all empty in row 1, so their headings fall together into a single
        // empty key.
        QCOMPARE(键述(data.key_list), QStringList{u"<空>"_s});
        内存表单 form;
        InputDataFile(form, [&] { return path; });
        QCOMPARE(全部值(form), 期望值({}));
    }

    void no_data_data()
    {
        QTest::addColumn<行列>("rows");
        QTest::newRow("empty sheet") << 行列{};
        QTest::newRow("row 1 only") << 行列{{u"省"_s, u"市"_s, u"氮"_s}};
        // Missing data is found before the headings are compared. The same two headings with a row
        // below them are refused, as equal_headings shows.
        QTest::newRow("two equal headings and no rows") << 行列{{u"省"_s, u"省"_s}};
    }
    void no_data()
    {
        QFETCH(行列, rows);
        const QString path = 写簿(newPath(), rows);
        // A sheet without data is an ordinary result, not an exception, so InputDataFile below
        // returns normally.
        QCOMPARE(ws_data(读表(path)), std::nullopt);
        内存表单 form;
        预填(form);
        const QStringList before = 全部值(form);
        InputDataFile(form, [&] { return path; });
        QCOMPARE(全部值(form), before);
        // One piece means that the message replaced the earlier text instead of being added to it.
        QCOMPARE(form.片段().size(), size_t{1});
        QCOMPARE(form.片段().front().first, u"打开的表无数据！"_s);
        QCOMPARE(form.片段().front().second, 标签::tag1);
    }

    // The import ends silently: the handler fails, the form and the information area stay.
    // Refused with the fixed words and the path; the form stays as it was.
    void equal_headings_data()
    {
        // These sheets are two columns wide. In a wider sheet a repeated heading is accepted, as
        // the 氮, 磷, 氮 case of layouts shows. An empty row 1 counts as two equal headings, and 1
        // equals 1.0 because numbers compare by value.
        QTest::addColumn<行列>("rows");
        QTest::newRow("two empty row-1 cells") << 行列{{}, {u"省"_s, u"山东"_s}};
        QTest::newRow("two equal row-1 cells") << 行列{{u"项目"_s, u"项目"_s}, {u"省"_s, u"山东"_s}};
        QTest::newRow("the number 1 and 1.0") << 行列{{u"#1"_s, u"#1.0"_s}, {u"省"_s, u"山东"_s}};
    }
    void equal_headings()
    {
        QFETCH(行列, rows);
        const QString path = 写簿(newPath(), rows);
        QVERIFY_THROWS_EXCEPTION(两列同名, ws_data(读表(path)));
        expectRefused(path, u"两列第一行的标题相同"_s);
    }

    // A file of none of the kinds: the message as the user reads it, the form and the area
    // as they were (the reader's tests go through the damaged files of each kind).
    void unreadable_file()
    {
        const QString path = newPath();
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The length 12 is given because the bytes contain a zero, at which QByteArray would
        // otherwise stop: 9 bytes of text and line feed, then three more.
        file.write(QByteArray("%PDF-1.4\n\0\x01\x02", 12));
        file.close();
        内存表单 form;
        预填(form);
        QString told;
        QVERIFY(!守护(u"InputDataFile"_s, [&] { InputDataFile(form, [&] { return path; }); },
                     [&](const QString& m) { told = m; }));
        QCOMPARE(told, u"导入失败：“"_s + QDir::toNativeSeparators(path) + u"”不是可读的表格文件（.xlsx、.xls 或 .csv）。表单上的数值没有改变。"_s);
        QCOMPARE(form.信息(), u"原有内容"_s);
    }

    // The file's bytes decide, not its name: any extension in any case, or none.
    void paths_data()
    {
        QTest::addColumn<QString>("picked");
        QTest::addColumn<bool>("imports");
        QTest::newRow("cancel") << QString() << false;
        QTest::newRow("upper-case extension") << u"plot.XLSX"_s << true;
        QTest::newRow("no extension") << u"plot"_s << true;
        QTest::newRow("an .xlsx named .csv") << u"plot.csv"_s << true;
        QTest::newRow(".xlsx in a folder name") << u"folder.xlsx/plot"_s << true;
        QTest::newRow("trailing line feed: opened untrimmed, so missing") << u"plot.xlsx\n"_s << false;
        QTest::newRow("gone") << u"gone.xlsx"_s << false;
    }
    void paths()
    {
        QFETCH(QString, picked);
        QFETCH(bool, imports);
        // Cancelling neither imports nor fails, so an empty pick is kept apart from a file that
        // can't be opened.
        const bool fails = !imports && !picked.isEmpty();
        const 行列 sheet = 清单({{u"省"_s, u"山东"_s}});
        // The folder must exist before the loop below writes a workbook into it.
        QVERIFY(QDir(dir.path()).mkpath(u"folder.xlsx"_s));
        // plot.xlsx is written so that the row with the trailing line feed would import if the
        // name were trimmed. It fails just because the name is used unchanged.
        for (const QString& name : {u"plot.XLSX"_s, u"plot"_s, u"plot.csv"_s, u"folder.xlsx/plot"_s, u"plot.xlsx"_s})
            写簿(dir.filePath(name), sheet);
        内存表单 form;
        预填(form);
        const QStringList before = 全部值(form);
        int asked = 0;
        QString told;
        导入结果 result;
        const bool ok = 守护(
            u"InputDataFile"_s,
            [&] {
                // When the import throws, this assignment doesn't happen and result keeps its
                // default, which the check of 已导入 below expects to be false.
                result = InputDataFile(form, [&] {
                    ++asked;
                    // An empty pick is passed on as it is, since joining it to the folder would
                    // give the folder's path and no longer mean cancel.
                    return picked.isEmpty() ? picked : dir.filePath(picked);
                });
            },
            [&](const QString& m) { told = m; });
        QCOMPARE(asked, 1);
        QCOMPARE(ok, !fails);
        QCOMPARE(result.已导入, imports);
        // A refusal says so, naming the file; the form keeps its values.
        QCOMPARE(told.startsWith(u"导入失败："_s), fails);
        // trimmed() drops the line feed of the plot.xlsx\n row from the text looked for, so the
        // check doesn't depend on how the message shows it.
        if (fails)
            QVERIFY2(told.contains(QDir::toNativeSeparators(dir.filePath(picked)).trimmed()), qPrintable(told));
        QCOMPARE(form.值(参数::省), imports ? u"山东"_s : before[0]);
        // The sheet has no key for 市, so a successful import replaces the old value with "--".
        // before[0] and before[1] rely on 省 and 市 being the first two fields.
        QCOMPARE(form.值(参数::市), imports ? 缺失 : before[1]);
        QCOMPARE(form.信息(), u"原有内容"_s);
    }

    // What the import says of what it did not read; the fields it sets are the same with
    // or without a notice (the layouts test above).
    void notices_data()
    {
        QTest::addColumn<行列>("rows");
        QTest::addColumn<QString>("notice");
        QStringList soil;
        // Taking the headings from the program's own names keeps the complete cases complete if a
        // name changes. The notice texts, however, have the count 18 written out.
        for (int i = 首个土壤项; i < 导入项数; ++i)
            soil.append(参数名()[i]);
        QStringList values(soil.size(), u"#1"_s);
        // The notice lists the keys as the sheet writes them, not the names they matched.
        const QString few = u"导入提示：只找到 18 个土壤养分名中的 2 个：碱解氮、有效磷。"_s;
        QTest::newRow("a header row with every soil name") << 行列{QStringList{u"样品编号"_s} + soil, QStringList{u"1"_s} + values}
                                                       << QString();
        // Both notices apply here and are joined by a line feed, the one about column A first.
        QTest::newRow("省 in column A, two soil names")
            << 行列{{u"省"_s, u"市"_s, u"碱解氮"_s, u"有效磷"_s}, {u"山东"_s, u"烟台"_s, u"#60"_s, u"#10"_s}}
            << u"导入提示：A 列“省”是样品列，没有读入；把样品编号放在 A 列，参数从 B 列开始。\n"_s + few;
        QTest::newRow("a known name in column A, every soil name")
            << 行列{QStringList{u"pH值"_s} + soil, QStringList{u"#7"_s} + values}
            << u"导入提示：A 列“pH值”是样品列，没有读入；把样品编号放在 A 列，参数从 B 列开始。"_s;
        QTest::newRow("a key/value list reads column A") << 清单({{u"碱解氮"_s, u"#60"_s}, {u"有效磷"_s, u"#10"_s}}) << few;
        // Names are counted, not keys: 氮磷钾 contains 氮, 磷 and 钾, so it counts as 3 but is listed
        // once.
        QTest::newRow("one key for three names") << 清单({{u"氮磷钾"_s, u"#1"_s}})
                                                 << u"导入提示：只找到 18 个土壤养分名中的 3 个：氮磷钾。"_s;
        // Nine names of 18 are enough to give no notice.
        QTest::newRow("nine of eighteen is half") << 行列{QStringList{u"样品编号"_s} + soil.mid(0, 9), QStringList{u"1"_s} + values.mid(0, 9)}
                                                  << QString();
        QTest::newRow("no soil name") << 清单({{u"省"_s, u"山东"_s}}) << u"导入提示：18 个土壤养分名一个也没有找到。"_s;
        QTest::newRow("one column") << 行列{{u"省"_s}, {u"山东"_s}} << u"导入提示：18 个土壤养分名一个也没有找到。"_s;
    }
    void notices()
    {
        QFETCH(行列, rows);
        QFETCH(QString, notice);
        const QString path = 写簿(newPath(), rows);
        内存表单 form;
        form.追加(u"原有内容"_s, 标签::tag1);
        const 导入结果 result = InputDataFile(form, [&] { return path; });
        QVERIFY(result.已导入);
        QCOMPARE(result.提示, notice);
        QCOMPARE(form.信息(), u"原有内容"_s);
        // Calling 导入提示 directly must give the same text, which shows that the notice follows from
        // the sheet alone and not from the form.
        QCOMPARE(导入提示(读表(path), *ws_data(读表(path))), notice);
    }

    // An import changes the fields only: a restart without a saving command brings back
    // the values of the last save.
    void restart_without_save()
    {
        QTemporaryDir data;
        内存表单 form;
        form.设值(参数::速效氮, u"55"_s);
        // The save comes before the import, so the backup holds 55 while the form goes on to show
        // 90.
        备份(form, data.path());
        const QString path = 写簿(newPath(), 清单({{u"氮"_s, u"#90"_s}}));
        InputDataFile(form, [&] { return path; });
        QCOMPARE(form.值(参数::速效氮), u"90"_s);

        内存表单 restarted;
        还原(restarted, data.path());
        // The value comes back as 55.0, not 55, because the trip through the backup changes how
        // the number is written.
        QCOMPARE(restarted.值(参数::速效氮), u"55.0"_s);
        QCOMPARE(restarted.值(参数::省), 缺失);
    }
};

TARVO_TEST(XlsxImportTest)
#include "xlsx_import_test.moc"
