/*
 * Reads parameter values from a spreadsheet into the form. A sheet is first reduced to an ordered
 * list of keys and a map from key to value, either from a two-column list or from headings over
 * row 2; parameter names are then looked up inside the keys, and the values found go into the
 * fields by index. 首行导入 does the same for one row at a time under a fixed row 1, matching the
 * headings once in its constructor.
 */
#include "commands/import.h"

#include "form/parameters.h"
#include "shell/failure.h"
#include "shell/system_error.h"

#include <algorithm>
#include <array>
#include <utility>

const QString 无数据消息 = QStringLiteral("打开的表无数据！");

// Nothing is returned when there is no row below the first or no column. A single column gives an
// empty result instead, which counts as data in which no name is found.
std::optional<表数据> ws_data(const 表摘要& sheet)
{
    const int n = sheet.列数;
    const int m = std::max(0, sheet.行数 - 1);
    if (m == 0 || n == 0)
        return std::nullopt;
    表数据 out;
    if (n == 1)
        return out;
    if (n == 2) {
        if (sheet.首行[0] == sheet.首行[1])
            throw 两列同名("the two columns have the same heading");
        // One slot per row below the heading, so sheet row 2 lands at index 0. Rows absent from
        // the sparse column lists keep a default cell, which holds keys and values in step.
        out.key_list.resize(static_cast<size_t>(m));
        std::vector<格> values(static_cast<size_t>(m));
        for (const auto& [row, key] : sheet.首列)
            out.key_list[static_cast<size_t>(row - 2)] = key;
        for (const auto& [row, value] : sheet.次列)
            values[static_cast<size_t>(row - 2)] = value;
        // A repeated key stays twice in the list, but the map keeps its last value: rows N=5 and
        // N=6 both read as 6.
        out.data_dict.reserve(static_cast<qsizetype>(m));
        for (size_t r = 0; r < out.key_list.size(); ++r)
            out.data_dict.insert(out.key_list[r], values[r]);
        return out;
    }
    // With three or more columns only row 2 supplies values; rows further down are not used.
    for (const auto& [key, column] : 表头(sheet.首行)) {
        out.key_list.push_back(key);
        out.data_dict.insert(key, sheet.次行[column]);
    }
    return out;
}

// Column A is skipped, and so is any later heading equal to it. A repeated heading keeps its first
// place but takes its last column: headings S, a, b, a give a from column index 3, then b from
// index 2.
std::vector<表头键> 表头(const std::vector<格>& firstRow)
{
    std::vector<表头键> out;
    if (firstRow.empty())
        return out;
    QHash<格, size_t> at; // key -> its place in out
    const 格& first = firstRow[0];
    for (size_t c = 1; c < firstRow.size(); ++c) {
        const 格& key = firstRow[c];
        if (key == first)
            continue;
        const auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, out.size());
            out.push_back({key, c});
        } else {
            out[*it].列 = c;
        }
    }
    return out;
}

// Each name takes the first text key that contains it, so the order of keys decides between
// candidates. One key may serve several names, as the inner loop does not stop at a match.
std::array<std::optional<size_t>, 导入项数> 匹配(const std::vector<格>& keys)
{
    const QStringList names = 参数名();
    std::array<std::optional<size_t>, 导入项数> out{};
    qsizetype left = names.size();
    for (size_t k = 0; k < keys.size() && left > 0; ++k) {
        if (!keys[k].是文本())
            continue;
        const QString text = keys[k].显示();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!out[static_cast<size_t>(i)] && text.contains(names[i])) {
                out[static_cast<size_t>(i)] = k;
                --left;
            }
        }
    }
    return out;
}

std::array<QString, 导入项数> 导入值(const 表数据& data)
{
    std::array<QString, 导入项数> values;
    const auto matched = 匹配(data.key_list);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = matched[i] ? data.data_dict.value(data.key_list[*matched[i]]).显示() : 缺失;
    return values;
}

首行导入::首行导入(std::vector<格> firstRow) : 首行_(std::move(firstRow))
{
    const std::vector<表头键> keys = 表头(首行_);
    std::vector<格> keyList;
    keyList.reserve(keys.size());
    for (const 表头键& k : keys)
        keyList.push_back(k.键);
    const auto matched = 匹配(keyList);
    for (size_t i = 0; i < matched.size(); ++i)
        if (matched[i])
            导入列_[i] = keys[*matched[i]].列;
}

