// The start's care of the data folder: leftovers of cut-short saves cleared away, a backup
// file that could not be restored wholly kept as a numbered copy (at start when it can be,
// else by the first save), odd things in the file's place passed over without waiting, and
// the message that the window shows below the welcome text.
#include "form/memory_form.h"
#include "persistence/backup.h"
#include "persistence/backup_json.h"
#include "persistence/backup_start.h"
#include "shell/diagnostic.h"
#include "shell/failure.h"
#include "shell/native_file.h"
#include "shell/system_error.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/forms.h"
#include "support/test_main.h"
#include "support/unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;

namespace {

bool 写旧文件(const QString& path, const QByteArray& bytes, qint64 ageSeconds)
{
    QFile file(path);
    // Flushed before the time is set: a write at the close would change it again.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return ageSeconds == 0
        || file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}


QString 副本(const QString& back_path, int n = 1) { return 路径文本(未还原副本路径(back_path, n)); }

// A saved file with GBK bytes typed into two location fields by hand: 省 "广西" and 村
// "东村" (B9E3 CEF7, B6AB B4E5).
QByteArray GBK文件()
{
    内存表单 form = 填满(u"x"_s);
    form.设值(参数::省, u"PROVINCE"_s);
    form.设值(参数::村, u"VILLAGE"_s);
    return 编码备份(form).replace("PROVINCE", "\xb9\xe3\xce\xf7").replace("VILLAGE", "\xb6\xab\xb4\xe5");
}

// The start run in a program of its own, so that a start that waits is a failed test
// rather than a hung one: the start's message and the save of the form it left.
struct 启动结果 {
    bool 结束 = false;
    qint64 毫秒 = 0;
    QString 消息;
    QByteArray 保存;
};
启动结果 另起启动(const QString& back_path)
{
    启动结果 out;
    QProcess p;
    QElapsedTimer clock;
    clock.start();
    if (!启动子进程(p, QStringLiteral(BACKUP_HELPER), {u"start"_s, back_path}))
        return out;
    out.结束 = p.waitForFinished(30000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    out.毫秒 = clock.elapsed();
    if (!out.结束)
        p.kill();
    const QByteArray said = p.readAllStandardOutput();
    const qsizetype line = said.indexOf('\n');
    out.消息 = QString::fromUtf8(said.left(line)).trimmed(); // a line break on Windows is CR LF
    out.保存 = said.mid(line + 1);
    return out;
}

} // namespace

class BackupStartTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leftover_names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("leftover");
        QTest::newRow("six letters") << u"backdata.txt.kQzWbA"_s << true;
        QTest::newRow("upper case only") << u"backdata.txt.ABCDEF"_s << true;
        QTest::newRow("the first copy's leftover") << u"backdata-unrestored.txt.xyzXYZ"_s << true;
        QTest::newRow("a numbered copy's leftover") << u"backdata-unrestored-12.txt.AbCdEf"_s << true;
        QTest::newRow("the file itself") << u"backdata.txt"_s << false;
        QTest::newRow("a copy itself") << u"backdata-unrestored-2.txt"_s << false;
        QTest::newRow("copy number 1 written out") << u"backdata-unrestored-1.txt.abcdef"_s << false;
        QTest::newRow("copy number with a leading zero") << u"backdata-unrestored-02.txt.abcdef"_s << false;
        QTest::newRow("five letters") << u"backdata.txt.abcde"_s << false;
        QTest::newRow("seven letters") << u"backdata.txt.abcdefg"_s << false;
        QTest::newRow("a digit") << u"backdata.txt.abc1ef"_s << false;
        QTest::newRow("a letter outside ASCII") << u"backdata.txt.abcd\u00e9f"_s << false;
        QTest::newRow("full-width letter") << u"backdata.txt.abcde\uff46"_s << false;
        QTest::newRow("other case of the name") << u"Backdata.txt.abcdef"_s << false;
        QTest::newRow("a prefix before") << u"xbackdata.txt.abcdef"_s << false;
        QTest::newRow("another extension") << u"backdata.txt.bak"_s << false;
        QTest::newRow("another file's leftover") << u"notes.txt.abcdef"_s << false;
    }
    void leftover_names()
    {
        QFETCH(QString, name);
        QFETCH(bool, leftover);
        QCOMPARE(是残留名(name), leftover);
    }

    // The names a replace gives its temporary file are the names the clean-up takes, for the
    // backup file and for its copies.
    void temporary_names_are_leftover_names()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& target : {备份文件路径(dir.path()), 未还原副本路径(dir.path()), 未还原副本路径(dir.path(), 7)}) {
            for (int i = 0; i < 100; ++i) {
                const 文件替换 replace(target);
                const QString name = QFileInfo(replace.临时路径()).fileName();
                QVERIFY2(是残留名(name), qPrintable(name));
                QCOMPARE(文件夹内容(dir.path()), QStringList{name});
            }
        }
        QCOMPARE(文件夹内容(dir.path()), QStringList());
    }

    void cleanup_at_start_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind"); // 0 a file, 1 a folder, 2 a link to a file outside
        QTest::addColumn<int>("age");  // seconds since its last change
        QTest::addColumn<bool>("kept");
        QTest::newRow("leftover of a killed save") << u"backdata.txt.kQzWbA"_s << 0 << 120 << false;
        QTest::newRow("leftover a day old") << u"backdata.txt.ABCdef"_s << 0 << 86400 << false;
        QTest::newRow("leftover of the first copy") << u"backdata-unrestored.txt.AbCdEf"_s << 0 << 3600 << false;
        QTest::newRow("leftover of a numbered copy") << u"backdata-unrestored-4.txt.AbCdEf"_s << 0 << 3600 << false;
        QTest::newRow("another instance saving now") << u"backdata.txt.QwErTy"_s << 0 << 0 << true;
        QTest::newRow("half a minute old") << u"backdata.txt.QwErTz"_s << 0 << 30 << true;
        QTest::newRow("five letters") << u"backdata.txt.abcde"_s << 0 << 120 << true;
        QTest::newRow("digits") << u"backdata.txt.abc123"_s << 0 << 120 << true;
        QTest::newRow("another file") << u"notes.txt"_s << 0 << 120 << true;
        QTest::newRow("another file's leftover") << u"notes.txt.abcdef"_s << 0 << 120 << true;
        QTest::newRow("a folder of that name") << u"backdata.txt.ZZZZZZ"_s << 1 << 0 << true;
        QTest::newRow("a link of that name") << u"backdata.txt.LiNkED"_s << 2 << 0 << true;
    }
    void cleanup_at_start()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(int, age);
        QFETCH(bool, kept);
        QTemporaryDir dir;
        QTemporaryDir outside;
        QVERIFY(dir.isValid() && outside.isValid());
        const 内存表单 saved = 填满(u"saved"_s);
        备份(saved, dir.path());
        const QString path = dir.path() + u'/' + name;
        if (kind == 0) {
            QVERIFY(写旧文件(path, "[\"part", age));
        } else if (kind == 1) {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else {
#ifdef Q_OS_WIN
            QSKIP("making a symbolic link needs a privilege that Windows gives administrators only");
#endif
            QVERIFY(写旧文件(outside.path() + u"/target"_s, "target", 3600));
            QVERIFY(QFile::link(outside.path() + u"/target"_s, path));
        }
        内存表单 form;
        QCOMPARE(启动还原(form, dir.path()), QString());
        QCOMPARE(编码备份(form), 编码备份(saved));
        QCOMPARE(QFileInfo::exists(path) || QFileInfo(path).isSymLink(), kept);
        QVERIFY(QFileInfo::exists(备份文件路径(dir.path())));
        if (kind == 2)
            QCOMPARE(读文件(outside.path() + u"/target"_s), QByteArray("target"));
    }

    void read_only_folder_keeps_leftovers_and_starts()
    {
#ifdef Q_OS_WIN
        QSKIP("a folder's read-only attribute does not keep its files from being removed on Windows");
#else
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 saved = 填满(u"saved"_s);
        备份(saved, dir.path());
        const QString leftover = dir.path() + u"/backdata.txt.kQzWbA"_s;
        QVERIFY(写旧文件(leftover, "[", 600));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        内存表单 form;
        {
            无特权 guard;
            if (!guard.权限生效())
                QSKIP("file permissions do not bind here");
            诊断截获 lines;
            QCOMPARE(启动还原(form, dir.path()), QString());
            QCOMPARE(lines.行(), QStringList());
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(编码备份(form), 编码备份(saved));
        QVERIFY(QFileInfo::exists(leftover));
#endif
    }

    // A file that the start reads but cannot restore wholly is copied at start; the message
    // names the copy, and the saves that follow replace backdata.txt only.
    void damaged_file_is_kept_at_start_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QStringList>("fields"); // what the form shows after the start
        const QByteArray 有效 = 编码备份(填满(u"old"_s));
        const QStringList 初始 = 全部值(内存表单());
        const QString 断了 = u"不是本程序保存的格式（第 %1 字节：文件到这里就结束了（可能没有写完））"_s;
        QTest::newRow("cut file") << 有效.left(有效.size() / 2) << 断了.arg(有效.size() / 2) << 初始;
        QTest::newRow("one byte short") << 有效.chopped(1) << 断了.arg(有效.size() - 1) << 初始;
        QTest::newRow("cut, the rest NULs") << 有效.left(100) + QByteArray(4096, '\0') << 断了.arg(100) << 初始;
        QTest::newRow("not JSON") << QByteArray("<html>sync conflict</html>") << u"不是本程序保存的格式（第 0 字节：内容不是以“[”开始的列表）"_s << 初始;
        QStringList gbk; // what the save of 填满("x") gives back
        for (const 字段描述& d : 参数表)
            gbk << (d.类 == 种类::数值 ? u"--"_s : u"x"_s);
        gbk[0] = QString(4, QChar(0xFFFD)); // each byte that is no UTF-8
        gbk[4] = QString(4, QChar(0xFFFD));
        QTest::newRow("GBK bytes in two fields")
            << GBK文件() << u"中“省”、“村”有不是 UTF-8 编码的文字（可能被别的程序用另一种编码保存过），读不出的字显示为“\ufffd”。"_s << gbk;
    }
    void damaged_file_is_kept_at_start()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, why);
        QFETCH(QStringList, fields);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = 备份文件路径(dir.path());
        QVERIFY(写文件(file, bytes));
        内存表单 form;
        诊断截获 lines;
        const QString message = 启动还原(form, dir.path());
        QCOMPARE(全部值(form), fields);
        QVERIFY2(message.startsWith(未恢复前缀.toString() + u"备份文件"_s + 路径文本(file)) && message.contains(why), qPrintable(message));
        QVERIFY2(message.endsWith(u"原文件已保留为%1。"_s.arg(副本(dir.path()))), qPrintable(message));
        QCOMPARE(lines.行(), QStringList{u"TARVO: 还原: "_s + message});
        QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);

        备份(填满(u"new"_s), dir.path());
        备份(填满(u"newer"_s), dir.path());
        QCOMPARE(读文件(file), 编码备份(填满(u"newer"_s)));
        QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);
        QCOMPARE(文件夹内容(dir.path()), (QStringList{u"backdata-unrestored.txt"_s, u"backdata.txt"_s}));
        QCOMPARE(lines.行().size(), 1);
    }

    // A file that cannot be read at start (a lock, a glitch, no rights) is kept by the first
    // save: a copy when it can be read by then, else the file itself moved aside.
    void unreadable_file_is_kept_by_the_first_save_data()
    {
        QTest::addColumn<bool>("stillRefused"); // refused at the save too
        QTest::newRow("refused at start only") << false;
        QTest::newRow("refused at the save too") << true;
    }
    void unreadable_file_is_kept_by_the_first_save()
    {
        QFETCH(bool, stillRefused);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = 备份文件路径(dir.path());
        const QByteArray bytes = 编码备份(填满(u"old"_s));
        QVERIFY(写文件(file, bytes));
        内存表单 form;
        诊断截获 lines;
        QString message;
#ifdef Q_OS_WIN
        if (stillRefused)
            QSKIP("a file that another program holds without sharing cannot be moved aside on Windows either");
        QProcess locker;
        QVERIFY2(启动子进程(locker, QStringLiteral(BACKUP_HELPER), {u"lock"_s, file, u"1500"_s}), qPrintable(locker.errorString()));
        while (locker.bytesAvailable() == 0)
            QVERIFY2(locker.waitForReadyRead(30000), "the locking process did not open the file");
        message = 启动还原(form, dir.path());
        QVERIFY(locker.waitForFinished(30000));
        QCOMPARE(locker.exitCode(), 0);
#else
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                                      | QFile::WriteOther | QFile::ExeOther));
        QVERIFY(QFile::setPermissions(file, {}));
        {
            无特权 guard;
            if (!guard.权限生效())
                QSKIP("file permissions do not bind here");
            message = 启动还原(form, dir.path());
        }
        if (!stillRefused)
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
#endif
        QCOMPARE(全部值(form), 全部值(内存表单()));
        QVERIFY2(message.startsWith(未恢复前缀.toString() + u"不能读出备份文件"_s + 路径文本(file)), qPrintable(message));
        QVERIFY2(message.endsWith(u"表单显示初始值。第一次保存之前，原文件会保留为%1。"_s.arg(副本(dir.path()))),
                 qPrintable(message));
        QVERIFY(!QFileInfo::exists(未还原副本路径(dir.path())));

        const 内存表单 now = 填满(u"new"_s);
        {
#ifndef Q_OS_WIN
            std::optional<无特权> guard;
            if (stillRefused)
                guard.emplace();
#endif
            备份(now, dir.path());
        }
        QFile::setPermissions(未还原副本路径(dir.path()), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);
        QCOMPARE(读文件(file), 编码备份(now));
        QCOMPARE(lines.行().size(), 2);
        QCOMPARE(lines.行()[1], u"TARVO: 备份: 上次启动时未能恢复的备份文件%1已保留为%2。"_s.arg(路径文本(file), 副本(dir.path())));
        备份(填满(u"newer"_s), dir.path());
        QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);
        QCOMPARE(文件夹内容(dir.path()), (QStringList{u"backdata-unrestored.txt"_s, u"backdata.txt"_s}));
    }

    // A damaged file that can be kept neither at start nor by the save is never replaced:
    // the save fails and says so. Here the data folder is read-only (Linux), or another
    // program holds the file without sharing at start and at the save (Windows).
    void file_that_cannot_be_kept_is_not_replaced()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = 备份文件路径(dir.path());
        const QByteArray bytes = 编码备份(填满(u"old"_s)).chopped(1);
        QVERIFY(写文件(file, bytes));
        内存表单 form;
        QString message, said;
        const auto 保存 = [&] {
            try {
                备份(填满(u"new"_s), dir.path());
            } catch (const 告知失败& e) {
                said = e.消息;
            }
        };
