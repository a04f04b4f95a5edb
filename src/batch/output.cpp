#include "batch/output.h"

#include "batch/parallel.h"
#include "fertiliser/catalogue.h"
#include "fertiliser/recommendation.h"
#include "form/numbers.h"
#include "shell/native_file.h"
#include "shell/system_error.h"
#include "xlsx/reader.h"
#include "xlsx/writer.h"

#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <array>
#include <deque>
#include <atomic>
#include <map>
#include <new>
#include <optional>
#include <tuple>

namespace {

constexpr int 字段宽上限 = 40;
constexpr int 报告宽上限 = 100;
constexpr double 行高 = 15.0;     // points per line of the default font
constexpr double 行高上限 = 409.0; // the highest row a spreadsheet allows
constexpr qsizetype 单元格上限 = 32767; // characters in one cell

const QString 千克单位 = QStringLiteral("\u338F");

// A cell holds at most 32767 characters; a longer text is cut there.
QStringView 截(const QString& text) { return text.size() > 单元格上限 ? QStringView(text).left(单元格上限) : QStringView(text); }

// Sheet 施肥建议: column A, the 35 fields, then the report.
constexpr int 报告列号 = 参数个数 + 1;

QString 单位文本(用量单位 unit) { return unit == 用量单位::千克 ? 千克单位 : QStringLiteral("g"); }

// The products in the order of the fertiliser tables (N, P, K, Ca, Mg, trace elements); a
// product that none of them names comes after them, in the order it first appears.
int 目录序(const QString& product)
{
    static const QHash<QString, int> order = [] {
        QHash<QString, int> out;
        for (含量表 table : {含量表(氮肥), 含量表(磷肥), 含量表(钾肥), 含量表(钙肥), 含量表(镁肥), 含量表(微肥)})
            for (const 含量行& row : table)
                if (!out.contains(row.名称.toString()))
                    out.insert(row.名称.toString(), static_cast<int>(out.size()));
        return out;
    }();
    return order.value(product, -1);
}

// One sheet being written, and the widest text of each column while the widths are open.
struct 输出表 {
    表写者* 页 = nullptr;
    std::vector<int> 宽;

    void 文本(int column, const QString& text, 格式 format = 格式::常规, bool lines = false)
    {
        量(column, text, lines);
        页->文本(截(text), format);
    }
    void 量(int column, const QString& text, bool lines = false)
    {
        if (!页->列宽已定()) {
            if (宽.size() <= static_cast<size_t>(column))
                宽.resize(static_cast<size_t>(column) + 1, 0);
            int& w = 宽[static_cast<size_t>(column)];
            if (lines)
                for (const QStringView line : QStringView(text).split(u'\n'))
                    w = std::max(w, 显示宽度(line));
            else
                w = std::max(w, 显示宽度(text));
        }
    }
    // A cell of the input, of its own kind.
    void 值(int column, const 格& cell)
    {
        量(column, cell.显示());
        if (cell.类() == 格类::文本 || cell.类() == 格类::公式)
            页->文本(截(cell.显示()));
        else
            页->值(cell);
    }
    void 数(int column, double x)
    {
        量数(column, x);
        页->数(x);
    }
    void 量数(int column, double x)
    {
        if (!页->列宽已定()) {
            if (宽.size() <= static_cast<size_t>(column))
                宽.resize(static_cast<size_t>(column) + 1, 0);
            宽[static_cast<size_t>(column)] = std::max(宽[static_cast<size_t>(column)], static_cast<int>(QString::number(x).size()));
        }
    }
    // The widths as measured, the wrapped column wider; then the rows can go.
    void 定宽(std::optional<int> wrapped = std::nullopt)
    {
        for (size_t c = 0; c < 宽.size(); ++c) {
            const bool wraps = wrapped == static_cast<int>(c);
            页->列宽(static_cast<int>(c), std::min(wraps ? 报告宽上限 : 字段宽上限, std::max(6, 宽[c] + 2)),
                     wraps ? 格式::换行 : 格式::常规);
        }
        页->定列宽();
    }
    QStringList 列名; // row 1
    void 首行(const QStringList& headings)
    {
        列名 = headings;
        页->冻结首行();
        页->开始行();
        for (qsizetype c = 0; c < headings.size(); ++c)
            文本(static_cast<int>(c), headings[c], 格式::粗体);
        页->结束行();
    }
};

} // namespace

