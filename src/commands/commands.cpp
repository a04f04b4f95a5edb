/*
 * Two tables tie labels to handlers, and a handler receives its own row, so one handler serves
 * many buttons by showing the text the row carries. The import and the fertiliser command report
 * back through optional callbacks in the context, and only when they have a result. The help text
 * is assembled from the button table, so its numbering and explanations follow the buttons' order.
 */
#include "commands/commands.h"

#include "commands/import.h"
#include "commands/reset.h"
#include "content/help.h"
#include "content/topics.h"
#include "shell/failure.h"

#include <array>

using namespace Qt::StringLiterals;

void 命令保存::operator()()
{
    // Only a failure meant for the user is kept here, as its message; any other exception passes
    // through to the caller. A later save that succeeds clears the message.
    try {
        save_();
        失败_.clear();
    } catch (const 告知失败& e) {
        失败_ = e.消息;
    }
}

void 保存并显示(上下文& c, QStringView text)
{
    c.备份();
    c.参数表单.清空();
    c.参数表单.追加(text.toString(), 标签::tag1);
}

void 显示阶段(命令上下文& c, const 命令& row) { 保存并显示(c, row.文本); }

void helptext(上下文& c) { 保存并显示(c, 帮助()); }

void about(表单& form)
{
    form.清空();
    form.追加(abouttext(), 标签::tag1);
}

namespace {

void 导入命令(命令上下文& c, const 命令&)
{
    // The window is told only when fields were really set: a cancelled dialog or a sheet without
    // data returns with 已导入 false, and a failed read throws past this point.
    const 导入结果 result = InputDataFile(c.参数表单, c.选择文件);
    if (result.已导入 && c.已导入)
        c.已导入(result.提示);
}
void 恢复命令(命令上下文& c, const 命令&) { 恢复(c.参数表单); }
void 帮助命令(命令上下文& c, const 命令&) { helptext(c); }
void 关于命令(命令上下文& c, const 命令&) { about(c.参数表单); }
void 退出命令(命令上下文& c, const 命令&) { c.关闭窗口(); }

void 平衡施肥命令(命令上下文& c, const 命令&)
{
    // The result is handed on only if a report was written, so a run without one leaves what the
    // window kept before as it was.
    const 推荐结果 result = 平衡施肥(c);
    if (result.有报告 && c.已推荐)
        c.已推荐(result);
}

// clang-format off
constexpr auto 菜单表 = std::to_array<命令>({
    {u"导入耕地参数", u"InputDataFile", &导入命令, {}, {}, true},
    {u"恢复到初始值", u"恢复",          &恢复命令, {}, {}},
    {u"帮助",         u"helptext",      &帮助命令, {}, {}},
    {u"关于",         u"about",         &关于命令, {}, {}},
    {u"退出",         u"退出",          &退出命令, {}, {}, true},
});

// Label, handler and text share one name, but not in every row (the button 科学干燥 runs
// 干燥, which shows the text 科学干燥). The last column is the button's line in the help.
constexpr auto 按钮表 = std::to_array<命令>({
    {u"耕地选择",       u"耕地选择", &显示阶段,     主题(u"耕地选择").文本,
     u"单击该按钮，即可在信息文本框中显示适合种植花生的土质类型等要求。"},
    {u"品种和种子选择", u"花生良种", &显示阶段,     主题(u"花生良种").文本,
     u"单击该按钮，即可在信息文本框中显示花生繁种适合种植的花生品种、对种子质量和数量的要求。"},
    {u"地膜覆盖",       u"地膜覆盖", &显示阶段,     主题(u"地膜覆盖").文本,
     u"单击该按钮，即可在信息文本框中给出保证花生种子正常出苗或后期低温促进花生生长发育的设施栽培措施。"},
    {u"种植密度和方式", u"种植",     &显示阶段,     主题(u"种植").文本,
     u"单击该按钮，即可在信息文本框中显示花生良种繁殖的种植密度、种植规格和播种方式。"},
    {u"平衡施肥",       u"平衡施肥", &平衡施肥命令, {},
     u"单击该按钮，即可在信息文本框中显示科学施肥的建议，花生植株营养平衡有利于促进花生健康发育、增强对病虫害的抗性，减少化肥农药的用量。"},
    {u"水分管理",       u"水分管理", &显示阶段,     主题(u"水分管理").文本,
     u"单击该按钮，即可在信息文本框中显示在播种和花生其他不同生长发育对土壤水分的要求，可据此进行灌溉以保证花生正常生长发育对水分的需求。"},
    {u"化学除草",       u"化学除草", &显示阶段,     主题(u"化学除草").文本,
     u"单击该按钮，即可在信息文本框中显示花生地防除杂草的措施建议。"},
    {u"生长调控",       u"生长调控", &显示阶段,     主题(u"生长调控").文本,
     u"单击该按钮，即可在信息文本框中显示控制花生营养生长的措施建议。"},
    {u"病虫防控",       u"病虫防控", &显示阶段,     主题(u"病虫防控").文本,
     u"单击该按钮，即可在信息文本框中显示防控花生病虫害的一般建议。"},
    {u"及时收获",       u"收获",     &显示阶段,     主题(u"收获").文本,
     u"单击该按钮，即可在信息文本框中显示花生宜收获的时间及方式。"},
    {u"科学干燥",       u"干燥",     &显示阶段,     主题(u"科学干燥").文本,
     u"单击该按钮，即可在信息文本框中显示种用花生的干燥方式和注意事项。"},
    {u"质量检测",       u"检测",     &显示阶段,     主题(u"检测").文本,
     u"单击该按钮，即可在信息文本框中显示需要检测的质量指标和要求。"},
    {u"加工包装",       u"包装",     &显示阶段,     主题(u"包装").文本,
     u"单击该按钮，即可在信息文本框中显示花生种子的加工和包装要求。"},
    {u"安全存放",       u"存放",     &显示阶段,     主题(u"存放").文本,
     u"单击该按钮，即可在信息文本框中显示花生种子安全存放的具体要求。"},
});
// clang-format on

} // namespace

// Rows are told apart by the address of their handler, not by label. A new handler that shows a
// fixed text must be added here, or its rows will not count as such.
bool 显示固定文本(const 命令& row)
{
    return row.处理 == &显示阶段 || row.处理 == &帮助命令 || row.处理 == &关于命令;
}

std::span<const 命令> 菜单命令() { return 菜单表; }

std::span<const 命令> 按钮命令() { return 按钮表; }

const QString& 帮助()
{
    // Built once, on the first call, and then shared, so the returned reference stays valid.
    // Numbers come from the position in the button table: 平衡施肥, the fifth row, is printed as 5、
    // and moving a row renumbers the help.
    static const QString text = [] {
        QString t = 帮助开头.toString();
        int n = 0;
        for (const 命令& c : 按钮表) {
            t += u"    "_s + QString::number(++n) + u'、' + c.标签.toString() + u"\n    "_s + c.说明.toString()
                + u'\n';
        }
        return t + 帮助结尾.toString();
    }();
    return text;
}