std::optional<std::array<QString, 导入项数>> 首行导入::导入值(const std::vector<格>& row) const
{
    static const 格 空{};
    // The one-plot sheet has as many columns as row 1 or this row, whichever is wider.
    const size_t n = std::max(首行_.size(), row.size());
    // A heading matched beyond the end of a short row gives an empty cell's text, while a name
    // with no heading at all gives 缺失.
    if (n > 2) {
        // The header layout, whose matching depends on row 1 alone (columns beyond row 1
        // have empty headings, which match nothing).
        std::array<QString, 导入项数> values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = 导入列_[i] ? (*导入列_[i] < row.size() ? row[*导入列_[i]] : 空).显示() : 缺失;
        return values;
    }
    // One or two columns: a key/value list, read as the reader gives such a sheet.
    表摘要 sheet;
    // The row is presented as row 2 of a two-row sheet, so ws_data applies its own rules for
    // narrow sheets. No columns, or two equal headings, end in no result.
    sheet.行数 = 2;
    sheet.列数 = static_cast<int>(n);
    sheet.首行 = 首行_;
    sheet.首行.resize(n);
    sheet.次行 = row;
    sheet.次行.resize(n);
    if (n > 0 && !sheet.次行[0].空的())
        sheet.首列.emplace_back(2, sheet.次行[0]);
    if (n == 2 && !sheet.次行[1].空的())
        sheet.次列.emplace_back(2, sheet.次行[1]);
    try {
        if (const std::optional<表数据> data = ws_data(sheet))
            return ::导入值(*data);
    } catch (const 两列同名&) {
    }
    return std::nullopt;
}

bool 含导入名(const 格& heading)
{
    if (!heading.是文本())
        return false;
    const QString text = heading.显示();
    const QStringList names = 参数名();
    return std::any_of(names.begin(), names.end(), [&](const QString& name) { return text.contains(name); });
}

QString 导入提示(const 表摘要& sheet, const 表数据& data)
{
    QStringList out;
    if (sheet.列数 > 2 && !sheet.首行.empty() && 含导入名(sheet.首行[0]))
        out.append(QStringLiteral("导入提示：A 列“%1”是样品列，没有读入；把样品编号放在 A 列，参数从 B 列开始。")
                       .arg(sheet.首行[0].显示()));
    const auto matched = 匹配(data.key_list);
    int found = 0;
    QStringList keys;
    for (int i = 首个土壤项; i < 导入项数; ++i) {
        if (const auto& k = matched[static_cast<size_t>(i)]) {
            ++found;
            const QString key = data.key_list[*k].显示();
            if (!keys.contains(key))
                keys.append(key);
        }
    }
    // The notice appears when fewer than half the names are found: out of 20, 9 would bring it and
    // 10 would not. The headings listed can be fewer than the count, since one heading may match
    // several names.
    if (found * 2 < 土壤项数)
        out.append(found == 0 ? QStringLiteral("导入提示：%1 个土壤养分名一个也没有找到。").arg(土壤项数)
                              : QStringLiteral("导入提示：只找到 %1 个土壤养分名中的 %2 个：%3。")
                                    .arg(土壤项数)
                                    .arg(found)
                                    .arg(keys.join(u'、')));
    return out.join(u'\n');
}

导入结果 InputDataFile(表单& form, const std::function<QString()>& 选择文件)
{
    const QString path = 选择文件();
    if (path.isEmpty())
        return {};
    const QString 未变 = QStringLiteral("表单上的数值没有改变。");
    std::optional<表数据> data;
    表摘要 sheet;
    // The form is not touched until reading has succeeded, which is what lets both messages say
    // that its values are unchanged.
    try {
        sheet = 读表(path);
        data = ws_data(sheet);
    } catch (const 两列同名&) {
        throw 告知失败(导入失败前缀
                       + QStringLiteral("%1的工作表只有两列，而两列第一行的标题相同，分不出名称和数值。").arg(路径文本(path))
                       + 未变);
    } catch (const std::exception& e) {
        throw 告知失败(导入失败前缀 + 读表失败说明(path, e) + QStringLiteral("。") + 未变);
    }
    if (!data) {
        form.清空();
        form.追加(无数据消息, 标签::tag1);
        return {};
    }

    // Every imported field is overwritten, those without a match with 缺失, so no value from an
    // earlier plot is left among them.
    const std::array<QString, 导入项数> values = 导入值(*data);
    for (size_t i = 0; i < values.size(); ++i)
        form.设值(第(static_cast<int>(i)), values[i]);
    return {true, 导入提示(sheet, *data)};
}
