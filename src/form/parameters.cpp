#include "form/parameters.h"

#include "form/numbers.h"

QStringList 位置()
{
    QStringList out;
    for (int i = 0; i < 10; ++i)
        out << 参数表[static_cast<size_t>(i)].标题.toString();
    return out;
}

const 养分项& 养分之(参数 soilField)
{
    const int i = 序号(soilField) - 序号(参数::速效氮);
    Q_ASSERT(i >= 0 && i < static_cast<int>(养分.size()));
    return 养分[static_cast<size_t>(i)];
}

QString 养分文本(const 养分项& item)
{
    return item.整数 ? 显示整数(item.值) : 显示小数(item.值);
}

QStringList 参数名()
{
    QStringList out = 位置();
    for (const 养分项& item : 养分)
        out << item.名称.toString();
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

QStringList 初始选项(参数 p)
{
    switch (p) {
    case 参数::目标产量:
        return 预设目标产量();
    case 参数::氮肥:
        return {QStringLiteral("尿素"), QStringLiteral("硫酸铵"), QStringLiteral("硝酸铵"),
                QStringLiteral("硫酸钾复合肥")};
    case 参数::磷肥:
        return {QStringLiteral("优等品钙镁磷肥"), QStringLiteral("普通过磷酸钙"),
                QStringLiteral("重过磷酸钙"), QStringLiteral("硫酸钾复合肥"),
                QStringLiteral("磷矿粉"), QStringLiteral("石灰"), QStringLiteral("石膏")};
    case 参数::钾肥:
        return {QStringLiteral("硫酸钾"), QStringLiteral("硫酸钾复合肥")};
    case 参数::钙肥:
        return {QStringLiteral("石灰"), QStringLiteral("石膏"), QStringLiteral("优等品钙镁磷肥"),
                QStringLiteral("特级过磷酸钙"), QStringLiteral("普通过磷酸钙")};
    case 参数::微肥:
        return {QStringLiteral("硼酸"), QStringLiteral("钼酸铵"), QStringLiteral("硫酸亚铁"),
                QStringLiteral("螯合态铁"), QStringLiteral("硫酸锌"), QStringLiteral("硫酸锰"),
                QStringLiteral("硫酸铜")};
    default:
        return {};
    }
}
