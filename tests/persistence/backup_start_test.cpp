// The start's care of the data folder: leftovers of cut-short saves cleared away, a
// backup file that could not be restored kept before the first save replaces it, and one
// line on stderr when the restore refuses the file.
#include "form/memory_form.h"
#include "persistence/backup.h"
#include "persistence/backup_start.h"
#include "shell/diagnostic.h"
#include "support/child_process.h"
#include "support/test_main.h"
#include "support/unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

QByteArray 读文件(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

bool 写文件(const QString& path, const QByteArray& bytes, qint64 ageSeconds = 0)
{
    QFile file(path);
    // Flushed before the time is set: a write at the close would change it again.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush())
        return false;
    return ageSeconds == 0
        || file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
}

内存表单 填满(const QString& text)
{
    内存表单 form;
    for (const 字段描述& d : 参数表)
        form.设值(d.字段, text);
    return form;
}

QStringList 全部值(const 表单& form)
{
    QStringList out;
    for (const 字段描述& d : 参数表)
        out << form.值(d.字段);
    return out;
}

QStringList 文件夹内容(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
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
        QTest::newRow("the copy's leftover") << u"backdata-unrestored.txt.xyzXYZ"_s << true;
        QTest::newRow("the file itself") << u"backdata.txt"_s << false;
        QTest::newRow("the copy itself") << u"backdata-unrestored.txt"_s << false;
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

    // The names Qt gives the temporary file of a save are the names the cleanup takes.
    void qt_temporary_names_are_leftover_names()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = 备份文件路径(dir.path());
        for (int i = 0; i < 200; ++i) {
            QTemporaryFile temp(file + u".XXXXXX"_s);
            QVERIFY(temp.open());
            const QString name = QFileInfo(temp.fileName()).fileName();
            QVERIFY2(是残留名(name), qPrintable(name));
        }
        // A save in progress: on Windows (and file systems without unnamed files) its
        // temporary file has a name in the folder.
        QSaveFile save(file);
        QVERIFY(save.open(QIODevice::WriteOnly));
        QVERIFY(save.write("[]") == 2 && save.flush());
        for (const QString& name : 文件夹内容(dir.path()))
            QVERIFY2(是残留名(name), qPrintable(name));
        save.cancelWriting();
    }

    void cleanup_at_start_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind"); // 0 a file, 1 a folder, 2 a link to a file outside
        QTest::addColumn<int>("age");  // seconds since its last change
        QTest::addColumn<bool>("kept");
        QTest::newRow("leftover of a killed save") << u"backdata.txt.kQzWbA"_s << 0 << 120 << false;
        QTest::newRow("leftover a day old") << u"backdata.txt.ABCdef"_s << 0 << 86400 << false;
        QTest::newRow("leftover of the copy") << u"backdata-unrestored.txt.AbCdEf"_s << 0 << 3600 << false;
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
            QVERIFY(写文件(path, "[\"part", age));
        } else if (kind == 1) {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else {
#ifdef Q_OS_WIN
            QSKIP("making a symbolic link needs a privilege that Windows gives administrators only");
#endif
            QVERIFY(写文件(outside.path() + u"/target"_s, "target", 3600));
            QVERIFY(QFile::link(outside.path() + u"/target"_s, path));
        }
        内存表单 form;
        启动还原(form, dir.path());
        QCOMPARE(编码备份(form), 编码备份(saved));
        QCOMPARE(form.值(参数::地块), u"saved"_s);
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
        QVERIFY(写文件(leftover, "[", 600));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
        内存表单 form;
        {
            无特权 guard;
            if (!guard.权限生效())
                QSKIP("file permissions do not bind here");
            诊断截获 lines;
            启动还原(form, dir.path());
            QCOMPARE(lines.行(), QStringList());
        }
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(编码备份(form), 编码备份(saved));
        QCOMPARE(form.值(参数::地块), u"saved"_s);
        QVERIFY(QFileInfo::exists(leftover));
#endif
    }

    // A file that the start could not restore is copied whole before the first save
    // replaces it; the save then goes on as usual.
    void unrestored_file_is_kept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("refused"); // 0 readable, 1 refused at start, 2 refused at start and at the save
        QTest::addColumn<QString>("why");
        const QByteArray 有效 = 编码备份(填满(u"old"_s));
        QTest::newRow("cut file") << 有效.left(有效.size() / 2) << 0 << u"is not a JSON array"_s;
        QTest::newRow("one byte short") << 有效.chopped(1) << 0 << u"is not a JSON array"_s;
        QTest::newRow("not JSON") << QByteArray("<html>sync conflict</html>") << 0 << u"is not a JSON array"_s;
        QTest::newRow("empty file") << QByteArray() << 0 << u"is not a JSON array"_s;
        QTest::newRow("refused open at start") << 有效 << 1 << u"cannot be opened"_s;
        QTest::newRow("refused at the save too") << 有效 << 2 << u"cannot be opened"_s;
    }
    void unrestored_file_is_kept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, refused);
        QFETCH(QString, why);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = 备份文件路径(dir.path());
        QVERIFY(写文件(file, bytes));
        内存表单 form;
        诊断截获 lines;
