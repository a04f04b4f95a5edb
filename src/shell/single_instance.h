#pragma once
// One window per data folder. Two programs on one folder would each save their own form
// over the other's backup file, so a start on a folder that another program already holds
// asks that one to come to the front and ends.
//
// The lock is a QLockFile in a local folder of the user's own (锁文件夹), never in the data
// folder: that one is usually synced between PCs by the cloud client, and a lock synced from
// another PC would block this one, whose process it cannot check. The file is named by a
// hash of the data folder's canonical path:
//   <locks>/<key>.lock         held for the program's life (pid, program, host, boot)
//   <locks>/<key>-<pid>.show   a later start's request to show the window
// The holder watches the lock folder and answers a request by removing its file, after
// which it brings its window to the front. On Windows the asking program, which the user
// has just started and which may therefore take the foreground, first lets the holder take
// it (AllowSetForegroundWindow).
//
// A lock never outlives its program's claim: a lock whose process has ended (crash, power
// cut, killed) is taken over at once; one whose process id now belongs to another running
// program, or which was left empty, is taken over once nobody answers the request (the lock
// file can only be removed when no process holds it open). Where the lock folder cannot be
// made or takes no lock (a read-only or missing runtime folder, a broken %TEMP%), the next
// folder of 锁文件夹 serves, in the same order for every start; one inside the data folder
// is never used. Only when no folder takes a lock does the program run without one, and
// says so on stderr and in its window.

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QFileSystemWatcher;
class QLockFile;

enum class 实例情况 {
    首个,   // this program holds the data folder's lock and starts
    已唤起, // another program holds it and has answered: this start ends
    未回应, // another program holds it and did not answer in time (said on stderr): this start ends too
    无锁,   // no lock could be made (said on stderr): the program starts anyway
};

// The user's local folders for the locks, in the order tried: the temporary folder on
// Windows (%TEMP%, never roaming), the runtime folder elsewhere ($XDG_RUNTIME_DIR, per
// user, emptied at boot); then the user's local application data (%LOCALAPPDATA%\TARVO),
// elsewhere the cache folder (~/.cache/TARVO).
QStringList 锁文件夹();

// The name of a data folder's lock and requests: the same for every spelling of the folder
// (relative, with "..", a trailing separator, other letter case on Windows).
QString 实例键(const QString& dataFolder);

class 单实例 {
public:
    // Takes dataFolder's lock in the first of lockFolders (each created when missing) that
    // takes one. When another program holds it, asks that one to show its window and waits
    // for its answer at most answerTime.
    单实例(const QString& dataFolder, const QStringList& lockFolders,
           std::chrono::milliseconds answerTime = std::chrono::seconds(5));
    ~单实例();
    单实例(const 单实例&) = delete;
    单实例& operator=(const 单实例&) = delete;

    实例情况 情况() const { return 情况_; }
    // For 无锁: what the user must know, in Chinese: which folders took no lock and why,
    // and that a second start on the data folder will open a second window.
    const QString& 无锁说明() const { return 无锁说明_; }

    // For 首个: onRequest runs on the event loop whenever a later start on the same data
    // folder asks for the window (requests that came while this program was starting are
    // answered without it: the window is about to show anyway).
    void 接收唤起(std::function<void()> onRequest);

private:
    bool 取锁();
    实例情况 请求唤起(std::chrono::milliseconds answerTime);
    void 监视请求();
    bool 答复请求();

    QString 锁文件夹_;
    QString 键_;
    QString 数据文件夹_;
    实例情况 情况_ = 实例情况::无锁;
    QString 无锁说明_;
    std::unique_ptr<QLockFile> 锁_;
    std::unique_ptr<QFileSystemWatcher> 监视_;
    std::function<void()> 唤起_;
};
