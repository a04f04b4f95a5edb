#include "batch/file_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "shell/windows_api.h"
#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#endif

#include <string>

namespace {

#ifdef Q_OS_WIN
// The path as Windows itself makes it whole before it opens it: "/" as "\", "." and ".."
// taken out, the trailing dots and spaces of the name dropped, relative to the current
// folder.
std::wstring 全路径(const QString& path)
{
    const std::wstring w = QDir::toNativeSeparators(path).toStdWString();
    const DWORD size = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return w;
    std::wstring out(size, L'\0');
    const DWORD n = GetFullPathNameW(w.c_str(), size, out.data(), nullptr);
    if (n == 0 || n >= size)
        return w;
    out.resize(n);
    return out;
}

// What an open handle names; nothing when the path does not open.
std::optional<文件身份> 打开的身份(const std::wstring& path, DWORD& code)
{
    // No access asked: only the attributes are read, so a file that another program holds
    // open without sharing opens all the same; folders need backup semantics.
    const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        code = GetLastError();
        return std::nullopt;
    }
    文件身份 out;
    switch (GetFileType(h)) {
    case FILE_TYPE_DISK: out.类 = 文件身份::种::普通文件; break;
    case FILE_TYPE_PIPE: out.类 = 文件身份::种::命名管道; break;
    case FILE_TYPE_CHAR: out.类 = 文件身份::种::设备; break;
    default: out.类 = 文件身份::种::不明; break;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info)) {
        out.卷 = info.dwVolumeSerialNumber;
        out.号 = (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
        out.已知 = true;
        if (out.类 == 文件身份::种::普通文件 && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            out.类 = 文件身份::种::文件夹;
    } else if (out.类 == 文件身份::种::普通文件) {
        out.类 = 文件身份::种::不明;
    }
    CloseHandle(h);
    return out;
}
#else
文件身份::种 种之(mode_t mode)
{
    if (S_ISREG(mode))
        return 文件身份::种::普通文件;
    if (S_ISDIR(mode))
        return 文件身份::种::文件夹;
    if (S_ISFIFO(mode))
        return 文件身份::种::命名管道;
    if (S_ISSOCK(mode))
        return 文件身份::种::套接字;
    return 文件身份::种::设备;
}

// The file that a write to path would make: a link to nothing names its target.
QString 链接终点(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 40 && info.isSymbolicLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.absoluteFilePath();
}
#endif

} // namespace

文件身份 身份(const QString& path)
{
    文件身份 out;
#ifdef Q_OS_WIN
    const std::wstring full = 全路径(path);
    DWORD code = ERROR_SUCCESS;
    if (const std::optional<文件身份> open = 打开的身份(full, code))
        return *open;
    // A named pipe whose every instance is taken (each look at it takes one).
    if (code == ERROR_PIPE_BUSY) {
        out.类 = 文件身份::种::命名管道;
        return out;
    }
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND && code != ERROR_INVALID_NAME) {
        out.类 = 文件身份::种::不明;
        return out;
    }
    // Nothing of that name: its folder, and the name as Windows compares names.
    const QString whole = QString::fromStdWString(full);
    const qsizetype slash = whole.lastIndexOf(u'\\');
    out.名 = whole.mid(slash + 1).toCaseFolded();
    QString folder = whole.left(slash + 1);
    if (folder.size() > 1 && folder.endsWith(u'\\') && !folder.endsWith(u":\\") && !folder.endsWith(u"\\\\"))
        folder.chop(1);
    DWORD folderCode = ERROR_SUCCESS;
    if (const std::optional<文件身份> dir = 打开的身份(folder.toStdWString(), folderCode); dir && dir->已知) {
        out.卷 = dir->卷;
        out.号 = dir->号;
        out.已知 = true;
    } else {
        out.名 = whole.toCaseFolded();
    }
#else
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::stat(p.constData(), &st) == 0) {
        out.类 = 种之(st.st_mode);
        out.卷 = static_cast<quint64>(st.st_dev);
        out.号 = static_cast<quint64>(st.st_ino);
        out.已知 = true;
        return out;
    }
    if (errno != ENOENT && errno != ENOTDIR) {
        out.类 = 文件身份::种::不明;
        return out;
    }
    const QFileInfo target(链接终点(path));
    out.名 = target.fileName();
    struct stat dir {};
    if (::stat(QFile::encodeName(target.absolutePath()).constData(), &dir) == 0) {
        out.卷 = static_cast<quint64>(dir.st_dev);
        out.号 = static_cast<quint64>(dir.st_ino);
        out.已知 = true;
    } else {
        out.名 = QDir::cleanPath(target.absoluteFilePath());
    }
#endif
    return out;
}

bool 同一文件(const QString& a, const QString& b)
{
    const 文件身份 x = 身份(a), y = 身份(b);
    const bool xThere = x.类 != 文件身份::种::无, yThere = y.类 != 文件身份::种::无;
    if (x.已知 && y.已知)
        return xThere == yThere && x == y;
    // A file that is there is not one that is not; else the paths' texts decide.
    if (xThere != yThere && x.类 != 文件身份::种::不明 && y.类 != 文件身份::种::不明)
        return false;
    QString p = QDir::cleanPath(QFileInfo(a).absoluteFilePath()), q = QDir::cleanPath(QFileInfo(b).absoluteFilePath());
#ifdef Q_OS_WIN
    p = p.toCaseFolded();
    q = q.toCaseFolded();
#endif
    return p == q;
}

std::optional<QString> 非普通文件(const QString& path)
{
    switch (身份(path).类) {
    case 文件身份::种::无:
    case 文件身份::种::普通文件: return std::nullopt;
    case 文件身份::种::文件夹: return QStringLiteral("文件夹");
    case 文件身份::种::命名管道: return QStringLiteral("命名管道");
    case 文件身份::种::设备: return QStringLiteral("设备");
    case 文件身份::种::套接字: return QStringLiteral("套接字");
    case 文件身份::种::不明: break;
    }
    return QStringLiteral("无法识别的文件");
}
