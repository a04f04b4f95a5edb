// libFuzzer target: the CSV reader and the GB18030 decoder on any bytes, the rows and the
// import's summary of them. The only exception the reader may throw is 失败.
#include "commands/import.h"
#include "shell/failure.h"
#include "xlsx/csv.h"
#include "xlsx/gb18030.h"
#include "xlsx/reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)GB18030文本(bytes);
    try {
        csv内部::逐行读文本(bytes, 行回调{{}, [](int, std::vector<格>& cells) {
                               for (const 格& c : cells)
                                   (void)c.显示();
                           }});
        if (表格种类之(bytes) == 表格种类::csv)
            if (const auto result = ws_data(读表(bytes.data(), bytes.size())))
                (void)导入值(*result);
    } catch (const 失败&) {
    }
    return 0;
}
