#pragma once
// Internal to the .xlsx reader (its interface is reader.h): the worksheet part, streamed
// once, with the workbook, styles and shared strings it needs.

#include "xlsx/package.h"
#include "xlsx/reader.h"

namespace xlsx内部 {

// The active sheet of an open package.
表摘要 读包(包& p);
// The active sheet of an open package, row by row.
表范围 逐行读包(包& p, const 行回调& sink, int sheet = -1);

} // namespace xlsx内部
