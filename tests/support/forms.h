#pragma once
// Forms for the tests: one whose fields all hold one text, and a form's 35 values in order.

#include "form/memory_form.h"

#include <QString>
#include <QStringList>

inline 内存表单 填满(const QString& text)
{
    内存表单 form;
    for (const 字段描述& d : 参数表)
        form.设值(d.字段, text);
    return form;
}

inline QStringList 全部值(const 表单& form)
{
    QStringList out;
    for (const 字段描述& d : 参数表)
        out << form.值(d.字段);
    return out;
}
