#include "persistence/backup.h"

#include "form/numbers.h"
#include "persistence/backup_json.h"
#include "shell/diagnostic.h"
#include "shell/failure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

QString 备份文件路径(const QString& back_path) { return back_path + QStringLiteral("/backdata.txt"); }

QString 未还原副本路径(const QString& back_path) { return back_path + QStringLiteral("/backdata-unrestored.txt"); }

QByteArray 编码备份(const 表单& form)
{
    QByteArray out;
    out.reserve(512);
    out += '[';
    for (const 字段描述& d : 参数表) {
        if (d.字段 != 参数::省)
            out += ", ";
        const QString text = form.值(d.字段);
        if (d.框 == 框架::位置参数) {
            写JSON字符串(out, 是空白文本(text) ? 缺失 : text);
        } else if (d.类 == 种类::数值) {
            if (const std::optional<double> value = 读数(text))
                out += 显示小数(*value).toLatin1();
            else
                写JSON字符串(out, 缺失);
        } else {
            写JSON字符串(out, text);
        }
    }
    out += ']';
    return out;
}

namespace {

#ifndef Q_OS_WIN
QString 系统错误(int code) { return QString::fromLocal8Bit(std::strerror(code)); }
#endif

QString 同步文件(int handle)
{
    if (handle < 0)
        return QStringLiteral("the file has no handle");
#ifdef Q_OS_WIN
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(handle));
    if (h == INVALID_HANDLE_VALUE || !FlushFileBuffers(h))
        return QStringLiteral("FlushFileBuffers failed (error %1)").arg(GetLastError());
    return {};
#else
#if defined(__linux__)
    const int r = fdatasync(handle);
#else
    const int r = fsync(handle);
#endif
    return r == 0 ? QString() : 系统错误(errno);
#endif
}

QString 同步文件夹([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_WIN
    // NTFS journals the rename; a folder cannot be flushed through a plain handle.
    return {};
#else
    const QByteArray path = QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 系统错误(errno);
    QString why;
    // A file system that cannot sync a folder (EINVAL) has nothing to sync.
    if (fsync(fd) != 0 && errno != EINVAL)
        why = 系统错误(errno);
    ::close(fd);
    return why;
#endif
}

std::atomic<QString (*)(int)> 文件同步{&同步文件};
std::atomic<QString (*)(const QString&)> 文件夹同步{&同步文件夹};

// Backup files that the start could not restore and that no save has kept since.
QMutex 未还原锁;
QSet<QString> 未还原文件;

void 标记未还原(const QString& path, bool unrestored)
{
    QMutexLocker lock(&未还原锁);
    if (unrestored)
        未还原文件.insert(path);
    else
        未还原文件.remove(path);
}

bool 是未还原(const QString& path)
{
    QMutexLocker lock(&未还原锁);
    return 未还原文件.contains(path);
}

// One try: writes the temporary file, syncs it and renames it over the old one. False
// when only the rename failed (the temporary file is then gone and the old file
// untouched); a failure to create, write or sync the temporary file throws.
bool 写入并替换(const QString& path, const QByteArray& bytes, QString& why)
{
    // write() is buffered, commit() does not report a failed final flush and ignores a
    // failed sync: all three are checked here.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw 失败("cannot create " + QFileInfo(path).fileName().toStdString() + ": " + file.errorString().toStdString());
    const auto 放弃 = [&](const QString& reason, const char* what) {
        file.cancelWriting();
        file.commit();
        throw 失败(std::string(what) + QFileInfo(path).fileName().toStdString() + ": " + reason.toStdString());
    };
    if (file.write(bytes) != bytes.size() || !file.flush())
        放弃(file.errorString(), "cannot write ");
    if (const QString failed = 文件同步.load()(file.handle()); !failed.isEmpty())
        放弃(failed, "cannot sync ");
    if (file.commit())
        return true;
    why = file.errorString();
    return false;
}

// Writes path whole and durably, replacing what it held.
void 写入(const QString& path, const QString& folder, const QByteArray& bytes)
{
    // On Windows the rename fails while another program (a sync client, a virus scanner,
    // an editor) holds the old file open without delete sharing, mostly for a moment only:
    // the save tries again for about a second before it gives up.
    QElapsedTimer clock;
    clock.start();
    QString why;
    while (!写入并替换(path, bytes, why)) {
        if (clock.elapsed() >= 替换重试毫秒)
            throw 失败("cannot replace " + QFileInfo(path).fileName().toStdString() + ": " + why.toStdString());
        QThread::msleep(50);
    }
    if (const QString failed = 文件夹同步.load()(folder); !failed.isEmpty())
        throw 失败("cannot sync the data folder after replacing " + QFileInfo(path).fileName().toStdString() + ": "
                   + failed.toStdString());
}

QString 文件夹名(const QString& back_path)
{
    return QStringLiteral("data folder \"%1\"").arg(back_path);
}

// The file that the start could not restore, kept before the first save replaces it: a
// copy when it can be read now (a lock or glitch at start has passed), else moved aside
// whole. Gone or a folder: nothing to keep.
void 留存未还原(const QString& back_path, const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        标记未还原(path, false);
        return;
    }
    const QString copy = 未还原副本路径(back_path);
    QFile old(path);
    std::optional<QByteArray> bytes;
    if (old.open(QIODevice::ReadOnly)) {
        QByteArray all = old.readAll();
        if (old.error() == QFileDevice::NoError)
            bytes = std::move(all);
        old.close();
    }
    if (bytes) {
        写入(copy, back_path, *bytes);
    } else {
        QFile::remove(copy);
        if (!QFile::rename(path, copy))
            throw 失败("cannot keep backdata.txt, which the start could not restore: " + old.errorString().toStdString());
    }
    标记未还原(path, false);
    诊断(QStringLiteral("备份"), 文件夹名(back_path)
             + QStringLiteral(": backdata.txt, which the start could not restore, is kept whole as "
                              "backdata-unrestored.txt"));
}

} // namespace

