#pragma once
// Internal to the .xlsx reader (its interface is reader.h).
//
// Dates and times in a workbook. A number whose cell style has a date or time format is a
// serial: days since the workbook's epoch (30 Dec 1899 in the 1900 system, which also
// counts the 29 Feb 1900 that never was, so serials below 60 sit one day later; 1 Jan 1904
// in the 1904 system), the fraction being the time of day. Such cells show as ISO text:
// 2024-05-01 for a whole day, 2024-05-01 08:30:00 otherwise, 08:30:00 for a time of day
// alone (a serial below one day in a time format). Times are rounded to the second.

#include <QString>

#include <optional>
#include <string_view>

enum class 日期格式 { 否, 日期, 时间 };

// The kind of a number format: built-in by id (14-22, 45-47 and the East Asian 27-36,
// 50-58), or by its format code, where y, m, d, h, s outside quotes, escapes and brackets
// make a date ([h], [mm], [ss] elapsed-time brackets make a time).
日期格式 内置日期格式(int numFmtId);
日期格式 格式码日期格式(QStringView code);

// A serial as ISO text; nothing for a serial before the epoch or after the year 9999.
std::optional<QString> 序列日期(double serial, bool date1904, 日期格式 format);

// The other way: the ISO text of a date cell (as 序列日期 gives it) as a serial in the 1900
// system and the kind of format that shows it so again (日期 for a day, with or without
// its time; 时间 for a time of day alone); nothing for text of another form or a day
// before the epoch.
struct 日期序列值 {
    double 序列;
    日期格式 格式;
    bool 有时刻; // a day with its time of day
};
std::optional<日期序列值> 日期序列(QStringView iso);

// The text of a cell of type d (ISO 8601: 2024-05-01, 2024-05-01T08:30:00[.fff][Z|+hh:mm],
// 08:30:00) in the same form; the fraction of a second and the zone are dropped. Throws
// 失败 for anything else.
QString ISO日期(std::string_view text);
