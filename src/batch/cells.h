#pragma once
// tarvo-batch --cells FILE: the active sheet's used range as the program reads it, for
// whoever must see what a file gives (.xlsx, .xls and .csv alike). One row a line, the
// range's columns separated by tabs (an empty cell is nothing between two tabs); a text as
// read, with tab, line feed, carriage return and backslash written \t, \n, \r and \\; a
// number in the shortest digits that read back; a date as its ISO text; TRUE / FALSE; an
// error as its text; a formula cell as the import takes it (its formula text from .xlsx,
// its last value from .xls).

#include "xlsx/cell.h"
#include "xlsx/reader.h"

#include <QString>

#include <functional>

// One cell as --cells writes it.
QString 单元格文本(const 格& cell);

// Reads the sheet at path twice (first its range alone, then its rows) and gives each line
// of the range, line feed included, to line. Throws what the reader throws.
表范围 列出单元格(const QString& path, const std::function<void(const QString& line)>& line, qint64 cap);