struct 建议表写者::内部 {
    QString 输出;
    std::optional<文件替换> 替换; // the temporary file, removed unless renamed
    std::optional<簿写者> 簿;
    // 施肥建议, then 施肥建议(2) … as each one fills up to 限.字节; 用量, then 用量(2),
    // 用量(3) … as each one fills up to 限.行数 rows; in the workbook in that order.
    std::deque<输出表> 建议, 用量;
    输出表 汇总;
    输出表限 限;
    QStringList 建议列名;
    int 报告列 = 0;
    bool 封 = false;
    std::vector<std::pair<QString, const 输出表*>> 各表; // in the workbook's order, once sealed

    static QString 第几(const QString& name, size_t n) { return n == 1 ? name : QStringLiteral("%1(%2)").arg(name).arg(n); }
    输出表& 新建议表()
    {
        输出表& t = 建议.emplace_back();
        t.页 = &簿->加表(第几(QStringLiteral("施肥建议"), 建议.size()), 建议.size() - 1);
        t.首行(建议列名);
        return t;
    }
    输出表& 新用量表()
    {
        输出表& t = 用量.emplace_back();
        t.页 = &簿->加表(第几(QStringLiteral("用量"), 用量.size()));
        t.首行(用量列名());
        return t;
    }
    // Per product and unit: the total over the plots with an area; the plots that get some
    // of it (an amount above 0), and those that would but whose area does not read.
    struct 合计 {
        QString 肥料;
        用量单位 单位;
        double 用量 = 0;
        bool 有面积 = false; // a plot with an area counted, so the total is a figure (0 too)
        long long 地块数 = 0, 缺面积 = 0;
        long long 首见 = 0;
    };
    std::map<std::pair<QString, int>, 合计> 合计表;

    // A fault of the writer or of the device, as the run tells it.
    [[noreturn]] void 不成(const std::exception& e) const
    {
        if (const auto* device = dynamic_cast<const 写出错误*>(&e))
            throw 写出失败{QStringLiteral("%1：%2").arg(路径文本(替换->临时路径()), device->原因)};
        if (dynamic_cast<const std::bad_alloc*>(&e))
            throw 写出失败{QStringLiteral("%1：内存不够，写不下这么大的工作簿").arg(路径文本(输出))};
        throw 写出失败{QStringLiteral("%1：工作簿太大，超过 4 GB").arg(路径文本(输出))};
    }
};

建议表写者::建议表写者(const QString& output, const QString& sampleHeading, const QStringList& keptHeadings, 输出表限 limits)
    : 内_(std::make_unique<内部>())
{
    内部& d = *内_;
    d.输出 = output;
    d.限 = limits;
    d.限.行数 = std::max(2, limits.行数);
    // Made at once, empty, so that a folder that cannot be written fails the run before any
    // plot is computed.
    try {
        d.替换.emplace(output, 替换方式::覆盖, 批临时名);
    } catch (const 替换失败& e) {
        throw 写出失败{e.说明()};
    }
    try {
        // Deflating threads for the processors the process may use (at most eight), beside
        // the plots' workers (batch/parallel.h): the deflating and the read-back of the
        // first sheet's pieces, which goes on while the rows are written, are a third of
        // the work, and the rows wait for the deflating; idle, the threads sleep.
        d.簿.emplace(d.替换->设备(), std::clamp(可用处理器数(), 1u, 8u));
        d.簿->写时核对(d.替换->临时路径());
        d.建议列名 = QStringList{sampleHeading} + 输出列名();
        d.报告列 = static_cast<int>(d.建议列名.size() - 1);
        d.建议列名 += keptHeadings;
        d.新建议表();
        d.新用量表();
    } catch (const 写出失败&) {
        throw;
    } catch (const std::exception& e) {
        d.不成(e);
    }
}

建议表写者::~建议表写者() = default;

namespace {
// A cell of the input in a row: texts (formulas as their text) cut to a cell's length, the
// other kinds as they are.
void 输入格(行文本& out, int column, const 格& c)
{
    if (c.类() == 格类::文本 || c.类() == 格类::公式)
        out.文本(column, 截(c.显示()));
    else
        out.值(column, c);
}
} // namespace

