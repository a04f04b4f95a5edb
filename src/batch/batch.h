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
#include "xlsx/writer.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The fields a user types after the import: area, target yield and the five fertilisers.
// A column after column A fills a fertiliser when its row-1 text, trimmed, is exactly the
// field's caption. The area and the target yield are found as the import finds its names:
// the first heading (from column B) that contains "面积", or "目标产量", read with the unit
// the heading names (单位读法); of several columns under that very heading the right-hand
// one. Column A is the sample column (the lab's sample number, the province): written out
// as it is, read for no field that a user types.
inline constexpr std::array<参数, 7> 输入项{参数::耕地面积, 参数::目标产量, 参数::氮肥, 参数::磷肥,
                                           参数::钾肥,   参数::钙肥,   参数::微肥};

// The unit of an area, or the area of a yield per area.
enum class 面积单位 { 公顷, 亩, 平方米 };
// How many of the unit make a hectare: 1, 15, 10000.
double 每公顷(面积单位 unit);
// "公顷", "亩", "平方米".
QString 单位名(面积单位 unit);

// How the area's or the target yield's column is read. The heading names the unit:
// 公顷, hm², ha, h㎡ (the form's own); 亩; ㎡, m², 平方米; for the yield also its mass, kg,
// ㎏, 公斤, 千克 (the form's) or 斤, 吨, t. A value that reads as a number is converted to
// the form's units (公顷, ㎏/公顷), and the field shows the converted number; any other
// value goes in as it is.
struct 单位读法 {
    enum class 来源 { 列名, 无单位, 认不出, 所选 };
    面积单位 面积 = 面积单位::公顷;
    来源 出处 = 来源::无单位;
    double 千克 = 1;             // a yield's mass unit in kilograms
    QString 质量 = QStringLiteral("㎏"); // its name, as the messages write it

    // The factor from the sheet's value to the form's.
    double 倍数(bool yield) const { return yield ? 千克 * 每公顷(面积) : 1.0 / 每公顷(面积); }
};
// Reads the unit out of a heading (the area's when yield is false).
单位读法 读单位(const QString& heading, bool yield);

// A unit the user chose (tarvo-batch --area-unit, --yield-unit; the dialog's review), in
// place of the heading's.
struct 单位选择 {
    std::optional<面积单位> 面积, 产量;
};

// What a run makes of each column of row 1, and what it warns of, before any plot runs:
// for the dialog's review and tarvo-batch's lines on stderr.
struct 列用处 {
    enum class 种 { 样品, 字段, 保留 };
    size_t 列 = 0;              // from 0
    QString 列名;               // row 1's cell as it shows
    种 用 = 种::保留;           // column A is the sample column; a column read for a field; kept as it is
    std::optional<参数> 字段;   // the field it fills, for 种::字段
};
// What row 1 of the input says about every later row.
class 批表头 {
public:
    explicit 批表头(std::vector<格> firstRow, 单位选择 units = {});

    // Whether any column is read at all: a name of the import that the import would find
    // in row 1, or one of the seven captions.
    bool 有已知列() const;

    // Puts one plot on a form that holds the start values, as the window has it after
    // importing a sheet of row 1 and this row alone and typing the seven values: items 0
    // to 27 as that import sets them (or leaves them, where it would fail), the seven from
    // their columns as the cells show (the area and the target yield in the form's units),
    // the others keeping their start values, but for the area: without an area column it
    // is "--", so that no plot counts as one hectare.
    void 填表(表单& form, const std::vector<格>& row) const;

    // The column (from 0) and the reading of the area (yield false) or the target yield.
    std::optional<size_t> 单位列(bool yield) const;
    const 单位读法& 读法(bool yield) const { return yield ? 产量读法_ : 面积读法_; }
    // What the run says of the units: for each of the two columns that the sheet has, how
    // it is read ("D 列“面积”没有单位，按公顷读入"). (A sheet without an area column is
    // warned of.)
    QStringList 单位说明() const;

