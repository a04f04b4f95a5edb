#include "shell/geometry.h"
#include "shell/guard.h"
#include "shell/failure.h"
#include "support/test_main.h"

#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {
// What the body writes to stderr.
QByteArray 捕获标准错误(const std::function<void()>& body)
{
    std::fflush(stderr);
    QTemporaryFile file;
    if (!file.open())
        return "cannot capture";
    const int saved = dup(2);
    dup2(file.handle(), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    file.seek(0);
    return file.readAll();
}
} // namespace

class GeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void geometry_data()
    {
        QTest::addColumn<int>("sw");
        QTest::addColumn<int>("sh");
        QTest::addColumn<QString>("geometry");
        QTest::newRow("1920x1080") << 1920 << 1080 << u"1536x648+192+216"_s;
        QTest::newRow("1366x768 truncates 1092.8 and 460.8") << 1366 << 768 << u"1092x460+137+154"_s;
        QTest::newRow("1024x768 truncates 102.5") << 1024 << 768 << u"819x460+102+154"_s;
        QTest::newRow("odd remainder") << 801 << 601 << u"640x360+80+120"_s;
    }
    void geometry()
    {
        QFETCH(int, sw);
        QFETCH(int, sh);
        QFETCH(QString, geometry);
        QCOMPARE(几何文本(计算几何(sw, sh)), geometry);
    }

    void guard_ends_the_handler_with_one_line()
    {
        bool ran_after = false;
        bool ok = true;
        const QByteArray err = 捕获标准错误([&] {
            ok = 守护(u"平衡施肥"_s, [&] {
                throw 失败("no backup file");
                ran_after = true; // never reached
            });
        });
        QVERIFY(!ok);
        QVERIFY(!ran_after);
        QCOMPARE(QString::fromUtf8(err), u"TARVO: 平衡施肥: no backup file\n"_s);

        const QByteArray quiet = 捕获标准错误([&] { ok = 守护(u"about"_s, [] {}); });
        QVERIFY(ok);
        QVERIFY(quiet.isEmpty());

        const QByteArray other = 捕获标准错误([&] { ok = 守护(u"resize"_s, [] { throw 42; }); });
        QVERIFY(!ok);
        QCOMPARE(other, QByteArray("TARVO: resize: unknown error\n"));
    }
};

TARVO_TEST(GeometryTest)
#include "geometry_test.moc"