#ifdef Q_OS_WIN
        QProcess locker;
        QVERIFY2(启动子进程(locker, QStringLiteral(BACKUP_HELPER), {u"lock"_s, file, u"4000"_s}), qPrintable(locker.errorString()));
        while (locker.bytesAvailable() == 0)
            QVERIFY2(locker.waitForReadyRead(30000), "the locking process did not open the file");
        message = 启动还原(form, dir.path());
        保存();
        QVERIFY(locker.waitForFinished(30000));
        QCOMPARE(locker.exitCode(), 0);
        const QString opening = u"不能读出备份文件"_s;
        const QString why = u"第一次保存之前，原文件会保留为%1。"_s.arg(副本(dir.path()));
        const QString cannot = u"不能改名为%1（"_s.arg(副本(dir.path()));
#else
        const auto 只读 = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), 只读));
        {
            无特权 guard;
            if (!guard.权限生效()) {
                QFile::setPermissions(dir.path(), 只读 | QFile::WriteOwner);
                QSKIP("file permissions do not bind here");
            }
            message = 启动还原(form, dir.path());
            保存();
        }
        QFile::setPermissions(dir.path(), 只读 | QFile::WriteOwner);
        const QString opening = u"备份文件"_s;
        const QString cannot = u"不能另存为%1：不能在文件夹%2中新建临时文件（没有访问权限）"_s.arg(副本(dir.path()), 路径文本(dir.path()));
        const QString why = u"原文件暂时没有保留下来，因为%1；第一次保存之前会再试，不能保留时保存不会覆盖它。"_s.arg(cannot);