    // How many cells of a row the run can need: up to the last column that it reads or
    // keeps, and at least three, so that a row's being wider than two columns is kept. A
    // row may be cut to this before it is kept for later.
    size_t 所需列数() const;

    // The columns after column A that no field is read from, in order (none when row 1 is
    // at most two columns wide: such a sheet is a key/value list).
    const std::vector<size_t>& 保留列() const { return 保留列_; }
    // What each column of row 1 is for.
    const std::vector<列用处>& 用处() const { return 用处_; }
    // Of the eighteen soil names (items 10 to 27), how many row 1 holds.
    int 土壤名数() const;
    const std::vector<格>& 首行() const { return 导入_.首行(); }

private:
    首行导入 导入_;
    std::array<std::optional<size_t>, 输入项.size()> 输入列_{};
    单位读法 面积读法_, 产量读法_;
    std::vector<size_t> 保留列_;
    std::vector<列用处> 用处_;
    std::vector<列用处> 求用处() const;
};

// One plot after its press of 平衡施肥: the 35 field texts and the whole information area
// (where the first run ended by switching to separate fertilisers, the message line and the
// second run's report: the window's press).
struct 地块结果 {
    int 行号 = 0;   // the input row
    格 样品;        // column A of that row
    std::array<QString, 参数个数> 字段;
    QString 报告;
    推荐结果 推荐; // what the press recommended (有报告 false where it wrote no report)
    std::vector<格> 保留; // the kept columns' cells, in 保留列 order
    bool 缺值 = false; // no report, or one of the eighteen soil values does not read
    // Its row of sheet 施肥建议 and its rows of 用量, made on the worker that ran it (see
    // batch/output.h).
    std::optional<行文本> 建议行;
    std::vector<行文本> 用量行;
};

// The complete run for one row (number rowNumber of the sheet), on a fresh in-memory form.
地块结果 计算地块(const 批表头& header, const std::vector<格>& row, int rowNumber = 0);

// Row 1 of sheet 施肥建议 between the sample column and the kept columns: the names the
// import reads for items 0 to 27 (so that the output can be imported again), the captions
// of the other seven, then "施肥建议".
QStringList 输出列名();

// What 预览批表 finds before a run.
struct 批预览 {
    std::vector<列用处> 列;     // every column of row 1, in order
    QStringList 警告;           // each a whole sentence in Chinese
    int 土壤名数 = 0;           // of the eighteen soil names (items 10 to 27), those found in row 1
    // The first plots (up to five) with their 35 fields as they will read before the run,
    // and the input row each comes from.
    std::vector<std::pair<int, std::array<QString, 参数个数>>> 前几个;
    long long 地块数 = 0;       // the rows below row 1 that the sheet claims, 0 when it does not say
    QString 错误;               // the input cannot be run (the same message as the run's, exit code 2); then nothing else is set
    QStringList 单位;           // how the area and the target yield are read (批表头::单位说明)
    std::shared_ptr<const 批表头> 表头;
    std::vector<std::pair<int, std::vector<格>>> 前几行; // the rows of 前几个, as read
};
// Reads row 1 and the first rows of input (at most the first 2,000 plots, for the formula
// cells and the first five plots), the area and the target yield in the units given or
// the headings'; never writes.
批预览 预览批表(const QString& input, 单位选择 units = {});
// The review of the same rows in other units: 前几个 and 单位 anew.
void 换单位(批预览& review, 单位选择 units);

// The outcome of a whole run: the exit code of tarvo-batch (0 every row computed and
// written; 1 the run failed: it stopped early and OUTPUT was left as it was, or OUTPUT and
// the cards took their places but their folder could not be synced, which the message
// says; 2 bad input or arguments and no output written; 3 cancelled: nothing written), one
// line for the user, and the plots written.
struct 批处理结果 {
    int 退出码 = 0;
    QString 消息;
    long long 地块数 = 0;
    long long 缺值地块数 = 0; // plots whose run wrote no report or that lack one of the eighteen soil values
    QStringList 警告;         // after a run: what the user should know of it (formula cells read as their text, or from .xls as their last result)
};

