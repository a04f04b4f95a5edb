/*
 * Looks up nutrient shares by exact product name and fits the form's phosphate and calcium choices
 * to the soil pH. 肥料选择 parses the pH, takes a row from 按pH and applies its lists and defaults to
 * the form.
 */
#include "fertiliser/catalogue.h"

#include "form/numbers.h"
#include "shell/failure.h"

#include <algorithm>

using namespace Qt::StringLiterals;

double 含量(含量表 table, QStringView name)
{
    const auto row = std::find_if(table.begin(), table.end(),
                                  [name](const 含量行& r) { return r.名称 == name; });
    if (row == table.end())
        throw 无此品种("no content row for " + name.toString().toStdString());
    return row->含量;
}

double 成分(QStringView oxide)
{
    for (const 氧化物份额& row : 钙镁磷肥成分)
        if (row.氧化物 == oxide)
            return row.份额;
    throw 失败("no oxide " + oxide.toString().toStdString());
}

// Both rows are static, so the returned reference stays valid.
const pH选项& 按pH(double pH)
{
    // The default of the neutral and alkaline P list is its second entry.
    static const pH选项 酸性 {
        {u"优等品钙镁磷肥"_s, u"重过磷酸钙"_s, u"磷矿粉"_s, u"硫酸钾复合肥"_s}, u"优等品钙镁磷肥"_s,
        {u"优等品钙镁磷肥"_s, u"石灰"_s}, u"优等品钙镁磷肥"_s,
    };
    static const pH选项 中碱性 {
        {u"普通过磷酸钙"_s, u"重过磷酸钙"_s, u"硫酸钾复合肥"_s}, u"重过磷酸钙"_s,
        {u"普通过磷酸钙"_s, u"硝酸钙"_s, u"石膏"_s}, u"普通过磷酸钙"_s,
    };
    // A pH of exactly 7 counts as neutral: 6.9 takes the acid row, 7.0 the other.
    return pH < 7 ? 酸性 : 中碱性;
}

void 肥料选择(表单& form)
{
    // Both choices are read before the lists change, so the tests below judge what was selected
    // beforehand.
    const QString 磷 = form.值(参数::磷肥);
    const QString 钙 = form.值(参数::钙肥);
    const auto pH = 读数(form.值(参数::pH));
    if (!pH) {
        form.清空();
        form.追加(原文(pH提示), 标签::tag1);
        form.聚焦(参数::pH);
        throw 已告知("soil pH unreadable");
    }
    const pH选项& 选 = 按pH(*pH);
    form.设选项(参数::磷肥, 选.磷肥);
    form.设选项(参数::钙肥, 选.钙肥);
    if (!选.磷肥.contains(磷))
        form.设值(参数::磷肥, 选.磷肥默认);
    if (!选.钙肥.contains(钙))
        form.设值(参数::钙肥, 选.钙肥默认);
}
