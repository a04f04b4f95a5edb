/*
 * Derives the captions, soil presets, import names and start lists of the form from 参数表 and the
 * fertiliser choices. 养分 and 初始选项 build their tables on the first call and then hand out the same
 * data. The code leans on the enum order: a field's number is also its row in 参数表.
 */
#include "form/parameters.h"

#include "form/fertiliser_choices.h"
#include "form/numbers.h"

QStringList 位置()
{
    QStringList out;
    for (int i = 0; i < 10; ++i)
        out << 参数表[static_cast<size_t>(i)].标题.toString();
    return out;
}

const std::array<养分项, 18>& 养分()
{
    static const std::array<养分项, 18> table = [] {
        std::array<养分项, 18> out;
        for (size_t i = 0; i < out.size(); ++i) {
            const 字段描述& d = 参数表[static_cast<size_t>(序号(参数::速效氮)) + i];
            // The result of 读数 is dereferenced unchecked, so the start values of these 18 rows
            // must parse. "60" gives an integer preset, "4.0" one with a point.
            out[i] = {d.标题, *读数(d.初值.toString()), !d.初值.contains(u'.')};
        }
        return out;
    }();
    return table;
}

const 养分项& 养分之(参数 soilField)
{
    const int i = 序号(soilField) - 序号(参数::速效氮);
    Q_ASSERT(i >= 0 && i < 18);
    return 养分()[static_cast<size_t>(i)];
}

QString 养分文本(const 养分项& item)
{
    return item.整数 ? 显示整数(item.值) : 显示小数(item.值);
}

QStringList 参数名()
{
    QStringList out = 位置();
    for (const 养分项& item : 养分())
        out << item.名称.toString();
    // The ten captions come first, so list index and field number agree: 容重 is 26 in both.
    out[序号(参数::容重)] = QStringLiteral("土壤容重");
    return out;
}

QStringList 预设目标产量()
{
    QStringList out;
    for (int t = 2250; t <= 12000; t += 750)
        out << QString::fromLatin1(std::to_string(t));
    return out;
}

namespace {
template <size_t N>
QStringList 名称(const std::array<含量行, N>& rows)
{
    QStringList out;
    for (const 含量行& r : rows)
        out << r.名称.toString();
    return out;
}
} // namespace

QStringList 初始选项(参数 p)
{
    // Made once: every form made starts with these lists, and a copy shares the data.
    static const std::array<QStringList, 参数个数> lists = [] {
        std::array<QStringList, 参数个数> out;
        out[序号(参数::目标产量)] = 预设目标产量();
        out[序号(参数::氮肥)] = 名称(氮肥选项);
        out[序号(参数::磷肥)] = 名称(磷肥选项);
        out[序号(参数::钾肥)] = 名称(钾肥选项);
        out[序号(参数::钙肥)] = 名称(钙肥选项);
        out[序号(参数::微肥)] = 名称(微肥选项);
        return out;
    }();
    return lists[static_cast<size_t>(序号(p))];
}
