#include "batch/batch.h"

#include "batch/file_identity.h"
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
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace {

const 格 空格{};

const 格& 格之(const std::vector<格>& row, size_t column)
{
    return column < row.size() ? row[column] : 空格;
}

// What a heading holds that names the area's or the target yield's column.
constexpr QStringView 面积名 = u"面积", 产量名 = u"目标产量";

// Whether a heading, trimmed, names a typed field: a fertiliser's caption exactly, the
// area or the target yield by containing their names.
bool 是输入列名(参数 field, const QString& text)
{
    if (field == 参数::耕地面积)
        return text.contains(面积名);
    if (field == 参数::目标产量)
        return text.contains(产量名);
    return text == 描述(field).标题;
}

bool 有单位(参数 field) { return field == 参数::耕地面积 || field == 参数::目标产量; }

// A factor as a message writes it: 15, 7.5, 10000.
QString 显示数(double x) { return x == std::floor(x) ? 显示整数(x) : 显示小数(x); }

// A value of the area's or the target yield's column as the field gets it: a number in the
// form's units, any other value as the cell shows it.
QString 换算值(const 格& cell, double factor)
{
    const QString shown = cell.显示();
    if (factor == 1.0)
        return shown;
    const std::optional<double> x = 读数(shown);
    return x ? 显示小数(*x * factor) : shown;
}

// The end of a run before its last row, with what the user is told.
struct 中止 : 失败 {
    中止(int code, const QString& message) : 失败(message.toStdString()), 退出码(code), 消息(message) {}
    int 退出码;
    QString 消息;
};

// Row 1 of input as the run reads it: a sheet whose first row holding a value is not row 1,
// or whose row 1 holds no name that is read, ends the run (exit code 2).
批表头 读首行(const QString& input, int rowNumber, std::vector<格>& cells, 单位选择 units)
{
    if (rowNumber != 1)
        throw 中止{2, QStringLiteral("工作表的第 1 行是空的，没有列名：%1").arg(QDir::toNativeSeparators(input))};
    批表头 header(std::move(cells), units);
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

double 每公顷(面积单位 unit)
{
    switch (unit) {
    case 面积单位::公顷: return 1;
    case 面积单位::亩: return 15;
    case 面积单位::平方米: return 10000;
    }
    return 1;
}

QString 单位名(面积单位 unit)
{
    switch (unit) {
    case 面积单位::公顷: return QStringLiteral("公顷");
    case 面积单位::亩: return QStringLiteral("亩");
    case 面积单位::平方米: return QStringLiteral("平方米");
    }
    return {};
}

单位读法 读单位(const QString& heading, bool yield)
{
    // Each spelling, most specific first, is taken out of the text once found, so that the
    // ㎡ of h㎡ and the 亩 of 英亩 (an acre: a unit the program does not know) count once.
    struct 写法 {
        QStringView 字;
        std::optional<面积单位> 单位;
    };
    static constexpr 写法 面积写法[] = {
        {u"英亩", std::nullopt},       {u"公顷", 面积单位::公顷},     {u"hm²", 面积单位::公顷},
        {u"hm2", 面积单位::公顷},      {u"h㎡", 面积单位::公顷},  {u"㏊", 面积单位::公顷},
        {u"ha", 面积单位::公顷},       {u"亩", 面积单位::亩},         {u"平方米", 面积单位::平方米},
        {u"平米", 面积单位::平方米},   {u"㎡", 面积单位::平方米}, {u"m²", 面积单位::平方米},
        {u"m2", 面积单位::平方米},
    };
    QString text = heading;
    text.remove((yield ? 产量名 : 面积名).toString());
    单位读法 out;
    bool found = false, unknown = false;
    for (const 写法& w : 面积写法) {
        if (!text.contains(w.字, Qt::CaseInsensitive))
            continue;
        text.remove(w.字.toString(), Qt::CaseInsensitive);
        if (!w.单位 || (found && *w.单位 != out.面积))
            unknown = true;
        else
            out.面积 = *w.单位;
        found = true;
    }
    if (yield) {
        struct 质量写法 {
            QStringView 字;
            double 千克;
            QStringView 名;
        };
        static constexpr 质量写法 质量[] = {
            {u"公斤", 1, u"㎏"}, {u"千克", 1, u"㎏"}, {u"㎏", 1, u"㎏"}, {u"kg", 1, u"㎏"},
            {u"斤", 0.5, u"斤"},     {u"吨", 1000, u"吨"},    {u"t/", 1000, u"吨"},
        };
        std::optional<double> mass;
        for (const 质量写法& m : 质量) {
            if (!text.contains(m.字, Qt::CaseInsensitive))
                continue;
            text.remove(m.字.toString(), Qt::CaseInsensitive);
            if (mass && *mass != m.千克)
                unknown = true;
            mass = m.千克;
            out.千克 = m.千克;
            out.质量 = m.名.toString();
        }
        found = found || mass.has_value();
    }
    if (unknown) {
        out = {};
        out.出处 = 单位读法::来源::认不出;
    } else {
        out.出处 = found ? 单位读法::来源::列名 : 单位读法::来源::无单位;
    }
    return out;
}

批表头::批表头(std::vector<格> firstRow, 单位选择 units) : 导入_(std::move(firstRow))
{
    // Of two columns for one fertiliser the right-hand one counts, as the import takes the
    // right-hand one of two columns with one heading; the area and the target yield are
    // found as the import finds a name: the first heading that contains it (and of several
    // columns under that heading the right-hand one). Column A is the sample's.
    const std::vector<格>& 首行 = 导入_.首行();
    for (size_t c = 1; c < 首行.size(); ++c) {
        if (首行[c].类() != 格类::文本)
            continue;
        const QString text = 去空白(首行[c].显示());
        for (size_t f = 0; f < 输入项.size(); ++f) {
            if (!是输入列名(输入项[f], text))
                continue;
            if (!有单位(输入项[f]) || !输入列_[f])
                输入列_[f] = c;
            else if (首行[c] == 首行[*输入列_[f]])
                输入列_[f] = c;
        }
    }
    for (const bool yield : {false, true}) {
        单位读法& how = yield ? 产量读法_ : 面积读法_;
        if (const std::optional<size_t> column = 单位列(yield))
            how = 读单位(首行[*column].显示(), yield);
        if (const std::optional<面积单位> chosen = yield ? units.产量 : units.面积) {
            how.面积 = *chosen;
            how.出处 = 单位读法::来源::所选;
        }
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

std::optional<size_t> 批表头::单位列(bool yield) const
{
    return 输入列_[yield ? 1 : 0];
}

QStringList 批表头::单位说明() const
{
    QStringList out;
    for (const bool yield : {false, true}) {
        const std::optional<size_t> column = 单位列(yield);
        if (!column)
            continue;
        const 单位读法& how = 读法(yield);
        const QString form = yield ? QStringLiteral("㎏/公顷") : QStringLiteral("公顷");
        const QString unit = yield ? how.质量 + u'/' + 单位名(how.面积) : 单位名(how.面积);
        const QString where = 列称(*column, 导入_.首行()[*column].显示());
        const double factor = how.倍数(yield);
        const QString converted =
            factor == 1.0 ? QString()
                          : QStringLiteral("，换算为%1（%2）")
                                .arg(form, factor > 1 ? u'×' + 显示数(factor) : u'÷' + 显示数(1.0 / factor));
        switch (how.出处) {
        case 单位读法::来源::无单位:
            out.append(QStringLiteral("%1没有单位，按%2读入").arg(where, form));
            break;
        case 单位读法::来源::认不出:
            out.append(QStringLiteral("%1的单位认不出，按%2读入").arg(where, form));
            break;
        case 单位读法::来源::所选:
            out.append(QStringLiteral("%1按所选的%2读入%3").arg(where, unit, converted));
            break;
        case 单位读法::来源::列名:
            out.append(QStringLiteral("%1按%2读入%3").arg(where, unit, converted));
            break;
        }
    }
    return out;
}

void 批表头::填表(表单& form, const std::vector<格>& row) const
{
    // Where the import would change nothing, the fields keep their values.
    if (const auto values = 导入_.导入值(row))
        for (size_t i = 0; i < values->size(); ++i)
            form.设值(第(static_cast<int>(i)), (*values)[i]);
    for (size_t f = 0; f < 输入项.size(); ++f) {
        if (!输入列_[f])
            continue;
        const 格& cell = 格之(row, *输入列_[f]);
        if (有单位(输入项[f])) {
            const bool yield = 输入项[f] == 参数::目标产量;
            form.设值(输入项[f], 换算值(cell, 读法(yield).倍数(yield)));
        } else {
            form.设值(输入项[f], cell.显示());
        }
    }
    if (!单位列(false))
        form.设值(参数::耕地面积, 缺失);
}

地块结果 计算地块(const 批表头& header, const std::vector<格>& row, int rowNumber)
{
    内存表单 form;
    header.填表(form, row);
    上下文 context{form, [] {}};
    地块结果 out;
    out.行号 = rowNumber;
    out.样品 = 格之(row, 0);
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
        out.保留.push_back(格之(row, c));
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
    if (!header.单位列(false))
        out.append(QStringLiteral("表中没有面积列（列名含“面积”）：各地块的面积为“--”，不计算本地块用量。"));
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
    out += header.单位说明();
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

namespace {
// The review's first plots with their fields as they will read.
void 前几个之(批预览& review)
{
    review.前几个.clear();
    for (const auto& [rowNumber, cells] : review.前几行) {
        内存表单 form;
        review.表头->填表(form, cells);
        review.前几个.emplace_back(rowNumber, 字段快照(form));
    }
}
} // namespace

void 换单位(批预览& review, 单位选择 units)
{
    if (!review.表头)
        return;
    review.表头 = std::make_shared<const 批表头>(review.表头->首行(), units);
    review.单位 = review.表头->单位说明();
    前几个之(review);
}

批预览 预览批表(const QString& input, 单位选择 units)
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
                header.emplace(读首行(input, rowNumber, cells, units));
                return;
            }
            formulas.查(*header, rowNumber, cells);
            if (out.前几行.size() < 5)
                out.前几行.emplace_back(rowNumber, cells);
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
    out.表头 = std::make_shared<const 批表头>(*header);
    out.单位 = header->单位说明();
    前几个之(out);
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

std::optional<QString> 批文件有误(const QString& input, const QString& output, const std::optional<QString>& cards)
{
    const auto native = [](const QString& path) { return QDir::toNativeSeparators(path); };
    if (同一文件(input, output))
        return QStringLiteral("输出文件不能是输入文件本身：%1").arg(native(output));
    if (cards && (同一文件(*cards, input) || 同一文件(*cards, output)))
        return QStringLiteral("卡片文件不能是输入或输出文件：%1").arg(native(*cards));
    if (!QFileInfo(input).isFile())
        return QStringLiteral("找不到输入文件：%1").arg(native(input));
    if (const std::optional<QString> kind = 非普通文件(output))
        return QStringLiteral("输出文件不能是%1：%2").arg(*kind, native(output));
    if (cards)
        if (const std::optional<QString> kind = 非普通文件(*cards))
            return QStringLiteral("卡片文件不能是%1：%2").arg(*kind, native(*cards));
    return std::nullopt;
}

批处理结果 施肥建议表(const QString& input, const QString& output, const 批设置& settings)
{
    const std::optional<QString> cardsFile =
        settings.卡片 && !settings.卡片文件.isEmpty() ? std::optional<QString>(settings.卡片文件) : std::nullopt;
    if (const std::optional<QString> wrong = 批文件有误(input, output, cardsFile))
        return 停(2, *wrong);
    // A folder that cannot take the cards fails the run before any plot is computed.
    if (cardsFile)
        if (const std::optional<QString> why = 可写批文件(*cardsFile))
            return 停(1, QStringLiteral("无法写出卡片 %1（%2），输出文件与已有的卡片文件都未动")
                             .arg(QDir::toNativeSeparators(*cardsFile), *why));

    const auto cancelled = [&] { return settings.取消 && settings.取消->load(std::memory_order_relaxed); };
    std::optional<批表头> header;
    std::unique_ptr<建议表写者> writer;
    std::unique_ptr<分批计算> plots;
    long long done = 0, total = 0, missing = 0;
    公式计数 formulas;
    std::vector<地块结果> kept;
    // Cancel is honoured where the results come back, as where the rows are read.
    const auto write = [&](地块结果& plot) {
        if (cancelled())
            throw 中止{3, 取消消息};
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
                header.emplace(读首行(input, rowNumber, cells, settings.单位));
                return;
            }
            // A sheet of the output holds no more rows than a spreadsheet program opens.
            if (rowNumber > 表行上限)
                throw 中止{2, QStringLiteral("工作表有第 %1 行，超过了表格的 %2 行：%3")
                                  .arg(rowNumber)
                                  .arg(表行上限)
                                  .arg(QDir::toNativeSeparators(input))};
            if (!writer) {
                if (settings.说明)
                    for (const QString& line : 首行说明(*header))
                        settings.说明(line);
                清理批残留(output);
                writer = std::make_unique<建议表写者>(output, header->首行().empty() ? QString() : header->首行()[0].显示(),
                                                     保留列名(*header), settings.表限);
                // A plot's rows of the output are made on the worker that ran it.
                plots = std::make_unique<分批计算>(*header, write, 分批计算::默认线程数(), [](地块结果& plot, long long) {
                    plot.建议行 = 建议表写者::建议行(plot);
                    plot.用量行 = 建议表写者::用量行(plot);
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
    // What took its place but could not be made safe from a power cut (a folder's sync).
    QStringList unsynced;
    const auto notDurable = [&] {
        unsynced.removeDuplicates();
        return 停(1, QStringLiteral("已为 %1 个地块写出施肥建议表%2%3，文件已替换，但%4：断电时可能丢失")
                         .arg(done)
                         .arg(路径文本(output), cardsFile ? QStringLiteral("和卡片%1").arg(路径文本(*cardsFile)) : QString(),
                              unsynced.join(u'；')));
    };
    // A failure before the output's rename: the output is as it was, the cards may be new.
    const auto notWritten = [&](const QString& why) {
        if (!unsynced.isEmpty())
            return 停(1, QStringLiteral("没有写出施肥建议表：%1。已有的输出文件未动；卡片%2已替换，但%3")
                             .arg(why, cardsFile ? 路径文本(*cardsFile) : QString(), unsynced.join(u'；')));
        return unwritten(why);
    };
    try {
        plots->完成();
        plots.reset();
        if (cancelled())
            return 停(3, 取消消息);
        writer->封存();
        writer->核对(settings.取消);
        if (cancelled())
            return 停(3, 取消消息);
        if (settings.卡片)
            if (const std::optional<卡片失败> failed = settings.卡片(kept, header->首行().empty() ? QString() : header->首行()[0].显示())) {
                if (cancelled())
                    return 停(3, 取消消息);
                if (!failed->已替换)
                    return 停(1, QStringLiteral("无法写出卡片 %1，输出文件与已有的卡片文件都未动").arg(failed->原因));
                unsynced.append(failed->原因);
            }
        writer->完成();
    } catch (const 中止& stop) {
        return 停(stop.退出码, stop.消息);
    } catch (const 写出取消&) {
        return 停(3, 取消消息);
    } catch (const 写出失败& e) {
        return notWritten(e.原因);
    } catch (const 写出未同步& e) {
        unsynced.append(e.原因);
    } catch (const std::bad_alloc&) {
        return notWritten(QStringLiteral("内存不够，写不下这么多地块"));
    }
    if (!unsynced.isEmpty())
        return notDurable();
    批处理结果 out = 停(0, QStringLiteral("已为 %1 个地块写出施肥建议；其中 %2 个地块缺少检测值：%3")
                                   .arg(done)
                                   .arg(missing)
                                   .arg(QDir::toNativeSeparators(output)));
    out.地块数 = done;
    out.缺值地块数 = missing;
    formulas.警告(out.警告, 0);
    return out;
}
