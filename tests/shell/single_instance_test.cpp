// One window per data folder, with real processes: instance_probe starts on a data folder
// the way the program does (tests/shell/instance_probe/).
#include "shell/single_instance.h"
#include "shell/system_error.h"
#include "support/child_process.h"
#include "support/test_main.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Generous: under Wine a program takes seconds to start.
constexpr int 等待 = 60000;

// A started probe; killed and reaped when the test ends, however it ends.
struct 探针 {
    std::unique_ptr<QProcess> p = std::make_unique<QProcess>();
    探针() = default;
    探针(探针&&) = default;
    ~探针()
    {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(等待);
        }
    }
};

// Starts instance_probe DATA LOCKS ANSWER_MS [busy] (LOCKS: folders joined by "|", or "-"
// for the program's own, under the environment env); empty p on a failed start.
探针 启动探针(const QString& data, const QString& locks, int answerMs, bool busy = false,
              const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    探针 probe;
    QStringList args{data, locks, QString::number(answerMs)};
    if (busy)
        args << u"busy"_s;
    probe.p->setProcessEnvironment(env);
    if (!启动子进程(*probe.p, QStringLiteral(INSTANCE_PROBE), args))
        qWarning("instance_probe did not start: %s", qPrintable(probe.p->errorString()));
    return probe;
}

