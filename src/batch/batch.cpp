#include "batch/batch.h"

#include "batch/output.h"
#include "batch/parallel.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "form/numbers.h"
#include "shell/failure.h"
#include "shell/system_error.h"
#include "xlsx/reader.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>

namespace {

const 格 空格{};

const 格& 格之(const std::vector<格>& row, size_t column)
{
    return column < row.size() ? row[column] : 空格;
}

// The captions that name a typed field, besides the field's own caption.
bool 是输入列名(参数 field, const QString& text)
{
    return text == 描述(field).标题 || (field == 参数::目标产量 && text == u"目标产量");
}

// A path as the file system knows it, for telling whether two paths name one file; a file
// that does not exist yet is its folder's canonical path and its name.
QString 规范文件名(const QString& path)
{
    const QFileInfo info(path);
    QString out = info.canonicalFilePath();
    if (out.isEmpty()) {
        const QString dir = info.absoluteDir().canonicalPath();
        out = (dir.isEmpty() ? info.absolutePath() : dir) + u'/' + info.fileName();
    }
#ifdef Q_OS_WIN
    out = out.toCaseFolded();
#endif
    return out;
}

// The end of a run before its last row, with what the user is told.
struct 中止 : 失败 {
    中止(int code, const QString& message) : 失败(message.toStdString()), 退出码(code), 消息(message) {}
    int 退出码;
    QString 消息;
};

// Row 1 of input as the run reads it: a sheet whose first row holding a value is not row 1,
// or whose row 1 holds no name that is read, ends the run (exit code 2).
批表头 读首行(const QString& input, int rowNumber, std::vector<格>& cells)
{
    if (rowNumber != 1)
        throw 中止{2, QStringLiteral("工作表的第 1 行是空的，没有列名：%1").arg(QDir::toNativeSeparators(input))};
    批表头 header(std::move(cells));
    if (!header.有已知列())
        throw 中止{2, QStringLiteral("工作表第 1 行没有认得的列名（如 氮、磷、钾、pH、目标产量、氮肥）：%1")
                          .arg(QDir::toNativeSeparators(input))};
    return header;
}

// The preview has read what it needs.
struct 预览够了 {};

// A column in a message: its letter and its heading.
QString 列称(size_t column, const QString& heading)
{
    return heading.isEmpty() ? 列字母(column) + QStringLiteral(" 列（无列名）")
                             : QStringLiteral("%1 列“%2”").arg(列字母(column), heading);
}

// Whether a heading would be read for a field, were it anywhere but in column A.
bool 是认得的列名(const QString& heading)
{
    if (含导入名(格::文字(heading)))
        return true;
    const QString text = 去空白(heading);
    for (参数 field : 输入项)
        if (是输入列名(field, text))
            return true;
    return false;
}

const QString 取消消息 = QStringLiteral("已取消：没有写出任何文件，已有的文件都未动");

} // namespace

批表头::批表头(std::vector<格> firstRow) : 导入_(std::move(firstRow))
{
    // Of two columns for one typed field the right-hand one counts, as the import takes the
    // right-hand one of two columns with one heading. Column A is the sample's.
    const std::vector<格>& 首行 = 导入_.首行();
    for (size_t c = 1; c < 首行.size(); ++c) {
        if (首行[c].类() != 格类::文本)
            continue;
        const QString text = 去空白(首行[c].显示());
        for (size_t f = 0; f < 输入项.size(); ++f)
            if (是输入列名(输入项[f], text))
                输入列_[f] = c;
    }
    // The kept columns; none in a key/value list, whose column B holds the values.
    if (首行.size() > 2) {
        std::vector<bool> read(首行.size(), false);
        for (const auto& column : 导入_.导入列())
            if (column)
                read[*column] = true;
        for (const auto& column : 输入列_)
            if (column)
                read[*column] = true;
        for (size_t c = 1; c < 首行.size(); ++c)
            if (!read[c])
                保留列_.push_back(c);
    }
    用处_ = 求用处();
}

bool 批表头::有已知列() const
{
    const auto set = [](const auto& column) { return column.has_value(); };
    return std::any_of(导入_.导入列().begin(), 导入_.导入列().end(), set)
        || std::any_of(输入列_.begin(), 输入列_.end(), set);
}

size_t 批表头::所需列数() const
{
    size_t need = 3;
    for (const auto& column : 导入_.导入列())
        if (column)
            need = std::max(need, *column + 1);
    for (const auto& column : 输入列_)
        if (column)
            need = std::max(need, *column + 1);
    if (!保留列_.empty())
        need = std::max(need, 保留列_.back() + 1);
    return need;
}

