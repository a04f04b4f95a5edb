/*
 * Registers substitutes for the two Chinese font names and works out which families a request for
 * a name should list. The lookup reads Qt's substitute table, so 安装字体替代 has to run first for those
 * substitutes to be found. Results are kept for the whole process behind a mutex.
 */
#include "print/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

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

QStringList 字体族(const QString& family)
{
    struct 解析 {
        QStringList 替代; // the substitutes that it was looked up for
        QStringList 族;
    };
    static QMutex mutex;
    static QHash<QString, 解析> resolved;
    const QStringList substitutes = QFont::substitutes(family);
    const QMutexLocker lock(&mutex);
    // A stored answer holds only while the substitutes are unchanged; otherwise it is worked out
    // again and replaced.
    if (const auto it = resolved.constFind(family); it != resolved.constEnd() && it->替代 == substitutes)
        return it->族;
    const QStringList candidates = QStringList{family} + substitutes;
    const QStringList installed = QFontDatabase::families();
    // If 宋体 and SimSun are missing but Noto Serif CJK SC is installed, first stops at 2 and the
    // list starts there.
    qsizetype first = 0;
    while (first < candidates.size() && !installed.contains(candidates[first], Qt::CaseInsensitive))
        ++first;
    // None installed: the name itself, which the substitutes then follow as before.
    const QStringList families = first < candidates.size() && first > 0 ? candidates.mid(first) : QStringList{family};
    resolved.insert(family, {substitutes, families});
    return families;
}