行文本 建议表写者::建议行(const 地块结果& plot)
{
    const QChar* const report = plot.报告.constData();
    const double lines = static_cast<double>(std::count(report, report + plot.报告.size(), QChar(u'\n')) + 1);
    行文本 out(0, std::min(行高上限, lines * 行高));
    输入格(out, 0, plot.样品);
    for (size_t c = 0; c < plot.字段.size(); ++c)
        out.文本(static_cast<int>(c + 1), 截(plot.字段[c]));
    // Every report ends with the fertilising technique: its bytes made once.
    static const 已转义尾 technique(施肥技术文本());
    out.文本(报告列号, 截(plot.报告), 格式::换行, technique);
    for (size_t k = 0; k < plot.保留.size(); ++k)
        输入格(out, 报告列号 + 1 + static_cast<int>(k), plot.保留[k]);
    return out;
}

std::vector<行文本> 建议表写者::用量行(const 地块结果& plot)
{
    std::vector<行文本> out;
    out.reserve(plot.推荐.用量.size());
    const std::optional<double> area = 读数(plot.字段[序号(参数::耕地面积)]);
    // The sample and its row, alike in each of the plot's rows.
    行文本 head(0);
    输入格(head, 0, plot.样品);
    head.数(1, plot.行号);
    for (const 肥料用量& dose : plot.推荐.用量) {
        行文本& row = out.emplace_back(head);
        row.文本(2, 截(dose.肥料));
        row.数(3, dose.每公顷);
        row.文本(4, 单位文本(dose.单位));
        if (area) {
            row.数(5, *area);
            row.数(6, dose.每公顷 * *area);
        }
    }
    return out;
}

void 建议表写者::写行(地块结果& plot)
{
    内部& d = *内_;
    try {
        // The rows as the worker that ran the plot made them, or made here; measured for
        // the widths while a sheet's are open.
        行文本 row = plot.建议行 ? std::move(*plot.建议行) : 建议行(plot);
        plot.建议行.reset();
        const auto measure = [&](输出表& s) {
            if (s.页->列宽已定())
                return;
            s.量(0, plot.样品.显示());
            for (size_t c = 0; c < plot.字段.size(); ++c)
                s.量(static_cast<int>(c + 1), plot.字段[c]);
            s.量(d.报告列, plot.报告, true);
            for (size_t k = 0; k < plot.保留.size(); ++k)
                s.量(d.报告列 + 1 + static_cast<int>(k), plot.保留[k].显示());
        };
        输出表* s = &d.建议.back();
        if (s->页->行数() > 1 && s->页->原长() + row.长度() > d.限.字节) {
            s->定宽(d.报告列);
            s = &d.新建议表();
        }
        measure(*s);
        s->页->加行(std::move(row));
        if (s->页->行数() == 表写者::预读行数)
            s->定宽(d.报告列);

        const std::optional<double> area = 读数(plot.字段[序号(参数::耕地面积)]);
        std::vector<行文本> amounts = plot.用量行.size() == plot.推荐.用量.size() ? std::move(plot.用量行) : 用量行(plot);
        plot.用量行.clear();
        for (size_t i = 0; i < plot.推荐.用量.size(); ++i) {
            const 肥料用量& dose = plot.推荐.用量[i];
            输出表* sheet = &d.用量.back();
            if (sheet->页->行数() >= d.限.行数) {
                sheet->定宽();
                sheet = &d.新用量表();
            }
            输出表& u = *sheet;
            if (!u.页->列宽已定()) {
                u.量(0, plot.样品.显示());
                u.量数(1, plot.行号);
                u.量(2, dose.肥料);
                u.量数(3, dose.每公顷);
                u.量(4, 单位文本(dose.单位));
                if (area) {
                    u.量数(5, *area);
                    u.量数(6, dose.每公顷 * *area);
                }
            }
            u.页->加行(std::move(amounts[i]));
            if (u.页->行数() == 表写者::预读行数)
                u.定宽();

            const auto key = std::make_pair(dose.肥料, static_cast<int>(dose.单位));
            auto [it, added] = d.合计表.try_emplace(key);
            内部::合计& sum = it->second;
            if (added) {
                sum.肥料 = dose.肥料;
                sum.单位 = dose.单位;
                sum.首见 = static_cast<long long>(d.合计表.size());
            }
            if (area) {
                sum.用量 += dose.每公顷 * *area;
                sum.有面积 = true;
                if (dose.每公顷 * *area > 0)
                    ++sum.地块数;
            } else if (dose.每公顷 > 0) {
                ++sum.缺面积;
            }
        }
    } catch (const 写出失败&) {
        throw;
    } catch (const std::exception& e) {
        d.不成(e);
    }
}

