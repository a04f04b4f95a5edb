#include "shell/single_instance.h"

#include "shell/diagnostic.h"
#include "shell/identity.h"
#include "shell/system_error.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include "shell/windows_api.h"

namespace {

const QString 诊断处 = QStringLiteral("启动");

QString 锁错误原因(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("没有写入权限");
    case QLockFile::UnknownError:
        return QStringLiteral("锁文件写不进去");
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    }
    return QStringLiteral("锁文件已被占用");
}

} // namespace

QStringList 锁文件夹()
{
#ifdef Q_OS_WIN
    const QString first = QDir::tempPath();
    // %LOCALAPPDATA%, as the data folder's fallback finds it.
    const QString second = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    QString first = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (first.isEmpty())
        first = QDir::tempPath();
    const QString second = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
#endif
    QStringList out;
    for (const QString& base : {first, second})
        if (!base.isEmpty())
            out << base + QLatin1Char('/') + app_abbr;
    return out;
}

QString 实例键(const QString& dataFolder)
{
    const QFileInfo info(dataFolder);
    QString path = info.canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(info.absoluteFilePath());
#ifdef Q_OS_WIN
    path = path.toCaseFolded();
#endif
    const QByteArray hash = QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(hash.toHex().left(32));
}

namespace {
// Whether path is folder or lies inside it.
bool 在其中(const QString& path, const QString& folder)
{
    const auto clean = [](const QString& p) {
        const QFileInfo info(p);
        QString c = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
#ifdef Q_OS_WIN
        c = c.toCaseFolded();
#endif
        return c;
    };
    const QString p = clean(path), f = clean(folder);
    return p == f || p.startsWith(f.endsWith(u'/') ? f : f + u'/');
}
} // namespace

单实例::单实例(const QString& dataFolder, const QStringList& lockFolders, std::chrono::milliseconds answerTime)
    : 键_(实例键(dataFolder)), 数据文件夹_(dataFolder)
{
    // Why each folder took no lock.
    QStringList why;
    for (const QString& folder : lockFolders) {
        if (在其中(folder, dataFolder)) {
            why << QStringLiteral("%1在数据文件夹里").arg(路径文本(folder));
            continue;
        }
        if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
            const QString reason = 上次错误原因();
            why << QStringLiteral("不能创建文件夹%1（%2）").arg(路径文本(folder), reason);
            continue;
        }
        锁_ = std::make_unique<QLockFile>(folder + QLatin1Char('/') + 键_ + QStringLiteral(".lock"));
        // A lock is stale by its process alone, never by its age: the program runs for days.
        锁_->setStaleLockTime(0);
        if (取锁()) {
            锁文件夹_ = folder;
            情况_ = 实例情况::首个;
            监视请求();
            return;
        }
        if (锁_->error() == QLockFile::LockFailedError) {
            锁文件夹_ = folder;
            情况_ = 请求唤起(answerTime);
            if (情况_ == 实例情况::首个)
                监视请求();
            return;
        }
        why << QStringLiteral("不能创建锁文件%1（%2）").arg(路径文本(锁_->fileName()), 锁错误原因(锁_->error()));
        锁_.reset();
    }
    const QString reasons = why.join(QStringLiteral("；"));
    诊断(诊断处, reasons + QStringLiteral("：照常启动，但再次启动时发现不了数据文件夹%1上已经打开的窗口").arg(路径文本(dataFolder)));
    无锁说明_ = QStringLiteral("没有地方存放标记这个窗口的锁文件（%1），所以在数据文件夹%2上再次启动%3时，"
                               "会再打开一个窗口，两个窗口会互相覆盖保存的数据。请只开这一个窗口。")
                    .arg(reasons, 路径文本(dataFolder), app_name);
}

单实例::~单实例() = default;

bool 单实例::取锁() { return 锁_->tryLock(0); }

实例情况 单实例::请求唤起(std::chrono::milliseconds answerTime)
{
    qint64 holder = 0;
    const bool known = 锁_->getLockInfo(&holder, nullptr, nullptr);
#ifdef Q_OS_WIN
    // Windows gives the foreground only to the program that the user is working with: this
    // one, just started. It hands that right to the holder before asking.
    if (known)
        AllowSetForegroundWindow(static_cast<DWORD>(holder));
#endif
    // The request appears whole, by a rename, so that the holder never meets it half made.
    const QString request = 锁文件夹_ + QLatin1Char('/') + 键_ + QLatin1Char('-')
                          + QString::number(QCoreApplication::applicationPid()) + QStringLiteral(".show");
    QSaveFile out(request);
    out.setDirectWriteFallback(false);
    bool sent = out.open(QIODevice::WriteOnly) && out.write(QDir::toNativeSeparators(数据文件夹_).toUtf8()) >= 0
             && out.commit();
    if (!sent)
        诊断(诊断处, QStringLiteral("不能写出请求文件%1（%2）").arg(路径文本(request), out.errorString()));
    bool answered = false;
    const QDeadlineTimer deadline(answerTime);
    while (sent) {
        if (!QFileInfo::exists(request)) {
            answered = true;
            break;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(20);
    }
    if (answered)
        return 实例情况::已唤起;
    QFile::remove(request);

    // Nobody answered. The lock file can be removed only when no process holds it open: then
    // its process id belongs to another program now (reused after a crash or a power cut),
    // or it was left empty, and the lock is this program's.
    锁_->removeStaleLockFile();
    if (取锁())
        return 实例情况::首个;
    const QString who = known ? QStringLiteral("（进程 %1）").arg(holder) : QString();
    诊断(诊断处, QStringLiteral("数据文件夹%1已由另一个%2打开%3，但它没有回应显示窗口的请求；这次启动不再打开窗口")
                    .arg(路径文本(数据文件夹_), app_name, who));
    return 实例情况::未回应;
}

void 单实例::监视请求()
{
    监视_ = std::make_unique<QFileSystemWatcher>();
    QObject::connect(监视_.get(), &QFileSystemWatcher::directoryChanged, 监视_.get(), [this] {
        if (答复请求() && 唤起_)
            唤起_();
    });
    if (!监视_->addPath(锁文件夹_))
        诊断(诊断处, QStringLiteral("不能监视文件夹%1：在数据文件夹%2上再次启动时，这个窗口不会被带到前面")
                        .arg(路径文本(锁文件夹_), 路径文本(数据文件夹_)));
    // Requests made while this program took the lock; the window shows in a moment anyway.
    答复请求();
}

bool 单实例::答复请求()
{
    bool any = false;
    const QStringList requests =
        QDir(锁文件夹_).entryList({键_ + QStringLiteral("-*.show")}, QDir::Files);
    for (const QString& name : requests)
        if (QFile::remove(锁文件夹_ + QLatin1Char('/') + name))
            any = true;
    return any;
}

void 单实例::接收唤起(std::function<void()> onRequest) { 唤起_ = std::move(onRequest); }
