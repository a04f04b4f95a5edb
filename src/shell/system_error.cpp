#include "shell/system_error.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include "shell/windows_api.h"

namespace {

struct 错误词 {
    int 号;
    const char16_t* 词;
};

// The errors a user meets with files and folders. Windows has its own words for these
// through FormatMessageW; errno values met there (from the C runtime) use this table too.
// clang-format off
const 错误词 错误词表[] = {
    {ENOSPC,       u"磁盘空间不足"},
#ifdef EDQUOT
    {EDQUOT,       u"超出了磁盘配额"},
#endif
    {EACCES,       u"没有访问权限"},
    {EPERM,        u"不允许这样操作"},
    {EROFS,        u"文件系统是只读的"},
    {ENOENT,       u"文件或文件夹不存在"},
    {ENOTDIR,      u"路径中有一项不是文件夹"},
    {EISDIR,       u"这是一个文件夹，不是文件"},
    {EEXIST,       u"文件已经存在"},
    {EBUSY,        u"文件正被占用"},
#ifdef ETXTBSY
    {ETXTBSY,      u"文件正被占用"},
#endif
    {EIO,          u"读写磁盘时出错（输入/输出错误）"},
    {ENAMETOOLONG, u"文件名太长"},
#ifdef ELOOP
    {ELOOP,        u"符号链接太多或成环"},
#endif
    {EMFILE,       u"打开的文件太多"},
    {ENFILE,       u"系统打开的文件太多"},
    {EFBIG,        u"文件太大"},
    {EXDEV,        u"不能跨磁盘移动文件"},
    {ENXIO,        u"设备不存在或没有准备好"},
    {ENODEV,       u"设备不存在"},
    {EINVAL,       u"参数无效"},
    {ENOMEM,       u"内存不足"},
    {EAGAIN,       u"资源暂时不可用"},
    {EINTR,        u"操作被中断"},
#ifdef ESTALE
    {ESTALE,       u"网络文件已失效"},
#endif
#ifdef ETIMEDOUT
    {ETIMEDOUT,    u"操作超时"},
#endif
};
// clang-format on

} // namespace

QString 错误原因(int errnoValue)
{
    for (const 错误词& e : 错误词表)
        if (e.号 == errnoValue)
            return QString::fromUtf16(e.词);
    const char* text = std::strerror(errnoValue);
    return QStringLiteral("系统错误 %1（%2）").arg(errnoValue).arg(QString::fromLocal8Bit(text ? text : ""));
}

#ifdef Q_OS_WIN
QString Windows错误原因(unsigned long code)
{
    wchar_t* buffer = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
                                       | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                   reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    QString text;
    if (n > 0 && buffer)
        text = QString::fromWCharArray(buffer, static_cast<qsizetype>(n)).trimmed();
    if (buffer)
        LocalFree(buffer);
    // Windows ends its texts with a full stop of the language; the message adds its own.
    while (text.endsWith(u'。') || text.endsWith(u'.'))
        text.chop(1);
    if (text.isEmpty())
        return QStringLiteral("Windows 错误 %1").arg(code);
    return text;
}
#endif

QString 上次错误原因()
{
#ifdef Q_OS_WIN
    return Windows错误原因(GetLastError());
#else
    return 错误原因(errno);
#endif
}

QString 文件错误原因(const QString& path, const QFileDevice& file)
{
    const QFileInfo info(path);
    if (!info.exists())
        return 错误原因(ENOENT);
    if (info.isDir())
        return 错误原因(EISDIR);
    if (file.error() == QFileDevice::PermissionsError)
        return 错误原因(EACCES);
    const QString said = file.errorString();
#ifndef Q_OS_WIN
    // Qt words a failed call by the C library's text of its errno.
    for (const 错误词& e : 错误词表)
        if (said == QString::fromLocal8Bit(std::strerror(e.号)))
            return QString::fromUtf16(e.词);
#endif
    return said.isEmpty() ? QStringLiteral("未知原因") : said;
}

QString 路径文本(const QString& path)
{
    return QStringLiteral("“%1”").arg(QDir::toNativeSeparators(path));
}
