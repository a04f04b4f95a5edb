#pragma once
// The texts that the console test has its probe write (tests/shell/console_test.cpp,
// console_probe/console_probe.cpp), by name: the probe's command line stays ASCII.

#include <QString>

inline QString 控制台文本(const QString& name)
{
    if (name == u"help")
        return QStringLiteral("用法：tarvo-batch [--pdf 卡片.pdf] 输入.xlsx 输出.xlsx\n\n"
                              "  列名恰为 面积(公顷)、目标产量(㎏/h㎡)（或 目标产量）、氮肥、磷肥、钾肥、钙肥、微肥 的列，\n"
                              "退出码：0 全部计算完成；1 中途停止（原有输出文件不变）。\n");
    if (name == u"progress")
        return QStringLiteral("\r已完成 12/50 个地块，用时 0.4 秒  ");
    // A character outside the basic plane (a surrogate pair in UTF-16) and a rare name
    // character that code page 936 does not have.
    if (name == u"rare")
        return QStringLiteral("地块 𠀀 䶮 ≥ 5 ㎏\n");
    // More than one piece of a console write, a surrogate pair across the pieces' border.
    if (name == u"long") {
        QString text = QString(8191, u'氮') + QStringLiteral("𠀀");
        for (int i = 0; i < 3; ++i)
            text += QString(1000, u'磷') + u'\n';
        return text;
    }
    return {};
}
