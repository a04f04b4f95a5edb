#pragma once
// Internal to the table reader (its interface is reader.h): the compound file (the
// container of an .xls workbook, an OLE2 "structured storage"). A 512-byte header, then
// sectors of 512 or 4096 bytes; the sector allocation table (FAT) chains each stream's
// sectors, and the header with the DIFAT sectors lists the FAT's own; the directory is a
// stream of 128-byte entries whose siblings form a tree under the root entry; streams
// under 4096 bytes live in 64-byte sectors of the root's mini stream, chained by the mini
// FAT. Every chain is followed at most as many steps as the file has sectors, so a chain
// that loops ends as a damaged file; every sector and entry index is checked against the
// file. Faults throw 坏表格 (kind xls).

#include <QtGlobal>

#include <initializer_list>
#include <string>
#include <string_view>

namespace xls内部 {

// The first stream directly under the root whose name is one of names (compared without
// regard to ASCII case), tried in the order given; which one in found. A stream beyond
// cap bytes throws 部件过大.
std::string 复合流(std::string_view file, std::initializer_list<std::u16string_view> names, qint64 cap,
                   size_t& found);

} // namespace xls内部