#ifdef Q_OS_WIN
        if (refused == 2)
            QSKIP("a file that another program holds without sharing cannot be moved aside on Windows either");
        QProcess locker;
        if (refused) {
            QVERIFY2(启动子进程(locker, QStringLiteral(BACKUP_HELPER), {u"lock"_s, file, u"1500"_s}),
                     qPrintable(locker.errorString()));
            while (locker.bytesAvailable() == 0)
                QVERIFY2(locker.waitForReadyRead(30000), "the locking process did not open the file");
        }
        启动还原(form, dir.path());
        if (refused) {
            QVERIFY(locker.waitForFinished(30000));
            QCOMPARE(locker.exitCode(), 0);
        }
#else
        const auto 人人可写 = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        if (refused) {
            QVERIFY(QFile::setPermissions(dir.path(), 人人可写));
            QVERIFY(QFile::setPermissions(file, {}));
        }
        {
            std::optional<无特权> guard;
            if (refused) {
                guard.emplace();
                if (!guard->权限生效())
                    QSKIP("file permissions do not bind here");
            }
            启动还原(form, dir.path());
        }
        if (refused == 1)
            QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner));
#endif
        QCOMPARE(全部值(form), 全部值(内存表单()));
        QCOMPARE(lines.行().size(), 1);
        QVERIFY2(lines.行()[0].startsWith(u"TARVO: 还原: data folder \"%1\": backdata.txt %2"_s.arg(dir.path(), why)),
                 qPrintable(lines.行()[0]));
        QVERIFY(!QFileInfo::exists(未还原副本路径(dir.path())));

        const 内存表单 now = 填满(u"new"_s);
        {
#ifndef Q_OS_WIN
            std::optional<无特权> guard;
            if (refused == 2)
                guard.emplace();
#endif
            备份(now, dir.path());
        }
        QFile::setPermissions(未还原副本路径(dir.path()), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);
        QCOMPARE(读文件(file), 编码备份(now));
        QCOMPARE(lines.行().size(), 2);
        QVERIFY2(lines.行()[1].contains(u"backdata-unrestored.txt"_s), qPrintable(lines.行()[1]));
        // Kept once: the next save replaces backdata.txt only.
        备份(填满(u"newer"_s), dir.path());
        QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);
        QCOMPARE(文件夹内容(dir.path()), (QStringList{u"backdata-unrestored.txt"_s, u"backdata.txt"_s}));
    }

    // Only the latest file that could not be restored is kept.
    void the_latest_unrestored_file_replaces_the_copy()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        诊断截获 lines;
        for (const QByteArray& bytes : {QByteArray("first damaged"), QByteArray("second damaged")}) {
            QVERIFY(写文件(备份文件路径(dir.path()), bytes));
            内存表单 form;
            启动还原(form, dir.path());
            备份(form, dir.path());
            QCOMPARE(读文件(未还原副本路径(dir.path())), bytes);
        }
    }

    void restored_file_makes_no_copy_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("lines");
        QTest::newRow("whole file") << 编码备份(填满(u"old"_s)) << 0;
        QByteArrayList thirty;
        for (int i = 0; i < 30; ++i)
            thirty << (i < 10 ? QByteArray("\"a\"") : QByteArray("1.0"));
        QTest::newRow("array of 30 items") << '[' + thirty.join(", ") + ']' << 1;
        QTest::newRow("no file") << QByteArray() << 0;
    }
    void restored_file_makes_no_copy()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, lines);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!bytes.isEmpty())
            QVERIFY(写文件(备份文件路径(dir.path()), bytes));
        诊断截获 said;
        内存表单 form;
        启动还原(form, dir.path());
        QCOMPARE(said.行().size(), lines);
        if (lines)
            QVERIFY2(said.行()[0].contains(u"holds only 30 of 35 items"_s) && said.行()[0].contains(dir.path()),
                     qPrintable(said.行()[0]));
        备份(form, dir.path());
        QCOMPARE(文件夹内容(dir.path()), QStringList{u"backdata.txt"_s});
        QCOMPARE(said.行().size(), lines);
    }
};

TARVO_TEST(BackupStartTest)
#include "backup_start_test.moc"
