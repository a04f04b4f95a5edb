// A save is only a save once it is on the disk: the written file is synced before it
// replaces the old one, and a failed sync (a dying disk, a pulled USB stick) is a failed
// save that leaves the old file in place. After the replace the data folder is synced, so
// that the rename survives a power cut.
#include "form/memory_form.h"
#include "persistence/backup.h"
#include "shell/failure.h"
#include "shell/system_error.h"
#include "support/files.h"
#include "support/forms.h"
#include "support/test_main.h"

#include "backup_helper/killed_save_forms.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_WIN
#include <io.h>
#endif

using namespace Qt::StringLiterals;

namespace {


// What the replaced sync calls saw.
struct 记录 {
    int 文件次数 = 0;
    int 文件夹次数 = 0;
    QByteArray 同步时内容; // what the synced handle held
    QString 文件夹;
    bool 文件失败 = false;
    bool 文件夹失败 = false;
};
记录 记;

QString 记文件(const 待同步文件& synced)
{
    ++记.文件次数;
    记.同步时内容 = 读文件(synced.路径);
    if (记.文件失败)
        return u"读写磁盘时出错"_s;
    return 系统同步().文件(synced);
}

QString 记文件夹(const QString& folder)
{
    ++记.文件夹次数;
    记.文件夹 = folder;
    if (记.文件夹失败)
        return u"读写磁盘时出错"_s;
    return 系统同步().文件夹(folder);
}

class 换入 {
public:
    换入() : 原_(换同步({&记文件, &记文件夹})) { 记 = {}; }
    ~换入() { 换同步(原_); }
    换入(const 换入&) = delete;
    换入& operator=(const 换入&) = delete;

private:
    备份同步 原_;
};

} // namespace

class BackupSyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void save_syncs_the_new_file_then_the_folder()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 form = 填满(u"new"_s);
        换入 calls;
        备份(form, dir.path());
        QCOMPARE(记.文件次数, 1);
        QCOMPARE(记.同步时内容, 编码备份(form));
        QCOMPARE(记.文件夹次数, 1);
        QCOMPARE(记.文件夹, dir.path());
        QCOMPARE(读文件(备份文件路径(dir.path())), 编码备份(form));
    }

    void failed_sync_data()
    {
        QTest::addColumn<bool>("fileFails");
        QTest::addColumn<bool>("kept"); // the old file is still in place
        QTest::addColumn<QString>("meaning");
        QTest::newRow("the written file's sync fails") << true << true << u"上次保存的数据完好，刚才输入的值还没有保存"_s;
        QTest::newRow("the folder's sync fails after the replace") << false << false << u"新的值已经替换了上次保存的数据"_s;
    }
    void failed_sync()
    {
        QFETCH(bool, fileFails);
        QFETCH(bool, kept);
        QFETCH(QString, meaning);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 old = 填满(u"old"_s);
        备份(old, dir.path());
        const 内存表单 form;
        {
            换入 calls;
            记.文件失败 = fileFails;
            记.文件夹失败 = !fileFails;
            QString said;
            try {
                备份(form, dir.path());
            } catch (const 告知失败& e) {
                said = e.消息;
            }
            QVERIFY2(said.startsWith(u"保存失败：备份文件%1"_s.arg(路径文本(备份文件路径(dir.path())))), qPrintable(said));
            QVERIFY2(said.contains(u"写到磁盘上（读写磁盘时出错）"_s) && said.contains(meaning), qPrintable(said));
            QCOMPARE(记.文件夹次数, fileFails ? 0 : 1);
        }
        QCOMPARE(读文件(备份文件路径(dir.path())), 编码备份(kept ? old : form));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backdata.txt"_s});
        // The next save, on a good disk, goes through.
        备份(form, dir.path());
        QCOMPARE(读文件(备份文件路径(dir.path())), 编码备份(form));
    }

    // The same through the real system calls, made to fail by strace's fault injection in a
    // second process.
    void injected_system_call_failure_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("kept");
        QTest::newRow("fdatasync of the written file: EIO") << u"fdatasync"_s << true;
        QTest::newRow("fsync of the data folder: EIO") << u"fsync"_s << false;
    }
    void injected_system_call_failure()
    {
        QFETCH(QString, call);
        QFETCH(bool, kept);
#ifndef Q_OS_LINUX
        QSKIP("strace's fault injection runs Linux programs only");
#endif
        const QString strace = QStandardPaths::findExecutable(u"strace"_s);
        if (strace.isEmpty())
            QSKIP("strace is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 old = 填满(u"old"_s);
        备份(old, dir.path());
        QProcess saver;
        saver.start(strace, {u"-f"_s, u"-o"_s, u"/dev/null"_s, u"-e"_s, u"trace="_s + call, u"-e"_s,
                             u"inject=%1:error=EIO"_s.arg(call), QStringLiteral(BACKUP_HELPER), u"save-once"_s, dir.path()});
        QVERIFY2(saver.waitForFinished(60000), qPrintable(saver.errorString()));
        const QByteArray said = saver.readAllStandardError();
        if (saver.exitCode() != 2 && said.contains("PTRACE"))
            QSKIP("strace cannot trace here");
        QCOMPARE(saver.exitCode(), 2);
        QVERIFY2(said.startsWith("保存失败：") && said.contains("写到磁盘上（读写磁盘时出错（输入/输出错误））"),
                 said.constData());
        QCOMPARE(读文件(备份文件路径(dir.path())), 编码备份(kept ? old : 长表单()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backdata.txt"_s});
    }

    void real_sync_calls_succeed_on_a_good_disk()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(系统同步().文件夹(dir.path()), QString());
        QFile file(dir.path() + u"/f"_s);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("x") == 1 && file.flush());
#ifdef Q_OS_WIN
        const qintptr handle = _get_osfhandle(file.handle());
#else
        const qintptr handle = file.handle();
#endif
        QCOMPARE(系统同步().文件({handle, file.fileName()}), QString());
        QVERIFY(!系统同步().文件({-1, file.fileName()}).isEmpty());
#ifndef Q_OS_WIN
        QVERIFY(!系统同步().文件夹(dir.path() + u"/gone"_s).isEmpty());
#endif
    }
};

TARVO_TEST(BackupSyncTest)
#include "backup_sync_test.moc"
