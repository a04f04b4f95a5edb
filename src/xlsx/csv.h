#pragma once
// Internal to the table reader (its interface is reader.h, which says how a CSV file is
// read): the rows of a CSV file. Every line is a row (row n is the file's n-th record,
// empty ones counted), a quoted cell may hold separators, quotes ("" for one) and line
// breaks (a CR LF inside one reads as LF); a quote inside an unquoted cell, and text after
// a closing quote, are kept as they stand, and a quote left open runs to the end of the
// file. A row wider than 16384 cells or a file of more than 1,048,576 rows throws 坏表格
// (kind csv).

#include "xlsx/reader.h"

#include <string_view>

namespace csv内部 {

表范围 逐行读文本(std::string_view file, const 行回调& sink);

// Whether the bytes are UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool 是UTF8(std::string_view bytes);

} // namespace csv内部
