#pragma once
// The output workbook of tarvo-batch, written by the program's own writer (xlsx/writer.h):
// each row goes to disk as it is written, so memory stays flat however many plots there
// are (the small sheets 用量 and 汇总 wait in memory, deflated). Three sheets:
//  - 施肥建议: a row per plot, column A of the input, the 35 field texts after the run, the
//    report in one wrapped cell, then the input's kept columns; the fields and the report
//    are texts, column A and the kept columns' cells of the kind the input gave them;
//  - 用量: a row per plot and product with a per-hectare figure (样品, 行号, 肥料, 每公顷用量,
//    单位, 面积(公顷), 本地块用量), the amounts as numbers; past a spreadsheet's rows it
//    goes on in 用量(2), 用量(3) …, the heading repeated (and 施肥建议, past the 4 GiB of a
//    part, in 施肥建议(2) …, before them);
//  - 汇总: per product and unit, the total for the plots whose area reads, the number of
//    those plots that get an amount above 0, and the number of plots that recommend some
//    of it without an area that reads.
// The workbook is written to a temporary file in the output's own folder, read back and
// checked against what was written, every row of every sheet (核对), and only then synced
// and renamed over the output (shell/native_file.h); the system's temporary folder is never
// used. Until then, and
// after any failure, the output is as it was before the run and no temporary file is left.

#include "batch/batch.h"
#include "shell/failure.h"
#include "shell/native_file.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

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
// The output took its place, but its folder could not be synced afterwards: the reason in
// Chinese, naming the folder.
struct 写出未同步 : 失败 {
    explicit 写出未同步(const QString& reason) : 失败(reason.toStdString()), 原因(reason) {}
    QString 原因;
};

class 建议表写者 {
public:
    // Creates the temporary workbook beside output and writes row 1 of every sheet: on
    // 施肥建议 column A's heading, 输出列名() and the kept columns' headings (bold, frozen).
    // A sheet 用量 holds at most limits.行数 rows (its heading among them), the plots'
    // amounts going on in 用量(2), 用量(3) …; a sheet 施肥建议 at most limits.字节 of XML, the
    // plots going on in 施肥建议(2) …; each with the heading again.
    建议表写者(const QString& output, const QString& sampleHeading, const QStringList& keptHeadings,
               输出表限 limits = {});
    ~建议表写者(); // without 完成: the temporary file is removed, the output untouched
    建议表写者(const 建议表写者&) = delete;
    建议表写者& operator=(const 建议表写者&) = delete;

    // The next plot: its row of 施肥建议 and its rows of 用量 (plot.建议行 and plot.用量行
    // where they are made).
    void 写行(地块结果& plot);
    // The row of 施肥建议 for a plot and its rows of 用量, as 写行 writes them, numbered
    // where they go: made beforehand on the worker that ran the plot.
    static 行文本 建议行(const 地块结果& plot);
    static std::vector<行文本> 用量行(const 地块结果& plot);
    // Writes 汇总, fits the column widths and closes the workbook: the temporary file is
    // whole, the output still untouched. Rows can no longer be written.
    void 封存();
    // Reads the closed workbook back and checks it against what was written (its headers
    // and directory byte for byte, every piece of every sheet inflated on its own, side by
    // side, to its CRC, its rows counted and numbered in order: 簿写者::核对, most of it done
    // while the rows were written, 簿写者::写时核对), and the
    // program's reader finding each sheet with its row 1 (cancel, when set, stops it with
    // 写出取消); 写出失败 says which sheet did not read back and why.
    void 核对(const std::atomic<bool>* cancel = nullptr);
    // Syncs the checked workbook and renames it over the output (写出失败 before, 写出未同步
    // after the rename).
    void 完成();

    struct 内部;

private:
    std::unique_ptr<内部> 内_;
};

// Row 1 of the sheets 用量 and 汇总.
QStringList 用量列名();
QStringList 汇总列名();

// The width of a text in spreadsheet columns: a CJK or full-width character counts two.
int 显示宽度(QStringView text);

// The temporary files of a run (the workbook, the cards) are named after the program, not
// after what they become: ".tarvo-批-kQzWbA.tmp" in the output's own folder.
inline constexpr 临时名式 批临时名{u".tarvo-批-", u".tmp"};

// Removes, in target's folder, what killed runs left there that was last changed a minute
// or more ago, whatever file they were writing: the run's temporary files (批临时名), and
// those of earlier versions (a replace of target: "<name>." and six letters, and
// ".tarvo-batch-*.xlsx").
inline constexpr qint64 残留秒 = 60;
void 清理批残留(const QString& target);

// Whether a file of a run could be made at path: a temporary file in its folder, removed at
// once. The reason in Chinese, with the folder, when not.
std::optional<QString> 可写批文件(const QString& path);
