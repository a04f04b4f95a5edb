// libFuzzer target: the start's restore on any bytes (a cut, hand-edited or
// sync-conflicted backdata.txt), into the fields that the start would show. Beyond not
// crashing, hanging or growing without bound, it checks the promise of the format on every
// input that restores: the save of the restored form reads back to the texts that the
// save meant, and saving those again gives the same bytes (non-finite numbers aside,
// which come back as their words and are then unreadable, as designed).
#include "form/memory_form.h"
#include "form/numbers.h"
#include "persistence/backup.h"
#include "persistence/backup_json.h"
#include "support/random_form.h"

#include <QByteArrayView>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

void 设字段(内存表单& form, const std::vector<QString>& items)
{
    for (size_t i = 0; i < items.size() && i < static_cast<size_t>(参数个数); ++i)
        form.设值(第(static_cast<int>(i)), items[i]);
}


[[noreturn]] void 违背(const char* what, int field)
{
    std::fprintf(stderr, "fuzz_backup: %s (field %d)\n", what, field);
    __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const 备份项 items = 解码备份(QByteArrayView(data, static_cast<qsizetype>(size)));
    if (!items.项)
        return 0;
    内存表单 form;
    设字段(form, *items.项);

    const QByteArray saved = 编码备份(form);
    const 备份项 again = 解码备份(saved);
    if (!again.项 || again.项->size() != static_cast<size_t>(参数个数))
        违背("the restore refuses what the save wrote", -1);
    内存表单 back;
    设字段(back, *again.项);
    bool finite = true;
    for (const 字段描述& d : 参数表) {
        if (back.值(d.字段) != 随机表单生成::保存后所见(d, form.值(d.字段)))
            违背("a field does not come back as saved", 序号(d.字段));
        if (d.类 == 种类::数值)
            if (const std::optional<double> value = 读数(form.值(d.字段)); value && !std::isfinite(*value))
                finite = false;
    }
    if (finite && 编码备份(back) != saved)
        违背("save, restore, save changes the bytes", -1);
    return 0;
}