// Called after every row: the plots done and the rows the sheet claims to hold below
// row 1 (0 when it does not say). On the thread that calls 施肥建议表.
using 进度回调 = std::function<void(long long done, long long total)>;

// The cards of a run (tarvo-batch --pdf): given every plot's result in row order once all
// are computed and the output workbook is whole and read back, before it takes the
// output's place, with column A's heading (the sample's name on the cards). Gives what
// failed when the cards could not be written: the file and the reason, in Chinese
// ("CARDS.pdf（原因）"). Where they could not be written at all the run ends with exit code
// 1 and the output is left as it was; where only the sync of their folder failed after
// they took their place (已替换), the output is written all the same and the run says both.
struct 卡片失败 {
    QString 原因;
    bool 已替换 = false;
};
using 卡片回调 = std::function<std::optional<卡片失败>(const std::vector<地块结果>& plots, const QString& sampleHeading)>;

// The largest part that a run reads (the sheet part of a sheet read row by row): 4 GiB.
inline constexpr qint64 批部件上限 = 4LL * 1024 * 1024 * 1024;

// How far a sheet of the output grows before the next one of its name goes on: the rows a
// spreadsheet program opens (用量 → 用量(2) …), and the bytes that a part of the package
// holds, 4 GiB (施肥建议 → 施肥建议(2) …). Tests lower them.
inline constexpr int 表行上限 = 1 << 20;
struct 输出表限 {
    int 行数 = 表行上限;
    quint64 字节 = 0xFFFFFFFFull - 1024 * 1024; // room for the sheet's end
};

struct 批设置 {
    进度回调 进度;
    卡片回调 卡片;
    // The file that 卡片 writes, checked with INPUT and OUTPUT (批文件有误) and for a
    // folder that can take it before anything runs.
    QString 卡片文件;
    // Set from any thread: the run stops within a second, with exit code 3; nothing is
    // written, an old output is untouched and no temporary file is left.
    const std::atomic<bool>* 取消 = nullptr;
    // Lines said before the first plot runs (the columns read, those no name matched, the
    // warnings of 预览批表); tarvo-batch writes them to stderr.
    std::function<void(const QString& line)> 说明;
    单位选择 单位;
    qint64 部件上限 = 批部件上限; // tests lower it
    输出表限 表限;
};

// The files of a run, checked before anything is read or written: no two of INPUT, OUTPUT
// and the cards (when asked for) may be one file, however the paths spell it
// (batch/file_identity.h); INPUT must be there; OUTPUT and the cards must be regular files
// or not there yet (a folder, a named pipe or a device in their place is refused). The
// message for the first that is not so (exit code 2), nothing when all are.
std::optional<QString> 批文件有误(const QString& input, const QString& output, const std::optional<QString>& cards = {});

// Reads the active sheet of input (.xlsx, .xls or .csv) row by row and writes the recommendations to output:
// sheets 施肥建议 (a row per plot: column A of the input, the 35 fields after the run, the
// report, then the input's other columns), 用量 (a row per plot and product with a
// per-hectare figure) and 汇总 (per product and unit, the total and the number of plots).
// The workbook is written to a temporary file in output's folder, synced, read back whole
// and only then renamed over output; on any failure before the rename output is not there
// or is the old file untouched. Files that 批文件有误 refuses end the run at once. With cards, the results
// are also kept until the end for them (only then does memory grow with the sheet).
批处理结果 施肥建议表(const QString& input, const QString& output, const 批设置& settings = {});

// "保存模板…": a template workbook at path (sheet 化验结果; row 1, bold and frozen, 样品编号
// and the names the batch reads; row 2 one example plot), written like the output. The
// reason in Chinese, with the path, when it could not be written.
std::optional<QString> 写批表模板(const QString& path);
