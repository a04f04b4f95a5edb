// The messages of a console program (shell/console.h): redirected to a pipe, exactly the
// text's UTF-8 bytes, in order after what the C runtime held; on a Windows console, the
// text itself on the screen whatever the console's code page (a pseudo console, headless).
#include "shell/console_probe/console_texts.h"
#include "support/child_process.h"
#include "support/test_main.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The bytes that reach a file or a pipe: UTF-8, and on Windows with the C runtime's text
// mode, every line break as CR LF, as other console programs write there.
QByteArray 重定向字节(const QString& text)
{
    QByteArray bytes = text.toUtf8();
#ifdef Q_OS_WIN
    bytes.replace("\n", "\r\n");
#endif
    return bytes;
}

} // namespace

class ConsoleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redirected_output_is_utf8_data()
    {
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("name");
        for (const QString& stream : {u"out"_s, u"err"_s}) {
            for (const QString& name : {u"help"_s, u"progress"_s, u"rare"_s, u"long"_s})
                QTest::newRow(qPrintable(stream + u", "_s + name)) << stream << name;
        }
    }
    void redirected_output_is_utf8()
    {
        QFETCH(QString, stream);
        QFETCH(QString, name);
        QProcess p;
        QVERIFY2(启动子进程(p, QStringLiteral(CONSOLE_PROBE), {stream, name}), qPrintable(p.errorString()));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QByteArray written = stream == u"out" ? p.readAllStandardOutput() : p.readAllStandardError();
        const QByteArray other = stream == u"out" ? p.readAllStandardError() : p.readAllStandardOutput();
        QCOMPARE(written, "a>" + 重定向字节(控制台文本(name)));
        QCOMPARE(other, QByteArray());
    }

#ifdef Q_OS_WIN
    // Code page 936 is a Chinese Windows's own, 65001 UTF-8, 437 one without any Chinese:
    // the console shows the text itself at each.
    void console_shows_the_text_data()
    {
        QTest::addColumn<QString>("codePage");
        QTest::addColumn<QString>("name");
        for (const QString& codePage : {u"936"_s, u"65001"_s, u"437"_s}) {
            for (const QString& name : {u"help"_s, u"progress"_s, u"rare"_s, u"long"_s})
                QTest::newRow(qPrintable(codePage + u", "_s + name)) << codePage << name;
        }
    }
    void console_shows_the_text()
    {
        QFETCH(QString, codePage);
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString result = dir.filePath(u"screen.txt"_s);
        QProcess p;
        QVERIFY2(启动子进程(p, QStringLiteral(CONSOLE_PROBE), {u"console"_s, codePage, name, result}),
                 qPrintable(p.errorString()));
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QFile file(result);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The screen: each line as it shows after its last carriage return, the spaces at
        // its end not told apart from the empty cells.
        QStringList lines = 控制台文本(name).split(u'\n');
        for (QString& line : lines) {
            line = line.mid(line.lastIndexOf(u'\r') + 1);
            while (line.endsWith(u' '))
                line.chop(1);
        }
        QCOMPARE(QString::fromUtf8(file.readAll()), lines.join(u'\n'));
    }
#endif
};

TARVO_TEST(ConsoleTest)
#include "console_test.moc"
