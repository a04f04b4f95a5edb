// The durable replace in each of its three ways of filling the new file, what it leaves on
// every way out, and the reader that opens regular files only.
#include "shell/native_file.h"
#include "shell/system_error.h"
#include "support/files.h"
#include "support/test_main.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Selects how the test puts content into the temporary file: handing over the bytes, writing
// through the open device, or opening the temporary path with a separate QFile.
enum class 填法 { 字节, 设备, 路径 };

} // namespace

class NativeFileTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first row has no old file, so the new one must appear under a name that did not exist;
    // the others must also carry over the old permissions.
    void fills_the_new_file_data()
    {
        QTest::addColumn<填法>("way");
        QTest::addColumn<bool>("existing");
        QTest::newRow("bytes, a new file") << 填法::字节 << false;
        QTest::newRow("bytes over an old file") << 填法::字节 << true;
        QTest::newRow("a device writer over an old file") << 填法::设备 << true;
        QTest::newRow("a writer that opens the path itself") << 填法::路径 << true;
    }
    void fills_the_new_file()
    {
        QFETCH(填法, way);
        QFETCH(bool, existing);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.path() + u"/out.pdf"_s;
        if (existing) {
            // Longer than the new content on purpose: writing over the old file without truncating
            // it would leave a visible tail.
            QVERIFY(写文件(target, "old content, longer than the new"));
            QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        }
        {
            // The block destroys the object before the folder is listed, so a temporary file that
            // outlives it would show up there.
            文件替换 replace(target);
            QCOMPARE(replace.目标(), target);
            // The temporary file has to be in the target's folder, because a rename can replace a
            // file in one step only within the same file system.
            QCOMPARE(QFileInfo(replace.临时路径()).absolutePath(), QFileInfo(target).absolutePath());
            switch (way) {
            case 填法::字节: replace.写("new"); break;
            case 填法::设备: {
                QIODevice& device = replace.设备();
                QVERIFY(device.isOpen() && device.isWritable());
                // Writes xew, goes back to the start and overwrites the first byte with n, which
                // gives new. A device that could not seek, or that appended, would give something
                // else.
                QCOMPARE(device.write("xew"), 3);
                QVERIFY(device.seek(0)); // a writer that goes back to fill in an offset
                QCOMPARE(device.write("n"), 1);
                break;
            }
            case 填法::路径: {
                // Closed at the end of this case, so its buffered bytes are in the file before
                // 完成() runs.
                QFile writer(replace.临时路径());
                QVERIFY(writer.open(QIODevice::WriteOnly));
                QCOMPARE(writer.write("new"), 3);
                break;
            }
            }
            // Before 完成() the target must still show its old state; a missing file is read as the
            // text <no file>.
            QCOMPARE(读文件(target), existing ? QByteArray("old content, longer than the new") : QByteArray("<no file>"));
            replace.完成();
        }
        QCOMPARE(读文件(target), QByteArray("new"));
        QCOMPARE(文件夹内容(dir.path()), QStringList{u"out.pdf"_s});
#ifdef Q_OS_UNIX
        // ReadOther is in the mask but not in the expected value, so the test also fails if the
        // new file becomes readable to everyone.
        if (existing)
            QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther),
                     QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
