#include "shell/native_file.h"

#include "shell/system_error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include "shell/windows_api.h"
#ifndef Q_OS_WIN
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// Path and reason go into one arg call, so a "%2" inside the path is not taken for a placeholder.
// The parts are also kept separately, because 说明() words them differently for each step.
替换失败::替换失败(步骤 step, const QString& path, const QString& reason)
    : 失败(QStringLiteral("%1: %2").arg(path, reason).toStdString()), 步(step), 路径(path), 原因(reason)
{
}

QString 替换失败::说明() const
{
    const QString where = 路径文本(路径);
    switch (步) {
    case 步骤::创建: return QStringLiteral("不能在文件夹%1中新建临时文件（%2）").arg(where, 原因);
    case 步骤::写入: return QStringLiteral("写入临时文件%1时出错（%2）").arg(where, 原因);
    case 步骤::同步: return QStringLiteral("不能把临时文件%1写到磁盘上（%2）").arg(where, 原因);
    case 步骤::替换: return QStringLiteral("不能把新写的文件改名为%1（%2）").arg(where, 原因);
    case 步骤::同步文件夹: return QStringLiteral("改名后不能把文件夹%1的改动写到磁盘上（%2）").arg(where, 原因);
    }
    return 原因;
}

namespace {

#ifdef Q_OS_WIN
using 句柄 = HANDLE;
const 句柄 无句柄 = INVALID_HANDLE_VALUE;

std::wstring 宽(const QString& path) { return QDir::toNativeSeparators(path).toStdWString(); }
#else
using 句柄 = int;
constexpr 句柄 无句柄 = -1;

QByteArray 字节(const QString& path) { return QFile::encodeName(path); }
#endif

qintptr 句柄值(句柄 h)
{
#ifdef Q_OS_WIN
    return reinterpret_cast<qintptr>(h);
#else
    return h;
#endif
}

QString 同步文件(const 待同步文件& file)
{
#ifdef Q_OS_WIN
    if (!FlushFileBuffers(reinterpret_cast<HANDLE>(file.句柄)))
        return 上次错误原因();
    return {};
#else
    const int fd = static_cast<int>(file.句柄);
#if defined(__linux__)
    // fdatasync writes the data and the metadata needed to read it back, such as the new size, but
    // may leave out timestamps, which saves a disk write.
    const int r = fdatasync(fd);
#else
    const int r = fsync(fd);
#endif
    return r == 0 ? QString() : 错误原因(errno);
#endif
}

QString 同步文件夹([[maybe_unused]] const QString& folder)
{
#ifdef Q_OS_WIN
    // NTFS journals the rename; a folder cannot be flushed through a plain handle.
    return {};
#else
    const int fd = ::open(字节(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 错误原因(errno);
    QString why;
    // A file system that cannot sync a folder (EINVAL) has nothing to sync.
    if (fsync(fd) != 0 && errno != EINVAL)
        why = 错误原因(errno);
    ::close(fd);
    return why;
#endif
}

// 完成() loads these pointers at each use, so an exchange by 换同步() applies from the next load on,
// even when it comes from another thread.
std::atomic<QString (*)(const 待同步文件&)> 文件同步{&同步文件};
std::atomic<QString (*)(const QString&)> 文件夹同步{&同步文件夹};

// Writes all of data; the empty text, else the reason.
QString 写出(句柄 h, const char* data, qint64 size)
{
    // The system may take fewer bytes than offered, so the loop moves on by what was written. The
    // cap of 1 GiB per call keeps the length within a DWORD: 2.5 GiB goes out in at least three
    // calls, of 1, 1 and 0.5 GiB.
    while (size > 0) {
#ifdef Q_OS_WIN
        DWORD done = 0;
        const auto part = static_cast<DWORD>(std::min<qint64>(size, qint64(1) << 30));
        if (!WriteFile(h, data, part, &done, nullptr))
            return 上次错误原因();
        const qint64 n = done;
#else
        const ssize_t n = ::write(h, data, static_cast<size_t>(std::min<qint64>(size, qint64(1) << 30)));
        if (n < 0) {
            // Interrupted before a byte was written: data and size are unchanged, so the same part
            // is offered again.
            if (errno == EINTR)
                continue;
            return 错误原因(errno);
        }
#endif
        // No progress and no error would repeat for ever, so it counts as an I/O error.
        if (n == 0)
            return 错误原因(EIO);
        data += n;
        size -= n;
    }
    return {};
}

QString 关闭(句柄& h)
{
    if (h == 无句柄)
        return {};
#ifdef Q_OS_WIN
    const bool ok = CloseHandle(h);
    const QString why = ok ? QString() : 上次错误原因();
#else
    // After a failed close the descriptor is gone all the same; EINTR is no failure of the
    // write.
    const bool ok = ::close(h) == 0 || errno == EINTR;
    const QString why = ok ? QString() : 错误原因(errno);
#endif
    // The handle is reset through the reference even after a failed close, so a second call does
    // nothing. The destructor relies on this after 完成() has closed the file.
    h = 无句柄;
    return why;
}

#ifdef Q_OS_WIN
// Another program holds the file (or the target) open for the moment.
bool 暂被占用(DWORD code)
{
    return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION;
}
#endif

// One rename, over an existing to or not; the empty text, else the reason.
QString 改名(const QString& from, const QString& to, 替换方式 mode)
{
#ifdef Q_OS_WIN
    const std::wstring f = 宽(from), t = 宽(to);
    // Write-through makes the call wait until the move is on the disk. Without the replace flag,
    // an existing target makes the move fail, which is what 不覆盖 needs.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (mode == 替换方式::覆盖 ? MOVEFILE_REPLACE_EXISTING : 0);
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (MoveFileExW(f.c_str(), t.c_str(), flags))
            return {};
        const DWORD code = GetLastError();
        // Only a passing hold is worth waiting for. A folder at the target also reports access
        // denied, but it would not go away, so it ends the loop at once. The time is checked
        // before each 50 ms sleep, so the last try can come slightly after the limit.
        if (!暂被占用(code) || clock.elapsed() >= 替换重试毫秒 || QFileInfo(to).isDir())
            return Windows错误原因(code);
        QThread::msleep(50);
    }
#else
    const QByteArray f = 字节(from), t = 字节(to);
    if (mode == 替换方式::覆盖)
        return ::rename(f.constData(), t.constData()) == 0 ? QString() : 错误原因(errno);
#ifdef __linux__
    // The kernel checks for the target and renames in one step, so no file can appear in between.
    // EINVAL or ENOSYS means that the file system or kernel lacks this flag, and only then does
    // the check below take over.
    if (renameat2(AT_FDCWD, f.constData(), AT_FDCWD, t.constData(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS)
        return 错误原因(errno);
#endif
    // A file system that cannot refuse to replace: the name is checked first (another
    // instance of the program is kept out by its lock).
    struct stat st {};
    // lstat looks at the name itself, so a link that points to nothing still counts as existing
    // and is not replaced.
    if (::lstat(t.constData(), &st) == 0)
        return 错误原因(EEXIST);
    return ::rename(f.constData(), t.constData()) == 0 ? QString() : 错误原因(errno);
#endif
}

QString 随机后缀()
{
    static constexpr char16_t 字母[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString out;
    // bounded(52) gives 0 to 51, so the array's closing null is never picked. 是替换临时名() expects
    // exactly six of these letters; a change of length or alphabet here must be made there too, or
    // leftovers are no longer recognised.
    for (int i = 0; i < 6; ++i)
        out += QChar(字母[QRandomGenerator::global()->bounded(52)]);
    return out;
}

bool 六个字母(QStringView text)
{
    if (text.size() != 6)
        return false;
    for (const QChar c : text)
        if (!((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')))
            return false;
    return true;
}

// Whether a replace under way (of this process or another) holds the file.
bool 正被替换([[maybe_unused]] const QString& path)
{
#ifdef Q_OS_WIN
    return false; // its handle keeps the removal out (no delete sharing)
#else
    const int fd = ::open(字节(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
#endif
}

// The file that a replace of target replaces: the end of its chain of links.
QString 链接终点(const QString& target)
{
    QFileInfo info(target);
    if (!info.isSymbolicLink())
        return target;
    // Follows at most 40 links, so a loop ends. With the real file known, the temporary file is
    // made beside it and the rename stays within one folder.
    for (int depth = 0; depth < 40 && info.isSymbolicLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // A loop of links: the rename replaces the link itself.
    return info.isSymbolicLink() ? target : info.filePath();
}

class 替换设备 final : public QIODevice {
public:
    explicit 替换设备(句柄 h) : h_(h) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return false; }
    bool seek(qint64 pos) override
    {
#ifdef Q_OS_WIN
        LARGE_INTEGER to;
        to.QuadPart = pos;
        const bool ok = SetFilePointerEx(h_, to, nullptr, FILE_BEGIN);
#else
        const bool ok = ::lseek(h_, static_cast<off_t>(pos), SEEK_SET) == static_cast<off_t>(pos);
#endif
        if (!ok) {
            错误 = 上次错误原因();
            setErrorString(错误);
            return false;
        }
        // The base class keeps its own position, which must move together with the system's.
        return QIODevice::seek(pos);
    }
    QString 错误; // the first failed write or seek

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        const QString why = 写出(h_, data, size);
        if (why.isEmpty()) {
#ifdef __linux__
            // A large file goes to the disk while it is written, not all in the sync at its end:
            // every few megabytes the write-out of what is written so far is started (without
            // waiting for it). The sync before the rename still makes the whole file durable.
            未写回_ += size;
            if (未写回_ >= 回写间隔) {
                (void)::sync_file_range(h_, 0, 0, SYNC_FILE_RANGE_WRITE);
                未写回_ = 0;
            }
#endif
            return size;
        }
        if (错误.isEmpty())
            错误 = why;
        setErrorString(why);
        return -1;
    }

private:
    句柄 h_;
#ifdef __linux__
    static constexpr qint64 回写间隔 = qint64(4) << 20;
    qint64 未写回_ = 0;
#endif
};

} // namespace

struct 文件替换::内部 {
    QString 目标;
    QString 文件夹;
    QString 临时;
    替换方式 方式;
    句柄 h = 无句柄;
    std::unique_ptr<替换设备> 设备;
    // Set once the rename has succeeded; until then the destructor deletes the temporary file.
    bool 已改名 = false;
};

文件替换::文件替换(const QString& target, 替换方式 mode, std::optional<临时名式> naming) : d_(std::make_unique<内部>())
{
    内部& d = *d_;
    d.目标 = 链接终点(target);
    d.方式 = mode;
    const QFileInfo info(d.目标);
    d.文件夹 = info.absolutePath();
    // A folder in the target's place: no rename can replace it, so nothing is written.
    if (info.isDir())
        throw 替换失败(替换失败::步骤::替换, d.目标, 错误原因(EISDIR));
    for (int attempt = 0; d.h == 无句柄; ++attempt) {
        d.临时 = naming ? d.文件夹 + u'/' + naming->前缀.toString() + 随机后缀() + naming->后缀.toString()
                       : d.目标 + u'.' + 随机后缀();
#ifdef Q_OS_WIN
        // Without delete sharing: no clean-up removes it while it is being written.
        d.h = CreateFileW(宽(d.临时).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD code = d.h == 无句柄 ? GetLastError() : ERROR_SUCCESS;
        const bool taken = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
#else
        d.h = ::open(字节(d.临时).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        const int code = d.h == 无句柄 ? errno : 0;
        const bool taken = code == EEXIST;
#endif
        if (d.h == 无句柄 && (!taken || attempt == 100)) {
#ifdef Q_OS_WIN
            throw 替换失败(替换失败::步骤::创建, d.文件夹, Windows错误原因(code));
#else
            throw 替换失败(替换失败::步骤::创建, d.文件夹, 错误原因(code));
#endif
        }
    }
#ifndef Q_OS_WIN
    // Held until it is renamed or removed; a killed program's lock goes with it.
    (void)::flock(d.h, LOCK_EX | LOCK_NB);
    // The new file keeps the old one's permissions.
    struct stat old {};
    if (::stat(字节(d.目标).constData(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(d.h, old.st_mode & 0777);
#endif
}

文件替换::~文件替换()
{
    内部& d = *d_;
    // The device goes first because it uses the handle, and the file is closed before it is
    // deleted, since Windows keeps a deleted file until its last handle closes.
    d.设备.reset();
    关闭(d.h);
    if (!d.已改名) {
#ifdef Q_OS_WIN
        DeleteFileW(宽(d.临时).c_str());
#else
        ::unlink(字节(d.临时).constData());
#endif
    }
}

const QString& 文件替换::目标() const { return d_->目标; }

const QString& 文件替换::临时路径() const { return d_->临时; }

QIODevice& 文件替换::设备()
{
    // Made on first use and then reused. It shares the handle, and so the file position, with 写().
    if (!d_->设备)
        d_->设备 = std::make_unique<替换设备>(d_->h);
    return *d_->设备;
}

void 文件替换::写(QByteArrayView bytes)
{
    if (const QString why = 写出(d_->h, bytes.data(), bytes.size()); !why.isEmpty())
        throw 替换失败(替换失败::步骤::写入, d_->临时, why);
}

void 文件替换::完成()
{
    内部& d = *d_;
    if (d.设备 && !d.设备->错误.isEmpty())
        throw 替换失败(替换失败::步骤::写入, d.临时, d.设备->错误);
    // The content must reach the disk before the rename; otherwise a power cut could leave the
    // target's name on a file whose data was never stored.
    if (const QString why = 文件同步.load()({句柄值(d.h), d.临时}); !why.isEmpty())
        throw 替换失败(替换失败::步骤::同步, d.临时, why);
    d.设备.reset();
    // Some file systems (network shares) report a failed write only when the file closes.
    if (const QString why = 关闭(d.h); !why.isEmpty())
        throw 替换失败(替换失败::步骤::写入, d.临时, why);
    if (const QString why = 改名(d.临时, d.目标, d.方式); !why.isEmpty())
        throw 替换失败(替换失败::步骤::替换, d.目标, why);
    // Set before the folder sync: if that sync throws, the target already holds the new content
    // and there is no temporary file to delete.
    d.已改名 = true;
    if (const QString why = 文件夹同步.load()(d.文件夹); !why.isEmpty())
        throw 替换失败(替换失败::步骤::同步文件夹, d.文件夹, why);
}

bool 是替换临时名(QStringView name, QStringView targetName)
{
    return name.size() == targetName.size() + 7 && name.startsWith(targetName) && name[targetName.size()] == u'.' &&
           六个字母(name.sliced(targetName.size() + 1));
}

bool 是临时名(QStringView name, 临时名式 naming)
{
    return name.size() == naming.前缀.size() + 6 + naming.后缀.size() && name.startsWith(naming.前缀) &&
           name.endsWith(naming.后缀) && 六个字母(name.sliced(naming.前缀.size(), 6));
}

int 清理残留文件(const QString& folder, const std::function<bool(QStringView name)>& leftover, qint64 keepSeconds,
              const QDateTime& now)
{
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (!leftover(entry.fileName()) || !entry.isFile() || entry.isSymLink())
            continue;
        const QDateTime changed = entry.lastModified();
        if (!changed.isValid() || changed.secsTo(now) < keepSeconds || 正被替换(entry.filePath()))
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

void 替换文件(const QString& target, QByteArrayView bytes, 替换方式 mode, std::optional<临时名式> naming)
{
    文件替换 replace(target, mode, naming);
    replace.写(bytes);
    replace.完成();
}

QString 改名不覆盖(const QString& from, const QString& to) { return 改名(from, to, 替换方式::不覆盖); }

bool 是只读文件夹(const QString& folder)
{
#ifdef Q_OS_WIN
    // A folder opened for adding files, which the folder's permissions and a write-protected
    // medium refuse; nothing is made.
    const HANDLE h = CreateFileW(宽(folder).c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    const DWORD code = GetLastError();
    return code == ERROR_ACCESS_DENIED || code == ERROR_WRITE_PROTECT;
#else
    // As the effective (file-system) user, as an open would be checked.
    if (::faccessat(AT_FDCWD, 字节(folder).constData(), W_OK | X_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM || errno == EROFS;
#endif
}

读出 读普通文件(const QString& path, qint64 limit)
{
    读出 out{读出::结果::不能读, {}, 0, {}, {}};
    const auto 不是文件 = [&](const char16_t* kind) {
        out.果 = 读出::结果::不是文件;
        out.种类 = QString::fromUtf16(kind);
        return out;
    };
    const auto 太大 = [&](qint64 size) {
        out.果 = 读出::结果::太大;
        out.大小 = size;
        return out;
    };
    const auto 不能读 = [&](const QString& why) {
        out.果 = 读出::结果::不能读;
        // Drops what was read before the error, so a partial file is not handed out.
        out.内容.clear();
        out.原因 = why;
        return out;
    };
#ifdef Q_OS_WIN
    const std::wstring w = 宽(path);
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
            out.果 = 读出::结果::无文件;
            return out;
        }
        return 不能读(Windows错误原因(code));
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return 不是文件(u"文件夹");
    if (attributes & FILE_ATTRIBUTE_DEVICE)
        return 不是文件(u"设备");
    句柄 h = CreateFileW(w.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == 无句柄)
        return 不能读(上次错误原因());
    // Closes the handle on every return below.
    struct 关 {
        句柄& h;
        ~关() { 关闭(h); }
    } closer{h};
    switch (GetFileType(h)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: return 不是文件(u"命名管道");
    default: return 不是文件(u"设备");
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size))
        return 不能读(上次错误原因());
    // Tested before the reserve, so an oversized file costs no memory.
    if (size.QuadPart > limit)
        return 太大(size.QuadPart);
    out.内容.reserve(static_cast<qsizetype>(size.QuadPart));
#else
    const QByteArray p = 字节(path);
    struct stat st {};
    if (::stat(p.constData(), &st) != 0) {
        const int code = errno;
        struct stat link {};
        // stat follows links and lstat does not. If lstat finds the name after all, it is a link
        // to nothing, reported as 不能读 instead of 无文件.
        if ((code == ENOENT || code == ENOTDIR) && ::lstat(p.constData(), &link) != 0) {
            out.果 = 读出::结果::无文件;
            return out;
        }
        return 不能读(错误原因(code));
    }
    const auto 种类 = [&](mode_t mode) {
        return S_ISDIR(mode) ? u"文件夹" : S_ISFIFO(mode) ? u"命名管道" : S_ISSOCK(mode) ? u"套接字" : u"设备";
    };
    if (!S_ISREG(st.st_mode))
        return 不是文件(种类(st.st_mode));
    if (st.st_size > limit)
        return 太大(st.st_size);
    // Non-blocking: should a pipe have taken the file's place since, the open does not wait
    // for a writer.
    句柄 h = ::open(p.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (h == 无句柄)
        return 不能读(错误原因(errno));
    struct 关 {
        句柄& h;
        ~关() { 关闭(h); }
    } closer{h};
    // The name may have come to mean another file between stat and open, so type and size are
    // checked again on the descriptor that is actually read.
    if (::fstat(h, &st) != 0)
        return 不能读(错误原因(errno));
    if (!S_ISREG(st.st_mode))
        return 不是文件(种类(st.st_mode));
    if (st.st_size > limit)
        return 太大(st.st_size);
    out.内容.reserve(static_cast<qsizetype>(st.st_size));
#endif
    // Read to the end, which a file that grows meanwhile may put beyond the limit.
    char buffer[65536];
    for (;;) {
#ifdef Q_OS_WIN
        DWORD n = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &n, nullptr))
            return 不能读(上次错误原因());
#else
        const ssize_t n = ::read(h, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return 不能读(错误原因(errno));
        }
#endif
        if (n == 0)
            break;
        // Checked before appending, so 内容 never exceeds the limit. With a limit of 100000 and two
        // full reads of 65536, the second makes 131072 and ends as 太大; 大小 is then the count
        // reached, not the file's full size.
        if (out.内容.size() + static_cast<qint64>(n) > limit)
            return 太大(out.内容.size() + static_cast<qint64>(n));
        out.内容.append(buffer, static_cast<qsizetype>(n));
    }
    out.果 = 读出::结果::已读;
    // An empty file ends here too, as 已读 with size 0.
    out.大小 = out.内容.size();
    return out;
}

同步调用 系统同步() { return {&同步文件, &同步文件夹}; }

// Passing the returned pair back in restores the earlier calls.
同步调用 换同步(同步调用 calls) { return {文件同步.exchange(calls.文件), 文件夹同步.exchange(calls.文件夹)}; }
