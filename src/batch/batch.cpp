#include "batch/batch.h"

#include "batch/output.h"
#include "batch/parallel.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "form/numbers.h"
#include "shell/failure.h"
#include "xlsx/reader.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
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

} // namespace

批表头::批表头(std::vector<格> firstRow) : 导入_(std::move(firstRow))
{
    // Of two columns for one typed field the right-hand one counts, as the import takes the
    // right-hand one of two columns with one heading.
    const std::vector<格>& 首行 = 导入_.首行();
    for (size_t c = 0; c < 首行.size(); ++c) {
        if (首行[c].类() != 格类::文本)
            continue;
        const QString text = 去空白(首行[c].显示());
        for (size_t f = 0; f < 输入项.size(); ++f)
            if (是输入列名(输入项[f], text))
                输入列_[f] = c;
    }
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
    return need;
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

地块结果 计算地块(const 批表头& header, const std::vector<格>& row)
{
    内存表单 form;
    header.填表(form, row);
    上下文 context{form, [] {}};
    地块结果 out;
    try {
        out.推荐 = 平衡施肥(context);
    } catch (const std::exception&) {
        // As at the window's handler boundary: the run ends, what it wrote stays.
    }
    for (int i = 0; i < 参数个数; ++i)
        out.字段[static_cast<size_t>(i)] = form.值(第(i));
    out.报告 = form.信息();
    return out;
}

QStringList 输出列名()
{
    QStringList out;
    for (const 字段描述& d : 参数表)
        out.append(d.标题.toString());
    out.append(QStringLiteral("施肥建议"));
    return out;
}

批处理结果 施肥建议表(const QString& input, const QString& output, const 进度回调& progress, const 卡片回调& cards)
{
    if (规范文件名(input) == 规范文件名(output))
        return {2, QStringLiteral("输出文件不能是输入文件本身：%1").arg(QDir::toNativeSeparators(output)), 0};
    if (!QFileInfo(input).isFile())
        return {2, QStringLiteral("找不到输入文件：%1").arg(QDir::toNativeSeparators(input)), 0};

    std::optional<批表头> header;
    std::unique_ptr<建议表写者> writer;
    std::unique_ptr<分批计算> plots;
    long long done = 0, total = 0;
    std::vector<地块结果> kept;
    const auto write = [&](const 地块结果& plot) {
        writer->写行(plot.字段, plot.报告);
        if (cards)
            kept.push_back(plot);
        ++done;
        if (progress)
            progress(done, total);
    };
    const 行回调 sink{
        [&](int lastRow) { total = std::max(0, lastRow - 1); },
        [&](int rowNumber, std::vector<格>& cells) {
            if (!header) {
                if (rowNumber != 1)
                    throw 中止{2, QStringLiteral("工作表的第 1 行是空的，没有列名：%1").arg(QDir::toNativeSeparators(input))};
                header.emplace(std::move(cells));
                if (!header->有已知列())
                    throw 中止{2, QStringLiteral("工作表第 1 行没有认得的列名（如 氮、磷、钾、pH、目标产量、氮肥）：%1")
                                      .arg(QDir::toNativeSeparators(input))};
                return;
            }
            if (!writer) {
                writer = std::make_unique<建议表写者>(output, 输出列名());
                plots = std::make_unique<分批计算>(*header, write, 分批计算::默认线程数());
            }
            // Only the cells that can be read are kept while the row waits for a worker.
            const auto end = cells.begin() + static_cast<std::ptrdiff_t>(std::min(cells.size(), header->所需列数()));
            plots->加(std::vector<格>(std::make_move_iterator(cells.begin()), std::make_move_iterator(end)));
        }};
    try {
        逐行读表(input, sink);
    } catch (const 中止& stop) {
        return {stop.退出码, stop.消息, 0};
    } catch (const 写出失败& e) {
        return {1, QStringLiteral("无法写出 %1（%2），已有的输出文件未动").arg(QDir::toNativeSeparators(output), e.原因), 0};
    } catch (const 失败&) {
        return {2, QStringLiteral("无法读取输入文件，它不是可读的 .xlsx 工作簿：%1").arg(QDir::toNativeSeparators(input)), 0};
    }
    if (!header)
        return {2, QStringLiteral("工作表是空的，没有列名：%1").arg(QDir::toNativeSeparators(input)), 0};
    if (!writer)
        return {2, 无数据消息, 0};
    try {
        plots->完成();
        plots.reset();
        writer->封存();
        if (cards)
            if (const std::optional<QString> why = cards(kept))
                return {1, QStringLiteral("无法写出卡片 %1，输出文件与已有的卡片文件都未动").arg(*why), 0};
        writer->完成();
    } catch (const 写出失败& e) {
        return {1, QStringLiteral("无法写出 %1（%2），已有的输出文件未动").arg(QDir::toNativeSeparators(output), e.原因), 0};
    }
    return {0, QStringLiteral("已为 %1 个地块写出施肥建议：%2").arg(done).arg(QDir::toNativeSeparators(output)), done};
}