#endif
    }

    // Given up before 完成(), or refused at the rename: the target as it was, no temporary
    // file left.
    void way_out_leaves_the_target_data()
    {
        QTest::addColumn<bool>("abandoned");
        QTest::newRow("abandoned before 完成") << true;
        QTest::newRow("no replace over an existing file") << false;
    }
    void way_out_leaves_the_target()
    {
        QFETCH(bool, abandoned);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.path() + u"/copy.txt"_s;
        QVERIFY(写文件(target, "written once"));
        // One row drops the object without calling 完成(), leaving the clean-up to its destructor.
        // The other finishes the writing and is refused at the last step, because the target
        // exists.
        if (abandoned) {
            文件替换 replace(target);
            replace.写("half");
        } else {
            try {
                替换文件(target, "another", 替换方式::不覆盖);
                QFAIL("the copy was replaced");
            } catch (const 替换失败& e) {
                // The step must be the rename: the content was written in full and only the final
                // name was refused.
                QVERIFY(e.步 == 替换失败::步骤::替换);
                QCOMPARE(e.路径, target);
                QVERIFY2(e.说明().startsWith(u"不能把新写的文件改名为%1（"_s.arg(路径文本(target))), qPrintable(e.说明()));
            }
        }
        QCOMPARE(读文件(target), QByteArray("written once"));
        QCOMPARE(文件夹内容(dir.path()), QStringList{u"copy.txt"_s});
        // Not there yet: made.
        替换文件(dir.path() + u"/copy-2.txt"_s, "second", 替换方式::不覆盖);
        // The same mode must still create a file whose name is free.
        QCOMPARE(读文件(dir.path() + u"/copy-2.txt"_s), QByteArray("second"));
    }

    void link_is_followed()
    {
#ifdef Q_OS_WIN
        QSKIP("making a symbolic link needs a privilege that Windows gives administrators only");
#else
        // The link and its target are in different folders, so it shows where the new file is put.
        QTemporaryDir dir, elsewhere;
        QVERIFY(dir.isValid() && elsewhere.isValid());
        const QString real = elsewhere.path() + u"/real.txt"_s;
        QVERIFY(写文件(real, "old"));
        const QString link = dir.path() + u"/backdata.txt"_s;
        QVERIFY(QFile::link(real, link));
        替换文件(link, "new");
        // Renaming onto the link's own path would turn it into a plain file and leave the real one
        // with its old content.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(读文件(real), QByteArray("new"));
        QCOMPARE(文件夹内容(elsewhere.path()), QStringList{u"real.txt"_s});
#endif
    }

    // A writer's failed write is the replace's failure, though the writer may not look.
    void failed_device_write_fails_the_replace()
    {
#ifndef Q_OS_UNIX
        QSKIP("no per-process file-size limit on this system to make a write fail");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString target = dir.path() + u"/cards.pdf"_s;
        QVERIFY(写文件(target, "old"));
        // The file-size limit applies to a whole process and cannot be raised again without
        // privilege, so a child takes it and reports through its exit code.
        const pid_t pid = fork();
        QVERIFY(pid >= 0);
        if (pid == 0) {
            // By default this signal would end the child at the first write beyond the limit.
            // Ignored, it lets the write fail with EFBIG, the reason expected below.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{10, 10};
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                文件替换 replace(target);
                // At most 10 of the 100 bytes can be stored. The result is dropped, so the failure
                // has to surface from the replace itself, at 完成() at the latest.
                replace.设备().write(QByteArray(100, 'x')); // unchecked, as a writer may leave it
                replace.完成();
            } catch (const 替换失败& e) {
                // Unwinding has already destroyed replace, so its temporary file must be gone
                // before the child ends. _exit runs no further destructors, which keeps the child
                // from deleting the folder that the parent still checks. 0 means the right step
                // and reason, 2 another failure, 1 none at all.
                _exit(e.步 == 替换失败::步骤::写入 && e.原因 == 错误原因(EFBIG) ? 0 : 2);
            }
            _exit(1);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        // An exception of another type would end the child by a signal, which has no exit code to
        // compare.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(读文件(target), QByteArray("old"));
        QCOMPARE(文件夹内容(dir.path()), QStringList{u"cards.pdf"_s});
#endif
    }

    void reads_regular_files_only_data()
    {
        QTest::addColumn<int>("kind"); // 0 a file of these bytes, 1 nothing, 2 a folder, 3 a pipe, 4 a dead link, 5 unreadable
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<读出::结果>("result");
        QTest::addColumn<QString>("detail"); // 种类 or 原因
        QTest::newRow("a file") << 0 << QByteArray("[1]") << 读出::结果::已读 << QString();
        // The limit passed below is 100 bytes and is inclusive: 100 are read, 101 are refused.
        QTest::newRow("a file of the limit") << 0 << QByteArray(100, 'x') << 读出::结果::已读 << QString();
        QTest::newRow("a file beyond the limit") << 0 << QByteArray(101, 'x') << 读出::结果::太大 << QString();
        QTest::newRow("nothing") << 1 << QByteArray() << 读出::结果::无文件 << QString();
        QTest::newRow("a folder") << 2 << QByteArray() << 读出::结果::不是文件 << u"文件夹"_s;
        // Opening a pipe for reading normally waits for a writer, so a reader that opened it like
        // a file would hang here.
        QTest::newRow("a named pipe without a writer") << 3 << QByteArray() << 读出::结果::不是文件 << u"命名管道"_s;
        // A dead link counts as unreadable and not as missing: the entry exists in the folder,
        // though what it points to does not.
        QTest::newRow("a link to nothing") << 4 << QByteArray() << 读出::结果::不能读 << u"文件或文件夹不存在"_s;
        QTest::newRow("no right to read") << 5 << QByteArray("[1]") << 读出::结果::不能读 << u"没有访问权限"_s;
    }
    void reads_regular_files_only()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(读出::结果, result);
        QFETCH(QString, detail);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.path() + u"/f"_s;
        switch (kind) {
        case 0:
        case 5: QVERIFY(写文件(path, bytes)); break;
        case 2: QVERIFY(QDir(dir.path()).mkdir(u"f"_s)); break;
#ifdef Q_OS_UNIX
        case 3: QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0); break;
        case 4: QVERIFY(QFile::link(dir.path() + u"/gone"_s, path)); break;
#else
        case 3:
        case 4: QSKIP("no named pipe or symbolic link among a folder's files here");
#endif
        default: break;
        }
        // Filled for kind 5 alone; the other kinds are read with the test's own rights.
        std::optional<无特权> guard;
        if (kind == 5) {
            // This temporary object ends with the condition, so the permissions below are changed
            // with the test's own rights, before the guard is set up for the read.
            if (!无特权().权限生效())
                QSKIP("file permissions do not bind here");
            QVERIFY(QFile::setPermissions(path, {}));
            guard.emplace();
        }
        const 读出 read = 读普通文件(path, 100);
        // Ended before the checks, since a failing one returns at once, and before the folder is
        // removed.
        guard.reset();
        QVERIFY(read.果 == result);
        QCOMPARE(read.内容, result == 读出::结果::已读 ? bytes : QByteArray());
        // The size is still reported when the content is withheld: 101 for the row beyond the
        // limit.
        if (result == 读出::结果::太大)
            QCOMPARE(read.大小, bytes.size());
        // For a row that is read, missing or too large the detail is empty, so 原因 must be empty as
        // well.
        QCOMPARE(result == 读出::结果::不是文件 ? read.种类 : read.原因, detail);
    }
};

TARVO_TEST(NativeFileTest)
#include "native_file_test.moc"
