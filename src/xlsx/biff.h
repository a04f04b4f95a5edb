#pragma once
// Internal to the table reader (its interface is reader.h): an .xls workbook, the BIFF8
// records of Excel 97-2003 (stream "Workbook") or the BIFF5 records of Excel 5.0/95
// (stream "Book"), in a compound file (compound.h).
//
// A stream is a run of records, each a type, a length and that many bytes; a record longer
// than its writer's limit goes on in CONTINUE records, where a string cut between them
// starts again with its flags byte (8-bit or UTF-16 characters). The globals come first,
// BOF to EOF: the code page, the date system, the window (its active sheet), a BOUNDSHEET
// per sheet with the stream offset of its BOF, the number formats, the cell styles (XF,
// in order, each naming a number format) and, in BIFF8, the shared strings. A sheet's
// records hold its cells: numbers (NUMBER, RK, MULRK), strings (LABELSST, LABEL, RSTRING),
// truth values and errors (BOOLERR), formulas with their last value (FORMULA, a string
// result in the STRING record after it); BLANK and MULBLANK hold only formatting. A chart
// inside a sheet is a BOF-EOF block of its own, passed over. Every length and index is
// checked against the record it is in; faults throw 坏表格 (kind xls).

#include "xlsx/reader.h"

#include <string_view>

namespace xls内部 {

// The sheet of the workbook file (the active one, or with sheet from 0 the one at that place
// among the BOUNDSHEET records), row by row.
表范围 逐行读簿(std::string_view file, const 行回调& sink, qint64 cap, int sheet = -1);

} // namespace xls内部