std::vector<列用处> 批表头::求用处() const
{
    const std::vector<格>& 首行 = 导入_.首行();
    std::vector<列用处> out;
    for (size_t c = 0; c < 首行.size(); ++c) {
        const QString heading = 首行[c].显示();
        if (c == 0) {
            out.push_back({c, heading, 列用处::种::样品, std::nullopt});
            continue;
        }
        bool used = false;
        for (size_t i = 0; i < 导入_.导入列().size(); ++i)
            if (导入_.导入列()[i] == c) {
                out.push_back({c, heading, 列用处::种::字段, 第(static_cast<int>(i))});
                used = true;
            }
        for (size_t f = 0; f < 输入项.size(); ++f)
            if (输入列_[f] == c) {
                out.push_back({c, heading, 列用处::种::字段, 输入项[f]});
                used = true;
            }
        if (!used && std::find(保留列_.begin(), 保留列_.end(), c) != 保留列_.end())
            out.push_back({c, heading, 列用处::种::保留, std::nullopt});
    }
    return out;
}

int 批表头::土壤名数() const
{
    int found = 0;
    for (int i = 首个土壤项; i < 导入项数; ++i)
        if (导入_.导入列()[static_cast<size_t>(i)])
            ++found;
    return found;
}

void 批表头::填表(表单& form, const std::vector<格>& row) const
{
    // Where the import would change nothing, the fields keep their values.
    if (const auto values = 导入_.导入值(row))
        for (size_t i = 0; i < values->size(); ++i)
            form.设值(第(static_cast<int>(i)), (*values)[i]);
    for (size_t f = 0; f < 输入项.size(); ++f)
        if (输入列_[f])
            form.设值(输入项[f], 格之(row, *输入列_[f]).显示());
}

地块结果 计算地块(const 批表头& header, const std::vector<格>& row, int rowNumber)
{
    内存表单 form;
    header.填表(form, row);
    上下文 context{form, [] {}};
    地块结果 out;
    out.行号 = rowNumber;
    out.样品 = 格之(row, 0).显示();
    // As at the window's handler boundary: a press that fails ends, what it wrote stays.
    try {
        out.推荐 = 平衡施肥(context);
    } catch (const std::exception&) {
        out.推荐 = {};
        out.推荐.字段 = 字段快照(form);
    }
    out.报告 = form.信息();
    out.字段 = out.推荐.字段;
    out.缺值 = !out.推荐.有报告;
    for (int i = 首个土壤项; i < 导入项数 && !out.缺值; ++i)
        out.缺值 = !读数(out.字段[static_cast<size_t>(i)]).has_value();
    out.保留.reserve(header.保留列().size());
    for (size_t c : header.保留列())
        out.保留.push_back(格之(row, c).显示());
    return out;
}

QStringList 输出列名()
{
    QStringList out = 参数名();
    for (int i = 导入项数; i < 参数个数; ++i)
        out.append(描述(第(i)).标题.toString());
    out.append(QStringLiteral("施肥建议"));
    return out;
}

