#include "persistence/backup.h"
#include "run_fixture.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Runs with the real save into a temporary data folder and reads back what the file holds.
class BackupAfterRunTest : public QObject {
    Q_OBJECT

    QJsonArray 文件(const QTemporaryDir& dir)
    {
        // A missing file gives an empty array, so the comparisons that follow fail instead of
        // passing unnoticed.
        QFile file(备份文件路径(dir.path()));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).array();
    }
    static QJsonArray 选择(const QJsonArray& items) { return {items[30], items[31], items[32], items[33]}; }

private Q_SLOTS:
    void full_run_saves_the_changed_choices()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        推荐运行 run;
        run.保存时 = [&] { 备份(run.参数表单, dir.path()); };
        run.运行();
        const QJsonArray items = 文件(dir);
        QCOMPARE(items.size(), 35);
        QCOMPARE(选择(items), (QJsonArray {u"硫酸钾复合肥"_s, u"重过磷酸钙"_s, u"硫酸钾复合肥"_s, u"--"_s}));
        QCOMPARE(items[10].toDouble(), 60.0);
    }

    // A press whose first run ends with the compound fertiliser's message: that run's three
    // saves hold the choices as the pH choice left them, before any block ran; the second
    // run's last save holds its own.
    void second_run_saves_its_choices()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        推荐运行 run({{参数::速效氮, u"200"_s}});
        QJsonArray third;
        run.保存时 = [&] {
            备份(run.参数表单, dir.path());
            if (run.保存次数 == 3)
                third = 选择(文件(dir));
        };
        run.运行();
        QCOMPARE(run.保存次数, 7);
        QCOMPARE(third, (QJsonArray {u"硫酸钾复合肥"_s, u"硫酸钾复合肥"_s, u"硫酸钾复合肥"_s, u"优等品钙镁磷肥"_s}));
        QCOMPARE(选择(文件(dir)), (QJsonArray {u"--"_s, u"重过磷酸钙"_s, u"硫酸钾"_s, u"--"_s}));
    }

    void reset_value_is_not_saved_by_its_run()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        推荐运行 run({{参数::容重, u"1.4g"_s}});
        run.保存时 = [&] { 备份(run.参数表单, dir.path()); };
        run.运行();
        QCOMPARE(run.参数表单.值(参数::容重), u"1.4"_s);
        QCOMPARE(文件(dir)[序号(参数::容重)].toString(), u"--"_s);
    }
};

TARVO_TEST(BackupAfterRunTest)
#include "backup_after_run_test.moc"
