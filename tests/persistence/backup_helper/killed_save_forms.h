#pragma once
// The two forms that the killed-save test saves in turn: the start values, and a form
// whose file is several times longer (seven location fields of 300 CJK characters).

#include "form/memory_form.h"

#include <QString>

inline 内存表单 短表单() { return 内存表单(); }

inline 内存表单 长表单()
{
    内存表单 b;
    for (int i = 0; i < 7; ++i)
        b.设值(第(i), QString(300, QChar(u'\u6797')));
    b.设值(参数::速效氮, QStringLiteral("12.5"));
    return b;
}