备份同步 系统同步() { return {&同步文件, &同步文件夹}; }

备份同步 换同步(备份同步 calls)
{
    return {文件同步.exchange(calls.文件), 文件夹同步.exchange(calls.文件夹)};
}

void 备份(const 表单& form, const QString& back_path)
{
    const QByteArray bytes = 编码备份(form);
    const QString path = 备份文件路径(back_path);
    if (是未还原(path))
        留存未还原(back_path, path);
    写入(path, back_path, bytes);
}

还原报告 读回备份(表单& form, const QString& back_path)
{
    const QString path = 备份文件路径(back_path);
    const auto 未还原 = [&](const QString& why) {
        // A folder in the file's place holds no plot, and no save can replace it.
        标记未还原(path, QFileInfo(path).isFile());
        return 还原报告{还原情况::未还原, why};
    };
    QFile file(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return {还原情况::无文件, {}};
    if (!file.open(QIODevice::ReadOnly))
        return 未还原(QStringLiteral("cannot be opened (%1)").arg(file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return 未还原(QStringLiteral("cannot be read (%1)").arg(file.errorString()));

    const 备份项 items = 解码备份(data);
    if (!items.项)
        return 未还原(QStringLiteral("is not a JSON array (%1, %2 bytes)").arg(items.原因).arg(data.size()));
    标记未还原(path, false);
    const size_t n = std::min(items.项->size(), static_cast<size_t>(参数个数));
    for (size_t i = 0; i < n; ++i)
        form.设值(第(static_cast<int>(i)), (*items.项)[i]);
    if (n < static_cast<size_t>(参数个数))
        return {还原情况::不全, QStringLiteral("holds only %1 of %2 items").arg(n).arg(参数个数)};
    return {还原情况::已还原, {}};
}

void 还原(表单& form, const QString& back_path)
{
    const 还原报告 report = 读回备份(form, back_path);
    if (report.情况 == 还原情况::不全)
        throw 失败("the backup file " + report.原因.toStdString());
}