// The probe's next line of output, without its line break; empty when none came in time.
QString 读行(QProcess& p, int msecs = 等待)
{
    QDeadlineTimer deadline(msecs);
    while (!p.canReadLine()) {
        if (p.state() == QProcess::NotRunning || deadline.hasExpired())
            return p.canReadLine() ? QString::fromUtf8(p.readLine()).trimmed() : QString();
        p.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    return QString::fromUtf8(p.readLine()).trimmed();
}

// The probe's stderr once it holds text, or all it wrote when that does not come in time.
QString 等错误输出(QProcess& p, const QString& text, int msecs = 等待)
{
    QDeadlineTimer deadline(msecs);
    QString said;
    for (;;) {
        said += QString::fromUtf8(p.readAllStandardError());
        if (said.contains(text) || p.state() == QProcess::NotRunning || deadline.hasExpired())
            return said;
        p.waitForReadyRead(50);
    }
}

QString 锁文件(const QString& locks, const QString& data) { return locks + u'/' + 实例键(data) + u".lock"_s; }

QByteArray 读文件(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

enum class 残锁 { 被杀, 进程号已被占用, 空文件 };

// A data folder "data" in base, and a plain file "blocked" there, in whose place no lock
// folder can be made; gives the data folder.
QString 数据与挡板(const QTemporaryDir& base)
{
    const QString data = base.filePath(QStringLiteral("data"));
    QFile blocker(base.filePath(QStringLiteral("blocked")));
    return QDir().mkpath(data) && blocker.open(QIODevice::WriteOnly) ? data : QString();
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void second_start_raises_the_first_and_ends_data()
    {
        QTest::addColumn<QString>("spelling"); // how the second start names the folder; %1 = the folder

        QTest::newRow("the same path") << u"%1"_s;
        QTest::newRow("through .. and with a trailing separator") << u"%1/../data/"_s;
#ifdef Q_OS_WIN
        QTest::newRow("in other letter case, with backslashes") << u"upper-native"_s;
#endif
    }
    void second_start_raises_the_first_and_ends()
    {
        QFETCH(QString, spelling);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString data = base.filePath(u"data"_s);
        const QString locks = base.filePath(u"locks"_s);
        QVERIFY(QDir().mkpath(data));
        const QString again =
            spelling == u"upper-native"_s ? QDir::toNativeSeparators(data).toUpper() : spelling.arg(data);

        探针 first = 启动探针(data, locks, 等待);
        QCOMPARE(读行(*first.p), u"首个"_s);
        QCOMPARE(读行(*first.p), u"就绪"_s);
        QVERIFY(QFileInfo::exists(锁文件(locks, data)));

        探针 second = 启动探针(again, locks, 等待);
        QVERIFY(second.p->waitForFinished(等待));
        QCOMPARE(QString::fromUtf8(second.p->readAllStandardOutput()).trimmed(), u"已唤起"_s);
        QCOMPARE(second.p->exitCode(), 0);
        QCOMPARE(读行(*first.p), u"唤起 活动=1 最小化=0"_s);
        QCOMPARE(QDir(locks).entryList({u"*.show"_s}, QDir::Files), QStringList());

        // Another data folder has a window of its own beside the first.
        const QString other = base.filePath(u"other"_s);
        QVERIFY(QDir().mkpath(other));
        探针 third = 启动探针(other, locks, 等待);
        QCOMPARE(读行(*third.p), u"首个"_s);
        QCOMPARE(first.p->state(), QProcess::Running);
    }

    void stale_lock_is_taken_over_data()
    {
        QTest::addColumn<残锁>("kind");
        QTest::addColumn<int>("answerMs"); // at most this long without an answer

        // Qt sees the process gone at once: no wait for an answer (a minute would fail the test).
        QTest::newRow("the holder was killed") << 残锁::被杀 << 5 * 等待;
        // The process id now belongs to a running program of the same name: the lock is
        // taken over once nobody answers, as no process holds the file.
        QTest::newRow("the holder's process id is in use again") << 残锁::进程号已被占用 << 1000;
        QTest::newRow("an empty lock file (power cut while it was written)") << 残锁::空文件 << 1000;
    }
    void stale_lock_is_taken_over()
    {
        QFETCH(残锁, kind);
        QFETCH(int, answerMs);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString data = base.filePath(u"data"_s);
        const QString locks = base.filePath(u"locks"_s);
        const QString lock = 锁文件(locks, data);
        QByteArray content;
        switch (kind) {
        case 残锁::被杀: {
            探针 holder = 启动探针(data, locks, 等待);
            QCOMPARE(读行(*holder.p), u"首个"_s);
            holder.p->kill();
            QVERIFY(holder.p->waitForFinished(等待));
            break;
        }
        case 残锁::进程号已被占用: {
            // How QLockFile names a program: the file name on Linux, without .exe on Windows.
            const QFileInfo self(QCoreApplication::applicationFilePath());
#ifdef Q_OS_WIN
            const QString name = self.completeBaseName();
#else
            const QString name = self.fileName();
#endif
            content = QByteArray::number(QCoreApplication::applicationPid()) + '\n' + name.toUtf8() + "\n\n";
            [[fallthrough]];
        }
        case 残锁::空文件: {
            QVERIFY(QDir().mkpath(locks));
            QFile f(lock);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(content) == content.size());
            break;
        }
        }
        QVERIFY(QFileInfo::exists(lock));

        探针 next = 启动探针(data, locks, answerMs);
        QCOMPARE(读行(*next.p, 等待), u"首个"_s);
        QVERIFY(读文件(lock).startsWith(QByteArray::number(next.p->processId()) + '\n'));
    }

    void holder_that_does_not_answer_keeps_its_lock()
    {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString locks = base.filePath(u"locks"_s);
        const QString data = base.filePath(u"data"_s);
        探针 holder = 启动探针(data, locks, 等待, true);
        QCOMPARE(读行(*holder.p), u"首个"_s);

        探针 next = 启动探针(data, locks, 1000);
        QVERIFY(next.p->waitForFinished(等待));
        QCOMPARE(QString::fromUtf8(next.p->readAllStandardOutput()).trimmed(), u"未回应"_s);
        QCOMPARE(next.p->exitCode(), 1);
        const QString said = QString::fromUtf8(next.p->readAllStandardError());
        QVERIFY2(said.contains(路径文本(data)) && said.contains(u"没有回应"_s), qPrintable(said));
        QVERIFY(读文件(锁文件(locks, data)).startsWith(QByteArray::number(holder.p->processId()) + '\n'));
        QCOMPARE(QDir(locks).entryList({u"*.show"_s}, QDir::Files), QStringList());
    }

    // Where the first lock folder takes no lock (its place taken by a file, as a runtime
    // folder that is missing or read-only), the next one serves every start: the second
    // start raises the first. One inside the data folder is never used. Where none takes a
    // lock, each start runs and says why.
    void lock_goes_to_the_next_folder_data()
    {
        QTest::addColumn<QStringList>("folders"); // "blocked", "data" (inside it) or a free one
        QTest::addColumn<int>("used");            // the folder that holds the lock, -1 for none
        QTest::newRow("the first folder blocked") << QStringList{u"blocked"_s, u"free"_s} << 1;
        QTest::newRow("the first folder inside the data folder") << QStringList{u"data"_s, u"free"_s} << 1;
        QTest::newRow("every folder blocked or inside the data folder") << QStringList{u"blocked"_s, u"data"_s} << -1;
    }
    void lock_goes_to_the_next_folder()
    {
        QFETCH(QStringList, folders);
        QFETCH(int, used);
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString data = 数据与挡板(base);
        QVERIFY(!data.isEmpty());
        QStringList locks;
        for (const QString& f : folders)
            locks << (f == u"data"_s ? data + u"/locks"_s : base.filePath(f));

        if (used >= 0) {
            探针 first = 启动探针(data, locks.join(u'|'), 等待);
            QCOMPARE(读行(*first.p), u"首个"_s);
            QCOMPARE(读行(*first.p), u"就绪"_s);
            QVERIFY(QFileInfo::exists(锁文件(locks[used], data)));
            QVERIFY(!QFileInfo::exists(data + u"/locks"_s));
            探针 second = 启动探针(data, locks.join(u'|'), 等待);
            QVERIFY(second.p->waitForFinished(等待));
            QCOMPARE(QString::fromUtf8(second.p->readAllStandardOutput()).trimmed(), u"已唤起"_s);
            QCOMPARE(读行(*first.p), u"唤起 活动=1 最小化=0"_s);
            return;
        }
        std::vector<探针> both;
        for (int i = 0; i < 2; ++i) {
            both.push_back(启动探针(data, locks.join(u'|'), 等待));
            QProcess& p = *both.back().p;
            QCOMPARE(读行(p), u"无锁"_s);
            const QString shown = 读行(p);
            QVERIFY2(shown.startsWith(u"没有地方存放标记这个窗口的锁文件（不能创建文件夹%1（"_s.arg(路径文本(locks[0])))
                         && shown.endsWith(u"在数据文件夹里），所以在数据文件夹%1上再次启动青垄宝典时，会再打开一个窗口，"
                                           "两个窗口会互相覆盖保存的数据。请只开这一个窗口。"_s.arg(路径文本(data))),
                     qPrintable(shown));
            QCOMPARE(读行(p), u"就绪"_s);
            const QString said = 等错误输出(p, u"照常启动"_s);
            QVERIFY2(said.contains(路径文本(locks[0])) && said.contains(u"在数据文件夹里"_s) && said.contains(u"照常启动"_s),
                     qPrintable(said));
        }
        QVERIFY(!QFileInfo::exists(data + u"/locks"_s));
    }

    // The program's own folders: where the first (the runtime folder, on Windows %TEMP%)
    // cannot be made, the lock goes to the user's cache folder (%LOCALAPPDATA%\TARVO).
    void own_folders_fall_back_to_the_users_local_folder()
    {
        QTemporaryDir base;
        QVERIFY(base.isValid());
        const QString data = 数据与挡板(base);
        QVERIFY(!data.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifdef Q_OS_WIN
        const QString unusable = QDir::toNativeSeparators(base.filePath(u"blocked/temp"_s));
        env.insert(u"TEMP"_s, unusable);
        env.insert(u"TMP"_s, unusable);
        const QString fallback = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/TARVO"_s;
#else
        // A runtime folder as the system makes it, in which TARVO cannot be made.
        const QString runtime = base.filePath(u"runtime"_s);
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QFile taken(runtime + u"/TARVO"_s);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime);
        env.insert(u"XDG_CACHE_HOME"_s, base.filePath(u"cache"_s));
        const QString fallback = base.filePath(u"cache/TARVO"_s);
#endif
        探针 first = 启动探针(data, u"-"_s, 等待, false, env);
        QCOMPARE(读行(*first.p), u"首个"_s);
        QVERIFY(QFileInfo::exists(锁文件(fallback, data)));
        探针 second = 启动探针(data, u"-"_s, 等待, false, env);
        QVERIFY(second.p->waitForFinished(等待));
        QCOMPARE(QString::fromUtf8(second.p->readAllStandardOutput()).trimmed(), u"已唤起"_s);
    }
};

TARVO_TEST(SingleInstanceTest)
#include "single_instance_test.moc"