#endif
        QVERIFY2(message.startsWith(未恢复前缀.toString() + opening + 路径文本(file)) && message.endsWith(why), qPrintable(message));
        QVERIFY2(said.startsWith(u"保存失败：上次启动时未能恢复的备份文件%1要先保留下来，但%2"_s.arg(路径文本(file), cannot)), qPrintable(said));
        QVERIFY2(said.endsWith(u"为了不丢掉其中的数据，没有用新的值覆盖它；刚才输入的值还没有保存。"_s), qPrintable(said));
        QCOMPARE(读文件(file), bytes);
        QCOMPARE(文件夹内容(dir.path()), QStringList{u"backdata.txt"_s});
        // Once it can be kept, the next save keeps it and goes through.
        备份(填满(u"new"_s), dir.path());
        QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);
        QCOMPARE(读文件(file), 编码备份(填满(u"new"_s)));
    }

    // What is no file the save wrote is passed over without waiting and without reading it
    // into memory, and said; each start runs in a program of its own.
    void odd_things_in_the_file_place_data()
    {
        QTest::addColumn<int>("kind"); // 0 a named pipe, 1 a folder, 2 a 2 GiB sparse file, 3 these bytes
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");    // the message after its first words: %1 the file, %2 copy 1
        QTest::addColumn<bool>("movedAside"); // the file becomes copy 1 by a rename
        QTest::newRow("a named pipe") << 0 << QByteArray()
                                      << u"%1不是普通文件（是命名管道），没有读取，表单显示初始值；保存时会用新的备份文件代替它。"_s << false;
        QTest::newRow("a folder") << 1 << QByteArray()
                                  << u"%1是一个文件夹，不是备份文件，表单显示初始值；它移走或改名之前，保存都不能完成。"_s << false;
        QTest::newRow("a 2 GiB sparse file")
            << 2 << QByteArray()
            << u"备份文件%1有 2048 MiB，不是本程序保存的文件（本程序不读取大于 16 MiB 的备份文件），表单显示初始值。原文件已改名为%2。"_s
            << true;
        QTest::newRow("an empty file") << 3 << QByteArray() << u"备份文件%1中没有内容，表单显示初始值。"_s << false;
        QTest::newRow("NULs only") << 3 << QByteArray(4096, '\0') << u"备份文件%1中没有内容，表单显示初始值。"_s << false;
    }
    void odd_things_in_the_file_place()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        QFETCH(bool, movedAside);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = 备份文件路径(dir.path());
        [[maybe_unused]] qint64 inode = 0; // of the file, where the system has inodes
        if (kind == 0) {
#ifdef Q_OS_UNIX
            QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
#else
            QSKIP("a named pipe has no place among the files of a folder on Windows");
#endif
        } else if (kind == 1) {
            QVERIFY(QDir(dir.path()).mkdir(u"backdata.txt"_s));
        } else if (kind == 2) {
            QFile sparse(file);
            QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(qint64(2) << 30));
            sparse.close();
