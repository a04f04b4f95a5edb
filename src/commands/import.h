#pragma once
// The import of one plot's location and soil values from the active sheet of a workbook
// (.xlsx or .xls) or from a CSV file, the kind told by the file's bytes (xlsx/reader.h).

#include "form/form_port.h"
#include "shell/failure.h"
#include "xlsx/cell.h"
#include "xlsx/reader.h"

#include <QHash>
#include <QString>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// What the sheet reader gives the import: the value found for each key, and the keys in
// the order they are tried (repeats, empty cells and non-text keys included).
struct 表数据 {
    QHash<格, 格> data_dict;
    std::vector<格> key_list;
};

// Reads a sheet in one of two layouts, chosen by the number n of columns of the used range:
// - n = 2, a key/value list: row 1 is a header; each row below maps its column-A cell to
//   its column-B cell, a key on several rows ending with the lowest one's value; the keys
//   are column A from row 2 down. Equal row-1 values (two empty cells too) throw 两列同名.
// - n > 2, a header row: the keys are the distinct row-1 values after the first column's
//   one (which is left out wherever it stands), in the order they first appear; each maps
//   to the row-2 cell of the last column headed by it. Column A and rows below 2 are not
//   read.
// - n = 1: no keys.
// Nothing (no data) when the range has no rows below row 1 or no columns.
struct 两列同名 : 失败 {
    using 失败::失败;
};
std::optional<表数据> ws_data(const 表摘要& sheet);

// The header layout's keys, as ws_data takes them from row 1: the distinct values after
// the first column's one (left out wherever it stands), in the order they first appear,
// each with the column (from 0) of the last cell of row 1 that holds it.
struct 表头键 {
    格 键;
    size_t 列;
};
std::vector<表头键> 表头(const std::vector<格>& firstRow);

// The fields the import sets: items 0 to 27, one per name of 参数名.
inline constexpr int 导入项数 = 28;

// The import's matching: for each name of 参数名, the index in keys of the first key that
// is text and contains the name (same characters, same case); none when no key does.
std::array<std::optional<size_t>, 导入项数> 匹配(const std::vector<格>& keys);

// The values the import puts into items 0 to 27: each matched key's value as the cell
// shows it, "--" for a name that no key matches.
std::array<QString, 导入项数> 导入值(const 表数据& data);

// A sheet of row 1 and one row below it, as the import reads it: what a sheet of many
// plots, one to a row, gives for each of them. Row 1 is matched once.
class 首行导入 {
public:
    explicit 首行导入(std::vector<格> firstRow);

    // The values that the import of the sheet of row 1 and this row puts into items 0 to
    // 27; nothing where that import would change no field (a sheet of two columns with
    // equal headings, or one without data).
    std::optional<std::array<QString, 导入项数>> 导入值(const std::vector<格>& row) const;

    // In the header layout (row 1 wider than two columns): the column (from 0) that gives
    // each item its value, none where no heading holds the item's name.
    const std::array<std::optional<size_t>, 导入项数>& 导入列() const { return 导入列_; }
    const std::vector<格>& 首行() const { return 首行_; }

private:
    std::vector<格> 首行_;
    std::array<std::optional<size_t>, 导入项数> 导入列_{};
};

// The message for a sheet without data.
extern const QString 无数据消息;
// The file types of the import's open-file dialog (and the batch's input): all three
// kinds first, then each. The kind is told by the file's bytes, whatever it is named.
inline const QString 表格文件类型 = QStringLiteral(
    "表格文件 (*.xlsx *.xls *.csv);;Excel 工作簿 (*.xlsx);;Excel 97-2003 工作簿 (*.xls);;CSV 文件 (*.csv)");

// The fixed words that begin the message of an import that failed.
inline const QString 导入失败前缀 = QStringLiteral("导入失败：");

// Whether a heading holds one of the import's names (a text that contains it), so that it
// would be read for a field were it not in column A of a header row.
bool 含导入名(const 格& heading);

// The eighteen soil values are items 10 to 27.
inline constexpr int 首个土壤项 = 10;
inline constexpr int 土壤项数 = 导入项数 - 首个土壤项;

// What an import that set the fields says of what it did not read, one notice a line
// (empty when all is well): a header row whose column A holds a name the import knows
// ("导入提示：A 列“省”是样品列，没有读入；…"), and fewer than half of the eighteen soil
// names found ("导入提示：只找到 18 个土壤养分名中的 2 个：碱解氮、有效磷。", the keys that
// gave them).
QString 导入提示(const 表摘要& sheet, const 表数据& data);

// What the menu command did.
struct 导入结果 {
    bool 已导入 = false; // the fields were set from a sheet
    QString 提示;        // 导入提示 of that sheet
};

// The menu command: asks for a file with 选择文件 (the open-file dialog; the empty text on
// cancel), reads the table's active sheet and sets fields 0 to 27 to the values found for
// the 28 names of 参数名: the first text key in key_list that contains the name (same
// characters, same case) gives its value as the cell shows it, no key gives "--". A file
// that cannot be read (of none of the kinds, damaged, gone) and a two-column sheet whose
// headings are equal throw 告知失败 ("导入失败：…", the path and why) before any field
// changes; a sheet without data replaces the information area with 无数据消息. The name of
// the file does not matter, nor the case of its extension.
导入结果 InputDataFile(表单& form, const std::function<QString()>& 选择文件);
