/*
 * Writes each diagnostic line to stderr, or appends it to a list while a capture object lives. One
 * mutex guards the list pointer and the output, so lines from several threads do not mix.
 */
#include "shell/diagnostic.h"

#include "shell/identity.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {
QMutex 锁;
QStringList* 截获 = nullptr;
} // namespace

void 诊断(const QString& where, const QString& what) noexcept
{
    try {
        const QString line = app_abbr + QStringLiteral(": ") + where + QStringLiteral(": ") + what;
        QMutexLocker lock(&锁);
        if (截获) {
            截获->append(line);
            return;
        }
        const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        std::fflush(stderr);
    } catch (...) {
        // Out of memory while writing a diagnostic: there is nothing better to do.
    }
}

诊断截获::诊断截获()
{
    QMutexLocker lock(&锁);
    截获 = new QStringList;
}

诊断截获::~诊断截获()
{
    QMutexLocker lock(&锁);
    delete 截获;
    截获 = nullptr;
}

QStringList 诊断截获::行() const
{
    QMutexLocker lock(&锁);
    // A copy made under the lock, so lines added later do not change it.
    return 截获 ? *截获 : QStringList();
}
