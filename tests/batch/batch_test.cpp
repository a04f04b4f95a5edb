// tarvo-batch: every row of a generated sheet against the window's own path for a sheet of
// row 1 and that row alone; bad input; the output's structure; the program as a process.
#include "batch/batch.h"
#include "batch/output.h"
#include "batch/parallel.h"
#include "commands/import.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "form/numbers.h"
#include "print/document.h"
#include "print/pdf_checks.h"
#include "shell/failure.h"
#include "shell/native_file.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/test_main.h"
#include "support/unprivileged.h"
#include "xlsx/reader.h"
#include "xlsx/xlsx_fixtures.h"

#include <QDate>
#include <QDateTime>
#include <QProcessEnvironment>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <bit>
#include <atomic>
#include <map>
#include <new>
#include <optional>
#include <utility>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include "shell/windows_api.h"
#endif

using namespace Qt::StringLiterals;

namespace {

// A sheet as the test writes it, and for each typed field the column that holds it (the
// right-hand one when two columns carry its caption).
struct 生成表 {
    行列 行;
    std::map<参数, int> 输入列;
};

// The rows of a sheet read back with the program's reader, by row number.
std::map<int, std::vector<格>> 读回(const QString& path)
{
    std::map<int, std::vector<格>> rows;
    逐行读表(path, 行回调{{}, [&](int row, std::vector<格>& cells) { rows[row] = std::move(cells); }});
    return rows;
}

QString 数(QRandomGenerator& rng, double lo, double hi, int digits)
{
    const double x = lo + (hi - lo) * rng.generateDouble();
    return u"#"_s + QString::number(x, 'f', digits);
}

// A soil or location cell: mostly a number in a plausible range, sometimes what a lab sheet
// gets wrong (a unit, the marker, an empty cell, a formula, a truth value, a decimal comma).
QString 值格(QRandomGenerator& rng, double preset)
{
    const int roll = rng.bounded(100);
    if (roll < 4)
        return u"--"_s;
    if (roll < 7)
        return u"60kg"_s;
    if (roll < 10)
        return QString();
    if (roll < 12)
        return u"=B2*2"_s;
    if (roll < 13)
        return u"!TRUE"_s;
    if (roll < 15)
        return u"12,5"_s;
    if (roll < 18)
        return u"  "_s + QString::number(preset); // a number as text, with spaces
    if (roll < 28)
        return u"#"_s + QString::number(preset); // exactly the critical value
    return 数(rng, preset * 0.3, preset * 3.0, rng.bounded(4));
}

QString 选一(QRandomGenerator& rng, const QStringList& list) { return list[rng.bounded(static_cast<int>(list.size()))]; }

// The cell of one column for one plot, by the column's heading.
QString 格值(QRandomGenerator& rng, const QString& heading)
{
    if (heading.contains(u"pH"_s) || heading == u"PH"_s)
        return rng.bounded(10) == 0 ? u"#7"_s : 值格(rng, 6.5);
    if (heading.contains(u"容重"_s))
        return rng.bounded(8) == 0 ? u"abc"_s : 数(rng, 1.0, 1.6, 2);
    if (heading.contains(u"耕层厚度"_s))
        return rng.bounded(10) == 0 ? QString() : 数(rng, 12, 30, 0);
    if (heading.contains(u"目标产量"_s))
        return rng.bounded(10) == 0 ? u"五千"_s : 选一(rng, 预设目标产量()).prepend(u'#');
    if (heading.contains(u"面积"_s))
        return 数(rng, 0.1, 20, 2);
    if (heading.trimmed() == u"氮肥"_s)
        return 选一(rng, {u"尿素"_s, u"硫酸铵"_s, u"硝酸铵"_s, u"硫酸钾复合肥"_s, QString(), u"碳铵"_s});
    if (heading == u"磷肥"_s)
        return 选一(rng, 初始选项(参数::磷肥) + QStringList{u"--"_s});
    if (heading == u"钾肥"_s)
        return 选一(rng, {u"硫酸钾"_s, u"硫酸钾复合肥"_s, u"氯化钾"_s});
    if (heading == u"钙肥"_s)
        return 选一(rng, 初始选项(参数::钙肥) + QStringList{u"硝酸钙"_s});
    if (heading == u"微肥"_s)
        return 选一(rng, 初始选项(参数::微肥));
    if (heading.contains(u"日期"_s))
        return u"@2024-05-01 08:30"_s;
    for (const 养分项& item : 养分())
        if (heading.contains(item.名称))
            return 值格(rng, item.值);
    return 选一(rng, {u"山东省"_s, u"临沂市"_s, u"#118"_s, u"东岭"_s, u"!FALSE"_s, QString(), u"118°20′"_s});
}

// A sheet of random plots under the given headings; every so often an empty row, and now
// and then a value beyond the last heading.
生成表 随机表(QRandomGenerator& rng, const QStringList& headings, int plots)
{
    生成表 out;
    out.行.append(headings);
    // Column A is the sample's. A fertiliser's column is the right-hand one headed by its
    // caption; the area's and the target yield's the first whose heading holds 面积 or
    // 目标产量, or a later one under the very same heading.
    for (int c = 1; c < headings.size(); ++c)
        for (const 参数 f : 输入项) {
            const QString name = f == 参数::耕地面积 ? u"面积"_s : f == 参数::目标产量 ? u"目标产量"_s : QString();
            if (name.isEmpty() ? headings[c].trimmed() == 描述(f).标题
                               : headings[c].contains(name) && (!out.输入列.count(f) || headings[out.输入列[f]] == headings[c]))
                out.输入列[f] = c;
        }
    for (int p = 0; p < plots; ++p) {
        if (rng.bounded(6) == 0)
            out.行.append(QStringList{});
        QStringList row;
        for (const QString& h : headings)
            row.append(格值(rng, h));
        if (rng.bounded(8) == 0)
            row.append(u"多余"_s);
        out.行.append(row);
    }
    return out;
}

// Headings a lab sheet might use: the import's names in several spellings, the captions of
// the typed fields, and columns nobody reads; shuffled, some left out.
QStringList 随机列名(QRandomGenerator& rng)
{
    QStringList pool{u"省份"_s, u"市"_s, u"区(县)"_s, u"区（县）"_s, u"镇(乡)"_s, u"村"_s, u"屯"_s, u"地块"_s,
                     u"经度"_s, u"纬度"_s, u"海拔"_s, u"碱解氮"_s, u"有效磷(mg/kg)"_s, u"速效钾"_s, u"钙"_s,
                     u"镁"_s, u"硫"_s, u"硼"_s, u"钼"_s, u"铁"_s, u"锌"_s, u"铜"_s, u"钴"_s, u"锰"_s, u"氯"_s,
                     u"有机质"_s, u"pH值"_s, u"PH"_s, u"土壤容重(g/cm³)"_s, u"容重"_s, u"耕层厚度"_s,
                     u"面积(公顷)"_s, u"目标产量(\u338f/h\u33a1)"_s, u"目标产量"_s, u" 氮肥 "_s, u"磷肥"_s,
                     u"钾肥"_s, u"钙肥"_s, u"微肥"_s, u"备注"_s, u"采样日期"_s, u"磷"_s};
    QStringList out{u"序号"_s};
    while (!pool.isEmpty()) {
        const QString h = pool.takeAt(rng.bounded(static_cast<int>(pool.size())));
        if (rng.bounded(6) != 0)
            out.append(h);
    }
    return out;
}

// The columns in the order of the form, as someone would lay out a sheet for this program.
QStringList 表单列名()
{
    QStringList out = 参数名();
    out.prepend(u"编号"_s);
    for (const 参数 f : 输入项)
        out.append(描述(f).标题.toString());
    return out;
}

// The window's path for one plot: import the sheet of row 1 and that row through the menu
// command's code (the file seam giving the path), type the seven values as the sheet shows
// them, press 平衡施肥 (the save does nothing here: it is the window's backup file).
地块结果 窗口结果(const QString& path, const std::map<参数, int>& typed)
{
    内存表单 form;
    try {
        InputDataFile(form, [&] { return path; });
    } catch (const 失败&) {
        // The import ended silently, as the handler guard ends it.
    }
    const 表摘要 sheet = 读表(path);
    for (const auto& [field, column] : typed)
        form.设值(field, static_cast<size_t>(column) < sheet.次行.size() ? sheet.次行[static_cast<size_t>(column)].显示() : QString());
    // A sheet without an area gives its plots none, not the form's one hectare.
    if (!typed.count(参数::耕地面积))
        form.设值(参数::耕地面积, u"--"_s);
    上下文 context{form, [] {}};
    地块结果 out;
    try {
        out.推荐 = 平衡施肥(context);
    } catch (const std::exception&) {
        // As at the handler boundary: what the press wrote stays.
    }
    out.报告 = form.信息();
    for (int i = 0; i < 参数个数; ++i)
        out.字段[static_cast<size_t>(i)] = form.值(第(i));
    return out;
}

// The columns of sheet 施肥建议: column A, the 35 fields, the report, the kept columns.
constexpr size_t 字段列(size_t field) { return field + 1; }
constexpr size_t 报告列 = 参数个数 + 1;

// The rows of one sheet of a workbook (0 施肥建议, 1 用量, 2 汇总), by row number.
std::map<int, std::vector<格>> 读回表(const QString& path, int sheet)
{
    std::map<int, std::vector<格>> rows;
    逐行读表(path, 行回调{{}, [&](int row, std::vector<格>& cells) { rows[row] = std::move(cells); }}, 批部件上限, sheet);
    return rows;
}

// What a killed run or a replace leaves: the run's ".tarvo-批-XXXXXX.tmp", a replace's
// "<name>." and six letters, or an earlier version's ".tarvo-batch-*".
QStringList 临时文件(const QString& folder)
{
    QStringList out;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (是临时名(name, 批临时名) || name.startsWith(u".tarvo-batch-"_s) ||
            (name.size() > 7 && name[name.size() - 7] == u'.' && 是替换临时名(name, name.first(name.size() - 7))))
            out.append(name);
    return out;
}

bool 非空行(const QStringList& row)
{
    for (const QString& c : row)
        if (!c.isEmpty())
            return true;
    return false;
}

QByteArray 部件(const QString& path, const char* name)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? 包中部件(file.readAll(), name) : QByteArray();
}

// The same folder on another drive letter: under Wine every folder is also on Z:, the link
// to the root of the file system. Nothing where there is no such letter.
QString 另一盘符路径([[maybe_unused]] const QString& path)
{
#ifdef Q_OS_WIN
    using 转换 = char*(__cdecl*)(const wchar_t*);
    const auto unixName = reinterpret_cast<转换>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!unixName)
        return {};
    char* name = unixName(QDir::toNativeSeparators(path).toStdWString().c_str());
    if (!name)
        return {};
    const QString out = u"Z:"_s + QString::fromUtf8(name);
    HeapFree(GetProcessHeap(), 0, name);
    return QFileInfo(out).absoluteFilePath().startsWith(path.first(2), Qt::CaseInsensitive) ? QString() : out;
#else
    return {};
#endif
}