namespace {

// What row 1 makes a run warn of: too few soil names, a known name in column A.
QStringList 首行警告(const 批表头& header)
{
    QStringList out;
    const int soil = header.土壤名数();
    if (soil * 2 < 土壤项数) {
        const std::vector<列用处> uses = header.用处();
        const QStringList names = 参数名();
        QStringList missing;
        for (int i = 首个土壤项; i < 导入项数; ++i)
            if (std::none_of(uses.begin(), uses.end(), [&](const 列用处& u) { return u.字段 == 第(i); }))
                missing.append(names[i]);
        out.append(QStringLiteral("第 1 行只找到 %1 个土壤养分列名中的 %2 个（缺 %3）：这些地块将没有相应的检测值。"
                                  "请检查列名，或表格是否用错误的编码打开。")
                       .arg(土壤项数)
                       .arg(soil)
                       .arg(missing.join(u'、')));
    }
    const std::vector<格>& first = header.首行();
    if (!first.empty() && first[0].是文本() && 是认得的列名(first[0].显示()))
        out.append(QStringLiteral("A 列的列名“%1”是认得的名称，但 A 列是样品列：原样写出，不读入任何参数。")
                       .arg(first[0].显示()));
    return out;
}

QString 公式警告(long long cells, long long plots, const QString& first)
{
    return QStringLiteral("%1有 %2 个要读入的单元格是公式（如 %3），按公式文本读入，不是公式的结果："
                          "请先在表格软件中把公式转为数值。")
        .arg(plots > 0 ? QStringLiteral("前 %1 个地块中").arg(plots) : QStringLiteral("表中"))
        .arg(cells)
        .arg(first);
}

// An .xls workbook keeps no formula text: its formula cells read as their last result.
QString 公式结果警告(long long cells, long long plots, const QString& first)
{
    return QStringLiteral("%1有 %2 个要读入的单元格是公式（如 %3）：.xls 工作簿不存公式文本，按公式最后算出的结果读入。")
        .arg(plots > 0 ? QStringLiteral("前 %1 个地块中").arg(plots) : QStringLiteral("表中"))
        .arg(cells)
        .arg(first);
}

// The headings of the kept columns in the output. One that a later import would read for a
// field (a heading of the 35 fields' columns, or a typed field's caption: a second column
// of one name, of which the run read the right-hand one) gets "（未读入）", so that the
// output imported again gives the fields it shows.
QStringList 保留列名(const 批表头& header)
{
    QStringList taken = 输出列名();
    taken.append(QStringLiteral("目标产量"));
    QStringList out;
    for (size_t c : header.保留列()) {
        const QString heading = header.首行()[c].显示();
        out.append(taken.contains(去空白(heading)) ? heading + QStringLiteral("（未读入）") : heading);
    }
    return out;
}

// The lines said before a run: the columns read, those kept as they are, the warnings.
QStringList 首行说明(const 批表头& header)
{
    QStringList read, kept;
    for (const 列用处& u : header.用处()) {
        if (u.用 == 列用处::种::字段)
            read.append(去空白(u.列名) == 描述(*u.字段).标题 ? 列称(u.列, u.列名)
                                                             : QStringLiteral("%1→%2").arg(列称(u.列, u.列名), 描述(*u.字段).标题));
        else if (u.用 == 列用处::种::保留)
            kept.append(列称(u.列, u.列名));
    }
    QStringList out;
    out.append(QStringLiteral("读入的列：") + read.join(QStringLiteral("，")));
    if (!kept.isEmpty())
        out.append(QStringLiteral("没有认得的列名、原样保留的列：") + kept.join(QStringLiteral("，")));
    out += 首行警告(header);
    return out;
}

// Counts the cells of a row that the run reads and that hold a formula: its text (.xlsx) or
// its last result (.xls).
struct 公式计数 {
    long long 个数 = 0, 结果个数 = 0;
    QString 首个, 首个结果;

    void 查(const 批表头& header, int rowNumber, const std::vector<格>& cells)
    {
        for (const 列用处& u : header.用处()) {
            if (u.用 != 列用处::种::字段 || u.列 >= cells.size())
                continue;
            const 格& cell = cells[u.列];
            if (cell.类() == 格类::公式 && 个数++ == 0)
                首个 = 列字母(u.列) + QString::number(rowNumber);
            if (cell.是式果() && 结果个数++ == 0)
                首个结果 = 列字母(u.列) + QString::number(rowNumber);
        }
    }
    void 警告(QStringList& out, long long plots) const
    {
        if (个数 > 0)
            out.append(公式警告(个数, plots, 首个));
        if (结果个数 > 0)
            out.append(公式结果警告(结果个数, plots, 首个结果));
    }
};

} // namespace

批预览 预览批表(const QString& input)
{
    constexpr long long 查看地块数 = 2000;
    批预览 out;
    if (!QFileInfo(input).isFile()) {
        out.错误 = QStringLiteral("找不到输入文件：%1").arg(QDir::toNativeSeparators(input));
        return out;
    }
    std::optional<批表头> header;
    公式计数 formulas;
    long long plots = 0;
    bool 读完 = true;
    const 行回调 sink{
        [&](int lastRow) { out.地块数 = std::max(0, lastRow - 1); },
        [&](int rowNumber, std::vector<格>& cells) {
            if (!header) {
                header.emplace(读首行(input, rowNumber, cells));
                return;
            }
            formulas.查(*header, rowNumber, cells);
            if (out.前几个.size() < 5) {
                内存表单 form;
                header->填表(form, cells);
                out.前几个.emplace_back(rowNumber, 字段快照(form));
            }
            if (++plots >= 查看地块数) {
                读完 = false;
                throw 预览够了{};
            }
        }};
    try {
        逐行读表(input, sink, 批部件上限);
    } catch (const 预览够了&) {
    } catch (const 中止& stop) {
        out.错误 = stop.消息;
        return out;
    } catch (const std::exception& e) {
        out.错误 = 读表失败说明(input, e, 批部件上限);
        return out;
    }
    if (!header) {
        out.错误 = QStringLiteral("工作表是空的，没有列名：%1").arg(QDir::toNativeSeparators(input));
        return out;
    }
    if (plots == 0) {
        out.错误 = 无数据消息;
        return out;
    }
    out.列 = header->用处();
    out.土壤名数 = header->土壤名数();
    out.警告 = 首行警告(*header);
    formulas.警告(out.警告, 读完 ? 0 : plots);
    QStringList kept;
    for (const 列用处& u : out.列)
        if (u.用 == 列用处::种::保留)
            kept.append(列称(u.列, u.列名));
    if (!kept.isEmpty())
        out.警告.append(QStringLiteral("这些列没有认得的列名，原样保留在施肥建议表中：") + kept.join(QStringLiteral("，")) + u'。');
    if (读完 || out.地块数 < plots)
        out.地块数 = plots;
    return out;
}

