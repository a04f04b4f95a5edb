#pragma once
// The program's own files through the system's calls, so that every failure carries the
// system's reason (errno, GetLastError()), which Qt's file classes keep to themselves.
//
// Replacing a file durably (文件替换, 替换文件): the new content goes to a temporary file in
// the target's own folder, named "<name>." and six ASCII letters (A-Z, a-z), for example
// "backdata.txt.kQzWbA"; it is written, synced, renamed over the target, and the folder is
// synced so that the rename survives a power cut. Until the rename the target stays as it
// was, and a failure at any step removes the temporary file. A program killed half-way
// leaves the temporary file behind under that name, by which the start's clean-up of the
// data folder knows it (persistence/backup_start.h). A program may instead name its
// temporary files after itself (临时名式), so that any later run into the folder knows
// them whatever target they were for. While a replace is under way its temporary file is
// held (Linux: an advisory lock; Windows: opened without delete sharing), so that no
// clean-up of another process removes it, however long it has not changed. A symbolic link in the target's place
// is followed: the file that it names is replaced, and the link stays. On Windows the
// rename fails while another program (a sync client, a virus scanner, an editor) holds the
// old file open without delete sharing, mostly for a moment only: it is tried again for
// 替换重试毫秒 before the replace fails.
//
// Reading (读普通文件): only a regular file is opened, and without blocking, so that a
// named pipe or a device in a file's place never holds the caller up; a file larger than
// the caller's limit is not read.

#include "shell/failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <QDateTime>

#include <functional>
#include <memory>
#include <optional>

// How long a replace keeps trying to rename over a file that another program holds open.
inline constexpr qint64 替换重试毫秒 = 1000;

// A step of a replace that failed.
struct 替换失败 : 失败 {
    enum class 步骤 {
        创建,       // the temporary file could not be made; 路径 is the folder
        写入,       // it could not be written (disk full, file-size limit); 路径 is the file
        同步,       // the system could not put it on the disk; 路径 is the file
        替换,       // it could not be renamed to the target; 路径 is the target
        同步文件夹, // the target is replaced, but the folder could not be synced
    };
    替换失败(步骤 step, const QString& path, const QString& reason);
    步骤 步;
    QString 路径;
    QString 原因; // the system's reason, in Chinese
    // What failed, where and why, in Chinese, without a final full stop:
    // "不能在文件夹“D:\TARVO_data”中新建临时文件（磁盘空间不足）".
    QString 说明() const;
};

// A temporary file's name of a program's own: 前缀, six ASCII letters, 后缀.
struct 临时名式 {
    QStringView 前缀;
    QStringView 后缀;
};

enum class 替换方式 {
    覆盖,   // replaces what the target holds
    不覆盖, // fails (步骤::替换) when the target exists: a file that is written once
};

// One replace. The temporary file is made by the constructor (which throws 替换失败 for a
// folder that cannot take it, or a folder in the target's place); fill it in one of three
// ways, then 完成():
//  - 写(bytes);
//  - through 设备(), for a writer that writes to a QIODevice;
//  - by a writer that opens 临时路径() itself (a library that takes a file name); it must
//    write into that file, not put another file in its place.
// Destroyed before 完成() has renamed it, the temporary file is removed.
class 文件替换 {
public:
    explicit 文件替换(const QString& target, 替换方式 mode = 替换方式::覆盖, std::optional<临时名式> naming = {});
    ~文件替换();
    文件替换(const 文件替换&) = delete;
    文件替换& operator=(const 文件替换&) = delete;

    // The file that is replaced: the target, or the file that its link names.
    const QString& 目标() const;
    const QString& 临时路径() const;
    // Open for writing, unbuffered: every write goes to the temporary file at once. A failed
    // write returns -1, gives the system's reason as errorString(), and fails 完成().
    QIODevice& 设备();
    // Throws 替换失败 (写入).
    void 写(QByteArrayView bytes);
    // Syncs, closes and renames the temporary file, then syncs the folder. Throws 替换失败;
    // before the rename the target is as it was and the temporary file is gone.
    void 完成();

private:
    struct 内部;
    std::unique_ptr<内部> d_;
};

// Whether name is that of a temporary file of a replace of the file named targetName (both
// file names without their folder): targetName, "." and six ASCII letters.
bool 是替换临时名(QStringView name, QStringView targetName);

// Whether name (without its folder) is that of a temporary file named in that way.
bool 是临时名(QStringView name, 临时名式 naming);

// Removes the regular files of folder (not links) whose names leftover accepts and that
// were last changed keepSeconds or more before now, unless a replace under way holds them:
// what a killed program left. Gives how many were removed.
int 清理残留文件(const QString& folder, const std::function<bool(QStringView name)>& leftover, qint64 keepSeconds,
              const QDateTime& now = QDateTime::currentDateTimeUtc());

// 文件替换 with the whole content at once.
void 替换文件(const QString& target, QByteArrayView bytes, 替换方式 mode = 替换方式::覆盖, std::optional<临时名式> naming = {});

// Renames from to to when to does not exist (on Windows tried again for 替换重试毫秒 while
// another program holds from). Empty when done, else the system's reason in Chinese.
QString 改名不覆盖(const QString& from, const QString& to);

// Whether an existing folder refuses new files to this program: it may not write in it
// (permissions), or the folder is on a read-only file system or a write-protected medium.
bool 是只读文件夹(const QString& folder);

// What 读普通文件 found.
struct 读出 {
    enum class 结果 {
        已读,     // 内容 holds the whole file
        无文件,   // nothing of that name (a link to nothing is 不能读)
        不是文件, // a folder, a named pipe, a device: 种类 says which
        太大,     // larger than the limit; 大小 says how large
        不能读,   // it could not be opened or read; 原因 says why
    };
    结果 果;
    QByteArray 内容;
    qint64 大小 = 0;
    QString 种类; // "文件夹", "命名管道", "设备", "套接字"
    QString 原因; // for 不能读: the system's reason, in Chinese
};
// Reads a regular file of at most limit bytes, following links. What is not a regular file
// is found before it is opened (and once more on the open file), and is never read.
读出 读普通文件(const QString& path, qint64 limit);

// The two sync calls of a replace, replaceable so that tests can make them fail: the sync
// of the written temporary file (by its handle: a file descriptor, on Windows a HANDLE) and
// the sync of the target's folder after the rename (nothing to do on Windows). Each gives
// an empty text on success, else the reason in Chinese.
struct 待同步文件 {
    qintptr 句柄;
    QString 路径;
};
struct 同步调用 {
    QString (*文件)(const 待同步文件& file);
    QString (*文件夹)(const QString& folder);
};
同步调用 系统同步();
// Puts calls in place for every later replace; returns the ones that were in place.
同步调用 换同步(同步调用 calls);