void 建议表写者::封存()
{
    内部& d = *内_;
    if (d.封)
        return;
    d.封 = true;
    std::vector<const 内部::合计*> sums;
    for (const auto& [key, sum] : d.合计表)
        sums.push_back(&sum);
    const auto place = [](const 内部::合计* s) {
        const int known = 目录序(s->肥料);
        return std::make_tuple(known < 0, known < 0 ? s->首见 : known, static_cast<int>(s->单位));
    };
    std::stable_sort(sums.begin(), sums.end(), [&](auto* a, auto* b) { return place(a) < place(b); });
    try {
        d.汇总.页 = &d.簿->加表(QStringLiteral("汇总"));
        d.汇总.首行(汇总列名());
        for (const 内部::合计* s : sums) {
            输出表& t = d.汇总;
            t.页->开始行();
            t.文本(0, s->肥料);
            t.文本(1, 单位文本(s->单位));
            if (s->有面积)
                t.数(2, s->用量);
            else
                t.页->空();
            t.数(3, static_cast<double>(s->地块数));
            t.数(4, static_cast<double>(s->缺面积));
            t.页->结束行();
        }
        for (输出表& s : d.建议)
            s.定宽(d.报告列);
        for (输出表& u : d.用量)
            u.定宽();
        d.汇总.定宽();
        d.簿->完成();
        for (size_t i = 0; i < d.建议.size(); ++i)
            d.各表.emplace_back(内部::第几(QStringLiteral("施肥建议"), i + 1), &d.建议[i]);
        for (size_t i = 0; i < d.用量.size(); ++i)
            d.各表.emplace_back(内部::第几(QStringLiteral("用量"), i + 1), &d.用量[i]);
        d.各表.emplace_back(QStringLiteral("汇总"), &d.汇总);
    } catch (const std::exception& e) {
        d.不成(e);
    }
}

void 建议表写者::核对(const std::atomic<bool>* cancel)
{
    封存();
    内部& d = *内_;
    const QString path = d.替换->临时路径();
    const auto failed = [](const QString& sheet, const QString& why) {
        return 写出失败{sheet.isEmpty() ? QStringLiteral("写出的工作簿读回时%1（临时文件已删除）").arg(why)
                                        : QStringLiteral("写出的工作簿读回时，工作表“%1”%2（临时文件已删除）").arg(sheet, why)};
    };
    // The file as it was written: its headers and directory, every piece of every part
    // inflated from the file, side by side, to its length and CRC, its rows counted and
    // numbered in order.
    try {
        if (!d.簿->核对(path, std::min(可用处理器数(), 8u), cancel))
            throw 写出取消{};
    } catch (const 核对不符& e) {
        throw failed(e.表名, e.原因);
    } catch (const 写出取消&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw failed({}, QStringLiteral("内存不够"));
    } catch (const std::exception& e) {
        throw failed({}, QString::fromStdString(e.what()));
    }
    // And the program's reader finds each sheet under its name, its row 1 the heading written.
    struct 够了 {};
    for (size_t i = 0; i < d.各表.size(); ++i) {
        std::vector<格> first;
        int number = 0;
        行回调 sink{{}, [&](int row, std::vector<格>& cells) {
            number = row;
            first = std::move(cells);
            throw 够了{};
        }};
        try {
            逐行读表(path, sink, 批部件上限, static_cast<int>(i));
        } catch (const 够了&) {
        } catch (const std::exception& e) {
            throw failed(d.各表[i].first, 读表失败原因(e, 批部件上限));
        }
        const QStringList& heading = d.各表[i].second->列名;
        bool same = number == 1 && first.size() == static_cast<size_t>(heading.size());
        for (size_t c = 0; same && c < first.size(); ++c)
            same = first[c].显示() == heading[static_cast<qsizetype>(c)];
        if (!same)
            throw failed(d.各表[i].first, QStringLiteral("的第 1 行与写出的不同"));
    }
}

