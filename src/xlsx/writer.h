#pragma once
// The .xlsx writer: a workbook of a few sheets written as it goes, in flat memory, for
// tarvo-batch's output and its template. The package goes to a device as it is made: the
// first sheet is deflated straight into it, row by row; the later sheets (small ones: the
// amounts, the totals) are deflated into memory and follow it when the workbook is
// finished, with the workbook's other parts and the zip directory. Texts are inline
// strings, numbers numbers; three cell styles (plain, bold, wrapped at the top), and three
// for dates that a cell of the reader (xlsx/cell.h) brings (a day, a day and its time, a
// time of day), which read back as the same cell. Text is written as it is but for what
// XML 1.0 cannot hold (C0 controls other than tab and line feed, U+FFFE, U+FFFF), a
// carriage return, and a literal "_xHHHH_", which take the spreadsheet programs' escape
// (_x000D_, _x005F_x0041_). A cell carries its reference (r="C7") only where it does not
// follow the row's previous cell, as the format allows: most of a row's markup otherwise,
// and the part of it that compresses worst.
//
// A sheet's XML is deflated in pieces of about 1 MB, each on its own (on the workbook's
// threads, in order), which together make the part's one deflate stream; each piece ends
// with a whole row. The writer keeps, of every piece, where it lies in the file, its CRC,
// its length and the rows it holds, so that 核对 can check the finished file piece by piece,
// side by side, against what was written.
//
// A sheet holds back its first rows (up to 表写者::预读行数) until its column widths are
// settled, so that the widths can be measured on them: the <cols> element stands before
// the rows in the file.
//
// Every fault (the device does not take the bytes, a part beyond 4 GiB, which needs
// zip64) throws 失败; the device's own reason is in the text of 写出错误.

#include "shell/failure.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

enum class 格式 : int { 常规 = 0, 粗体 = 1, 换行 = 2, 日期 = 3, 日期时间 = 4, 时间 = 5 };

class 格;

// The device did not take what was written: its errorString().
struct 写出错误 : 失败 {
    explicit 写出错误(const QString& reason) : 失败(reason.toStdString()), 原因(reason) {}
    QString 原因;
};

class 簿写者;

// What 簿写者::核对 found that the file does not hold as written: the sheet (empty for
// the package's other parts) and what, in Chinese.
struct 核对不符 : 失败 {
    核对不符(const QString& sheet, const QString& reason) : 失败(reason.toStdString()), 表名(sheet), 原因(reason) {}
    QString 表名;
    QString 原因;
};

// One row's XML, made apart from its sheet (on another thread, say) and then handed to
// 表写者::加行 as the sheet's next row. Cells in ascending columns; an empty text, or a
// number that is not finite, leaves its cell empty. Row 0: the row takes its number when it
// is added, so that it can be made before its place is known (the sheet it goes to, the
// rows before it).
// A text that ends many cells, escaped once: 行文本::文本 copies its bytes where a cell's
// text ends with it. The text must outlast it.
struct 已转义尾 {
    explicit 已转义尾(QStringView text);
    QStringView 文;
    std::string 字节;
};

class 行文本 {
public:
    explicit 行文本(int row, std::optional<double> heightPoints = std::nullopt);
    void 文本(int column, QStringView text, 格式 format = 格式::常规);
    // The same bytes as 文本(column, text, format), the end of text that is tail's taken as
    // tail escaped it.
    void 文本(int column, QStringView text, 格式 format, const 已转义尾& tail);
    void 数(int column, double x, 格式 format = 格式::常规);
    // A cell as the reader gave it, of its own kind: texts (formulas as their text) as
    // texts, numbers as numbers (an integer's digits as they stand), truth values, error
    // values, dates as dates; an empty cell leaves the cell empty.
    void 值(int column, const 格& cell);
    int 行() const { return 行_; }
    // The bytes of its XML so far, at most (its number, where it is still to come, counted
    // at its longest).
    size_t 长度() const;

private:
    friend class 表写者;
    void 格头(int column, 格式 format);
    void 文本头(QStringView text); // a text cell's type and opening tags
    // Appends the row's XML, numbered row, to out.
    void 写入(std::string& out, int row) const;
    std::string x_;                  // what follows the row's number: its other attributes, '>', the cells
    std::vector<std::uint32_t> 号位_; // where in x_ the row's number goes into a cell reference (row 0)
    int 行_;
    int 列_ = -1; // the last cell's column
};

