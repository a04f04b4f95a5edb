#pragma once
// Internal to the .xlsx reader (its interface is reader.h).
//
// Shared formulas: a sheet stores a filled-down or filled-across formula once, in its
// first cell; every other cell of the group shows that formula with its relative
// references moved by the cell's distance from the first one, as a spreadsheet shows it.

#include <string>
#include <string_view>

// The formula text (without "=") moved by rows and columns: relative parts of A1, A1:B2,
// A:B and 1:2 references move, $-fixed parts stay; a reference moved off the sheet becomes
// #REF!. String literals, quoted sheet names, bracketed parts (structured references,
// external workbooks) and names are left as they are.
std::string 移动公式(std::string_view formula, int rows, int columns);

// "A1" style cell position; false when text is not one or lies off the sheet.
bool 读位置(std::string_view text, int& column, int& row);

inline constexpr int 最大行 = 1048576;
inline constexpr int 最大列 = 16384;
