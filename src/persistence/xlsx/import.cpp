/*
 * Turns a sheet into keys with values and fills the form's parameters from them. ws_data lays the
 * pairs out by column count: with two columns the keys run down the first, with more they are the
 * headings, paired with 次行. InputDataFile then looks for each parameter name inside the key texts.
 */
#include "persistence/xlsx/import.h"

#include "form/parameters.h"
#include "shell/failure.h"

#include <array>

const QString 无数据消息 = QStringLiteral("打开的表无数据！");

std::optional<表数据> ws_data(const 表摘要& sheet)
{
    const int n = sheet.列数;
    // The heading row is not data: 5 rows give m = 4, and an empty sheet gives 0 instead of -1.
    const int m = std::max(0, sheet.行数 - 1);
    if (m == 0 || n == 0)
        return std::nullopt;
    表数据 out;
    // An empty table, unlike nullopt, leads the caller to set the fields to 缺失 instead of showing
    // 无数据消息.
    if (n == 1)
        return out;
    if (n == 2) {
        if (sheet.首行[0] == sheet.首行[1])
            throw 失败("the two columns have the same heading");
        out.key_list.resize(static_cast<size_t>(m));
        std::vector<格> values(static_cast<size_t>(m));
        // Sheet rows count from 1 and row 1 is the heading, so row 2 goes to index 0. Rows absent
        // from the list keep a default 格.
        for (const auto& [row, key] : sheet.首列)
            out.key_list[static_cast<size_t>(row - 2)] = key;
        for (const auto& [row, value] : sheet.次列)
            values[static_cast<size_t>(row - 2)] = value;
        out.data_dict.reserve(static_cast<qsizetype>(m));
        for (size_t r = 0; r < out.key_list.size(); ++r)
            out.data_dict.insert(out.key_list[r], values[r]);
        return out;
    }
    const 格& first = sheet.首行[0];
    for (size_t c = 1; c < sheet.首行.size(); ++c) {
        const 格& key = sheet.首行[c];
        if (key == first)
            continue;
        // A repeated heading keeps its first place in the order but takes the value of its last
        // column.
        if (!out.data_dict.contains(key))
            out.key_list.push_back(key);
        out.data_dict.insert(key, sheet.次行[c]);
    }
    return out;
}

void InputDataFile(表单& form, const std::function<QString()>& 选择文件)
{
    const QString path = 选择文件();
    if (path.isEmpty())
        return;
    QString trimmed = path;
    while (trimmed.endsWith(u'\n'))
        trimmed.chop(1);
    while (trimmed.startsWith(u' '))
        trimmed.remove(0, 1);
    while (trimmed.endsWith(u' '))
        trimmed.chop(1);
    if (!trimmed.contains(u".xlsx"))
        return;

    const std::optional<表数据> data = ws_data(读表(path));
    if (!data) {
        form.清空();
        form.追加(无数据消息, 标签::tag1);
        return;
    }

    const QStringList names = 参数名();
    std::array<QString, 28> values;
    values.fill(缺失);
    std::array<bool, 28> found{};
    // Counts the names still unfound, so the scan can stop early. The arrays need names to hold at
    // most 28 entries.
    qsizetype left = names.size();
    for (const 格& key : data->key_list) {
        if (left == 0)
            break;
        if (!key.是文本())
            continue;
        const QString text = key.显示();
        for (qsizetype i = 0; i < names.size(); ++i) {
            // The first key that contains a name wins; one key may serve several names.
            if (!found[static_cast<size_t>(i)] && text.contains(names[i])) {
                found[static_cast<size_t>(i)] = true;
                values[static_cast<size_t>(i)] = data->data_dict.value(key).显示();
                --left;
            }
        }
    }
    for (size_t i = 0; i < values.size(); ++i)
        form.设值(第(static_cast<int>(i)), values[i]);
}