void 建议表写者::完成()
{
    内部& d = *内_;
    try {
        d.替换->完成();
    } catch (const 替换失败& e) {
        if (e.步 == 替换失败::步骤::同步文件夹)
            throw 写出未同步{e.说明()};
        throw 写出失败{e.说明()};
    }
}

QStringList 用量列名()
{
    return {QStringLiteral("样品"), QStringLiteral("行号"), QStringLiteral("肥料"), QStringLiteral("每公顷用量"),
            QStringLiteral("单位"), QStringLiteral("面积(公顷)"), QStringLiteral("本地块用量")};
}

QStringList 汇总列名()
{
    return {QStringLiteral("肥料"), QStringLiteral("单位"), QStringLiteral("合计用量"), QStringLiteral("地块数"),
            QStringLiteral("缺面积未计入的地块数")};
}

void 清理批残留(const QString& target)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    清理残留文件(info.absolutePath(), [&](QStringView file) {
        return 是临时名(file, 批临时名) || 是替换临时名(file, name) ||
               (file.startsWith(u".tarvo-batch-") && file.endsWith(u".xlsx"));
    }, 残留秒);
}

std::optional<QString> 可写批文件(const QString& path)
{
    try {
        文件替换 probe(path, 替换方式::覆盖, 批临时名); // its temporary file goes with it
    } catch (const 替换失败& e) {
        return e.说明();
    }
    return std::nullopt;
}

// "pH值" gives 4: one for each Latin letter, two for the character. The sign ㎏ lies in the second
// range below and counts two.
int 显示宽度(QStringView text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character, so the second half is consumed here. The
        // supplementary ideographs count two and other pairs one; a lone half falls through to the
        // ranges and counts one.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t code = QChar::surrogateToUcs4(c, text[++i].unicode());
            width += code >= 0x20000 && code <= 0x3FFFD ? 2 : 1;
            continue;
        }
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                          (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}

std::optional<QString> 写批表模板(const QString& path)
{
    // One example plot: a location, the start values of the soil and of what a user types.
    const std::array<QString, 10> 位置{QStringLiteral("山东省"), QStringLiteral("临沂市"), QStringLiteral("沂南县"),
                                      QStringLiteral("岸堤镇"), QStringLiteral("东岭村"), QStringLiteral("一组"),
                                      QStringLiteral("1"),      QStringLiteral("118°20′"), QStringLiteral("35°30′"),
                                      QStringLiteral("200")};
    QStringList headings{QStringLiteral("样品编号")};
    headings += 输出列名();
    headings.removeLast(); // 施肥建议 is what the run writes
    QStringList example{QStringLiteral("样品1")};
    for (int i = 0; i < 参数个数; ++i) {
        if (i < static_cast<int>(位置.size()))
            example.append(位置[static_cast<size_t>(i)]);
        else if (const QString start = 描述(第(i)).初值.toString(); !start.isEmpty())
            example.append(start);
        else
            example.append(初始选项(第(i)).value(0));
    }
    try {
        文件替换 replace(path, 替换方式::覆盖, 批临时名);
        try {
            簿写者 book(replace.设备());
            输出表 sheet;
            sheet.页 = &book.加表(QStringLiteral("化验结果"));
            sheet.首行(headings);
            sheet.页->开始行();
            for (qsizetype c = 0; c < example.size(); ++c) {
                // Numbers as numbers, as a lab's sheet holds them; the rest as texts.
                const std::optional<double> x = c > 10 ? 读数(example[c]) : std::nullopt;
                if (x)
                    sheet.数(static_cast<int>(c), *x);
                else
                    sheet.文本(static_cast<int>(c), example[c]);
            }
            sheet.页->结束行();
            for (int& w : sheet.宽)
                w = std::max(w, 8);
            sheet.定宽();
            book.完成();
        } catch (const 写出错误& e) {
            return QStringLiteral("%1：%2").arg(路径文本(path), e.原因);
        }
        replace.完成();
    } catch (const 替换失败& e) {
        return e.说明();
    }
    return std::nullopt;
}