#ifdef Q_OS_UNIX
            struct stat st {};
            QCOMPARE(stat(QFile::encodeName(file).constData(), &st), 0);
            inode = static_cast<qint64>(st.st_ino);
#endif
        } else {
            QVERIFY(写文件(file, bytes));
        }
        const 启动结果 start = 另起启动(dir.path());
        QVERIFY2(start.结束, "the start did not end within 30 s");
        // No 2 GiB copy and no 2 GiB read: the start takes a rename.
        QVERIFY2(start.毫秒 < 10000, qPrintable(u"the start took %1 ms"_s.arg(start.毫秒)));
        QCOMPARE(start.消息, 未恢复前缀.toString() + QString(said).replace(u"%1"_s, 路径文本(file)).replace(u"%2"_s, 副本(dir.path())));
        QCOMPARE(start.保存, 编码备份(内存表单()));
        if (movedAside) {
            QVERIFY(!QFileInfo::exists(file));
            QCOMPARE(QFileInfo(未还原副本路径(dir.path())).size(), qint64(2) << 30);
#ifdef Q_OS_UNIX
            struct stat st {};
            QCOMPARE(stat(QFile::encodeName(未还原副本路径(dir.path())).constData(), &st), 0);
            QCOMPARE(static_cast<qint64>(st.st_ino), inode);
#endif
        } else {
            QVERIFY(!QFileInfo::exists(未还原副本路径(dir.path())));
        }
        if (kind == 0) {
            // The save puts a backup file in the pipe's place.
            备份(内存表单(), dir.path());
            QCOMPARE(读文件(file), 编码备份(内存表单()));
        }
    }

    // Copies are numbered after the highest in the folder and never replaced; a start of
    // the same damaged file makes no second copy; the ten newest stay.
    void numbered_copies_are_never_replaced()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = 备份文件路径(dir.path());
        QVERIFY(写文件(未还原副本路径(dir.path(), 1), "first"));
        QVERIFY(写文件(未还原副本路径(dir.path(), 2), "second"));
        诊断截获 lines;
        for (int i = 0; i < 12; ++i) {
            const QByteArray damaged = "damaged " + QByteArray::number(i);
            QVERIFY(写文件(file, damaged));
            for (int again = 0; again < 2; ++again) {
                内存表单 form;
                const QString message = 启动还原(form, dir.path());
                QVERIFY2(message.endsWith(u"原文件已保留为%1。"_s.arg(副本(dir.path(), 3 + i))), qPrintable(message));
            }
            QCOMPARE(读文件(未还原副本路径(dir.path(), 3 + i)), damaged);
            QCOMPARE(未还原副本(dir.path()).size(), std::min(2 + i + 1, 未还原副本保留数));
        }
        QList<int> kept;
        for (int n = 5; n <= 14; ++n) {
            kept << n;
            QCOMPARE(读文件(未还原副本路径(dir.path(), n)), "damaged " + QByteArray::number(n - 3));
        }
        QCOMPARE(未还原副本(dir.path()), kept);
        // A copy's name that something else holds is passed over, never written into.
        QVERIFY(QDir(dir.path()).mkdir(u"backdata-unrestored-15.txt"_s));
        QVERIFY(写文件(file, "damaged again"));
        内存表单 form;
        QVERIFY(启动还原(form, dir.path()).endsWith(u"原文件已保留为%1。"_s.arg(副本(dir.path(), 16))));
        QCOMPARE(读文件(未还原副本路径(dir.path(), 16)), QByteArray("damaged again"));
    }

    void restored_file_makes_no_copy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("said");
        const QByteArray whole = 编码备份(填满(u"old"_s));
        QTest::newRow("whole file") << whole << QString();
        QTest::newRow("as Notepad saves it: BOM and CRLF") << "\xef\xbb\xbf" + whole + "\r\n" << QString();
        QByteArrayList thirty;
        for (int i = 0; i < 30; ++i)
            thirty << (i < 10 ? QByteArray("\"a\"") : QByteArray("1.0"));
        QTest::newRow("array of 30 items") << '[' + thirty.join(", ") + ']' << u"只有 30 项（应有 35 项），其余各项显示初始值。"_s;
        QTest::newRow("no file") << QByteArray() << QString();
    }
    void restored_file_makes_no_copy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!bytes.isEmpty())
            QVERIFY(写文件(备份文件路径(dir.path()), bytes));
        诊断截获 lines;
        内存表单 form;
        const QString message = 启动还原(form, dir.path());
        QCOMPARE(message, said.isEmpty() ? QString() : 未恢复前缀.toString() + u"备份文件"_s + 路径文本(备份文件路径(dir.path())) + said);
        QCOMPARE(lines.行().size(), said.isEmpty() ? 0 : 1);
        备份(form, dir.path());
        QCOMPARE(文件夹内容(dir.path()), QStringList{u"backdata.txt"_s});
        QCOMPARE(lines.行().size(), said.isEmpty() ? 0 : 1);
    }

    // The data folder chosen anew holds no backup file: the newest of the other folders'
    // files that restores wholly comes back (a damaged newer one is passed over), it is
    // said where it was and where the next save goes, and the file stays where it lies.
    void earlier_backup_found_in_another_folder_data()
    {
        QTest::addColumn<QList<int>>("ages");     // seconds, per other folder; -1 no file, -2 damaged
        QTest::addColumn<bool>("chosenHasFile"); // the chosen folder has one itself
        QTest::addColumn<int>("restored");        // the folder restored from, -1 none
        QTest::newRow("one folder with the plot") << QList<int>{-1, 3600} << false << 1;
        QTest::newRow("the newest of two") << QList<int>{7200, 60} << false << 1;
        QTest::newRow("the newest of two, listed first") << QList<int>{60, 7200} << false << 0;
        QTest::newRow("a damaged newer file is passed over") << QList<int>{7200, -2} << false << 0;
        QTest::newRow("only damaged files: the start values, nothing said") << QList<int>{-2} << false << -1;
        QTest::newRow("no file anywhere") << QList<int>{-1, -1} << false << -1;
        QTest::newRow("the chosen folder has its own: no other is read") << QList<int>{60} << true << -1;
    }
    void earlier_backup_found_in_another_folder()
    {
        QFETCH(QList<int>, ages);
        QFETCH(bool, chosenHasFile);
        QFETCH(int, restored);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString chosen = dir.filePath(u"chosen"_s);
        QVERIFY(QDir().mkpath(chosen));
        const 内存表单 own = 填满(u"own"_s);
        if (chosenHasFile)
            备份(own, chosen);
        QStringList others;
        std::vector<QByteArray> files;
        for (qsizetype i = 0; i < ages.size(); ++i) {
            others << dir.filePath(u"other%1"_s.arg(i));
            QVERIFY(QDir().mkpath(others.last()));
            const QByteArray bytes = ages[i] == -2 ? QByteArray("[\"cut") : 编码备份(填满(u"plot%1"_s.arg(i)));
            files.push_back(bytes);
            if (ages[i] != -1)
                QVERIFY(写旧文件(备份文件路径(others.last()), bytes, std::max(ages[i], 1)));
        }
        int asked = 0;
        诊断截获 lines;
        内存表单 form;
        const QString message = 还原早先备份(form, chosen, [&] {
            ++asked;
            return others;
        });
        QCOMPARE(asked, chosenHasFile ? 0 : 1);
        if (restored < 0) {
            QCOMPARE(message, QString());
            QCOMPARE(编码备份(form), 编码备份(内存表单()));
            QCOMPARE(lines.行().size(), 0);
        } else {
            QCOMPARE(message, u"上次保存的数据在%1，已恢复；以后保存到%2。"_s.arg(路径文本(备份文件路径(others[restored])),
                                                                             路径文本(备份文件路径(chosen))));
            QCOMPARE(编码备份(form), files[static_cast<size_t>(restored)]);
            QCOMPARE(lines.行(), QStringList{u"TARVO: 还原: "_s + message});
        }
        // The next save goes to the chosen folder; the other files stay as they were.
        备份(form, chosen);
        QCOMPARE(读文件(备份文件路径(chosen)), 编码备份(form));
        for (qsizetype i = 0; i < ages.size(); ++i)
            if (ages[i] != -1)
                QCOMPARE(读文件(备份文件路径(others[i])), files[static_cast<size_t>(i)]);
    }
};

TARVO_TEST(BackupStartTest)
#include "backup_start_test.moc"
