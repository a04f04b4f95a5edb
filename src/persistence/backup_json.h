#pragma once
// The JSON of the backup file, both ways, for its one-line format.
//
// Writing: a string item escapes the quote and the backslash, \b \f \n \r \t, and every
// other code unit outside 0x20-0x7E as \uXXXX in lower-case hex, so the file is ASCII.
//
// Reading: JSON (RFC 8259) plus the words NaN, Inf, Infinity, -Inf and -Infinity as
// numbers. A \uXXXX escape is one UTF-16 code unit of the text: a pair stands for a
// character above U+FFFF, and a lone surrogate (pasted text can carry one, and the save
// writes it as it stands) comes back as that same unit, so that whatever the save writes
// reads back to the same texts. Bytes outside ASCII (a hand-edited file) are read as
// UTF-8, and what is not UTF-8 reads as U+FFFD. What editors and file systems add to a
// whole file is taken too: a UTF-8 byte-order mark before the array (Notepad), white
// space and NULs after it (a line break; the zeros that a power cut can leave at the end).
// The reader keeps no recursion: nesting depth costs heap, not stack.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

// Appends text as a JSON string item.
void 写JSON字符串(QByteArray& out, const QString& text);

// How a number item shows in a field: an integer literal keeps its digits (85 -> "85",
// -0 -> "0"), anything with a point, an exponent or a word is a double shown by the double
// rule (6E1 -> "60.0", -Inf -> "-Infinity").
QString 数项文本(std::string_view literal);

struct 备份项 {
    // The field texts of the top-level array's items, or nothing when the bytes are not
    // one JSON array. Strings as they are, numbers by 数项文本, true/false/null as
    // those words, a nested array or object as its JSON text written the save's way
    // (", " and ": " as separators, strings escaped, numbers by 数项文本).
    std::optional<std::vector<QString>> 项;
    // Why not, in Chinese, with the byte offset: "第 17 字节：字符串没有结束".
    QString 原因;
    // The bytes hold nothing but white space and NULs (原因 says so).
    bool 空 = false;
    // The items (from 0) whose strings hold bytes that are not UTF-8, in ascending order.
    std::vector<int> 乱码项;
};
备份项 解码备份(QByteArrayView bytes);
