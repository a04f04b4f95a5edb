/*
 * Checks which data folder the start-up search chooses and creates, and which other existing
 * folders are reported as earlier ones. Each table row builds a small tree below a temporary
 * folder, where folders named by one letter stand for drives, and a substitute drive table leads
 * the code under test there. The tests compare the returned paths with the expected ones and then
 * look at what was or was not made on disk. The tree and its permissions must be complete before
 * the search runs, since the outcome depends on both. The last test uses the system's own drive
 * table and the environment instead.
 */
#include "shell/data_folder.h"
#include "support/test_main.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <map>


using namespace Qt::StringLiterals;

namespace {

// Drives mapped to folders <base>/<letter>; only the letters given are present.
class 测试驱动器 final : public 驱动器表 {
public:
    测试驱动器(const QString& base, const QString& letters)
    {
        // The letters "DE" give <base>/D and <base>/E. Nothing is made on disk here, that is left
        // to 造树; an empty string gives a machine without drives.
        for (QChar c : letters)
            根_[c] = base + u'/' + c;
    }
    // A letter that was not given yields nullopt, even when a folder of that name lies on disk.
    // The absent drive D in other_folders_data depends on this.
    std::optional<QString> 根(QChar letter) const override
    {
        const auto it = 根_.find(letter);
        return it == 根_.end() ? std::nullopt : std::optional<QString>(it->second);
    }

private:
    std::map<QChar, QString> 根_;
};


// The drive roots of the letters present (folders named by the letter), the folders and
// the plain files, below dir.
bool 造树(const QDir& dir, const QString& present, const QStringList& folders, const QStringList& files)
{
    // Once a step fails, ok stays false and && skips the steps after it, so true means that the
    // whole tree stands.
    bool ok = true;
    // A present drive needs its root even when the row puts nothing on it, otherwise the search
    // would have no place to make a folder.
    for (QChar c : present)
        ok = ok && dir.mkpath(QString(c));
    for (const QString& f : folders)
        ok = ok && dir.mkpath(f);
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        // Opening a file does not create its parent folders, so mkpath comes first. The file stays
        // empty and is closed when the loop step ends.
        ok = ok && dir.mkpath(QFileInfo(file.fileName()).path()) && file.open(QIODevice::WriteOnly);
    }
    return ok;
}

// The first part is the cloud root. Rows that create just "WPS Cloud Files" stand for a drive
// where the data folder below it is still to be made.
const QString 云 = u"WPS Cloud Files/ZORV_fold/TARVO_data"_s;
const QString 本地 = u"ZORV_fold/TARVO_data"_s;

} // namespace

class DataFolderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs search() once for each row, and QFETCH finds a column by its name and type, so
    // a change to a column must be made in both places. The created column is checked by existence
    // alone and may also name things that were there before.
    void search_data()
    {
        QTest::addColumn<QString>("present");    // drive letters present
        QTest::addColumn<QStringList>("readOnly"); // write-protected drive roots or folders
        QTest::addColumn<QStringList>("folders"); // folders that exist before the search
        QTest::addColumn<QStringList>("files");   // plain files that exist before
        QTest::addColumn<QString>("chosen");     // relative to the base; "user/..." = fallback
        QTest::addColumn<QStringList>("created");
        QTest::addColumn<QStringList>("absent");

        // Among complete cloud folders the first drive wins, the opposite of local folders, where
        // the last one does.
        QTest::newRow("D and E hold cloud data folders: D")
            << u"DE"_s << QStringList() << QStringList{u"D/"_s + 云, u"E/"_s + 云} << QStringList()
            << u"D/"_s + 云 << QStringList() << QStringList{u"D/ZORV_fold"_s, u"E/ZORV_fold"_s};
        // A complete cloud folder on a later drive beats a bare cloud root on an earlier one: the
        // drives are searched for existing folders before any is made.
        QTest::newRow("cloud root on D, full cloud folder on E: E, nothing made on D")
            << u"DE"_s << QStringList() << QStringList{u"D/WPS Cloud Files"_s, u"E/"_s + 云} << QStringList()
            << u"E/"_s + 云 << QStringList() << QStringList{u"D/WPS Cloud Files/ZORV_fold"_s, u"D/ZORV_fold"_s};
        QTest::newRow("the only cloud root on F: created there")
            << u"DEF"_s << QStringList() << QStringList{u"F/WPS Cloud Files"_s} << QStringList()
            << u"F/"_s + 云 << QStringList{u"F/"_s + 云} << QStringList{u"D/ZORV_fold"_s, u"E/ZORV_fold"_s};
        // Continues the row above: F now has its folder and D has gained a cloud root. The choice
        // must stay on F, or the data saved there would be left behind.
        QTest::newRow("next start: F's folder found before D's new cloud root")
            << u"DEF"_s << QStringList() << QStringList{u"F/"_s + 云, u"D/WPS Cloud Files"_s} << QStringList()
            << u"F/"_s + 云 << QStringList() << QStringList{u"D/WPS Cloud Files/ZORV_fold"_s};
        // Local folders are made on both drives, not just on the chosen one, and the last drive in
        // order is taken.
        QTest::newRow("no cloud root, D and E: both get local folders, E chosen")
            << u"DE"_s << QStringList() << QStringList() << QStringList()
            << u"E/"_s + 本地 << QStringList{u"D/"_s + 本地, u"E/"_s + 本地} << QStringList();
        // backdata.txt stands in the created column to show that the file is still there after the
        // search has reused its folder.
        QTest::newRow("local folders exist: reused, E again")
            << u"DE"_s << QStringList() << QStringList{u"D/"_s + 本地, u"E/"_s + 本地}
            << QStringList{u"E/"_s + 本地 + u"/backdata.txt"_s}
            << u"E/"_s + 本地 << QStringList{u"E/"_s + 本地 + u"/backdata.txt"_s} << QStringList();
        QTest::newRow("removable drive G added: G chosen")
            << u"DEG"_s << QStringList() << QStringList{u"D/"_s + 本地, u"E/"_s + 本地} << QStringList()
            << u"G/"_s + 本地 << QStringList{u"G/"_s + 本地} << QStringList();
        QTest::newRow("cloud root added after local folders: cloud folder made and chosen")
            << u"DE"_s << QStringList() << QStringList{u"D/"_s + 本地, u"E/"_s + 本地, u"E/WPS Cloud Files"_s}
            << QStringList() << u"E/"_s + 云 << QStringList{u"E/"_s + 云} << QStringList();
        QTest::newRow("no drives: the user's data location")
            << QString() << QStringList() << QStringList() << QStringList()
            << u"user/"_s + 本地 << QStringList{u"user/"_s + 本地} << QStringList();
        // C and L hold complete cloud folders, which would be chosen before a new local folder if
        // those drives were searched. D is the one drive left.
        QTest::newRow("drives A to C and L are never looked at")
            << u"CLD"_s << QStringList() << QStringList{u"C/"_s + 云, u"L/"_s + 云} << QStringList()
            << u"D/"_s + 本地 << QStringList() << QStringList{u"C/ZORV_fold"_s, u"L/ZORV_fold"_s};
        QTest::newRow("read-only D passed over: E")
            << u"DE"_s << QStringList{u"D"_s} << QStringList() << QStringList()
            << u"E/"_s + 本地 << QStringList() << QStringList{u"D/ZORV_fold"_s};
        QTest::newRow("read-only last drive: the one before it")
            << u"DE"_s << QStringList{u"E"_s} << QStringList() << QStringList()
            << u"D/"_s + 本地 << QStringList() << QStringList{u"E/ZORV_fold"_s};
        // D itself can still be written, so it gets a local folder although its cloud root is
        // closed. E is then chosen as the last drive with a local folder.
        QTest::newRow("cloud root on a read-only folder: local folders instead")
            << u"DE"_s << QStringList{u"D/WPS Cloud Files"_s} << QStringList{u"D/WPS Cloud Files"_s} << QStringList()
            << u"E/"_s + 本地 << QStringList{u"D/"_s + 本地} << QStringList{u"D/WPS Cloud Files/ZORV_fold"_s};
        QTest::newRow("every drive read-only: the user's data location")
            << u"DE"_s << QStringList{u"D"_s, u"E"_s} << QStringList() << QStringList()
            << u"user/"_s + 本地 << QStringList() << QStringList{u"D/ZORV_fold"_s, u"E/ZORV_fold"_s};
        // A folder cannot be made below a plain file, so E fails in the same way as a read-only
        // drive and D is taken.
        QTest::newRow("a file where the local folder goes: drive passed over")
            << u"DE"_s << QStringList() << QStringList() << QStringList{u"E/ZORV_fold"_s}
            << u"D/"_s + 本地 << QStringList() << QStringList();
        // Existence is not enough for a cloud folder, it must be a directory. The file also blocks
        // making one there, so the search goes on to the local folder.
        QTest::newRow("a file named like the cloud data folder is not chosen")
            << u"D"_s << QStringList() << QStringList{u"D/WPS Cloud Files/ZORV_fold"_s}
            << QStringList{u"D/"_s + 云} << u"D/"_s + 本地 << QStringList() << QStringList();
    }
    void search()
    {
        QFETCH(QString, present);
        QFETCH(QStringList, readOnly);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QFETCH(QStringList, created);
        QFETCH(QStringList, absent);

        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QDir dir(tmp.path());
        QVERIFY(造树(dir, present, folders, files));
        // The search runs as another user (below): everything is open to it but the
        // write-protected folders.
        const auto 只读 = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        const auto 开放 = 只读 | QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
        // The iterator below lists what is inside the base but not the base itself, which a
        // temporary folder normally keeps private to its owner.
        QVERIFY(QFile::setPermissions(dir.path(), 开放));
        QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            QVERIFY(QFile::setPermissions(it.next(), 开放));
        // Comes after everything was opened, since the loop above would undo it. The paths must
        // exist by now, as drive roots or from the folders column.
        for (const QString& p : readOnly)
            QVERIFY(QFile::setPermissions(dir.filePath(p), 只读));

        const 测试驱动器 drives(dir.path(), present);
        const QString expected = QDir::toNativeSeparators(dir.filePath(chosen));
        {
            无特权 guard;
            // Rows without protected folders do not depend on permissions and run in any case; the
            // others would prove nothing where a write to a read-only folder succeeds.
            if (!readOnly.isEmpty() && !guard.权限生效())
                QSKIP("file permissions do not bind here");
            // The second run is the next start: the same folders, the same choice.
            QCOMPARE(创建文件夹(drives, dir.filePath(u"user"_s)), expected);
            QCOMPARE(创建文件夹(drives, dir.filePath(u"user"_s)), expected);
        }
        // Entries of a folder without write permission cannot be deleted by an ordinary user, so
        // it is opened again before QTemporaryDir removes the tree.
        for (const QString& p : readOnly)
            QFile::setPermissions(dir.filePath(p), 开放);

        // The comparison above covers just the returned text; this shows that the folder is really
        // there.
        QVERIFY(QFileInfo(expected).isDir());
        for (const QString& c : created)
            QVERIFY2(QFileInfo::exists(dir.filePath(c)), qPrintable(c));
        for (const QString& a : absent)
            QVERIFY2(!QFileInfo::exists(dir.filePath(a)), qPrintable(a));
    }

    // The folders where the plot may have been saved before: every existing cloud and local
    // data folder of the present drives, in drive order, then the user's folder; not the
    // chosen one, not a file of such a name, not a drive that is absent; nothing made.
    void other_folders_data()
    {
        QTest::addColumn<QString>("present");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("a cloud root came to D: the local folders and the user's")
            << u"DE"_s << QStringList{u"D/"_s + 本地, u"D/"_s + 云, u"E/"_s + 本地, u"user/"_s + 本地} << QStringList()
            << u"D/"_s + 云 << QStringList{u"D/"_s + 本地, u"E/"_s + 本地, u"user/"_s + 本地};
        QTest::newRow("drive G came: E's folder") << u"DEG"_s << QStringList{u"E/"_s + 本地, u"G/"_s + 本地}
                                                  << QStringList() << u"G/"_s + 本地 << QStringList{u"E/"_s + 本地};
        // The folders are listed out of order on purpose: the expected order D cloud, D local, E
        // cloud must come from the search. E's local folder is the chosen one and is left out.
        QTest::newRow("every drive's cloud folder before its local one")
            << u"DE"_s << QStringList{u"D/"_s + 本地, u"E/"_s + 云, u"E/"_s + 本地, u"D/"_s + 云} << QStringList()
            << u"E/"_s + 本地 << QStringList{u"D/"_s + 云, u"D/"_s + 本地, u"E/"_s + 云};
        // D's folder is on disk but its letter is not in the drive table, and E's local entry is a
        // plain file, so nothing remains.
        QTest::newRow("an absent drive's folders are not looked at, nor a file")
            << u"E"_s << QStringList{u"D/"_s + 本地, u"E/"_s + 云} << QStringList{u"E/"_s + 本地}
            << u"E/"_s + 云 << QStringList();
        QTest::newRow("no drives: the user's folder is the chosen one")
            << QString() << QStringList{u"user/"_s + 本地} << QStringList() << u"user/"_s + 本地 << QStringList();
    }
    void other_folders()
    {
        QFETCH(QString, present);
        QFETCH(QStringList, folders);
        QFETCH(QStringList, files);
        QFETCH(QString, chosen);
        QFETCH(QStringList, others);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        QDir dir(tmp.path());
        QVERIFY(造树(dir, present, folders, files));
        // Lists each file and folder path below the base. The iterator promises no order, so the
        // list is sorted to make two snapshots comparable.
        const auto all = [&] {
            QStringList out;
            QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            while (it.hasNext())
                out << it.next();
            out.sort();
            return out;
        };
        const QStringList before = all();
        QStringList expected;
        for (const QString& o : others)
            expected << QDir::toNativeSeparators(dir.filePath(o));
        const 测试驱动器 drives(dir.path(), present);
        // The chosen path is given with native separators, the form in which the search tests
        // expect 创建文件夹 to return it. The comparison covers the order of the list too.
        QCOMPARE(其他数据文件夹(drives, dir.filePath(u"user"_s), QDir::toNativeSeparators(dir.filePath(chosen))), expected);
        QCOMPARE(all(), before);
    }

    void system_without_drive_letters_uses_user_data_location()
    {
#ifdef Q_OS_WIN
        QSKIP("this machine has drive letters");
#else
        QCOMPARE(系统驱动器表().根(u'D'), std::nullopt);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        // qgetenv gives an empty value both for an unset variable and for an empty one; this flag
        // tells them apart for the restore.
        const bool had = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(tmp.path()));
        const QString got = 创建文件夹();
        // Restored before the checks, because a failing QCOMPARE leaves the function at once and
        // later tests would keep the changed variable.
        if (had)
            qputenv("XDG_DATA_HOME", saved);
        else
            qunsetenv("XDG_DATA_HOME");
        QCOMPARE(got, tmp.path() + u"/ZORV_fold/TARVO_data"_s);
        QVERIFY(QFileInfo(got).isDir());
#endif
    }
};

TARVO_TEST(DataFolderTest)
#include "data_folder_test.moc"
