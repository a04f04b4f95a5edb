// libFuzzer target: the .xls reader and ws_data on any bytes. An input that starts as a
// compound file is taken as a whole file; any other input is a workbook stream (BIFF8 or
// BIFF5 records), put into a compound file made here (in the mini stream when it is under
// 4096 bytes, in sectors of its own beyond), so that mutations reach the records rather
// than dying in the container. The only exception the reader may throw is 失败.
#include "commands/import.h"
#include "shell/failure.h"
#include "xlsx/reader.h"
#include "xlsx/xls_fixtures.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    const bool whole = size >= 8 && std::memcmp(bytes, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) == 0;
    const QByteArray file = whole ? QByteArray::fromRawData(bytes, static_cast<qsizetype>(size))
                                  : xls夹具::复合文件(QByteArray(bytes, static_cast<qsizetype>(size))).文件;
    constexpr qint64 cap = 64LL * 1024 * 1024;
    try {
        逐行读表(file.constData(), static_cast<size_t>(file.size()), 行回调{[](int) {}, [](int, std::vector<格>& cells) {
                     for (const 格& c : cells)
                         (void)c.显示();
                 }},
                 cap);
        if (const auto result = ws_data(读表(file.constData(), static_cast<size_t>(file.size()), cap)))
            (void)导入值(*result);
    } catch (const 失败&) {
    }
    return 0;
}
