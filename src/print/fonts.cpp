/*
 * Registers fallback families in Qt's application-wide substitution table, which font matching
 * consults when the requested family is missing. Qt skips families already listed, so calling it
 * again adds no duplicates.
 */
#include "print/fonts.h"

#include <QFont>
#include <QStringList>

void 安装字体替代()
{
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                                QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei")});
    QFont::insertSubstitutions(QStringLiteral("华文黑体"),
                               {QStringLiteral("STHeiti"), QStringLiteral("Microsoft YaHei"),
                                QStringLiteral("SimHei"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Zen Hei")});
}