QByteArray 文件内容(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A sheet of three plots for the cards; the second one's values cannot be read (a unit in
// the soil value, the marker for pH), so that its card holds the window's message.
const 行列 卡片表{
    {u"编号"_s, u"省"_s, u"市"_s, u"村"_s, u"地块"_s, u"氮"_s, u"磷"_s, u"钾"_s, u"镁"_s, u"pH"_s, u"土壤容重"_s,
     u"耕层厚度"_s, u"目标产量"_s, u"氮肥"_s, u"面积(亩)"_s},
    {u"S-001"_s, u"山东省"_s, u"临沂市"_s, u"东岭村"_s, u"一组"_s, u"#60"_s, u"#10"_s, u"#50"_s, u"#80"_s, u"#6.5"_s,
     u"#1.3"_s, u"#20"_s, u"#6000"_s, u"尿素"_s, u"#30"_s},
    {u"#2"_s, u"河南省"_s, u"开封市"_s, u"西村"_s, u"二组"_s, u"很多"_s, u"#12"_s, u"#45"_s, u"#95.5"_s, u"--"_s,
     u"#1.2"_s, u"#18"_s, u"#5250"_s, u"尿素"_s, u"#15"_s},
    {u"#3"_s, u"河北省"_s, u"保定市"_s, u"南村"_s, u"三组"_s, u"#60"_s, u"#10"_s, u"#50"_s, u"#80"_s, u"#6.5"_s,
     u"#1.4"_s, u"#22"_s, u"#4500"_s, u"尿素"_s},
};

// The card of one output row, as the document function makes it from the row's fields and
// report, with its sample under column A's heading.
打印稿 卡片之(const std::vector<格>& heading, const std::vector<格>& row, QDate date, const 推荐结果& recommended)
{
    内存表单 form;
    for (size_t f = 0; f < 参数个数; ++f)
        form.设值(第(static_cast<int>(f)), 字段列(f) < row.size() ? row[字段列(f)].显示() : QString());
    打印稿 card = 打印稿之(form, 报告列 < row.size() ? row[报告列].显示() : QString(), date, &recommended);
    card.样品 = heading[0].显示() + u'：' + row[0].显示();
    return card;
}

// The PDF's text is what the card drew, character for character.
bool 同字(QChar got, QChar want) { return got == want; }
QString 折(const QString& s) { return s; }

qsizetype 找(const QString& text, const QString& folded, qsizetype from = 0)
{
    const QString what = 折(folded);
    for (qsizetype i = from; i + what.size() <= text.size(); ++i) {
        qsizetype k = 0;
        while (k < what.size() && 同字(text[i + k], what[k]))
            ++k;
        if (k == what.size())
            return i;
    }
    return -1;
}

// The pages of a PDF as pdftotext -layout gives them, form feed by form feed, folded.
QStringList 页文本(const QString& pdftotext, const QString& pdf)
{
    const QString text = 运行工具(pdftotext, {u"-layout"_s, pdf, u"-"_s});
    QStringList pages = text.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Rows of a table on a page: the words of each line.
QList<QStringList> 词行(const QString& page)
{
    QList<QStringList> out;
    for (const QString& line : page.split(u'\n'))
        if (!line.trimmed().isEmpty())
            out.append(line.split(u' ', Qt::SkipEmptyParts));
    return out;
}

bool 同词(const QStringList& got, const QStringList& want)
{
    if (got.size() != want.size())
        return false;
    for (qsizetype i = 0; i < got.size(); ++i)
        if (got[i].size() != 折(want[i]).size() || 找(got[i], want[i]) != 0)
            return false;
    return true;
}

} // namespace

Q_DECLARE_METATYPE(生成表)

class BatchTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    int count = 0;
    QString newPath(const QString& stem = u"sheet"_s)
    {
        return dir.filePath(stem + QString::fromStdString(std::to_string(++count)) + u".xlsx"_s);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The defining property: each output row is what the window shows for that plot alone.
    void likeTheWindow_data()
    {
        QTest::addColumn<生成表>("sheet");
        QTest::addColumn<bool>("inlineStrings");
        for (quint32 seed : {1u, 2u, 3u, 4u}) {
            QRandomGenerator rng(seed);
            QTest::addRow("随机列名 %u", seed) << 随机表(rng, 随机列名(rng), 10) << (seed % 2 == 0);
        }
        QRandomGenerator rng(7);
        QTest::newRow("表单次序") << 随机表(rng, 表单列名(), 12) << false;
        // 氮肥 before 氮 in row 1: the import's "氮" finds 氮肥 first, in the window as here.
        QTest::newRow("肥料列在前") << 随机表(rng, {u"编号"_s, u"氮肥"_s, u"氮"_s, u"磷"_s, u"pH"_s, u"钾肥"_s}, 6) << false;
        // Two headings of the target yield: the first one counts, as the import's first key
        // that holds a name.
        QTest::newRow("两列目标产量") << 随机表(rng, {u"编号"_s, u"目标产量"_s, u"氮"_s, u"目标产量(\u338f/h\u33a1)"_s}, 6) << false;
        // One or two headings: the window reads such a sheet as a key/value list.
        QTest::newRow("两列") << 随机表(rng, {u"氮"_s, u"目标产量"_s}, 6) << false;
        QTest::newRow("两列，值多出一列") << 生成表{{{u"氮"_s, u"目标产量"_s}, {u"#50"_s, u"#6000"_s, u"磷"_s}, {u"碱解氮"_s, u"#5250"_s}, {QString(), QString(), QString(), u"#1"_s}},
                                                   {{参数::目标产量, 1}}}
                                        << false;
        QTest::newRow("远处的列") << 生成表{{{u"编号"_s, u"氮"_s, u"pH"_s}, {u"#1"_s, u"#50"_s, u"#6.5"_s, QString(), QString(), QString(), QString(), QString(), u"远"_s}},
                                            {}}
                                << true;
        QTest::newRow("一列之外") << 随机表(rng, {u"编号"_s, u"氮肥"_s}, 4) << true;
        QTest::newRow("首列为氮") << 随机表(rng, {u"氮"_s, u"磷"_s, u"钾"_s}, 4) << false;
    }
    void likeTheWindow()
    {
        QFETCH(生成表, sheet);
        QFETCH(bool, inlineStrings);
        const QString input = 写簿(newPath(u"in"_s), sheet.行, inlineStrings);
        const QString output = newPath(u"out"_s);
        const 批处理结果 result = 施肥建议表(input, output);
        QCOMPARE(result.消息.count(u'\n'), 0);
        QCOMPARE(result.退出码, 0);
        const std::map<int, std::vector<格>> rows = 读回(output);
        const std::map<int, std::vector<格>> input行 = 读回(input);
        QCOMPARE(static_cast<long long>(rows.size()), result.地块数 + 1);

        int outRow = 2;
        long long plots = 0;
        for (qsizetype r = 1; r < sheet.行.size(); ++r) {
            if (!非空行(sheet.行[r]))
                continue; // skipped, as an empty row holds no plot
            ++plots;
            const QString one = 写簿(newPath(u"one"_s), {sheet.行[0], sheet.行[r]}, inlineStrings);
            const 地块结果 expected = 窗口结果(one, sheet.输入列);
            QVERIFY2(rows.count(outRow) == 1, qPrintable(u"no output row %1"_s.arg(outRow)));
            const std::vector<格>& got = rows.at(outRow);
            const auto cell = [&](size_t c) { return c < got.size() ? got[c].显示() : QString(); };
            const std::vector<格>& inRow = input行.at(static_cast<int>(r) + 1);
            QCOMPARE(cell(0), inRow.empty() ? QString() : inRow[0].显示());
            for (size_t f = 0; f < 参数个数; ++f)
                QVERIFY2(cell(字段列(f)) == expected.字段[f],
                         qPrintable(u"input row %1, %2: %3 / %4"_s.arg(r + 1).arg(描述(第(static_cast<int>(f))).标题,
                                                                             cell(字段列(f)), expected.字段[f])));
            QVERIFY2(cell(报告列) == expected.报告, qPrintable(u"input row %1: the report differs"_s.arg(r + 1)));
            QVERIFY(!expected.报告.isEmpty());
            ++outRow;
        }
        QCOMPARE(result.地块数, plots);
    }

    // A long sheet, computed on worker threads in batches: every row in its place, each the
    // result of the one-row computation.
    void manyPlotsInOrder_data()
    {
        QTest::addColumn<unsigned>("threads");
        QTest::newRow("此线程") << 0u;
        QTest::newRow("一个工作线程") << 1u;
        QTest::newRow("三个工作线程") << 3u;
    }
    void manyPlotsInOrder()
    {
        QFETCH(unsigned, threads);
        QRandomGenerator rng(99);
        const QString input = 写簿(newPath(u"in"_s), 随机表(rng, 表单列名(), 700).行, true);
        const std::map<int, std::vector<格>> rows = 读回(input);
        const 批表头 header(rows.at(1));
        std::vector<地块结果> got;
        {
            分批计算 plots(header, [&](const 地块结果& r) { got.push_back(r); }, threads);
            for (const auto& [number, cells] : rows)
                if (number > 1)
                    plots.加(cells);
            plots.完成();
        }
        QCOMPARE(got.size(), rows.size() - 1);
        size_t i = 0;
        for (const auto& [number, cells] : rows) {
            if (number == 1)
                continue;
            const 地块结果 expected = 计算地块(header, cells);
            QVERIFY2(got[i].报告 == expected.报告 && got[i].字段 == expected.字段, qPrintable(u"row %1"_s.arg(number)));
            ++i;
        }

        // The whole run, the same rows in the same order.
        const QString output = newPath(u"out"_s);
        QCOMPARE(施肥建议表(input, output).地块数, static_cast<long long>(got.size()));
        const std::map<int, std::vector<格>> back = 读回(output);
        QCOMPARE(back.size(), rows.size());
        int r = 2;
        for (const 地块结果& plot : got) {
            const std::vector<格>& cells = back.at(r++);
            QCOMPARE(cells.size() > 报告列 ? cells[报告列].显示() : QString(), plot.报告);
            QCOMPARE(cells[字段列(序号(参数::速效氮))].显示(), plot.字段[序号(参数::速效氮)]);
        }
    }

    // The output: sheet 施肥建议 with column A, the import's names and the captions, the
    // report, then the columns the run did not read (a heading that a later import would
    // read marked as not read); first row frozen, widths set, every value a text, the
    // report wrapped; sheets 用量 and 汇总 after it; read back with the program's reader.
    void outputStructure()
    {
        const 行列 rows{{u"编号"_s, u"氮"_s, u"农户"_s, u"磷"_s, u"钾"_s, u"pH"_s, u"地块"_s, u"面积(公顷)"_s, u"电话"_s,
                         u"目标产量(\u338f/h\u33a1)"_s, u"目标产量"_s},
                        {u"S-1"_s, u"#40"_s, u"张三"_s, u"#8"_s, u"#40"_s, u"#5.5"_s, u"#17"_s, u"#2.50"_s, u"#13800000000"_s,
                         u"#6000"_s, u"#1"_s},
                        {u"S-2"_s, u"#60"_s, QString(), u"#10"_s, u"#50"_s, u"#4.8"_s, u"北坡"_s, u"#3"_s, u"139"_s}};
        const QString input = 写簿(newPath(u"in"_s), rows);
        const QString output = newPath(u"out"_s);
        QCOMPARE(施肥建议表(input, output).退出码, 0);

        const std::map<int, std::vector<格>> back = 读回(output);
        QCOMPARE(back.size(), size_t(3));
        QStringList header;
        for (const 格& c : back.at(1)) {
            QCOMPARE(c.类(), 格类::文本);
            header.append(c.显示());
        }
        QStringList expected{u"编号"_s};
        expected += 参数名();
        for (int i = 导入项数; i < 参数个数; ++i)
            expected.append(描述(第(i)).标题.toString());
        expected += {u"施肥建议"_s, u"农户"_s, u"电话"_s, u"目标产量（未读入）"_s};
        QCOMPARE(header, expected);
        QCOMPARE(header[字段列(序号(参数::容重))], u"土壤容重"_s);
        // The fields and the report are texts; the kept columns are as the input had them.
        for (int r : {2, 3})
            for (size_t c = 0; c <= 报告列; ++c)
                QVERIFY(back.at(r)[c].空的() || back.at(r)[c].类() == 格类::文本);
        QCOMPARE(back.at(2)[报告列 + 2].类(), 格类::整数);
        QCOMPARE(back.at(3)[报告列 + 2].类(), 格类::文本);
        QCOMPARE(back.at(2)[0].显示(), u"S-1"_s);
        QCOMPARE(back.at(2)[字段列(序号(参数::地块))].显示(), u"17"_s);
        QCOMPARE(back.at(2)[字段列(序号(参数::耕地面积))].显示(), u"2.5"_s); // as the form shows it
        QCOMPARE(back.at(2)[字段列(序号(参数::目标产量))].显示(), u"6000"_s);
        QCOMPARE(back.at(2)[报告列 + 1].显示(), u"张三"_s);
        QCOMPARE(back.at(2)[报告列 + 2].显示(), u"13800000000"_s);
        QCOMPARE(back.at(2)[报告列 + 3].显示(), u"1"_s);
        QCOMPARE(back.at(3)[字段列(序号(参数::地块))].显示(), u"北坡"_s);
        QVERIFY(back.at(3)[报告列 + 1].空的());
        QCOMPARE(back.at(3)[报告列 + 2].显示(), u"139"_s);

        const QByteArray workbook = 部件(output, "xl/workbook.xml");
        for (const char* name : {"施肥建议", "用量", "汇总"})
            QVERIFY(workbook.contains("name=\"" + QByteArray(name) + '"'));
        QVERIFY(workbook.indexOf("施肥建议") < workbook.indexOf("用量"));
        QVERIFY(workbook.indexOf("用量") < workbook.indexOf("汇总"));
        const QByteArray sheetXml = 部件(output, "xl/worksheets/sheet1.xml");
        QVERIFY(sheetXml.contains(R"(<pane ySplit="1" topLeftCell="A2" activePane="bottomLeft" state="frozen"/>)"));
        QCOMPARE(sheetXml.count("<col "), expected.size());
        QVERIFY(sheetXml.contains("customWidth=\"1\""));
        QCOMPARE(sheetXml.count("<v>"), 2); // the kept numbers alone
        QVERIFY(部件(output, "xl/styles.xml").contains("wrapText=\"1\""));
        for (const char* part : {"xl/worksheets/sheet2.xml", "xl/worksheets/sheet3.xml"})
            QVERIFY(部件(output, part).contains(R"(state="frozen")"));
        QCOMPARE(读回表(output, 1).at(1).size(), size_t(7));
        QCOMPARE(读回表(output, 2).at(1).size(), size_t(5));
    }

    void displayWidth_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::newRow("ASCII") << u"60.0"_s << 4;
        QTest::newRow("汉字") << u"尿素"_s << 4;
        QTest::newRow("单位") << u"目标产量(\u338f/h\u33a1)"_s << 16;
        QTest::newRow("全角冒号") << u"硫酸锌：15"_s << 10;
        QTest::newRow("空") << QString() << 0;
        QTest::newRow("扩展区汉字") << u"\U00020000a"_s << 3;
        QTest::newRow("表情") << u"\U0001F600"_s << 1;
        QTest::newRow("孤立代理") << QString(QChar(0xD840)) << 1;
    }
    void displayWidth()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QCOMPARE(显示宽度(text), width);
    }

    // A row whose values cannot be read gets the window's messages or no-value lines, and
    // the rows after it are computed all the same.
    void unreadableRows()
    {
        const 行列 rows{
            {u"编号"_s, u"镁"_s, u"土壤容重"_s, u"pH"_s, u"目标产量"_s, u"耕层厚度"_s},
            {u"#1"_s, u"很多"_s, u"#1.3"_s, u"#5.5"_s, u"#6000"_s, u"#20"_s},
            {u"#2"_s, u"#90"_s, u"1,3"_s, u"#5.5"_s, u"#6000"_s, u"#20"_s},
            {u"#3"_s, u"#90"_s, u"#1.3"_s, u"--"_s, u"#6000"_s, u"#20"_s},
            {u"#4"_s, u"#90"_s, u"#1.3"_s, u"#5.5"_s, u"很高"_s, u"#20"_s},
            {u"#5"_s, u"#90"_s, u"#1.3"_s, u"#5.5"_s, u"#6000"_s, u"20cm"_s},
            {u"#6"_s, u"#90"_s, u"#1.3"_s, u"#5.5"_s, u"#6000"_s, u"#20"_s},
        };
        const QString input = 写簿(newPath(u"in"_s), rows);
        const QString output = newPath(u"out"_s);
        const 批处理结果 result = 施肥建议表(input, output);
        QCOMPARE(result.退出码, 0);
        QCOMPARE(result.地块数, 6);
        const std::map<int, std::vector<格>> back = 读回(output);
        const auto report = [&](int row) { return back.at(row)[报告列].显示(); };
        QVERIFY(report(2).contains(u"镁肥：无土壤速效镁检测值，请根据其他方法决定施用量。"_s));
        QCOMPARE(report(3), u"请输入土壤容重，单位为克每立方厘米，必须为不带单位的纯数字！"_s);
        QCOMPARE(back.at(3)[字段列(序号(参数::容重))].显示(), u"1.4"_s);
        QCOMPARE(report(4), u"请输入土壤pH值！"_s);
        QVERIFY(report(5).contains(u"请输入"_s));
        QCOMPARE(back.at(6)[字段列(序号(参数::耕层厚度))].显示(), u"20"_s);
        QCOMPARE(report(6), u"请输入土壤耕层厚度，单位为厘米，必须为不带单位的纯数字！"_s);
        QVERIFY(report(7).startsWith(u"\n    建议按下列肥料种类和用量施用：\n"_s));
    }

    // Input that holds no plots to read: exit code 2, one line, and no output at all (an
    // output that was there before stays as it was).
    void badInput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("不是工作簿") << u"garbage"_s << u"不是可读的 .xlsx 工作簿"_s;
        QTest::newRow("损坏的表") << u"damaged"_s << u"不是可读的 .xlsx 工作簿"_s;
        QTest::newRow("空表") << u"empty"_s << u"工作表是空的"_s;
        QTest::newRow("第1行为空") << u"no header"_s << u"第 1 行是空的"_s;
        QTest::newRow("没有认得的列名") << u"unknown"_s << u"没有认得的列名"_s;
        // Column A is the sample column, whatever its heading.
        QTest::newRow("只有A列认得") << u"only A"_s << u"没有认得的列名"_s;
        QTest::newRow("只有列名") << u"header only"_s << u"打开的表无数据！"_s;
        QTest::newRow("没有文件") << u"missing"_s << u"找不到输入文件"_s;
    }
    void badInput()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        const QString input = newPath(u"in"_s);
        if (kind == u"garbage"_s) {
            QFile f(input);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PK\x03\x04 this is not a workbook");
        } else if (kind == u"damaged"_s) {
            部件表 parts = 标准部件("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>编号</t></is></c>"
                                    "<c r=\"B1\" t=\"inlineStr\"><is><t>氮</t></is></c></row>"
                                    "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>6x0</v></c></row>");
            写包(input, parts);
        } else if (kind == u"empty"_s) {
            写簿(input, {});
        } else if (kind == u"no header"_s) {
            写簿(input, {{}, {u"氮"_s, u"磷"_s, u"钾"_s}, {u"#60"_s, u"#10"_s, u"#50"_s}});
        } else if (kind == u"unknown"_s) {
            写簿(input, {{u"甲"_s, u"乙"_s, u"丙"_s}, {u"#60"_s, u"#10"_s, u"#50"_s}});
        } else if (kind == u"only A"_s) {
            写簿(input, {{u"氮肥"_s}, {u"尿素"_s}});
        } else if (kind == u"header only"_s) {
            写簿(input, {{u"编号"_s, u"氮"_s, u"磷"_s}});
        }
        const QString fresh = newPath(u"out"_s);
        批处理结果 result = 施肥建议表(input, fresh);
        QCOMPARE(result.退出码, 2);
        QVERIFY2(result.消息.contains(message), qPrintable(result.消息));
        QCOMPARE(result.消息.count(u'\n'), 0);
        QVERIFY(!QFile::exists(fresh));

        const QString old = newPath(u"old"_s);
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the old output");
        }
        QCOMPARE(施肥建议表(input, old).退出码, 2);
        QCOMPARE(文件内容(old), QByteArray("the old output"));
        QCOMPARE(临时文件(dir.path()), QStringList());
    }

    // OUTPUT or the cards naming INPUT, however spelt, is refused before anything is read or
    // written (exit code 2), the input's bytes unchanged; a spelling that names another file
    // on this system is another file, written as any output.
    void aliasesOfTheInput_data()
    {
        QTest::addColumn<QString>("spelling");
        QTest::addColumn<bool>("cards");
        QTest::addColumn<bool>("same");
#ifdef Q_OS_WIN
        const bool windows = true;
#else
        const bool windows = false;
#endif
        const QList<std::pair<const char*, bool>> spellings{
            {"同一路径", true},        {"./", true},          {"../", true},           {"符号链接", true},
            {"末尾的点", windows},     {"末尾的空格", windows}, {"大小写", windows},      {"另一个盘符", true}};
        for (const bool cards : {false, true})
            for (const auto& [name, same] : spellings)
                QTest::addRow("%s %s", cards ? "卡片" : "输出", name) << QString::fromUtf8(name) << cards << same;
    }
    void aliasesOfTheInput()
    {
        QFETCH(QString, spelling);
        QFETCH(bool, cards);
        QFETCH(bool, same);
        // (An ASCII folder: the fixture writer takes its path in the ANSI code page on Windows.)
        const QString folder = dir.filePath(u"alias %1"_s.arg(++count));
        QVERIFY(QDir().mkpath(folder + u"/sub"_s));
        const QString input = 写簿(folder + u"/sub/same.xlsx"_s, {{u"编号"_s, u"氮"_s, u"磷"_s}, {u"#1"_s, u"#60"_s, u"#10"_s}});
        const QByteArray before = 文件内容(input);
        QString alias;
        if (spelling == u"同一路径"_s)
            alias = input;
        else if (spelling == u"./"_s)
            alias = folder + u"/sub/./same.xlsx"_s;
        else if (spelling == u"../"_s)
            alias = folder + u"/sub/../sub/same.xlsx"_s;
        else if (spelling == u"末尾的点"_s)
            alias = input + u'.';
        else if (spelling == u"末尾的空格"_s)
            alias = input + u' ';
        else if (spelling == u"大小写"_s)
            alias = folder + u"/sub/SAME.XLSX"_s;
        else if (spelling == u"符号链接"_s) {
            alias = folder + u"/link.xlsx"_s;
#ifdef Q_OS_WIN
            // (QFile::link makes a shortcut here, which the system does not follow.)
            if (!CreateSymbolicLinkW(QDir::toNativeSeparators(alias).toStdWString().c_str(),
                                     QDir::toNativeSeparators(input).toStdWString().c_str(),
                                     SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)
                || !QFileInfo::exists(alias)) // (Wine's says it made one, and makes none)
                QSKIP("no symbolic links for this user here");
#else
            QVERIFY(QFile::link(input, alias));
#endif
        } else if (spelling == u"另一个盘符"_s) {
            alias = 另一盘符路径(input);
            if (alias.isEmpty())
                QSKIP("no second drive letter for the same folder here (Wine maps every folder on Z:)");
        }
        const QString output = cards ? folder + u"/out.xlsx"_s : alias;
        批设置 settings;
        if (cards) {
            settings.卡片文件 = alias;
            settings.卡片 = [&](const std::vector<地块结果>&, const QString&) -> std::optional<卡片失败> {
                替换文件(alias, "the cards");
                return std::nullopt;
            };
        }
        const 批处理结果 result = 施肥建议表(input, output, settings);
        QCOMPARE(文件内容(input), before);
        if (same) {
            QCOMPARE(result.退出码, 2);
            QVERIFY2(result.消息.contains(cards ? u"卡片文件不能是输入或输出文件"_s : u"输出文件不能是输入文件本身"_s),
                     qPrintable(result.消息));
            QCOMPARE(文件夹内容(folder + u"/sub"_s), QStringList{u"same.xlsx"_s});
        } else {
            QVERIFY2(result.退出码 == 0, qPrintable(result.消息));
            QCOMPARE(文件内容(alias), cards ? QByteArray("the cards") : 文件内容(output));
        }
    }

    // OUTPUT and the cards are regular files or nothing yet: a folder, a named pipe or a
    // device in their place is refused before the run, and stays as it was.
    void notAFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("cards");
        for (const bool cards : {false, true})
            for (const char* kind : {"文件夹", "命名管道", "设备"})
                QTest::addRow("%s %s", cards ? "卡片" : "输出", kind) << QString::fromUtf8(kind) << cards;
    }
    void notAFile()
    {
        QFETCH(QString, kind);
        QFETCH(bool, cards);
        const QString input = 写簿(newPath(u"in"_s), {{u"编号"_s, u"氮"_s, u"磷"_s}, {u"#1"_s, u"#60"_s, u"#10"_s}});
        QString target = dir.filePath(u"不是文件 %1"_s.arg(++count));
#ifdef Q_OS_WIN
        HANDLE pipe = INVALID_HANDLE_VALUE;
        const auto closePipe = qScopeGuard([&] {
            if (pipe != INVALID_HANDLE_VALUE)
                CloseHandle(pipe);
        });
#endif
        if (kind == u"文件夹"_s) {
            QVERIFY(QDir().mkpath(target));
        } else if (kind == u"命名管道"_s) {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
#else
            // A pipe of the system's pipe namespace, waiting for its other end.
            target = u"\\\\.\\pipe\\tarvo-test-%1-%2"_s.arg(GetCurrentProcessId()).arg(count);
            pipe = CreateNamedPipeW(target.toStdWString().c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 4, 0,
                                    65536, 0, nullptr);
            QVERIFY(pipe != INVALID_HANDLE_VALUE);
#endif
        } else {
#ifdef Q_OS_WIN
            target = u"NUL"_s;
#else
            // A node of our own for the null device where we may make one (as root, whom no
            // permission would keep from replacing /dev/null itself), else /dev/null.
            if (::mknod(QFile::encodeName(target).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                target = u"/dev/null"_s;
#endif
        }
        const QString output = cards ? newPath(u"out"_s) : target;
        批设置 settings;
        bool called = false;
        if (cards) {
            settings.卡片文件 = target;
            settings.卡片 = [&](const std::vector<地块结果>&, const QString&) -> std::optional<卡片失败> {
                called = true;
                return std::nullopt;
            };
        }
        const 批处理结果 result = 施肥建议表(input, output, settings);
        QCOMPARE(result.退出码, 2);
        QVERIFY2(result.消息.contains((cards ? u"卡片文件不能是"_s : u"输出文件不能是"_s) + kind), qPrintable(result.消息));
        QVERIFY(!called);
        QVERIFY(!QFileInfo(target).isFile());
        QVERIFY(!QFile::exists(output) || output == target);
        QCOMPARE(临时文件(dir.path()), QStringList());
    }

    // A run that cannot write its output stops with exit code 1 and leaves the old output.
    void unwritableOutput()
    {
        const QString input = 写簿(newPath(u"in"_s), {{u"编号"_s, u"氮"_s, u"磷"_s}, {u"#1"_s, u"#60"_s, u"#10"_s}});
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(input, QFile::permissions(input) | QFile::ReadOther);

        const 批处理结果 nowhere = 施肥建议表(input, dir.filePath(u"no such folder/out.xlsx"_s));
        QCOMPARE(nowhere.退出码, 1);
        QCOMPARE(nowhere.消息.count(u'\n'), 0);

        const QString locked = dir.filePath(u"locked"_s);
        QVERIFY(QDir(dir.path()).mkpath(u"locked"_s));
        const QString old = locked + u"/out.xlsx"_s;
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the old output");
        }
        QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        批处理结果 result;
        bool applies = false;
        {
            无特权 drop;
            applies = drop.权限生效();
            if (applies)
                result = 施肥建议表(input, old);
        }
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!applies)
            QSKIP("a read-only folder does not keep files out here");
        QCOMPARE(result.退出码, 1);
        QVERIFY(result.消息.contains(u"已有的输出文件未动"_s));
        QCOMPARE(文件内容(old), QByteArray("the old output"));
    }

    // The program itself: exit codes, one line per message on stderr, no progress when
    // stderr is not a terminal, no output file after a failure.
    void program_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stderrHas");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<bool>("outputMade");
        QTest::newRow("--version") << QStringList{u"--version"_s} << 0 << QString() << u"tarvo-batch 1."_s << false;
        QTest::newRow("--help") << QStringList{u"--help"_s} << 0 << QString() << u"用法：tarvo-batch"_s << false;
        QTest::newRow("无参数") << QStringList{} << 2 << u"用法："_s << QString() << false;
        QTest::newRow("一个参数") << QStringList{u"IN"_s} << 2 << u"用法："_s << QString() << false;
        QTest::newRow("未知选项") << QStringList{u"--fast"_s, u"IN"_s, u"OUT"_s} << 2 << u"用法："_s << QString() << false;
        QTest::newRow("坏输入") << QStringList{u"BAD"_s, u"OUT"_s} << 2 << u"不是可读的表格文件（.xlsx、.xls 或 .csv）"_s
                                << QString() << false;
        QTest::newRow("--cells") << QStringList{u"--cells"_s, u"IN"_s} << 0 << QString() << u"编号\t氮\t磷\t氮肥\n1\t60\t10\t尿素\n"_s
                                 << false;
        QTest::newRow("--cells 坏输入") << QStringList{u"--cells"_s, u"BAD"_s} << 2 << u"不是可读的表格文件（.xlsx、.xls 或 .csv）"_s
                                        << QString() << false;
        QTest::newRow("同一文件") << QStringList{u"IN"_s, u"IN"_s} << 2 << u"输入文件本身"_s << QString() << false;
        QTest::newRow("输出是个目录") << QStringList{u"IN"_s, u"DIR"_s} << 2 << u"输出文件不能是文件夹"_s << QString() << false;
        QTest::newRow("面积单位") << QStringList{u"--area-unit"_s, u"mu"_s, u"--yield-unit"_s, u"ha"_s, u"IN"_s, u"OUT"_s} << 0
                              << u"已为 2 个地块写出施肥建议"_s << QString() << true;
        QTest::newRow("未知单位") << QStringList{u"--area-unit"_s, u"acre"_s, u"IN"_s, u"OUT"_s} << 2 << u"用法："_s << QString() << false;
        QTest::newRow("正常") << QStringList{u"IN"_s, u"OUT"_s} << 0 << u"已为 2 个地块写出施肥建议"_s << QString() << true;
        QTest::newRow("--pdf 缺文件名") << QStringList{u"IN"_s, u"OUT"_s, u"--pdf"_s} << 2 << u"用法："_s << QString() << false;
        QTest::newRow("两个 --pdf") << QStringList{u"--pdf"_s, u"CARDS"_s, u"--pdf"_s, u"CARDS"_s, u"IN"_s, u"OUT"_s} << 2
                                    << u"用法："_s << QString() << false;
        QTest::newRow("卡片即输出") << QStringList{u"--pdf"_s, u"OUT"_s, u"IN"_s, u"OUT"_s} << 2 << u"卡片文件不能是输入或输出文件"_s
                                    << QString() << false;
        QTest::newRow("卡片即输入") << QStringList{u"--pdf"_s, u"IN"_s, u"IN"_s, u"OUT"_s} << 2 << u"卡片文件不能是输入或输出文件"_s
                                    << QString() << false;
        QTest::newRow("卡片在不存在的文件夹") << QStringList{u"--pdf"_s, u"NOWHERE"_s, u"IN"_s, u"OUT"_s} << 1 << u"无法写出卡片"_s
                                              << QString() << false;
        QTest::newRow("--pdf") << QStringList{u"--pdf"_s, u"CARDS"_s, u"IN"_s, u"OUT"_s} << 0 << u"已为 2 个地块写出施肥建议"_s
                               << QString() << true;
    }
    void program()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, stderrHas);
        QFETCH(QString, stdoutHas);
        QFETCH(bool, outputMade);
        QDir(dir.path()).mkpath(u"中文 目录"_s);
        const QString folder = dir.filePath(u"中文 目录"_s);
        // (Written under an ASCII name and moved: the fixture writer takes its path in the
        // ANSI code page on Windows.)
        const QString input = folder + u"/地块.xlsx"_s;
        QFile::remove(input);
        QVERIFY(QFile::rename(写簿(newPath(u"in"_s), {{u"编号"_s, u"氮"_s, u"磷"_s, u"氮肥"_s},
                                                     {u"#1"_s, u"#60"_s, u"#10"_s, u"尿素"_s},
                                                     {u"#2"_s, u"#40"_s, u"#8"_s, u"尿素"_s}}),
                              input));
        const QString bad = folder + u"/坏.xlsx"_s;
        {
            QFile f(bad);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        }
        const QString output = folder + u"/建议 "_s + QString::fromStdString(std::to_string(++count)) + u".xlsx"_s;
        const QString cards = folder + u"/卡片 "_s + QString::fromStdString(std::to_string(count)) + u".pdf"_s;
        const QString nowhere = folder + u"/没有的文件夹/卡片.pdf"_s;
        const bool cardsAsked = args.contains(u"CARDS"_s) || args.contains(u"NOWHERE"_s);
        for (QString& a : args)
            a = a == u"IN"_s ? input : a == u"OUT"_s ? output : a == u"BAD"_s ? bad : a == u"DIR"_s ? folder
                : a == u"CARDS"_s ? cards : a == u"NOWHERE"_s ? nowhere : a;

        QProcess p;
        QVERIFY2(启动子进程(p, QStringLiteral(TARVO_BATCH), args), qPrintable(p.errorString()));
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // (Windows writes a text stream's line feeds as CR LF.)
        const QString err = QString::fromUtf8(p.readAllStandardError()).replace(u"\r\n"_s, u"\n"_s);
        const QString out = QString::fromUtf8(p.readAllStandardOutput()).replace(u"\r\n"_s, u"\n"_s);
        QCOMPARE(p.exitCode(), exitCode);
        if (!stderrHas.isEmpty()) {
            // Lines of its own, the last one the outcome; a run says the columns first.
            QVERIFY(err.endsWith(u'\n'));
            const QStringList lines = err.chopped(1).split(u'\n');
            QVERIFY2(lines.last().contains(stderrHas), qPrintable(err));
            for (const QString& line : lines)
                QVERIFY2(line.startsWith(u"tarvo-batch: "_s), qPrintable(line));
            QVERIFY(!err.contains(u'\r')); // no progress line: stderr is a pipe here
        } else {
            QCOMPARE(err, QString());
        }
        QVERIFY2(out.contains(stdoutHas), qPrintable(out));
        QCOMPARE(QFile::exists(output), outputMade);
        if (outputMade)
            QCOMPARE(读回(output).size(), size_t(3));
        QCOMPARE(QFile::exists(cards), cardsAsked && outputMade);
        if (cardsAsked && outputMade)
            QVERIFY(文件内容(cards).startsWith("%PDF-"));
        QVERIFY(!QFileInfo::exists(folder + u"/没有的文件夹"_s));
        for (const QString& d : {folder, dir.path()}) // no temporary file left behind
            QCOMPARE(临时文件(d), QStringList());
    }

    // The cards are given every plot's result in row order, as the output sheet has them,
    // once all are computed; cards that cannot be written end the run with exit code 1 and
    // leave the old output as it was, no temporary file behind.
    void cardsOfTheRun()
    {
        const QString input = 写簿(newPath(u"in"_s), 卡片表);
        const QString output = newPath(u"out"_s);
        std::vector<地块结果> given;
        int calls = 0;
        批设置 settings;
        QString heading;
        settings.卡片 = [&](const std::vector<地块结果>& plots, const QString& sampleHeading) {
            ++calls;
            given = plots;
            heading = sampleHeading;
            // Not yet in place: the cards come before the output.
            return QFile::exists(output) ? std::optional<卡片失败>(卡片失败{u"the output came first"_s}) : std::nullopt;
        };
        const 批处理结果 result = 施肥建议表(input, output, settings);
        QVERIFY2(result.退出码 == 0, qPrintable(result.消息));
        QCOMPARE(calls, 1);
        QCOMPARE(heading, u"编号"_s);
        const std::map<int, std::vector<格>> rows = 读回(output);
        QCOMPARE(given.size(), size_t(3));
        for (size_t p = 0; p < given.size(); ++p) {
            const std::vector<格>& row = rows.at(static_cast<int>(p) + 2);
            for (size_t f = 0; f < 参数个数; ++f)
                QCOMPARE(given[p].字段[f], 字段列(f) < row.size() ? row[字段列(f)].显示() : QString());
            QCOMPARE(given[p].报告, row[报告列].显示());
            QCOMPARE(given[p].样品, row[0]);
            QCOMPARE(given[p].行号, static_cast<int>(p) + 2);
        }
        QCOMPARE(given[1].报告, u"请输入土壤pH值！"_s);

        const QString old = newPath(u"old"_s);
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the old output");
        }
        批设置 failing;
        failing.卡片 = [](const std::vector<地块结果>&, const QString&) { return std::optional<卡片失败>(卡片失败{u"卡片.pdf（磁盘已满）"_s}); };
        const 批处理结果 failed = 施肥建议表(input, old, failing);
        QCOMPARE(failed.退出码, 1);
        QVERIFY2(failed.消息.contains(u"无法写出卡片 卡片.pdf（磁盘已满）"_s), qPrintable(failed.消息));
        QCOMPARE(failed.消息.count(u'\n'), 0);
        QCOMPARE(文件内容(old), QByteArray("the old output"));
        QCOMPARE(临时文件(dir.path()), QStringList());

        // Memory that runs out for the cards is said so, the old output kept.
        批设置 greedy;
        greedy.卡片 = [](const std::vector<地块结果>&, const QString&) -> std::optional<卡片失败> { throw std::bad_alloc(); };
        const 批处理结果 memory = 施肥建议表(input, old, greedy);
        QCOMPARE(memory.退出码, 1);
        QVERIFY2(memory.消息.contains(u"内存不够"_s) && memory.消息.contains(u"已有的输出文件未动"_s), qPrintable(memory.消息));
        QCOMPARE(文件内容(old), QByteArray("the old output"));
        QCOMPARE(临时文件(dir.path()), QStringList());
    }

    // tarvo-batch --pdf: one card per plot, each from a new page, with its location, its
    // soil table and its report (the unreadable plot's message among them), its sample in
    // the header, its amounts (or, without an area, the line that says so), and footers that
    // count the card's own pages.
    void pdfCards()
    {
        const QString input = 写簿(newPath(u"in"_s), 卡片表);
        const QString output = newPath(u"out"_s);
        const QString cards = dir.filePath(u"cards.pdf"_s);
        const QDate before = QDate::currentDate();
        QProcess p;
        QVERIFY2(启动子进程(p, QStringLiteral(TARVO_BATCH), {u"--pdf"_s, cards, input, output}), qPrintable(p.errorString()));
        QVERIFY(p.waitForFinished(120000));
        const QDate after = QDate::currentDate();
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString err = QString::fromUtf8(p.readAllStandardError()).replace(u"\r\n"_s, u"\n"_s);
        QVERIFY2(err.chopped(1).section(u'\n', -1).contains(u"已为 3 个地块写出施肥建议"_s), qPrintable(err));
        QVERIFY(文件内容(cards).startsWith("%PDF-"));
        QCOMPARE(QDir(dir.path()).entryList({u"cards.pdf?*"_s}, QDir::Files | QDir::Hidden), QStringList());

        const QString pdftotext = PDF工具(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not at hand here: the file is a PDF, its text is not checked");
        const std::map<int, std::vector<格>> rows = 读回(output);
        QCOMPARE(rows.size(), size_t(4));
        const std::map<int, std::vector<格>> in = 读回(input);
        const 批表头 header(in.at(1));
        const QStringList pages = 页文本(pdftotext, cards);
        QVERIFY(pages.size() >= 3);
        // The page on which each card starts: the one whose first line is the title.
        std::vector<qsizetype> starts;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QList<QStringList> lines = 词行(pages[i]);
            QVERIFY(!lines.isEmpty());
            if (同词(lines.front(), {u"青垄宝典"_s}))
                starts.push_back(i);
        }
        QCOMPARE(starts.size(), size_t(3));
        QCOMPARE(starts.front(), qsizetype(0));
        for (size_t c = 0; c < 3; ++c) {
            const int row = static_cast<int>(c) + 2;
            const 推荐结果 recommended = 计算地块(header, in.at(row), row).推荐;
            const 打印稿 card = 卡片之(rows.at(1), rows.at(row), before, recommended);
            const qsizetype end = c + 1 < starts.size() ? starts[c + 1] : pages.size();
            QString text;
            for (qsizetype i = starts[c]; i < end; ++i) {
                text += pages[i];
                // The footer, last on every page, counts the pages of this card.
                const QStringList footer = 词行(pages[i]).back();
                QVERIFY2(同词(footer, 词(页脚(static_cast<int>(i - starts[c]) + 1, static_cast<int>(end - starts[c])))),
                         qPrintable(footer.join(u' ')));
            }
            const QList<QStringList> lines = 词行(pages[starts[c]]);
            QVERIFY(lines.size() > 4);
            QVERIFY2(同词(lines[1], 词(card.日期)) || 同词(lines[1], 词(卡片之(rows.at(1), rows.at(row), after, recommended).日期)),
                     qPrintable(lines[1].join(u' ')));
            QVERIFY2(同词(lines[2], 词(card.样品)), qPrintable(lines[2].join(u' ')));
            QVERIFY2(同词(lines[3], 词(card.地块)), qPrintable(lines[3].join(u' ')));
            // The amounts for the plot, or why there are none.
            if (card.用量)
                QVERIFY(找(无空白(text), 无空白(card.用量->标题)) >= 0);
            if (!card.无用量.isEmpty())
                QVERIFY(找(无空白(text), 无空白(card.无用量)) >= 0);
            // The soil table: each caption row above its value row, word for word.
            for (const std::vector<打印单元>& tableRow : card.表格) {
                QStringList captions, values;
                for (const 打印单元& cell : tableRow) {
                    captions.append(cell.标题);
                    if (!cell.值.isEmpty()) // an empty cell draws no word
                        values.append(cell.值);
                }
                bool found = false;
                for (qsizetype l = 0; l + 1 < lines.size() && !found; ++l)
                    found = 同词(lines[l], captions) && 同词(lines[l + 1], values);
                QVERIFY2(found, qPrintable(captions.join(u' ') + u" / "_s + values.join(u' ')));
            }
            // The report, line by line, in order, on the card's own pages.
            QVERIFY(!card.正文.isEmpty());
            const QString flat = 无空白(text);
            qsizetype at = 0;
            for (const QString& line : card.正文) {
                if (无空白(line).isEmpty())
                    continue;
                const qsizetype found = 找(flat, 无空白(line), at);
                QVERIFY2(found >= 0, qPrintable(u"card %1: %2"_s.arg(c + 1).arg(line)));
                at = found + 折(无空白(line)).size();
            }
        }
        // The unreadable plot: its values as they stand, and the window's message.
        QVERIFY(找(无空白(pages[starts[1]]), u"很多"_s) >= 0);
        QVERIFY(找(无空白(pages[starts[1]]), u"请输入土壤pH值！"_s) >= 0);
        // The first card's area of 30 亩 is 2 hectares; the third plot has none.
        QVERIFY(找(无空白(pages[starts[0]]), u"编号：S-001"_s) >= 0);
        QVERIFY(找(无空白(pages[starts[0]]), u"本地块用量（面积2.0公顷）"_s) >= 0);
        QVERIFY(找(无空白(pages[starts[2]]), u"面积未填，没有计算本地块用量。"_s) >= 0);
    }

    // --pdf into a folder that cannot be written: exit code 1 before any plot is computed,
    // no cards, no output, the old cards file as it was.
    void pdfIntoReadOnlyFolder()
    {
#ifndef Q_OS_LINUX
        QSKIP("a folder's read-only attribute does not keep files out here");
#else
        const QString input = 写簿(newPath(u"in"_s), 卡片表);
        QFile::setPermissions(dir.path(), QFile::permissions(dir.path()) | QFile::ReadOther | QFile::ExeOther);
        QFile::setPermissions(input, QFile::permissions(input) | QFile::ReadOther);
        QVERIFY(QDir(dir.path()).mkpath(u"open"_s));
        const QString open = dir.filePath(u"open"_s);
        QFile::setPermissions(open, QFileDevice::Permissions(0x7777));
        QVERIFY(QDir(dir.path()).mkpath(u"shut"_s));
        const QString shut = dir.filePath(u"shut"_s);
        const QString cards = shut + u"/cards.pdf"_s;
        {
            QFile f(cards);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the old cards");
        }
        QFile::setPermissions(cards, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
        QFile::setPermissions(shut, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
        const QString output = open + u"/out.xlsx"_s;
        // As root the program runs as nobody, for whom the folder's bits hold (they do not
        // hold root). Nobody must reach it and the input: where the build's folder is not
        // open to others (a clone in a private folder), a copy of the program beside the
        // test's files serves; where those are out of reach too, the case cannot be tried.
        const bool root = geteuid() == 0;
        const auto asNobody = [root](QProcess& p) {
            if (root)
                p.setChildProcessModifier([] {
                    if (setgid(65534) != 0 || setuid(65534) != 0)
                        _exit(126);
                });
        };
        const auto starts = [&](const QString& program) {
            QProcess probe;
            asNobody(probe);
            probe.start(program, {u"--version"_s});
            return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        };
        QString program = QStringLiteral(TARVO_BATCH);
        if (root && !starts(program)) {
            program = dir.filePath(u"tarvo-batch"_s);
            QVERIFY(QFile::copy(QStringLiteral(TARVO_BATCH), program));
            QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOther | QFile::ReadOther);
            if (!starts(program))
                QSKIP("another user cannot reach the test's folder here");
        }
        {
            无特权 nobody;
            if (!QFile(input).open(QIODevice::ReadOnly))
                QSKIP("another user cannot read the test's files here");
        }
        QProcess p;
        asNobody(p);
        p.start(program, {u"--pdf"_s, cards, input, output});
        QVERIFY(p.waitForFinished(120000));
        QFile::setPermissions(shut, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), 1);
        QVERIFY2(err.contains(u"无法写出卡片"_s), qPrintable(err));
        QCOMPARE(err.count(u'\n'), 1);
        QCOMPARE(文件内容(cards), QByteArray("the old cards"));
        QCOMPARE(QDir(shut).entryList(QDir::Files | QDir::Hidden), QStringList{u"cards.pdf"_s});
        QVERIFY(!QFile::exists(output));
        QCOMPARE(QDir(open).entryList(QDir::Files | QDir::Hidden), QStringList());
#endif
    }

    // Where the first press of 平衡施肥 ends with the compound fertiliser's message and the
    // switch, the row holds the second press: the message line, a line break, the report
    // with separate fertilisers, and the fields after it; the window does the same in two
    // presses.
    void secondPress()
    {
        const 行列 rows{{u"编号"_s, u"氮"_s, u"磷"_s, u"钾"_s, u"pH"_s, u"面积(公顷)"_s, u"氮肥"_s, u"钾肥"_s, u"土壤容重"_s, u"耕层厚度"_s},
                        {u"S1"_s, u"#60"_s, u"#10"_s, u"#500"_s, u"#6.5"_s, u"#2"_s, u"硫酸钾复合肥"_s, u"硫酸钾复合肥"_s, u"#1.3"_s, u"#20"_s},
                        {u"S2"_s, u"#300"_s, u"#10"_s, u"#50"_s, u"#6.5"_s, u"#2"_s, u"硫酸钾复合肥"_s, u"硫酸钾复合肥"_s, u"#1.3"_s, u"#20"_s},
                        {u"S3"_s, u"#40"_s, u"#8"_s, u"#40"_s, u"#6.5"_s, u"#2"_s, u"硫酸钾复合肥"_s, u"硫酸钾复合肥"_s, u"#1.3"_s, u"#20"_s}};
        const QString input = 写簿(newPath(u"in"_s), rows);
        const QString output = newPath(u"out"_s);
        QCOMPARE(施肥建议表(input, output).退出码, 0);
        const std::map<int, std::vector<格>> back = 读回(output);
        const std::map<int, std::vector<格>> amounts = 读回表(output, 1);
        int switched = 0;
        for (int r : {2, 3, 4}) {
            const 地块结果 window = 窗口结果(写簿(newPath(u"one"_s), {rows[0], rows[r - 1]}),
                                            {{参数::耕地面积, 5}, {参数::氮肥, 6}, {参数::钾肥, 7}});
            const QString report = back.at(r)[报告列].显示();
            QCOMPARE(report, window.报告);
            for (size_t f = 0; f < 参数个数; ++f)
                QCOMPARE(back.at(r)[字段列(f)].显示(), window.字段[f]);
            if (!report.startsWith(u"土壤可提供足够的"_s))
                continue;
            ++switched;
            const qsizetype cut = report.indexOf(u'\n');
            QVERIFY(report.left(cut).endsWith(u"不建议施用N、P、K三元复合肥！"_s));
            QVERIFY(report.mid(cut + 1).contains(u"建议按下列肥料种类和用量施用"_s));
            QVERIFY(back.at(r)[字段列(序号(参数::氮肥))].显示() != u"硫酸钾复合肥"_s);
            // The amounts are the second press's.
            qsizetype doses = 0;
            for (const auto& [number, cells] : amounts)
                if (number > 1 && cells[1].显示() == QString::number(r))
                    ++doses;
            QCOMPARE(doses, static_cast<qsizetype>(window.推荐.用量.size()));
            QVERIFY(doses > 0);
        }
        QCOMPARE(switched, 2);
    }

    // Sheet 用量 holds each plot's amounts as the run handed them out, in row order, numbers
    // as numbers; 汇总 their totals per product and unit; and the output imported again, by
    // the window's import or by another run, gives the fields that it shows.
    void amountsAndReimport()
    {
        QRandomGenerator rng(31);
        生成表 sheet = 随机表(rng, 表单列名(), 80);
        const QString input = 写簿(newPath(u"in"_s), sheet.行, true);
        const QString output = newPath(u"out"_s);
        QCOMPARE(施肥建议表(input, output).退出码, 0);

        const std::map<int, std::vector<格>> in = 读回(input);
        const 批表头 header(in.at(1));
        struct 合 {
            double 用量 = 0;
            long long 地块 = 0, 缺面积 = 0;
        };
        std::map<std::pair<QString, QString>, 合> sums;
        std::vector<std::vector<QString>> expected;
        std::vector<std::array<std::optional<double>, 3>> numbers; // 每公顷用量, 面积, 本地块用量
        for (const auto& [number, cells] : in) {
            if (number == 1)
                continue;
            const 地块结果 plot = 计算地块(header, cells, number);
            const std::optional<double> area = 读数(plot.字段[序号(参数::耕地面积)]);
            for (const 肥料用量& dose : plot.推荐.用量) {
                const QString unit = dose.单位 == 用量单位::千克 ? u"\u338F"_s : u"g"_s;
                expected.push_back({plot.样品.显示(), QString::number(number), dose.肥料, QString::number(dose.每公顷), unit,
                                    area ? QString::number(*area) : QString(),
                                    area ? QString::number(dose.每公顷 * *area) : QString()});
                numbers.push_back({dose.每公顷, area, area ? std::optional<double>(dose.每公顷 * *area) : std::nullopt});
                // Counted are the plots that get some of it, and those that would but lack an
                // area.
                合& sum = sums[{dose.肥料, unit}];
                if (area) {
                    sum.用量 += dose.每公顷 * *area;
                    sum.地块 += dose.每公顷 * *area > 0;
                } else {
                    sum.缺面积 += dose.每公顷 > 0;
                }
            }
        }
        QVERIFY(expected.size() > 100);
        const std::map<int, std::vector<格>> amounts = 读回表(output, 1);
        QCOMPARE(amounts.size(), expected.size() + 1);
        size_t i = 0;
        for (const auto& [number, cells] : amounts) {
            if (number == 1)
                continue;
            const std::vector<QString>& want = expected[i];
            const auto& figures = numbers[i++];
            for (size_t c = 0; c < want.size(); ++c) {
                const 格 cell = c < cells.size() ? cells[c] : 格{};
                const std::optional<double> figure = c == 1 ? std::optional<double>(want[1].toDouble())
                                                   : c == 3 ? figures[0]
                                                   : c >= 5 ? figures[c - 4]
                                                            : std::nullopt;
                if (figure) {
                    QVERIFY2(cell.类() == 格类::整数 || cell.类() == 格类::小数, qPrintable(u"row %1"_s.arg(number)));
                    QCOMPARE(cell.数值(), *figure);
                } else {
                    QCOMPARE(cell.显示(), want[c]);
                }
            }
        }
        const std::map<int, std::vector<格>> totals = 读回表(output, 2);
        QCOMPARE(totals.size(), sums.size() + 1);
        for (const auto& [number, cells] : totals) {
            if (number == 1)
                continue;
            const auto it = sums.find({cells[0].显示(), cells[1].显示()});
            QVERIFY2(it != sums.end(), qPrintable(cells[0].显示()));
            QVERIFY(qAbs((cells[2].空的() ? 0.0 : cells[2].数值()) - it->second.用量) < 1e-6 * (1 + it->second.用量));
            QCOMPARE(static_cast<long long>(cells[3].数值()), it->second.地块);
            QCOMPARE(static_cast<long long>(cells[4].数值()), it->second.缺面积);
            sums.erase(it);
        }

        // Imported again: another run reads every field as the output shows it, the window's
        // import (which reads row 2) items 0 to 27.
        const std::map<int, std::vector<格>> out = 读回(output);
        const 批表头 again(out.at(1));
        for (const auto& [number, cells] : out) {
            if (number == 1)
                continue;
            内存表单 form;
            again.填表(form, cells);
            for (size_t f = 0; f < 参数个数; ++f)
                QVERIFY2(form.值(第(static_cast<int>(f))) == (字段列(f) < cells.size() ? cells[字段列(f)].显示() : QString()),
                         qPrintable(u"row %1, %2"_s.arg(number).arg(描述(第(static_cast<int>(f))).标题)));
        }
        内存表单 window;
        InputDataFile(window, [&] { return output; });
        for (size_t f = 0; f < 导入项数; ++f)
            QCOMPARE(window.值(第(static_cast<int>(f))), out.at(2)[字段列(f)].显示());
    }

    // A cancel stops the run: exit code 3, nothing written, the old output as it was, no
    // temporary file. The sheet has more plots than the run keeps under way (four batches
    // of 64 per worker, at most eight workers), so that the reading waits for the first
    // results and sees the cancel before its last row, however fast it reads.
    void cancel_data()
    {
        QTest::addColumn<int>("after");
        QTest::newRow("开始前") << 0;
        QTest::newRow("第五个地块后") << 5;
    }
    void cancel()
    {
        QFETCH(int, after);
        QRandomGenerator rng(5);
        constexpr int plots = 3000;
        const QString input = 写簿(newPath(u"in"_s), 随机表(rng, 表单列名(), plots).行);
        const QString old = newPath(u"old"_s);
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the old output");
        }
        std::atomic<bool> stop{after == 0};
        批设置 settings;
        settings.取消 = &stop;
        settings.进度 = [&](long long done, long long) {
            if (done == after)
                stop = true;
        };
        const 批处理结果 result = 施肥建议表(input, old, settings);
        QCOMPARE(result.退出码, 3);
        QVERIFY(result.消息.contains(u"已取消"_s));
        QCOMPARE(文件内容(old), QByteArray("the old output"));
        QCOMPARE(临时文件(dir.path()), QStringList());
    }

    // The area and the target yield read with the unit their heading names (or the one
    // chosen): the field shows the value in the form's units, 本地块用量 is the per-hectare
    // figure times that area, and the review and the run say how each column is read. A
    // sheet without an area gives no plot an area.
    void units_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("chosen"); // -1 the heading's unit, else a 面积单位
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("yield");
        QTest::addColumn<QString>("line");
        const int 亩 = static_cast<int>(面积单位::亩), 公顷 = static_cast<int>(面积单位::公顷);
        QTest::newRow("面积(亩)") << u"面积(亩)"_s << u"#30"_s << -1 << u"2.0"_s << u"4500"_s << u"N 列“面积(亩)”按亩读入，换算为公顷（÷15）"_s;
        QTest::newRow("面积（公顷）") << u"面积（公顷）"_s << u"#2"_s << -1 << u"2"_s << u"4500"_s << u"N 列“面积（公顷）”按公顷读入"_s;
        QTest::newRow("种植面积(㎡)") << u"种植面积(\u33a1)"_s << u"#20000"_s << -1 << u"2.0"_s << u"4500"_s
                                    << u"N 列“种植面积(\u33a1)”按平方米读入，换算为公顷（÷10000）"_s;
        QTest::newRow("面积(hm²)") << u"面积(hm²)"_s << u"#2.5"_s << -1 << u"2.5"_s << u"4500"_s << u"N 列“面积(hm²)”按公顷读入"_s;
        QTest::newRow("面积 无单位") << u"面积"_s << u"#2"_s << -1 << u"2"_s << u"4500"_s << u"N 列“面积”没有单位，按公顷读入"_s;
        QTest::newRow("面积 选亩") << u"面积"_s << u"#30"_s << 亩 << u"2.0"_s << u"4500"_s << u"N 列“面积”按所选的亩读入，换算为公顷（÷15）"_s;
        QTest::newRow("面积(亩) 选公顷") << u"面积(亩)"_s << u"#2"_s << 公顷 << u"2"_s << u"4500"_s << u"N 列“面积(亩)”按所选的公顷读入"_s;
        QTest::newRow("面积(英亩)") << u"面积(英亩)"_s << u"#2"_s << -1 << u"2"_s << u"4500"_s << u"N 列“面积(英亩)”的单位认不出，按公顷读入"_s;
        QTest::newRow("面积不是数") << u"面积(亩)"_s << u"三亩"_s << -1 << u"三亩"_s << u"4500"_s << u"按亩读入"_s;
        QTest::newRow("没有面积列") << QString() << QString() << -1 << u"--"_s << u"4500"_s << u"表中没有面积列（列名含“面积”）"_s;
        QTest::newRow("目标产量（kg/亩）") << u"目标产量（kg/亩）"_s << u"#300"_s << -1 << u"1"_s << u"4500.0"_s
                                         << u"N 列“目标产量（kg/亩）”按\u338f/亩读入，换算为\u338f/公顷（×15）"_s;
        QTest::newRow("目标产量(斤/亩)") << u"目标产量(斤/亩)"_s << u"#600"_s << -1 << u"1"_s << u"4500.0"_s
                                       << u"按斤/亩读入，换算为\u338f/公顷（×7.5）"_s;
        QTest::newRow("目标产量(t/hm²)") << u"目标产量(t/hm²)"_s << u"#4.5"_s << -1 << u"1"_s << u"4500.0"_s
                                       << u"按吨/公顷读入，换算为\u338f/公顷（×1000）"_s;
        QTest::newRow("目标产量(㎏/h㎡)") << u"目标产量(\u338f/h\u33a1)"_s << u"#4500"_s << -1 << u"1"_s << u"4500"_s
                                        << u"N 列“目标产量(\u338f/h\u33a1)”按\u338f/公顷读入"_s;
        QTest::newRow("目标产量 选亩") << u"目标产量"_s << u"#300"_s << 亩 << u"1"_s << u"4500.0"_s << u"按所选的\u338f/亩读入"_s;
    }
    void units()
    {
        QFETCH(QString, heading);
        QFETCH(QString, cell);
        QFETCH(int, chosen);
        QFETCH(QString, area);
        QFETCH(QString, yield);
        QFETCH(QString, line);
        const bool yieldColumn = heading.contains(u"目标产量"_s);
        // Columns A to M the soil of a plot that gets amounts; N the column of the case; a
        // yield's case also has an area of one hectare (O).
        行列 rows{{u"编号"_s, u"省"_s, u"地块"_s, u"氮"_s, u"磷"_s, u"钾"_s, u"镁"_s, u"pH"_s, u"土壤容重"_s, u"耕层厚度"_s,
                   u"氮肥"_s, u"备注"_s, u"钙"_s},
                  {u"S-001"_s, u"山东省"_s, u"一组"_s, u"#60"_s, u"#10"_s, u"#50"_s, u"#80"_s, u"#6.5"_s, u"#1.3"_s, u"#20"_s,
                   u"尿素"_s, u"甲"_s, u"#8"_s}};
        if (!heading.isEmpty()) {
            rows[0] << heading;
            rows[1] << cell;
        }
        if (yieldColumn) {
            rows[0] << u"面积(公顷)"_s;
            rows[1] << u"#1"_s;
        }
        const QString input = 写簿(newPath(u"in"_s), rows);
        单位选择 units;
        if (chosen >= 0)
            (yieldColumn ? units.产量 : units.面积) = static_cast<面积单位>(chosen);

        const 批预览 review = 预览批表(input, units);
        QVERIFY2(review.错误.isEmpty(), qPrintable(review.错误));
        QCOMPARE(review.前几个.size(), size_t(1));
        QCOMPARE(review.前几个[0].second[序号(参数::耕地面积)], area);
        QCOMPARE(review.前几个[0].second[序号(参数::目标产量)], yield);
        QVERIFY2((review.单位 + review.警告).join(u'\n').contains(line), qPrintable((review.单位 + review.警告).join(u'\n')));
        // The review in other units and back again.
        批预览 again = 预览批表(input);
        换单位(again, units);
        QCOMPARE(again.前几个, review.前几个);
        QCOMPARE(again.单位, review.单位);

        批设置 settings;
        settings.单位 = units;
        QStringList said;
        settings.说明 = [&](const QString& l) { said << l; };
        const QString output = newPath(u"out"_s);
        const 批处理结果 result = 施肥建议表(input, output, settings);
        QVERIFY2(result.退出码 == 0, qPrintable(result.消息));
        QVERIFY2(said.join(u'\n').contains(line), qPrintable(said.join(u'\n')));
        const std::map<int, std::vector<格>> back = 读回(output);
        QCOMPARE(back.at(2)[字段列(序号(参数::耕地面积))].显示(), area);
        QCOMPARE(back.at(2)[字段列(序号(参数::目标产量))].显示(), yield);
        // 本地块用量: the per-hectare figure times the area the field holds; none without one.
        const std::map<int, std::vector<格>> amounts = 读回表(output, 1);
        QVERIFY(amounts.size() > 1);
        const std::optional<double> hectares = 读数(area);
        for (const auto& [number, cells] : amounts) {
            if (number == 1)
                continue;
            if (hectares) {
                QCOMPARE(cells.at(5).数值(), *hectares);
                QCOMPARE(cells.at(6).数值(), cells.at(3).数值() * *hectares);
            } else {
                QVERIFY(cells.size() <= 5 || (cells[5].空的() && (cells.size() <= 6 || cells[6].空的())));
            }
        }
        const std::map<int, std::vector<格>> totals = 读回表(output, 2);
        for (const auto& [number, cells] : totals)
            if (number > 1)
                QCOMPARE(cells.at(4).数值(), hectares ? 0.0 : 1.0); // 缺面积未计入的地块数
    }

    // Past a sheet's rows 用量 goes on in 用量(2), 用量(3) …, and past a part's bytes
    // 施肥建议 in 施肥建议(2) …, each with the heading again, the rows in order, in the
    // workbook in that order with 汇总 last; every sheet is read back.
    void sheetsSplit()
    {
        QRandomGenerator rng(17);
        const QString input = 写簿(newPath(u"in"_s), 随机表(rng, 表单列名(), 60).行);
        const QString whole = newPath(u"out"_s);
        QCOMPARE(施肥建议表(input, whole).退出码, 0);
        const std::map<int, std::vector<格>> plots = 读回表(whole, 0), amounts = 读回表(whole, 1);
        QVERIFY(amounts.size() > 100);

        批设置 settings;
        settings.表限.行数 = 40;
        settings.表限.字节 = 60 * 1024;
        const QString split = newPath(u"out"_s);
        QCOMPARE(施肥建议表(input, split, settings).退出码, 0);
        const QByteArray workbook = 部件(split, "xl/workbook.xml");
        // The sheets of one name, in the workbook's order from `sheet` on: how many, the
        // rows below their heading as one list, and whether each was short enough and began
        // with the heading.
        struct 系列 {
            int 张数 = 0;
            std::vector<std::vector<格>> 行;
            bool 合格 = true;
        };
        qsizetype at = -1;
        int sheet = 0;
        const auto series = [&](const QString& name, const std::vector<格>& heading, size_t rowLimit) {
            系列 out;
            for (int k = 1;; ++k) {
                const QString title = k == 1 ? name : u"%1(%2)"_s.arg(name).arg(k);
                const qsizetype next = workbook.indexOf((u"name=\""_s + title + u'"').toUtf8());
                if (next < 0)
                    return out;
                out.合格 = out.合格 && next > at;
                at = next;
                const std::map<int, std::vector<格>> part = 读回表(split, sheet++);
                out.合格 = out.合格 && part.size() <= rowLimit && part.at(1) == heading;
                ++out.张数;
                for (const auto& [number, cells] : part)
                    if (number > 1)
                        out.行.push_back(cells);
            }
        };
        const 系列 advice = series(u"施肥建议"_s, plots.at(1), plots.size());
        QVERIFY(advice.张数 >= 3 && advice.合格);
        const 系列 amount = series(u"用量"_s, amounts.at(1), 40);
        QVERIFY(amount.张数 >= 3 && amount.合格);
        QVERIFY(workbook.indexOf("name=\"汇总\"") > at);
        QCOMPARE(读回表(split, sheet), 读回表(whole, 2));
        // The first sheet's part within the bytes allowed, but for its head (the widths) and end.
        const qsizetype first = 部件(split, "xl/worksheets/sheet1.xml").size();
        QVERIFY2(first > 50 * 1024 && first <= 64 * 1024, qPrintable(QString::number(first)));
        const auto same = [](const std::vector<std::vector<格>>& got, const std::map<int, std::vector<格>>& want) {
            if (got.size() + 1 != want.size())
                return false;
            size_t i = 0;
            for (const auto& [number, cells] : want)
                if (number > 1 && got[i++] != cells)
                    return false;
            return true;
        };
        QVERIFY(same(advice.行, plots));
        QVERIFY(same(amount.行, amounts));
    }

    // Column A and the kept columns keep the kind of their cells: numbers (an integer's
    // digits whole), dates, truth values, texts with any character XML holds, U+007F as
    // itself.
    void keptCells()
    {
        const QStringList soil{u"#50"_s, u"#80"_s, u"#6.5"_s, u"#1.3"_s, u"#20"_s, u"尿素"_s};
        const 行列 rows{{u"编号"_s, u"氮"_s, u"磷"_s, u"采样日期"_s, u"电话"_s, u"合格"_s, u"备注"_s, u"重量"_s, u"钾"_s,
                         u"镁"_s, u"pH"_s, u"土壤容重"_s, u"耕层厚度"_s, u"氮肥"_s},
                        QStringList{u"#1"_s, u"#60"_s, u"#10"_s, u"@2024-05-01 08:30"_s, u"#13800000000"_s, u"!TRUE"_s,
                                    u"a\u007Fb\u0085c"_s, u"#2.5"_s} + soil,
                        QStringList{u"S-2"_s, u"#60"_s, u"#10"_s, u"二〇二四年"_s, u"139"_s, u"!FALSE"_s, u"<&>"_s, QString()} + soil};
        const QString input = 写簿(newPath(u"in"_s), rows);
        const QString output = newPath(u"out"_s);
        QCOMPARE(施肥建议表(input, output).退出码, 0);
        const std::map<int, std::vector<格>> in = 读回(input), back = 读回(output);
        for (int r : {2, 3}) {
            QCOMPARE(back.at(r)[0], in.at(r)[0]);
            QCOMPARE(back.at(r)[0].类(), in.at(r)[0].类());
            for (size_t k = 0; k < 5; ++k) {
                const 格 want = k + 3 < in.at(r).size() ? in.at(r)[k + 3] : 格{};
                const 格 got = 报告列 + 1 + k < back.at(r).size() ? back.at(r)[报告列 + 1 + k] : 格{};
                QVERIFY2(got == want && got.类() == want.类() && got.显示() == want.显示(),
                         qPrintable(u"row %1, kept column %2: %3 / %4"_s.arg(r).arg(k).arg(got.显示(), want.显示())));
            }
        }
        QCOMPARE(back.at(2)[报告列 + 1].类(), 格类::日期);
        QCOMPARE(back.at(2)[报告列 + 2].显示(), u"13800000000"_s);
        // 用量's sample column too.
        QCOMPARE(读回表(output, 1).at(2)[0].类(), 格类::整数);
        const QByteArray sheet = 部件(output, "xl/worksheets/sheet1.xml");
        QVERIFY(sheet.contains("a\x7F" "b\xC2\x85" "c"));
        QVERIFY(!sheet.contains("_x007F_"));
    }

    // What killed runs left beside the output is removed by the next run into the folder
    // once it is a minute old; what is younger, and what is not such a leftover, stays.
    void leftoversRemoved()
    {
        const QString folder = dir.filePath(u"leftovers"_s);
        QVERIFY(QDir().mkpath(folder));
        const QString input = 写簿(newPath(u"in"_s), {{u"编号"_s, u"氮"_s, u"磷"_s}, {u"#1"_s, u"#60"_s, u"#10"_s}});
        const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-120);
        const auto make = [&](const QString& name, const QDateTime& changed) {
            QFile f(folder + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("PK");
            f.flush();
            QVERIFY(f.setFileTime(changed, QFileDevice::FileModificationTime));
        };
        make(u"out.xlsx.AbCdEf"_s, old);
        make(u".tarvo-batch-3k9x.xlsx"_s, old);
        make(u".tarvo-批-XyZabc.tmp"_s, old); // of a run into another output
        make(u".tarvo-批-QwErTy.tmp"_s, QDateTime::currentDateTimeUtc());
        make(u"out.xlsx.QwErTy"_s, QDateTime::currentDateTimeUtc());
        make(u"out.xlsx.bak"_s, old);
        make(u"other.xlsx.AbCdEf"_s, old);
        // A run under way whose file has not changed for a while (its cards being drawn).
        文件替换 live(folder + u"/live.xlsx"_s, 替换方式::覆盖, 批临时名);
        {
            QFile held(live.临时路径());
            QVERIFY(held.open(QIODevice::ReadWrite));
            QVERIFY(held.setFileTime(old, QFileDevice::FileModificationTime));
        }
        QCOMPARE(施肥建议表(input, folder + u"/out.xlsx"_s).退出码, 0);
        QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        left.sort();
        QStringList expected{u".tarvo-批-QwErTy.tmp"_s, QFileInfo(live.临时路径()).fileName(), u"other.xlsx.AbCdEf"_s,
                             u"out.xlsx"_s, u"out.xlsx.QwErTy"_s, u"out.xlsx.bak"_s};
        expected.sort();
        QCOMPARE(left, expected);
    }

    // The run reads a sheet part up to its own cap (4 GiB, far beyond the window's), and
    // beyond it says that the sheet is too large, not that it is no workbook.
    void partCap()
    {
        行列 rows{{u"编号"_s, u"氮"_s, u"磷"_s, u"备注"_s}};
        for (int i = 0; i < 6000; ++i)
            rows.append({u"#%1"_s.arg(i), u"#60"_s, u"#10"_s, u"一段足够长的备注文字，让工作表的部件大过上限。"_s.repeated(3)});
        const QString input = 写簿(newPath(u"in"_s), rows, true);
        QVERIFY(批部件上限 >= 4LL * 1024 * 1024 * 1024);
        QVERIFY(批部件上限 > 部件上限);
        批设置 small;
        small.部件上限 = 1024 * 1024;
        const 批处理结果 refused = 施肥建议表(input, newPath(u"out"_s), small);
        QCOMPARE(refused.退出码, 2);
        QVERIFY2(refused.消息.startsWith(u"工作表太大："_s), qPrintable(refused.消息));
        批设置 enough;
        enough.部件上限 = 64 * 1024 * 1024;
        QCOMPARE(施肥建议表(input, newPath(u"out"_s), enough).地块数, 6000);
    }

    // A sync that fails (as on a full disk) ends the run with exit code 1: the old output
    // stays, no temporary file is left; the temporary folder of the system is never used.
    void durableOutput()
    {
        const QString input = 写簿(newPath(u"in"_s), 卡片表);
        const QString old = newPath(u"old"_s);
        {
            QFile f(old);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the old output");
        }
        const 同步调用 before = 换同步({[](const 待同步文件&) { return u"磁盘空间不足"_s; }, 系统同步().文件夹});
        const 批处理结果 failed = 施肥建议表(input, old);
        换同步(before);
        QCOMPARE(failed.退出码, 1);
        QVERIFY2(failed.消息.contains(u"磁盘空间不足"_s), qPrintable(failed.消息));
        QCOMPARE(文件内容(old), QByteArray("the old output"));
        QCOMPARE(临时文件(dir.path()), QStringList());

        // The folder's sync failing after the rename: the output is the new one, and the
        // message says so and what could not be made safe.
        const 同步调用 plain = 换同步({系统同步().文件, [](const QString&) { return u"设备未就绪"_s; }});
        const 批处理结果 unsynced = 施肥建议表(input, old);
        换同步(plain);
        QCOMPARE(unsynced.退出码, 1);
        QVERIFY2(unsynced.消息.contains(u"文件已替换"_s) && unsynced.消息.contains(u"改名后不能把文件夹"_s) &&
                     unsynced.消息.contains(u"设备未就绪"_s) && !unsynced.消息.contains(u"未动"_s),
                 qPrintable(unsynced.消息));
        QCOMPARE(读回(old).size(), size_t(4));
        QCOMPARE(临时文件(dir.path()), QStringList());

        // TMPDIR (TEMP and TMP on Windows) naming no folder changes nothing.
        const QString output = newPath(u"out"_s);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"TMPDIR", "TEMP", "TMP"})
            env.insert(QString::fromLatin1(name), old); // a file, not a folder
        p.setProcessEnvironment(env);
        QVERIFY2(启动子进程(p, QStringLiteral(TARVO_BATCH), {input, output}), qPrintable(p.errorString()));
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(读回(output).size(), size_t(4));
        QCOMPARE(读回表(output, 2).empty(), false);
    }

    // A workbook whose file changed between its writing and its check (a faulty disk,
    // another program) never takes the output's place: the check names the sheet and the
    // rows, or the file's length; the old output stays, no temporary file is left.
    void damagedBeforeRename_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("said");
        QTest::newRow("数据") << u"data"_s << u"工作表“施肥建议”第 1 至 4 行"_s;
        QTest::newRow("截短") << u"truncate"_s << u"写出的工作簿读回时文件长"_s;
    }
    void damagedBeforeRename()
    {
        QFETCH(QString, damage);
        QFETCH(QString, said);
        const QString folder = dir.filePath(u"damaged-"_s + damage);
        QVERIFY(QDir().mkpath(folder));
        const QString old = folder + u"/out.xlsx"_s;
        QVERIFY(写文件(old, "the old output"));
        std::map<int, std::vector<格>> rows = 读回(写簿(newPath(u"in"_s), 卡片表));
        const 批表头 header(rows.at(1));
        {
            建议表写者 writer(old, rows.at(1)[0].显示(), {});
            for (int r = 2; r <= 4; ++r) {
                地块结果 plot = 计算地块(header, rows.at(r), r);
                writer.写行(plot);
            }
            writer.封存();
            const QStringList made = 临时文件(folder);
            QCOMPARE(made.size(), qsizetype(1));
            const QString temporary = folder + u'/' + made[0];
            QByteArray bytes = 读文件(temporary);
            if (damage == u"data"_s)
                bytes[200] = static_cast<char>(bytes[200] ^ 0x55); // within the first sheet's data
            else
                bytes.chop(1);
            QVERIFY(写文件(temporary, bytes));
            try {
                writer.核对();
                QFAIL("a changed file passed the check");
            } catch (const 写出失败& e) {
                QVERIFY2(e.原因.contains(said) && e.原因.contains(u"临时文件已删除"_s), qPrintable(e.原因));
            }
        }
        QCOMPARE(文件内容(old), QByteArray("the old output"));
        QCOMPARE(临时文件(folder), QStringList());
    }

    // The run's threads follow the processors the process may run on (taskset, an
    // affinity), not the machine's count.
    void threadsFollowAffinity()
    {
#if defined(Q_OS_LINUX)
        cpu_set_t before;
        QCOMPARE(sched_getaffinity(0, sizeof before, &before), 0);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &before)) {
                CPU_SET(c, &one);
                break;
            }
        QCOMPARE(sched_setaffinity(0, sizeof one, &one), 0);
        const unsigned alone = 可用处理器数(), workers = 分批计算::默认线程数();
        QCOMPARE(sched_setaffinity(0, sizeof before, &before), 0);
        QCOMPARE(可用处理器数(), static_cast<unsigned>(CPU_COUNT(&before)));
