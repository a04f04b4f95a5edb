#include "commands/commands.h"

#include "commands/import.h"
#include "commands/reset.h"
#include "content/help.h"
#include "content/topics.h"

#include <array>

void 保存并显示(上下文& c, QStringView text)
{
    c.备份();
    c.表.清空();
    c.表.追加(text.toString(), 标签::tag1);
}

void 显示阶段(命令上下文& c, const 命令& row) { 保存并显示(c, row.文本); }

void helptext(上下文& c) { 保存并显示(c, 帮助); }

void about(表单& form)
{
    form.清空();
    form.追加(abouttext(), 标签::tag1);
}

namespace {

void 导入命令(命令上下文& c, const 命令&)
{
    const 导入结果 result = InputDataFile(c.表, c.选择文件);
    if (result.已导入 && c.已导入)
        c.已导入(result.提示);
}
void 恢复命令(命令上下文& c, const 命令&) { 恢复(c.表); }
void 帮助命令(命令上下文& c, const 命令&) { helptext(c); }
void 关于命令(命令上下文& c, const 命令&) { about(c.表); }
void 退出命令(命令上下文& c, const 命令&) { c.关闭窗口(); }

void 平衡施肥命令(命令上下文& c, const 命令&)
{
    const 推荐结果 result = 平衡施肥(c);
    if (result.有报告 && c.已推荐)
        c.已推荐(result);
}

} // namespace

std::span<const 命令> 菜单命令()
{
    // clang-format off
    static const std::array<命令, 5> rows {{
        {u"导入耕地参数", u"InputDataFile", &导入命令, {}, true},
        {u"恢复到初始值", u"恢复",          &恢复命令, {}},
        {u"帮助",         u"helptext",      &帮助命令, {}},
        {u"关于",         u"about",         &关于命令, {}},
        {u"退出",         u"退出",          &退出命令, {}, true},
    }};
    // clang-format on
    return rows;
}

std::span<const 命令> 按钮命令()
{
    // Label, handler and text share one name but in seven rows (the button 科学干燥 runs
    // 干燥, which shows the text 科学干燥).
    // clang-format off
    static const std::array<命令, 14> rows {{
        {u"耕地选择",       u"耕地选择", &显示阶段,     主题(u"耕地选择").文本},
        {u"品种和种子选择", u"花生良种", &显示阶段,     主题(u"花生良种").文本},
        {u"地膜覆盖",       u"地膜覆盖", &显示阶段,     主题(u"地膜覆盖").文本},
        {u"种植密度和方式", u"种植",     &显示阶段,     主题(u"种植").文本},
        {u"平衡施肥",       u"平衡施肥", &平衡施肥命令, {}},
        {u"水分管理",       u"水分管理", &显示阶段,     主题(u"水分管理").文本},
        {u"化学除草",       u"化学除草", &显示阶段,     主题(u"化学除草").文本},
        {u"生长调控",       u"生长调控", &显示阶段,     主题(u"生长调控").文本},
        {u"病虫防控",       u"病虫防控", &显示阶段,     主题(u"病虫防控").文本},
        {u"及时收获",       u"收获",     &显示阶段,     主题(u"收获").文本},
        {u"科学干燥",       u"干燥",     &显示阶段,     主题(u"科学干燥").文本},
        {u"质量检测",       u"检测",     &显示阶段,     主题(u"检测").文本},
        {u"加工包装",       u"包装",     &显示阶段,     主题(u"包装").文本},
        {u"安全存放",       u"存放",     &显示阶段,     主题(u"存放").文本},
    }};
    // clang-format on
    return rows;
}