namespace {
批处理结果 停(int code, const QString& message)
{
    批处理结果 out;
    out.退出码 = code;
    out.消息 = message;
    return out;
}
} // namespace

批处理结果 施肥建议表(const QString& input, const QString& output, const 批设置& settings)
{
    if (规范文件名(input) == 规范文件名(output))
        return 停(2, QStringLiteral("输出文件不能是输入文件本身：%1").arg(QDir::toNativeSeparators(output)));
    if (!QFileInfo(input).isFile())
        return 停(2, QStringLiteral("找不到输入文件：%1").arg(QDir::toNativeSeparators(input)));

    const auto cancelled = [&] { return settings.取消 && settings.取消->load(std::memory_order_relaxed); };
    std::optional<批表头> header;
    std::unique_ptr<建议表写者> writer;
    std::unique_ptr<分批计算> plots;
    long long done = 0, total = 0, missing = 0;
    公式计数 formulas;
    std::vector<地块结果> kept;
    const auto write = [&](地块结果& plot) {
        writer->写行(plot);
        if (plot.缺值)
            ++missing;
        if (settings.卡片)
            kept.push_back(plot);
        ++done;
        if (settings.进度)
            settings.进度(done, total);
    };
    行回调 sink{
        [&](int lastRow) { total = std::max(0, lastRow - 1); },
        [&](int rowNumber, std::vector<格>& cells) {
            if (cancelled())
                throw 中止{3, 取消消息};
            if (!header) {
                header.emplace(读首行(input, rowNumber, cells));
                return;
            }
            if (!writer) {
                if (settings.说明)
                    for (const QString& line : 首行说明(*header))
                        settings.说明(line);
                清理批残留(output);
                writer = std::make_unique<建议表写者>(output, header->首行().empty() ? QString() : header->首行()[0].显示(),
                                                     保留列名(*header));
                // A plot's row of the output is made on the worker that ran it, but for the
                // first rows, which set the columns' widths.
                plots = std::make_unique<分批计算>(*header, write, 分批计算::默认线程数(), [](地块结果& plot, long long place) {
                    const long long row = place + 2;
                    if (row > 建议表写者::定宽后)
                        plot.建议行 = 建议表写者::建议行(plot, static_cast<int>(row));
                });
            }
            formulas.查(*header, rowNumber, cells);
            plots->加(std::move(cells), rowNumber);
        }};
    // Row 1 whole; of the later rows only the cells that the run reads or keeps.
    sink.列数 = [&](int) { return header ? header->所需列数() : std::numeric_limits<size_t>::max(); };
    const auto unwritten = [&](const QString& why) {
        return 停(1, QStringLiteral("没有写出施肥建议表：%1。已有的输出文件未动").arg(why));
    };
    try {
        逐行读表(input, sink, settings.部件上限);
    } catch (const 中止& stop) {
        return 停(stop.退出码, stop.消息);
    } catch (const 写出失败& e) {
        return unwritten(e.原因);
    } catch (const std::exception& e) {
        return 停(2, 读表失败说明(input, e, settings.部件上限));
    }
    if (!header)
        return 停(2, QStringLiteral("工作表是空的，没有列名：%1").arg(QDir::toNativeSeparators(input)));
    if (!writer)
        return 停(2, 无数据消息);
    try {
        plots->完成();
        plots.reset();
        if (cancelled())
            return 停(3, 取消消息);
        writer->封存();
        if (cancelled())
            return 停(3, 取消消息);
        if (settings.卡片)
            if (const std::optional<QString> why = settings.卡片(kept)) {
                if (cancelled())
                    return 停(3, 取消消息);
                return 停(1, QStringLiteral("无法写出卡片 %1，输出文件与已有的卡片文件都未动").arg(*why));
            }
        writer->完成(settings.取消);
    } catch (const 写出取消&) {
        return 停(3, 取消消息);
    } catch (const 写出失败& e) {
        return unwritten(e.原因);
    }
    批处理结果 out = 停(0, QStringLiteral("已为 %1 个地块写出施肥建议；其中 %2 个地块缺少检测值：%3")
                                   .arg(done)
                                   .arg(missing)
                                   .arg(QDir::toNativeSeparators(output)));
    out.地块数 = done;
    out.缺值地块数 = missing;
    formulas.警告(out.警告, 0);
    return out;
}
