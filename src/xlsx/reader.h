#pragma once
// The table reader: the active worksheet of a workbook (.xlsx, or .xls of Excel 97-2003 and
// Excel 5.0/95) or the one sheet of a CSV file, reduced to what the import reads of it,
// or read row by row. The kind of a file is told by its first bytes, never by its name: a
// zip is an .xlsx package, a compound file an .xls workbook, text a CSV file; anything
// else throws 坏表格 of kind 未知. Every kind gives the same cells for the same sheet:
// texts, numbers with their shortest digits (a whole number in plain digits), dates and
// times as ISO text (dates.h), truth values, error texts; a formula cell of an .xlsx file
// gives its formula text, one of an .xls file its last computed value (格::式果).
//
// .xlsx: the active sheet's part is streamed once and only row 1, row 2 and columns A and B
// are kept, so memory and time do not grow with the size of the sheet beyond one pass over
// its XML; shared strings are looked up for the kept cells only. The same sheet can also
// be read row by row (逐行读表), each row handed over whole and then dropped, for a program
// that works through every row of a large sheet in flat memory.
//
// The package: the workbook part from the package relationships, its sheets in the order
// of <sheets>, the active one at the first <workbookView>'s activeTab (default 0), the
// sheet part through the workbook's relationships; namespaces are matched by local name,
// so strict-conformance files read like transitional ones. Part names are matched without
// regard to case. No part may inflate to more than the cap; a document type declaration in
// any part is refused (xml_scan.h). Every fault (not a zip, a missing or damaged part, malformed XML, a
// cell that cannot be read) throws 失败.
//
// .xls (biff.h, on compound.h): the workbook stream, at most the cap, whole in memory;
// BIFF8 strings are Unicode, BIFF5 strings in the workbook's code page (936 and 54936
// through gb18030.h, 1252, ASCII, Latin-1, UTF-8). The active sheet is the one the window
// record names. A workbook with a password throws 加密工作簿, other code pages 代码页不支持.
//
// .csv (csv.h): UTF-8 (a byte-order mark dropped) where the whole file is valid UTF-8,
// else GB18030; the separator, comma, tab or semicolon, is the one row 1 holds most of;
// quotes as RFC 4180. A cell that is a decimal number in ASCII (white space around it
// aside, no leading zero before another digit: 007 stays a text) is a number, any other a
// text. The file is at most the cap.
//
// This header and cell.h are the library's interface; the others are its inside:
// package.h (the zip and its parts as XML), workbook.h (relationships, the workbook part,
// styles, shared strings), sheet.h (the worksheet), on xml_scan.h, dates.h and formula.h;
// compound.h, biff.h, csv.h, gb18030.h and row_sink.h for the other kinds.

#include "shell/failure.h"
#include "xlsx/cell.h"

#include <QString>

#include <cstddef>
#include <string>
#include <string_view>
#include <functional>
#include <utility>
#include <vector>

class QIODevice;

// What the import reads of a sheet. The used range runs from A1 to the last row and the
// last column that hold a value; a cell that only carries formatting holds none.
struct 表摘要 {
    int 行数 = 0; // last row of the used range, 0 when no cell holds a value
    int 列数 = 0; // last column, likewise
    std::vector<格> 首行; // row 1, one cell per column of the range
    std::vector<格> 次行; // row 2, likewise (empty cells when the range has one row)
    // Columns A and B from row 2 down, the cells that hold a value in row order. Kept only
    // when the range is at most two columns wide; empty otherwise.
    std::vector<std::pair<int, 格>> 首列, 次列;
};

inline constexpr qint64 部件上限 = 256LL * 1024 * 1024;

// The faults that a message tells apart from a damaged file or one that is no workbook
// (a plain 失败): a file that cannot be opened, and a part that inflates beyond the cap.
struct 打不开工作簿 : 失败 {
    explicit 打不开工作簿(const QString& reason) : 失败("cannot open the file: " + reason.toStdString()), 原因(reason) {}
    QString 原因; // the system's, in Chinese
};
struct 部件过大 : 失败 {
    using 失败::失败;
};

enum class 表格种类 { xlsx, xls, csv, 未知 };
// The kind of a file by its first bytes (at least the first 8, where it has them; a text is
// judged by its first 64 KiB): a zip, a compound file, a text (no control characters but
// tab, line breaks, form feed and the end-of-file mark), or none of these.
表格种类 表格种类之(std::string_view head);

// A damaged .xls or .csv file, or one of none of the kinds.
struct 坏表格 : 失败 {
    坏表格(表格种类 kind, const std::string& what) : 失败(what), 种类(kind) {}
    表格种类 种类;
};
struct 加密工作簿 : 失败 {
    using 失败::失败;
};
struct 代码页不支持 : 失败 {
    explicit 代码页不支持(int codePage) : 失败("code page " + std::to_string(codePage)), 代码页(codePage) {}
    int 代码页;
};

// What went wrong with the table at path, in Chinese, for a message: "“…”打不开：…",
// "工作表太大：…" (the cap that the read had), "“…”不是可读的 .xlsx 工作簿：…" (or .xls,
// .csv), "“…”不是可读的表格文件（.xlsx、.xls 或 .csv）", a workbook with a password or in a
// code page that is not read. No full stop at the end.
QString 读表失败说明(const QString& path, const std::exception& fault, qint64 cap = 部件上限);

// An .xlsx package on a device (opened for reading here when it is not open yet, and closed
// again); a table of any kind in a file, or held in memory (read where it lies, without a
// copy).
表摘要 读表(QIODevice& zip, qint64 cap = 部件上限);
表摘要 读表(const QString& path);
表摘要 读表(const char* data, size_t size, qint64 cap = 部件上限);

// The row-by-row read. Cells decode exactly as in 表摘要 (the same code); shared strings
// are read once, the whole table, before the sheet. Rows must come in ascending order,
// each cell inside its own row (a spreadsheet program writes nothing else); anything else
// throws 失败 like any other fault, which may come after some rows were handed over.
struct 行回调 {
    // The last row of the range the sheet claims in its <dimension>, before the first row;
    // not called when the sheet claims none. Only a hint: the rows decide.
    std::function<void(int lastRow)> 范围;
    // Each row that holds a value, in order: its number and its cells from column A to its
    // last cell with a value, empty cells between. The cells may be moved from; they are
    // dropped after the call.
    std::function<void(int row, std::vector<格>& cells)> 行;
    // How many columns of a row (from A) are decoded, asked as the row starts; cells beyond
    // them are passed over unread, and a row whose values all lie beyond them comes with
    // empty cells (0: a row's number alone). All of them when not set.
    std::function<size_t(int row)> 列数 = {};
};
struct 表范围 {
    int 行数 = 0, 列数 = 0; // the used range, as in 表摘要
};
// The active sheet, or with sheet from 0 the one at that place in the workbook's list (a
// CSV file has sheet 0 alone). Only an .xlsx package on a device.
表范围 逐行读表(QIODevice& zip, const 行回调& sink, qint64 cap = 部件上限, int sheet = -1);
表范围 逐行读表(const QString& path, const 行回调& sink, qint64 cap = 部件上限, int sheet = -1);
表范围 逐行读表(const char* data, size_t size, const 行回调& sink, qint64 cap = 部件上限, int sheet = -1);
