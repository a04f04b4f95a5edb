#include "commands/reset.h"

#include "form/numbers.h"
#include "content/welcome.h"
#include "shell/failure.h"


QStringList 默认位置()
{
    return {QStringLiteral("广西"), QStringLiteral("南宁"), QStringLiteral("武鸣区"), QStringLiteral("罗波镇"),
            QStringLiteral("凤林村"), QStringLiteral("内凌屯"), QStringLiteral("地块1"),
            QString(), QString(), QString()};
}

QString 预设值(参数 field)
{
    const int i = 序号(field);
    if (i < 序号(参数::速效氮))
        return 默认位置().at(i);
    if (i <= 序号(参数::耕层厚度))
        return 养分文本(养分之(field));
    if (i <= 序号(参数::目标产量))
        return 描述(field).初值.toString(); // area 1 and yield 4500, as at start
    return QString();                      // no fertiliser chosen
}

void 恢复(表单& form)
{
    // The 35 assignments are one block: a form that refuses a field (失败) ends them there,
    // and the welcome text is shown all the same. The window's fields take any text.
    try {
        for (const 字段描述& d : 参数表)
            form.设值(d.字段, 预设值(d.字段));
    } catch (const 失败&) {
    }
    form.清空();
    form.追加(欢迎文本(), 标签::tag1);
}
