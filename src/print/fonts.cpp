#include "print/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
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

QString 字体族(const QString& family)
{
    static QMutex mutex;
    static QHash<QString, QString> resolved;
    const QMutexLocker lock(&mutex);
    if (const auto it = resolved.constFind(family); it != resolved.constEnd())
        return *it;
    const QStringList installed = QFontDatabase::families();
    const QStringList candidates = QStringList{family} + QFont::substitutes(family);
    for (qsizetype i = 0; i < candidates.size(); ++i)
        if (installed.contains(candidates[i], Qt::CaseInsensitive)) {
            if (i > 0)
                QFont::insertSubstitutions(candidates[i], candidates.mid(i + 1));
            resolved.insert(family, candidates[i]);
            return candidates[i];
        }
    return family; // none installed: asked again next time, when the substitutes may be there
}
