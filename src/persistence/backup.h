#pragma once
// The backup file backdata.txt in the data folder: the 35 field values of the form, saved
// by most commands and read back once at start.
//
// Format: one line of ASCII JSON, no BOM, no final line break: "[", the 35 items joined by
// ", ", "]". Location fields (0-9) are strings, "--" when blank; numeric fields (10-29)
// are numbers in the shortest form that reads back (60.0, 0.15, 1e-05, -0.0, NaN,
// Infinity), "--" when unreadable; fertiliser fields (30-34) are strings as they stand.
// Strings escape the quote and the backslash, \b \f \n \r \t, and every other character
// outside 0x20-0x7E as \uXXXX (lower-case hex, UTF-16 code units, so a surrogate pair
// above U+FFFF).

#include "form/form_port.h"

#include <QByteArray>
#include <QString>

// "<back_path>/backdata.txt", with a forward slash even after a backslash path.
QString 备份文件路径(const QString& back_path);

// The file's whole content for the form as it stands.
QByteArray 编码备份(const 表单& form);

// How long a save keeps trying to replace a file that another program holds open.
inline constexpr qint64 替换重试毫秒 = 1000;

// Replaces the backup file atomically. Throws 失败 when the file cannot be written, or
// cannot be replaced for 替换重试毫秒; the previous file then stays whole.
void 备份(const 表单& form, const QString& back_path);

// Sets the fields from the backup file, index 0 to 34. A missing, unreadable or non-JSON
// file, or JSON that is not an array, changes nothing. Strings go in unchanged, numbers by
// the number rules (85 stays "85", 6E1 becomes "60.0"), other items as their JSON text.
// Items after 34 are ignored; a shorter array sets the fields it has and then throws 失败.
void 还原(表单& form, const QString& back_path);
