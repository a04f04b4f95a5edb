#pragma once
// The output workbook of tarvo-batch, written by the program's own writer (xlsx/writer.h):
// each row goes to disk as it is written, so memory stays flat however many plots there
// are (the small sheets 用量 and 汇总 wait in memory, deflated). Three sheets:
//  - 施肥建议: a row per plot, column A of the input, the 35 field texts after the run, the
//    report in one wrapped cell, then the input's kept columns; every value a text;
//  - 用量: a row per plot and product with a per-hectare figure (样品, 行号, 肥料, 每公顷用量,
//    单位, 面积(公顷), 本地块用量), the amounts as numbers;
//  - 汇总: per product and unit, the total for the plots whose area reads, the number of
//    those plots that get an amount above 0, and the number of plots that recommend some
//    of it without an area that reads.
// The workbook is written to a temporary file in the output's own folder, read back with
// the program's reader, every row of every sheet, and only then synced and renamed over the
// output (shell/native_file.h); the system's temporary folder is never used. Until then, and
// after any failure, the output is as it was before the run and no temporary file is left.

#include "batch/batch.h"
#include "shell/failure.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// A failed write: the disk is full, the folder cannot be written, the rename failed. The
// reason in Chinese, naming the file or folder.
struct 写出失败 : 失败 {
    explicit 写出失败(const QString& reason) : 失败(reason.toStdString()), 原因(reason) {}
    QString 原因;
};
// The read-back of the finished workbook was cancelled.
struct 写出取消 : 失败 {
    写出取消() : 失败("cancelled") {}
};

class 建议表写者 {
public:
    // Creates the temporary workbook beside output and writes row 1 of every sheet: on
    // 施肥建议 column A's heading, 输出列名() and the kept columns' headings (bold, frozen).
    建议表写者(const QString& output, const QString& sampleHeading, const QStringList& keptHeadings);
    ~建议表写者(); // without 完成: the temporary file is removed, the output untouched
    建议表写者(const 建议表写者&) = delete;
    建议表写者& operator=(const 建议表写者&) = delete;

    // The next plot: its row of 施肥建议 (plot.建议行 when it is made) and its rows of 用量.
    void 写行(地块结果& plot);
    // The row of 施肥建议 for a plot at that row of the sheet, as 写行 writes it: made
    // beforehand on the worker that ran the plot, once 定宽后 (the first rows, which set
    // the widths, are measured as they are written).
    static 行文本 建议行(const 地块结果& plot, int row);
    static constexpr int 定宽后 = 表写者::预读行数;
    // Writes 汇总, fits the column widths and closes the workbook: the temporary file is
    // whole, the output still untouched. Rows can no longer be written.
    void 封存();
    // Reads the closed workbook back, every row of the three sheets, and checks that each
    // holds the rows written (cancel, when set, stops it with 写出取消). Then syncs it and
    // renames it over the output.
    void 完成(const std::atomic<bool>* cancel = nullptr);

    struct 内部;

private:
    std::unique_ptr<内部> 内_;
};

// Row 1 of the sheets 用量 and 汇总.
QStringList 用量列名();
QStringList 汇总列名();

// The width of a text in spreadsheet columns: a CJK or full-width character counts two.
int 显示宽度(QStringView text);

// Removes, in folder, what killed runs into target left there that was last changed a
// minute or more ago: the temporary files of a replace of target (shell/native_file.h),
// and the temporary workbooks of earlier versions (".tarvo-batch-*.xlsx").
inline constexpr qint64 残留秒 = 60;
void 清理批残留(const QString& target);