class 表写者 {
public:
    static constexpr int 预读行数 = 1000;

    // Row 1 stays in view when the sheet scrolls.
    void 冻结首行() { 冻结_ = true; }
    // Sets a column's width (in characters of the default font) and the format of its
    // empty cells, until the rows are let go (列宽已定).
    void 列宽(int column, double width, 格式 format = 格式::常规);
    bool 列宽已定() const { return 已定_; }
    // Lets the rows go with the widths as they are; the writer does it after 预读行数 rows.
    void 定列宽();

    // A row: its cells left to right, each the next column (空 leaves one empty).
    void 开始行(std::optional<double> heightPoints = std::nullopt);
    void 文本(QStringView text, 格式 format = 格式::常规); // an empty text leaves the cell empty
    void 数(double x, 格式 format = 格式::常规);
    void 值(const 格& cell);
    void 空();
    void 结束行();
    // A row made apart; its number must be 行数() + 1, or 0 (it gets that number).
    void 加行(行文本&& row);
    int 行数() const { return 行_; }
    // The bytes of the sheet's XML so far (its part may hold at most 4 GiB).
    std::uint64_t 原长() const;

    struct 内部;
    explicit 表写者(std::unique_ptr<内部> d);
    ~表写者();
    表写者(const 表写者&) = delete;
    表写者& operator=(const 表写者&) = delete;

private:
    friend class 簿写者;
    void 写头();
    std::unique_ptr<内部> d_;
    bool 冻结_ = false;
    bool 已定_ = false;
    int 行_ = 0;
    int 列_ = 0;
    std::optional<行文本> 当前_;
    std::string 预读_;
    std::vector<std::pair<double, int>> 宽_; // width (0: none), format
};

class 簿写者 {
public:
    // threads: how many threads deflate the sheets' pieces beside the one that writes
    // (0: it deflates them itself).
    explicit 簿写者(QIODevice& out, unsigned threads = 1);
    ~簿写者();
    簿写者(const 簿写者&) = delete;
    簿写者& operator=(const 簿写者&) = delete;

    // A sheet, after those added before it, or in the workbook's list before the one at
    // place `before` (from 0; never before the first). The first one, the active sheet, is
    // added before any row; a later one at any time before 完成.
    表写者& 加表(const QString& name, std::optional<size_t> before = std::nullopt);
    // Ends every sheet and writes the rest of the package. Nothing can be written after.
    void 完成();
    // Before the first sheet: out writes the file at path, and the pieces are checked as
    // 核对 checks them, on the workbook's threads while the rows go on: the first sheet's
    // that are wholly in the file before 完成 read back from it, the later sheets' from
    // memory as they are deflated (核对 then compares their bytes in the file with those by
    // CRC). 核对 of that path waits for those checks and does the rest. Without threads it
    // does nothing.
    void 写时核对(const QString& path);
    // After 完成: reads the file that out wrote, at path, back on threads threads, and checks
    // that it holds what was written: its length; the zip's headers, descriptors and
    // directory byte for byte; every piece of every part inflated from the file on its own
    // to its length and CRC, ending (but the last) on a byte boundary where the next block
    // begins, so that the pieces read on as the part's one stream; each piece of a sheet
    // holding the rows it was given, numbered in order. Throws 核对不符 for the first piece
    // (in the file's order) that does not; false when cancel was set, which stops it at
    // the next piece.
    bool 核对(const QString& path, unsigned threads, const std::atomic<bool>* cancel = nullptr) const;

    struct 内部;

private:
    std::unique_ptr<内部> d_;
};
