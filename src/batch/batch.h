#pragma once
// Many plots at once: a sheet of soil tests (row 1 the names, each later row one plot)
// becomes a sheet of recommendations. Each plot goes through the window's own code: the
// import's matching and cell texts, the seven values a user would type, and the complete
// run of 平衡施肥 on an in-memory form whose save does nothing (no backup file is read or
// written). The console program tarvo-batch (main.cpp) is a thin shell around 施肥建议表.

#include "commands/import.h"
#include "fertiliser/recommendation.h"
#include "form/form_port.h"
#include "xlsx/cell.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

// The fields a user types after the import: area, target yield and the five fertilisers.
// A column fills one of them when its row-1 text, trimmed, is exactly the field's caption
// (for the target yield also "目标产量" alone).
inline constexpr std::array<参数, 7> 输入项{参数::耕地面积, 参数::目标产量, 参数::氮肥, 参数::磷肥,
                                           参数::钾肥,   参数::钙肥,   参数::微肥};

// What row 1 of the input says about every later row.
class 批表头 {
public:
    explicit 批表头(std::vector<格> firstRow);

    // Whether any column is read at all: a name of the import that the import would find
    // in row 1, or one of the seven captions.
    bool 有已知列() const;

    // Puts one plot on a form that holds the start values, as the window has it after
    // importing a sheet of row 1 and this row alone and typing the seven values: items 0
    // to 27 as that import sets them (or leaves them, where it would fail), the seven from
    // their columns as the cells show, the others keeping their start values.
    void 填表(表单& form, const std::vector<格>& row) const;

    // How many cells of a row 填表 can need: up to the last column it reads, and at least
    // three, so that a row's being wider than two columns is kept. A row may be cut to
    // this before it is kept for later.
    size_t 所需列数() const;

private:
    首行导入 导入_;
    std::array<std::optional<size_t>, 输入项.size()> 输入列_{};
};

// One plot after its run: the 35 field texts and the whole information area.
struct 地块结果 {
    std::array<QString, 参数个数> 字段;
    QString 报告;
    推荐结果 推荐; // what the run recommended (有报告 false where it wrote no report)
};

// The complete run for one row, on a fresh in-memory form.
地块结果 计算地块(const 批表头& header, const std::vector<格>& row);

// Row 1 of the output: the 35 captions of the form, then "施肥建议".
QStringList 输出列名();

// The outcome of a whole run: the exit code of tarvo-batch (0 every row computed, 1 the
// run stopped early and OUTPUT was left as it was, 2 bad input or arguments and no output
// written), one line for the user, and the plots written.
struct 批处理结果 {
    int 退出码 = 0;
    QString 消息;
    long long 地块数 = 0;
};

// Called after every row: the plots done and the rows the sheet claims to hold below
// row 1 (0 when it does not say).
using 进度回调 = std::function<void(long long done, long long total)>;

// The cards of a run (tarvo-batch --pdf): given every plot's result in row order once all
// are computed and the output workbook is whole, before it takes the output's place. Gives
// the file and the reason, in Chinese ("CARDS.pdf（原因）"), when the cards could not be
// written; the run then ends with exit
// code 1, and the output is left as it was before the run.
using 卡片回调 = std::function<std::optional<QString>(const std::vector<地块结果>& plots)>;

// Reads the active sheet of input row by row and writes the recommendations to output
// (sheet "施肥建议": row 1 frozen, column widths fitted, every value a text as the form
// shows it, the report in one wrapped cell). The output is written to a temporary file
// beside it and renamed into place at the end; on any failure it is not there or is the
// old file untouched. An output that is the input itself is refused. With cards, the
// results are also kept until the end for them (only then does memory grow with the
// sheet).
批处理结果 施肥建议表(const QString& input, const QString& output, const 进度回调& progress = {},
                      const 卡片回调& cards = {});