#elif defined(Q_OS_WIN)
        DWORD_PTR before = 0, system = 0;
        QVERIFY(GetProcessAffinityMask(GetCurrentProcess(), &before, &system));
        QVERIFY(SetProcessAffinityMask(GetCurrentProcess(), before & (~before + 1))); // its lowest processor
        const unsigned alone = 可用处理器数(), workers = 分批计算::默认线程数();
        QVERIFY(SetProcessAffinityMask(GetCurrentProcess(), before));
        QCOMPARE(可用处理器数(), static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(before))));
#else
        const unsigned alone = 1, workers = 0;
#endif
        QCOMPARE(alone, 1u);
        QCOMPARE(workers, 0u); // one processor: the plots computed on the reading thread
    }

    // The review before a run: what each column is read as, the warnings, the first five
    // plots as their fields will read; an input that cannot run gives the run's message.
    void review()
    {
        const 行列 rows{{u"氮"_s, u"农户"_s, u"磷"_s, u"pH"_s, u"面积(公顷)"_s},
                        {u"S1"_s, u"张三"_s, u"#10"_s, u"#6.5"_s, u"#1"_s},
                        {u"S2"_s, u"李四"_s, u"=B2*2"_s, u"#6.5"_s, u"#2"_s},
                        {u"S3"_s, u"王五"_s, u"#12"_s, u"#5.5"_s, u"#3"_s},
                        {},
                        {u"S4"_s, u"赵六"_s, u"#12"_s, u"#5.5"_s, u"#4"_s},
                        {u"S5"_s, u"钱七"_s, u"#12"_s, u"#5.5"_s, u"#5"_s},
                        {u"S6"_s, u"孙八"_s, u"#12"_s, u"#5.5"_s, u"#6"_s}};
        const QString input = 写簿(newPath(u"in"_s), rows);
        const 批预览 review = 预览批表(input);
        QVERIFY2(review.错误.isEmpty(), qPrintable(review.错误));
        QCOMPARE(review.地块数, 6);
        QCOMPARE(review.土壤名数, 2);
        QCOMPARE(review.列.size(), size_t(5));
        QCOMPARE(review.列[0].用, 列用处::种::样品);
        QCOMPARE(review.列[1].用, 列用处::种::保留);
        QCOMPARE(review.列[1].列名, u"农户"_s);
        QCOMPARE(review.列[2].字段, std::optional<参数>(参数::速效磷));
        QCOMPARE(review.列[4].字段, std::optional<参数>(参数::耕地面积));
        const QString warnings = review.警告.join(u'\n');
        for (const QString& part : {u"18 个土壤养分列名中的 2 个"_s, u"A 列的列名“氮”"_s, u"公式（如 C3）"_s, u"B 列“农户”"_s})
            QVERIFY2(warnings.contains(part), qPrintable(warnings));
        QCOMPARE(review.前几个.size(), size_t(5));
        QCOMPARE(review.前几个[3].first, 6); // the empty row 5 holds no plot
        const std::map<int, std::vector<格>> in = 读回(input);
        const 批表头 header(in.at(1));
        for (const auto& [number, fields] : review.前几个) {
            内存表单 form;
            header.填表(form, in.at(number));
            for (size_t f = 0; f < 参数个数; ++f)
                QCOMPARE(fields[f], form.值(第(static_cast<int>(f))));
        }
        QCOMPARE(review.前几个[1].second[序号(参数::速效磷)], u"=B2*2"_s);

        QFile bad(newPath(u"bad"_s));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("PK\x03\x04 not a workbook");
        bad.close();
        QVERIFY(预览批表(bad.fileName()).错误.contains(u"不是可读的 .xlsx 工作簿"_s));
        QVERIFY(预览批表(newPath(u"missing"_s)).错误.contains(u"找不到输入文件"_s));
    }

    // 保存模板…: row 1 the sample column and the names the batch reads, row 2 an example
    // plot that a run takes as it stands; a folder that is not there is said with its path.
    void templateSheet()
    {
        const QString path = newPath(u"template"_s);
        QCOMPARE(写批表模板(path), std::nullopt);
        const std::map<int, std::vector<格>> rows = 读回(path);
        QCOMPARE(rows.size(), size_t(2));
        QStringList headings;
        for (const 格& c : rows.at(1))
            headings.append(c.显示());
        QStringList expected = 输出列名();
        expected.removeLast();
        expected.prepend(u"样品编号"_s);
        QCOMPARE(headings, expected);
        QVERIFY(部件(path, "xl/worksheets/sheet1.xml").contains(R"(state="frozen")"));

        const 批表头 header(rows.at(1));
        QCOMPARE(header.保留列().size(), size_t(0));
        const 地块结果 plot = 计算地块(header, rows.at(2), 2);
        QVERIFY(plot.推荐.有报告);
        QCOMPARE(plot.样品, rows.at(2)[0]);
        QCOMPARE(plot.字段[序号(参数::省)], rows.at(2)[字段列(序号(参数::省))].显示());
        QCOMPARE(施肥建议表(path, newPath(u"out"_s)).退出码, 0);

        const QString nowhere = dir.filePath(u"没有的文件夹/模板.xlsx"_s);
        const std::optional<QString> why = 写批表模板(nowhere);
        QVERIFY(why.has_value());
        QVERIFY2(why->contains(QDir::toNativeSeparators(dir.filePath(u"没有的文件夹"_s))), qPrintable(*why));
    }
};

TARVO_TEST(BatchTest)
#include "batch_test.moc"
