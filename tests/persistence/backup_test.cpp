/*
 * Checks that a form's 35 values are saved to backdata.txt as one exact JSON line and are read
 * back from it, including when the file is damaged or the save fails. The table-driven tests swap
 * single items of the start line, put the result through the encoder or the restore, and compare
 * whole lines, so a change to any other field shows too. Failure tests first put the data folder
 * into a bad state, then check the message told to the user and what is left on disk. Cases that
 * need a process limit, a full disk, a sudden kill or a file held open run in a child process,
 * which reports back through a pipe, its output or its exit code. Each test that touches the disk
 * works in a temporary folder of its own, so the tests share no state and need no order among
 * themselves.
 */
#include "form/memory_form.h"
#include "form/numbers.h"
#include "persistence/backup.h"
#include "shell/failure.h"
#include "shell/guard.h"
#include "shell/system_error.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/forms.h"
#include "support/test_main.h"
#include "support/unprivileged.h"

#include "backup_helper/killed_save_forms.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <random>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// The file for the start values of the form.
const QByteArray 起始行 = R"(["--", "--", "--", "--", "--", "--", "--", "0\u00b00\u20320\u2033", "0\u00b00\u20320\u2033", "0", 60.0, 10.0, 50.0, 4.0, 80.0, 45.0, 0.5, 0.15, 10.0, 0.5, 1.0, 0.5, 10.0, 0.5, 10.0, 4.8, 1.4, 20.0, 1.0, 4500.0, "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u786b\u9178\u94be\u590d\u5408\u80a5", "\u4f18\u7b49\u54c1\u9499\u9541\u78f7\u80a5", "\u787c\u9178"])";

// The 35 items of the start line (none of them holds ", ").
QList<QByteArray> 起始项() { return 起始行.mid(1, 起始行.size() - 2).split(','); }

// A file like the start line with some items replaced, or cut to its first n items.
QByteArray 行(const std::map<int, QByteArray>& changes = {}, qsizetype n = 参数个数)
{
    QList<QByteArray> items;
    // 起始项 splits on the bare comma, so items after the first still carry the space that followed
    // it. Without the trim, the join below would double that space and an unchanged line would no
    // longer equal 起始行.
    for (const QByteArray& item : 起始项())
        items << item.trimmed();
    // The item goes in as raw file bytes, so a string needs its own quotes and a broken item stays
    // broken. Keys must lie in 0 to 34, since the list has only the start line's items at this
    // point.
    for (const auto& [i, item] : changes)
        items[i] = item;
    // Padding happens only when n is above 35. With n = 40 five "extra" strings follow the 35
    // items; with n = 30 nothing is added and the cut below drops the last five.
    while (items.size() < n)
        items << "\"extra\"";
    // With no changes and the default n this gives back 起始行 byte for byte; with n = 0 it gives [].
    return '[' + items.mid(0, n).join(", ") + ']';
}




// The bad states that save_failure_is_told can set up. 限长 and 满盘 are run by the two functions
// below, since they need a process or a mount of their own; the others are made with ordinary
// folder operations in the test.
enum class 故障 { 文件夹, 断链, 无文件夹, 只读上级, 只读, 限长, 满盘 };

// The save in a process under a file-size limit of 100 bytes, which makes the write fail
// part-way; its message. skip says why this system cannot run it.
QString 限长保存(const 表单& form, const QString& folder, QString& skip)
{
#ifdef Q_OS_UNIX
    Q_UNUSED(skip);
    int pipeEnds[2];
    // The bracketed texts returned here and below are no message of a save. They fail the caller's
    // check of the opening words, which then prints them.
    if (pipe(pipeEnds) != 0)
        return u"<no pipe>"_s;
    // The limit is set in a forked child because it holds for the whole process and would
    // otherwise hit the later writes of this test program as well.
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        // By default a write past the limit raises SIGXFSZ, which ends the process. With the
        // signal ignored the write fails with an error instead, and the save gets the chance to
        // report it.
        std::signal(SIGXFSZ, SIG_IGN);
        // The start line is 392 bytes, so the write of this form passes the first 100 and then
        // fails.
        const rlimit limit{100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        // This stays in place if the save throws nothing, so a save that wrongly succeeds comes
        // back as a readable text that fails the caller's check.
        QByteArray said = "<saved>";
        try {
            备份(form, folder);
        } catch (const 告知失败& e) {
            said = e.消息.toUtf8();
        } catch (...) {
            said = "<another error>";
        }
        // The file-size limit applies to regular files, not to pipes, so the message gets through
        // whole even when it is longer than 100 bytes.
        const bool written = write(pipeEnds[1], said.constData(), static_cast<size_t>(said.size())) == said.size();
        // _exit leaves at once, without the exit handlers and static destructors copied from the
        // parent. A plain return would carry on running the test suite a second time in the child.
        _exit(written ? 0 : 1);
    }
    // The parent must give up its own write end first. The read loop ends when no write end is
    // open any more, so with this one open it would wait forever.
    close(pipeEnds[1]);
    QByteArray said;
    char buffer[4096];
    // Reads until the child's end closes, since a message may arrive in several pieces. Only then
    // is the child waited for, so it cannot be stuck on a full pipe.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, n);
    close(pipeEnds[0]);
    int status = 0;
    // Collects the ended child so that it does not stay behind as a zombie for the rest of the
    // run.
    waitpid(pid, &status, 0);
    return QString::fromUtf8(said);
#else
    Q_UNUSED(form);
    Q_UNUSED(folder);
    skip = u"no per-process file-size limit on this system"_s;
    return {};
#endif
}

// The save of the long form onto a small file system that is full: a tmpfs of 64 KiB
// mounted on folder in a mount namespace of its own (unshare), holding the old file and one
// that fills the rest. The old file must be whole afterwards and nothing else left behind;
// the save's message. skip says why this system cannot run it.
QString 满盘保存(const QString& folder, const QByteArray& old, QString& skip)
{
#ifdef Q_OS_LINUX
    const QString unshare = QStandardPaths::findExecutable(u"unshare"_s);
    if (unshare.isEmpty()) {
        skip = u"unshare is not installed"_s;
        return {};
    }
    QProcess probe;
    // A trial run with the same options: -r maps the user to root inside a new user namespace, -m
    // gives a private mount namespace. Systems may forbid either, which has to count as a skip and
    // not as a failed save.
    probe.start(unshare, {u"-rm"_s, u"true"_s});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        skip = u"no mount namespace may be made here"_s;
        return {};
    }
    // The reference copy lives outside folder, because the mount hides what folder holds and the
    // script still needs an untouched original to compare with after the save.
    QTemporaryDir keep;
    const QString oldFile = keep.path() + u"/old"_s;
    if (!写文件(oldFile, old))
        return u"<the old file could not be written>"_s;
    // The exit code tells the stages apart: 10 no mount, 11 the old file did not fit, 12 the old
    // file changed, 13 something was left behind or is missing; otherwise it is the helper's own
    // code, kept in a variable before cmp overwrites $?. dd is meant to stop with an error once
    // the disk is full, so its output is dropped. The checks sit inside the script because the
    // mount disappears together with its namespace.
    const QString script = uR"sh(mount -t tmpfs -o size=64k tmpfs "$1" || exit 10
cp "$2" "$1/backdata.txt" || exit 11
dd if=/dev/zero of="$1/fill" bs=1k 2>/dev/null
"$3" save-once "$1"
code=$?
cmp -s "$2" "$1/backdata.txt" || exit 12
[ "$(ls -A "$1" | tr '\n' ' ')" = "backdata.txt fill " ] || exit 13
exit $code)sh"_s;
    QProcess saver;
    // The sh after the script becomes $0, so folder, oldFile and the helper arrive as $1, $2 and
    // $3. Passing them as arguments keeps paths with spaces or quotes out of the script text.
    saver.start(unshare, {u"-rm"_s, u"sh"_s, u"-c"_s, script, u"sh"_s, folder, oldFile, QStringLiteral(BACKUP_HELPER)});
    if (!saver.waitForFinished(60000))
        return u"<the save on a full disk did not end>"_s;
    const QString said = QString::fromUtf8(saver.readAllStandardError()).trimmed();
    // Code 10 is the one outcome that says nothing about the save, so it becomes a skip, with
    // mount's own error text as the reason.
    if (saver.exitCode() == 10) {
        skip = u"no small file system may be mounted here: "_s + said;
        return {};
    }
    // Only code 2 lets the helper's error output through as the message. A save that ended
    // otherwise, or one of the script's codes 11 to 13, comes back as a bracketed text with the
    // number in it.
    if (saver.exitCode() != 2)
        return u"<exit code %1: %2>"_s.arg(saver.exitCode()).arg(said);
    return said;
#else
    Q_UNUSED(folder);
    Q_UNUSED(old);
    skip = u"a small file system is mounted for this on Linux only"_s;
    return {};
#endif
}

} // namespace

// Qt Test runs each private slot as a test, and a slot named like another with _data added fills
// the rows for that one. QFETCH reads a column by name and type, so both must match the addColumn
// call.
class BackupTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void file_path_data()
    {
        // The file name is joined on with a forward slash whatever the folder looks like:
        // backslashes are left alone, and an empty folder gives /backdata.txt.
        QTest::addColumn<QString>("back_path");
        QTest::addColumn<QString>("file");
        QTest::newRow("empty") << QString() << u"/backdata.txt"_s;
        QTest::newRow("backslash folder") << u"D:\\WPS Cloud Files\\ZORV_fold\\TARVO_data"_s
                                          << u"D:\\WPS Cloud Files\\ZORV_fold\\TARVO_data/backdata.txt"_s;
        QTest::newRow("slash folder") << u"/home/u/ZORV_fold/TARVO_data"_s
                                      << u"/home/u/ZORV_fold/TARVO_data/backdata.txt"_s;
    }
    void file_path()
    {
        QFETCH(QString, back_path);
        QFETCH(QString, file);
        QCOMPARE(备份文件路径(back_path), file);
    }

    void start_values_give_the_392_byte_line()
    {
        // Checks the constant itself first, so that a slip in the long literal above is not
        // mistaken for an encoder error.
        QCOMPARE(起始行.size(), 392);
        const 内存表单 form;
        QCOMPARE(编码备份(form), 起始行);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The encoder and the file are compared separately: this one also shows that the save adds
        // nothing around the line, such as a final line break.
        备份(form, dir.path());
        QCOMPARE(读文件(dir.path() + u"/backdata.txt"_s), 起始行);
    }

    void encodes_item_data()
    {
        QTest::addColumn<参数>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("item");
        QTest::newRow("place name, the next field still blank") << 参数::省 << u"广西"_s << QByteArray(R"("\u5e7f\u897f")");
        QTest::newRow("second place name, the first still blank") << 参数::市 << u"南宁"_s << QByteArray(R"("\u5357\u5b81")");
        QTest::newRow("only spaces") << 参数::县 << u"   "_s << QByteArray(R"("--")");
        QTest::newRow("only ideographic spaces") << 参数::乡 << u"\u3000\u3000"_s << QByteArray(R"("--")");
        QTest::newRow("tab, line feed, no-break space") << 参数::村 << u"\t\n\u00a0"_s << QByteArray(R"("--")");
        // Spaces count only for deciding whether a name is blank. A name with visible characters
        // is written with its outer spaces.
        QTest::newRow("name between spaces keeps them") << 参数::市 << u" 南宁 "_s << QByteArray(R"(" \u5357\u5b81 ")");
        QTest::newRow("blank longitude") << 参数::经度 << QString() << QByteArray(R"("--")");
        QTest::newRow("altitude stays a string") << 参数::海拔 << u"120m"_s << QByteArray(R"("120m")");
        QTest::newRow("quote, backslash, slash") << 参数::地块 << u"a\"b\\c/d"_s << QByteArray("\"a\\\"b\\\\c/d\"");
        QTest::newRow("short escapes") << 参数::地块 << u"x\b\f\n\r\ty"_s << QByteArray(R"("x\b\f\n\r\ty")");
        QTest::newRow("other controls and DEL") << 参数::地块 << u"\u0001\u001f\u007f"_s << QByteArray(R"("\u0001\u001f\u007f")");
        QTest::newRow("lower-case hex") << 参数::地块 << u"\u00ab\u00e9"_s << QByteArray(R"("\u00ab\u00e9")");
        // U+1F95C lies above the 16-bit range: less 0x10000 it is 0xF95C, whose upper ten bits
        // 0x3E give d83e and whose lower ten bits 0x15c give dd5c.
        QTest::newRow("above U+FFFF as a surrogate pair") << 参数::地块 << u"\U0001F95C"_s << QByteArray(R"("\ud83e\udd5c")");
        // A numeric field is written as a bare double, with .0 added to a whole number, so 12
        // becomes 12.0 with no quotes.
        QTest::newRow("integer as double") << 参数::速效氮 << u"12"_s << QByteArray("12.0");
        QTest::newRow("0.15") << 参数::速效钼 << u"0.15"_s << QByteArray("0.15");
        QTest::newRow("4500") << 参数::目标产量 << u"4500"_s << QByteArray("4500.0");
        QTest::newRow("spaces around a number") << 参数::pH << u" 6.5 "_s << QByteArray("6.5");
        QTest::newRow("full-width digits") << 参数::速效磷 << u"１２"_s << QByteArray("12.0");
        // This row and the next two mark where the notation changes: 0.0001 is still written out,
        // 0.00001 becomes 1e-05 with a two-digit exponent, and 15000000000000000 becomes 1.5e+16.
        QTest::newRow("small exponent") << 参数::速效硼 << u"0.00001"_s << QByteArray("1e-05");
        QTest::newRow("large exponent") << 参数::目标产量 << u"15000000000000000"_s << QByteArray("1.5e+16");
        QTest::newRow("smallest positional") << 参数::速效硼 << u"1e-4"_s << QByteArray("0.0001");
        QTest::newRow("negative zero") << 参数::速效氮 << u"-0"_s << QByteArray("-0.0");
        // The text parses as a number but exceeds a double, so it is written as the bare word
        // Infinity, which strict JSON does not have. The reader accepts that word, as
        // restores_item_data shows.
        QTest::newRow("too large reads as infinity") << 参数::速效氮 << u"1e999"_s << QByteArray("Infinity");
        QTest::newRow("too large, negative") << 参数::速效氮 << u"-1e999"_s << QByteArray("-Infinity");
        // Text that is no number is not kept: the file gets the marker, so abc is gone after the
        // next save.
        QTest::newRow("letters") << 参数::速效钾 << u"abc"_s << QByteArray(R"("--")");
        QTest::newRow("the marker") << 参数::速效钾 << u"--"_s << QByteArray(R"("--")");
        QTest::newRow("empty number") << 参数::耕地面积 << QString() << QByteArray(R"("--")");
        QTest::newRow("decimal comma") << 参数::容重 << u"1,4"_s << QByteArray(R"("--")");
        // An empty or blank fertiliser is a value in its own right and must not turn into the
        // marker, unlike a blank location or number.
        QTest::newRow("empty fertiliser") << 参数::氮肥 << QString() << QByteArray(R"("")");
        QTest::newRow("fertiliser keeps a leading space") << 参数::微肥 << u" x"_s << QByteArray(R"(" x")");
        QTest::newRow("blank fertiliser is not the marker") << 参数::钙肥 << u"  "_s << QByteArray(R"("  ")");
    }
    void encodes_item()
    {
        QFETCH(参数, field);
        QFETCH(QString, text);
        QFETCH(QByteArray, item);
        内存表单 form;
        form.设值(field, text);
        // Compares the whole line, so 南宁 put into one field must change that one item and leave
        // the other 34 at their start values.
        QCOMPARE(编码备份(form), 行({{序号(field), item}}));
    }

    void restores_item_data()
    {
        // Each row follows one item through a full cycle: its bytes in the file, the text the form
        // then holds, and the bytes the next save writes. The last two differ where the field's
        // kind decides the format, as with 85, which a text field saves again as the string "85".
        QTest::addColumn<参数>("field");
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("resaved");
        QTest::newRow("integer into a text field") << 参数::海拔 << QByteArray("85") << u"85"_s << QByteArray(R"("85")");
        QTest::newRow("double with a point") << 参数::速效氮 << QByteArray("60.0") << u"60.0"_s << QByteArray("60.0");
        // An integer keeps its look in the form, 60, and gains the point only when the numeric
        // field is saved again.
        QTest::newRow("integer into a numeric field") << 参数::速效氮 << QByteArray("60") << u"60"_s << QByteArray("60.0");
        QTest::newRow("exponent is a double") << 参数::速效氮 << QByteArray("6E1") << u"60.0"_s << QByteArray("60.0");
        QTest::newRow("shortest form") << 参数::速效钼 << QByteArray("0.150") << u"0.15"_s << QByteArray("0.15");
        QTest::newRow("small") << 参数::速效硼 << QByteArray("1e-5") << u"1e-05"_s << QByteArray("1e-05");
        // An integer has no negative zero, so -0 turns into 0, while the double -0.0 in the next
        // row keeps its sign.
        QTest::newRow("negative integer zero") << 参数::海拔 << QByteArray("-0") << u"0"_s << QByteArray(R"("0")");
        QTest::newRow("negative double zero") << 参数::速效氮 << QByteArray("-0.0") << u"-0.0"_s << QByteArray("-0.0");
        // Integers are carried over as digits and not through a double, which holds only about 17
        // significant ones and would change the tail of this number.
        QTest::newRow("big integer keeps its digits") << 参数::海拔 << QByteArray("123456789012345678901234567890")
                                                      << u"123456789012345678901234567890"_s
                                                      << QByteArray(R"("123456789012345678901234567890")");
        // The word is shown in the form, but as the text of a numeric field it does not count as a
        // number, so the next save writes the marker. A text field keeps it, as the -Infinity row
        // shows.
        QTest::newRow("NaN") << 参数::pH << QByteArray("NaN") << u"NaN"_s << QByteArray(R"("--")");
        QTest::newRow("Infinity") << 参数::pH << QByteArray("Infinity") << u"Infinity"_s << QByteArray(R"("--")");
        QTest::newRow("-Infinity into a text field") << 参数::地块 << QByteArray("-Infinity") << u"-Infinity"_s
                                                     << QByteArray(R"("-Infinity")");
        QTest::newRow("marker into pH") << 参数::pH << QByteArray(R"("--")") << u"--"_s << QByteArray(R"("--")");
        QTest::newRow("numeric text into a numeric field") << 参数::pH << QByteArray(R"(" 6.5")") << u" 6.5"_s << QByteArray("6.5");
        QTest::newRow("escaped name") << 参数::市 << QByteArray(R"("\u5357\u5b81")") << u"南宁"_s << QByteArray(R"("\u5357\u5b81")");
        QTest::newRow("hand-edited UTF-8") << 参数::市 << QByteArray("\"南宁\"") << u"南宁"_s << QByteArray(R"("\u5357\u5b81")");
        QTest::newRow("upper-case escapes and a pair") << 参数::地块 << QByteArray(R"("\u00C9\uD83E\uDD5C")") << u"\u00c9\U0001F95C"_s
                                                       << QByteArray(R"("\u00c9\ud83e\udd5c")");
        QTest::newRow("escaped slash and controls") << 参数::地块 << QByteArray("\"\\/\\b\\n\\\"\"") << u"/\b\n\""_s
                                                    << QByteArray("\"/\\b\\n\\\"\"");
        QTest::newRow("fertiliser not in its list") << 参数::磷肥 << QByteArray(R"("abc")") << u"abc"_s << QByteArray(R"("abc")");
        // The restore does not put the marker in for an empty string. The form holds empty text,
        // and only the next save turns it into "--".
        QTest::newRow("blank location comes back as text") << 参数::省 << QByteArray(R"("")") << QString() << QByteArray(R"("--")");
        QTest::newRow("true") << 参数::地块 << QByteArray("true") << u"true"_s << QByteArray(R"("true")");
        QTest::newRow("null") << 参数::地块 << QByteArray("null") << u"null"_s << QByteArray(R"("null")");
        QTest::newRow("array") << 参数::地块 << QByteArray("[1,2]") << u"[1, 2]"_s << QByteArray(R"("[1, 2]")");
        // A nested value becomes its own JSON text, in one fixed layout: ", " and ": " as
        // separators, 2.50 shortened to 2.5, é escaped. Saved again it is an ordinary string, so
        // its quotes and its backslash are escaped once more.
        QTest::newRow("nested") << 参数::地块 << QByteArray(R"([[], {"k" : [2.50, "\u00e9"], "n": null}, {}])")
                                << uR"([[], {"k": [2.5, "\u00e9"], "n": null}, {}])"_s
                                << QByteArray("\"[[], {\\\"k\\\": [2.5, \\\"\\\\u00e9\\\"], \\\"n\\\": null}, {}]\"");
        // Every code unit comes back as the save wrote it, a lone surrogate too.
        QTest::newRow("lone high surrogate") << 参数::经度 << QByteArray(R"("\ud800")") << QString(QChar(0xD800))
                                             << QByteArray(R"("\ud800")");
        QTest::newRow("lone low surrogate inside") << 参数::地块 << QByteArray(R"("a\udfffb")")
                                                   << (u"a"_s + QChar(0xDFFF) + u"b"_s) << QByteArray(R"("a\udfffb")");
        QTest::newRow("pair in the wrong order") << 参数::氮肥 << QByteArray(R"("\udd5c\ud83e")")
                                                 << (QString(QChar(0xDD5C)) + QChar(0xD83E)) << QByteArray(R"("\udd5c\ud83e")");
        QTest::newRow("high surrogate before a letter") << 参数::屯 << QByteArray(R"("\uD83Ex")") << (QString(QChar(0xD83E)) + u"x"_s)
                                                        << QByteArray(R"("\ud83ex")");
        QTest::newRow("NUL, U+2028, noncharacter") << 参数::微肥 << QByteArray(R"("\u0000\u2028\uffff")")
                                                   << (QString(QChar(0)) + QChar(0x2028) + QChar(0xFFFF))
                                                   << QByteArray(R"("\u0000\u2028\uffff")");
        // The two ends of the double range, which show that reading and shortest-form writing lose
        // nothing there.
        QTest::newRow("largest double") << 参数::目标产量 << QByteArray("1.7976931348623157e+308") << u"1.7976931348623157e+308"_s
                                        << QByteArray("1.7976931348623157e+308");
        QTest::newRow("smallest subnormal") << 参数::速效硼 << QByteArray("5e-324") << u"5e-324"_s << QByteArray("5e-324");
        QTest::newRow("too large by hand reads as infinity") << 参数::速效氮 << QByteArray("1e999") << u"Infinity"_s
                                                             << QByteArray(R"("--")");
        // As a double this would be infinity. It stays exact because an integer is never converted
        // on its way into a text field.
        QTest::newRow("400 digits stay digits") << 参数::海拔 << QByteArray(400, '9') << QString(400, u'9')
                                                << ('"' + QByteArray(400, '9') + '"');
        QTest::newRow("Inf") << 参数::地块 << QByteArray("-Inf") << u"-Infinity"_s << QByteArray(R"("-Infinity")");
        QTest::newRow("white space around items") << 参数::地块 << QByteArray(" \t\r\n\"x\" ") << u"x"_s << QByteArray(R"("x")");
    }
    void restores_item()
    {
        QFETCH(参数, field);
        QFETCH(QByteArray, item);
        QFETCH(QString, text);
        QFETCH(QByteArray, resaved);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The file is written by hand and not by 备份, since many of these items are ones that a
        // save would not produce.
        QVERIFY(写文件(备份文件路径(dir.path()), 行({{序号(field), item}})));
        内存表单 form;
        还原(form, dir.path());
        QCOMPARE(form.值(field), text);
        // Saving again shows the third column and also that the restore left the other 34 fields
        // at what the file says.
        QCOMPARE(编码备份(form), 行({{序号(field), resaved}}));
        // The restore sets values only.
        for (const 字段描述& d : 参数表)
            QCOMPARE(form.选项(d.字段), 初始选项(d.字段));
    }

    void restore_then_save_keeps_the_file()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        备份(内存表单(), dir.path());
        // Filling the form with x first makes sure that the values checked below come from the
        // file and are not just the form's own start values.
        内存表单 form = 填满(u"x"_s);
        还原(form, dir.path());
        QCOMPARE(form.值(参数::省), u"--"_s);
        QCOMPARE(form.值(参数::海拔), u"0"_s);
        QCOMPARE(form.值(参数::速效氮), u"60.0"_s);
        QCOMPARE(form.值(参数::速效钙), u"4.0"_s);
        QCOMPARE(form.值(参数::微肥), 内存表单().值(参数::微肥));
        // Restoring the text 60.0 where the file has 60.0 must not drift: a save after a restore
        // gives the same bytes as before.
        QCOMPARE(编码备份(form), 起始行);
    }

    void unreadable_file_changes_nothing_data()
    {
        QTest::addColumn<int>("kind"); // 0 a file with these bytes, 1 no file, 2 a folder
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no file") << 1 << QByteArray();
        QTest::newRow("a folder in its place") << 2 << QByteArray();
        QTest::newRow("empty file") << 0 << QByteArray();
        QTest::newRow("only [") << 0 << QByteArray("[");
        QTest::newRow("cut short") << 0 << 起始行.left(200);
        // Only the closing bracket is gone and all 35 values could be read, yet a file without its
        // end counts as unreadable as a whole.
        QTest::newRow("one byte short") << 0 << 起始行.chopped(1);
        QTest::newRow("not JSON") << 0 << QByteArray("hello");
        QTest::newRow("text after the array") << 0 << 起始行 + " x";
        // The length is given because the literal starts with a NUL, at which the plain
        // constructor would stop. NULs alone after the array are accepted, but not when something
        // else follows them.
        QTest::newRow("NUL and more after the array") << 0 << 起始行 + QByteArray("\0[]", 3);
        QTest::newRow("object") << 0 << QByteArray(R"({"a": 1})");
        QTest::newRow("number") << 0 << QByteArray("5");
        QTest::newRow("string") << 0 << QByteArray(R"("--")");
        QTest::newRow("single quotes") << 0 << QByteArray("['a']");
        // A parser that calls itself for each bracket without a limit would run out of stack here
        // and crash. The file has to be refused like the others.
        QTest::newRow("deep nesting") << 0 << QByteArray(100000, '[');
        // Index 10 is where the start line has the number 60.0, and index 6 is its last "--". The
        // items before the broken one are valid, so a reader that filled the form while still
        // parsing would be caught by these rows.
        QTest::newRow("leading zero") << 0 << 行({{10, "01"}});
        QTest::newRow("point without digits") << 0 << 行({{10, "1."}});
        QTest::newRow("point first") << 0 << 行({{10, ".5"}});
        QTest::newRow("plus sign") << 0 << 行({{10, "+1"}});
        QTest::newRow("bare minus") << 0 << 行({{10, "-"}});
        QTest::newRow("exponent without digits") << 0 << 行({{10, "1e+"}});
        QTest::newRow("hexadecimal") << 0 << 行({{10, "0x10"}});
        QTest::newRow("word cut short") << 0 << 行({{10, "Infinit"}});
        QTest::newRow("lower-case word") << 0 << 行({{10, "nan"}});
        QTest::newRow("cut literal") << 0 << 行({{6, "tru"}});
        QTest::newRow("trailing comma") << 0 << QByteArray(R"(["a",])");
        QTest::newRow("empty item") << 0 << QByteArray(R"(["a",,"b"])");
        QTest::newRow("unknown escape") << 0 << 行({{6, R"("\x41")"}});
        QTest::newRow("short \\u escape") << 0 << 行({{6, R"("\u12")"}});
        QTest::newRow("\\u escape with a non-hex digit") << 0 << 行({{6, R"("\u12g4")"}});
        QTest::newRow("raw tab in a string") << 0 << 行({{6, "\"a\tb\""}});
        QTest::newRow("raw NUL in a string") << 0 << 行({{6, QByteArray("\"a\0b\"", 5)}});
        QTest::newRow("cut inside an escape") << 0 << QByteArray("[\"\\u00");
        QTest::newRow("object key without quotes") << 0 << 行({{6, "{a: 1}"}});
        QTest::newRow("object without colon") << 0 << 行({{6, R"({"a" 1})"}});
        QTest::newRow("unclosed nested array") << 0 << 行({{6, "[1, 2"}});
        QTest::newRow("mismatched brackets") << 0 << 行({{6, "[1}"}});
        QTest::newRow("NUL and more after the array") << 0 << 起始行 + QByteArray("\0\0x", 3);
        // One mark at the start is accepted, as the next test shows; a second one is already wrong
        // content.
        QTest::newRow("byte-order mark twice") << 0 << "\xef\xbb\xbf\xef\xbb\xbf" + 起始行;
        QTest::newRow("byte-order mark of UTF-16") << 0 << "\xff\xfe" + 起始行;
    }
    void unreadable_file_changes_nothing()
    {
        QFETCH(int, kind);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (kind == 0)
            QVERIFY(写文件(备份文件路径(dir.path()), bytes));
        if (kind == 2)
            QVERIFY(QDir(dir.path()).mkdir(u"backdata.txt"_s));
        // The value x differs from the start values, so both a partly applied file and a form
        // reset to its defaults would be noticed.
        内存表单 form = 填满(u"x"_s);
        // The call must also return normally: an exception would fail the test. An unreadable file
        // is not an error for the caller here, in contrast to an array that is too short.
        还原(form, dir.path());
        QCOMPARE(全部值(form), 全部值(填满(u"x"_s)));
    }

    // A whole file as an editor or a file system may leave it restores wholly.
    void whole_file_with_what_editors_add_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Two changed items, one escaped name and one plain text, so that the result can be told
        // from the start line.
        const QByteArray 原 = 行({{0, R"("\u5e7f\u897f")"}, {6, R"("plot")"}});
        QTest::newRow("byte-order mark (Notepad)") << "\xef\xbb\xbf" + 原;
        QTest::newRow("CRLF after") << 原 + "\r\n";
        QTest::newRow("LF after") << 原 + "\n";
        QTest::newRow("spaces and tabs after") << 原 + "  \t ";
        // Models a file whose length was recorded but whose last blocks were never written, which
        // reads as a run of zero bytes after the real content.
        QTest::newRow("NULs after (a power cut)") << 原 + QByteArray(4096, '\0');
        QTest::newRow("NULs and line breaks mixed") << 原 + QByteArray("\r\n\0\0\n\0", 6);
        QTest::newRow("byte-order mark, CRLF and NULs") << "\xef\xbb\xbf" + 原 + "\r\n" + QByteArray(10, '\0');
    }
    void whole_file_with_what_editors_add()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(写文件(备份文件路径(dir.path()), bytes));
        内存表单 form = 填满(u"x"_s);
        // Calls the variant that returns a report, to show that harmless additions give a full
        // success: restored, no reason stated and no need to keep a copy of the file.
        const 还原报告 report = 读回备份(form, dir.path());
        QVERIFY(report.情况 == 还原情况::已还原);
        QCOMPARE(report.原因, QString());
        QVERIFY(report.留存 == 留存方式::不必);
        QCOMPARE(编码备份(form), 行({{0, R"("\u5e7f\u897f")"}, {6, R"("plot")"}}));
        QCOMPARE(form.值(参数::省), u"广西"_s);
    }

    void array_length_data()
    {
        QTest::addColumn<int>("items");
        QTest::newRow("empty array") << 0;
        QTest::newRow("one item") << 1;
        QTest::newRow("30 items") << 30;
        QTest::newRow("34 items") << 34;
        QTest::newRow("35 items") << 35;
        QTest::newRow("40 items") << 40;
    }
    void array_length()
    {
        QFETCH(int, items);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::map<int, QByteArray> changes;
        // Each item is its own index as a string, so a value that lands in the wrong field shows
        // at once.
        for (int i = 0; i < 参数个数; ++i)
            changes[i] = '"' + QByteArray::number(i) + '"';
        QVERIFY(写文件(备份文件路径(dir.path()), 行(changes, items)));
        内存表单 form;
        // A well-formed but short array is treated differently from a broken file: the restore
        // throws, yet the items that were there have been applied. More than 35 items are no
        // error, and the surplus is ignored.
        if (items < 参数个数)
            QVERIFY_THROWS_EXCEPTION(失败, 还原(form, dir.path()));
        else
            还原(form, dir.path());
        const 内存表单 start;
        for (int i = 0; i < 参数个数; ++i) {
            // With 30 items, fields 0 to 29 hold "0" to "29" and fields 30 to 34 keep their start
            // values, although the call threw.
            const QString expected = i < items ? QString::fromLatin1(QByteArray::number(i)) : start.值(第(i));
            QCOMPARE(form.值(第(i)), expected);
        }
    }

    // Every failed save is told in the window's words: what failed, where, the real reason,
    // and what became of the data saved before (whole where a backup file was there, none
    // where there was none); what was in the file's place stays.
    void save_failure_is_told_data()
    {
        QTest::addColumn<故障>("fault");
        QTest::addColumn<bool>("savedBefore");
        QTest::addColumn<QString>("reason"); // %1: the data folder, %2: the folder above it
        QTest::addColumn<QString>("after");
        const QString 完好 = u"上次保存的数据完好，刚才输入的值还没有保存。"_s;
        const QString 没有 = u"之前没有保存过数据，刚才输入的值还没有保存。"_s;
        // This row has an ending of its own, because trying again cannot help until the folder in
        // the file's place is moved or renamed.
        QTest::newRow("a folder named backdata.txt")
            << 故障::文件夹 << false << u"（这是一个文件夹，不是文件）"_s
            << u"这个文件夹移走或改名之前，保存都不能完成；刚才输入的值还没有保存。"_s;
        QTest::newRow("a link into a folder that is gone") << 故障::断链 << false << u"（文件或文件夹不存在）"_s << 没有;
#ifdef Q_OS_WIN
        // Windows words the reason through its own error code, so the expected text is fetched
        // from the same function and not spelled out.
        const QString 不存在 = Windows错误原因(3); // ERROR_PATH_NOT_FOUND
#else
        const QString 不存在 = u"文件或文件夹不存在"_s;
#endif
        QTest::newRow("no data folder") << 故障::无文件夹 << false << u"数据文件夹%1不存在（"_s + 不存在 + u"）"_s << 没有;
        QTest::newRow("no data folder, and the folder above it read-only")
            << 故障::只读上级 << false << u"数据文件夹%1不存在，也不能新建：文件夹%2是只读的。"_s << 没有;
        QTest::newRow("a read-only data folder")
            << 故障::只读 << true << u"数据文件夹%1是只读的，不能在其中新建文件（没有访问权限）"_s << 完好;
        QTest::newRow("a read-only data folder, never saved in")
            << 故障::只读 << false << u"数据文件夹%1是只读的，不能在其中新建文件（没有访问权限）"_s << 没有;
        QTest::newRow("the file-size limit") << 故障::限长 << true << u"（文件太大）"_s << 完好;
        QTest::newRow("a full disk") << 故障::满盘 << true << u"（磁盘空间不足）"_s << 完好;
    }
    void save_failure_is_told()
    {
        QFETCH(故障, fault);
        QFETCH(bool, savedBefore);
        QFETCH(QString, reason);
        QFETCH(QString, after);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // The extra level lets the parent of the data folder be made read-only while the temporary
        // folder itself stays writable.
        const QString above = tmp.path() + u"/above"_s;
        const QString folder = above + u"/data"_s;
        const QString file = 备份文件路径(folder);
        const 内存表单 old = 填满(u"old"_s);
        if (fault == 故障::无文件夹 || fault == 故障::只读上级)
            QVERIFY(QDir().mkpath(above));
        else
            QVERIFY(QDir().mkpath(folder));
        if (fault == 故障::文件夹) {
            QVERIFY(QDir(folder).mkdir(u"backdata.txt"_s));
        } else if (fault == 故障::断链) {
#ifdef Q_OS_WIN
            QSKIP("making a symbolic link needs a privilege that Windows gives administrators only");
#endif
            // The folder gone is never created, so the link exists but leads nowhere, and a save
            // that follows it finds no folder to write in.
            QVERIFY(QFile::link(tmp.path() + u"/gone/backdata.txt"_s, file));
        } else if (savedBefore && fault != 故障::满盘) {
            备份(old, folder);
        }
        const 内存表单 form;
        QString said;
        // If the save does not throw, said stays empty and the check of the opening words fails.
        // An exception of another type is not caught here, so only a failure meant for the user
        // passes.
        const auto 保存 = [&] {
            try {
                备份(form, folder);
            } catch (const 告知失败& e) {
                said = e.消息;
            }
        };
        switch (fault) {
        case 故障::只读:
        case 故障::只读上级: {
            const QString locked = fault == 故障::只读 ? folder : above;
            // The execute bits are needed to enter a folder at all; without them the save would
            // fail for another reason than the missing write permission.
            const auto 只读 = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
            // A temporary folder is private to its owner when made. Opening it for reading to
            // others lets a process without ownership reach the folders below it.
            QVERIFY(QFile::setPermissions(tmp.path(), 只读 | QFile::WriteOwner));
            QVERIFY(QFile::setPermissions(locked, 只读));
            {
                // Permission bits do not stop root, so the guard is asked whether they bind before
                // the save is tried. The inner block ends the guard before the permissions are put
                // back.
                无特权 guard;
                if (!guard.权限生效()) {
                    // QSKIP returns from the test at once, so the write permission has to come
                    // back first, or the temporary folder could not be cleared.
                    QFile::setPermissions(locked, 只读 | QFile::WriteOwner);
                    QSKIP("file permissions do not bind here");
                }
                保存();
            }
            QFile::setPermissions(locked, 只读 | QFile::WriteOwner);
            break;
        }
        case 故障::限长:
        case 故障::满盘: {
            QString skip;
            // Both helpers report a system that cannot run the case through skip, and the message
            // means something only while skip is empty. The bytes of the old form go along for
            // 满盘保存 to place on the small disk.
            said = fault == 故障::限长 ? 限长保存(form, folder, skip) : 满盘保存(folder, 编码备份(old), skip);
            if (!skip.isEmpty())
                QSKIP(qPrintable(skip));
            break;
        }
        default: 保存(); break;
        }
        QVERIFY2(said.startsWith(u"保存失败：备份文件%1没有写成："_s.arg(路径文本(file))), qPrintable(said));
        // Plain replacement is used because the rows hold both, one or none of the two markers;
        // arg would warn about a marker that is not there.
        reason.replace(u"%1"_s, 路径文本(folder)).replace(u"%2"_s, 路径文本(above));
        QVERIFY2(said.contains(reason), qPrintable(said));
        QVERIFY2(said.endsWith(u"。"_s + after), qPrintable(said));
        switch (fault) {
        case 故障::文件夹: QVERIFY(QFileInfo(file).isDir()); break;
        // exists follows the link while isSymLink looks at the link itself. Both together show
        // that the dangling link is still there and that nothing was created at its target.
        case 故障::断链: QVERIFY(QFileInfo(file).isSymLink() && !QFileInfo::exists(file)); break;
        case 故障::无文件夹:
        // A failed save must not leave a newly made data folder behind.
        case 故障::只读上级: QVERIFY(!QFileInfo::exists(folder)); break;
        case 故障::满盘: break; // checked where the small disk was
        default:
            if (savedBefore)
                QCOMPARE(读文件(file), 编码备份(old));
            else
                QVERIFY(!QFileInfo::exists(file));
        }
        // Looks for leftovers such as a half-written temporary file, hidden ones included.
        // QDir::System is needed for the dangling link, which Qt does not list otherwise. The
        // full-disk case is left out because outside its namespace folder is only the empty mount
        // point.
        if (QFileInfo(folder).isDir() && fault != 故障::满盘)
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     savedBefore || fault == 故障::文件夹 || fault == 故障::断链 ? QStringList{u"backdata.txt"_s}
                                                                               : QStringList());
    }

    // A click whose save fails ends there: nothing new is shown but the message.
    void failed_save_ends_the_handler()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A folder with the file's name makes the save fail on any system and for any user, with
        // no permissions involved.
        QVERIFY(QDir(dir.path()).mkdir(u"backdata.txt"_s));
        内存表单 form;
        form.追加(u"shown before"_s, 标签::tag1);
        QStringList told;
        // The save comes first in the handler, so its exception skips 清空 and the new text. 守护
        // catches it, passes the message to the last argument and returns false.
        const bool finished = 守护(
            u"耕地选择"_s,
            [&] {
                备份(form, dir.path());
                form.清空();
                form.追加(u"stage text"_s, 标签::tag1);
            },
            [&](const QString& message) { told << message; });
        QVERIFY(!finished);
        // Had the output been cleared before the save, the user would have lost the earlier result
        // as well.
        QCOMPARE(form.信息(), u"shown before"_s);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(u"保存失败："_s), qPrintable(told[0]));
    }

    // A process that saves two forms in turn is killed at random moments (SIGKILL, or
    // TerminateProcess on Windows). It reports each finished save on its output; after k
    // reports the file must hold save k or save k+1, whole: never a mixture, a cut-short
    // or an empty file.
    void killed_saves_leave_a_whole_file()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 a = 短表单();
        const QByteArray bytesA = 编码备份(a);
        const QByteArray bytesB = 编码备份(长表单());

        // The fixed seed repeats the same series of pauses in each run, though the point in the
        // save that a kill hits still depends on the system's timing.
        std::mt19937 random(20240501);
        std::uniform_int_distribution<int> pause(0, 1500);
#ifdef Q_OS_WIN
        const int rounds = 40; // a process start costs tens of milliseconds here
#else
        const int rounds = 200;
#endif
        for (int round = 0; round < rounds; ++round) {
            // Starts each round from a known file, so that zero reports mean form a and the parity
            // of the count tells which form was saved last.
            备份(a, dir.path());
            QProcess saver;
            QVERIFY2(启动子进程(saver, QStringLiteral(BACKUP_HELPER), {u"save-loop"_s, dir.path()}),
                     qPrintable(saver.errorString()));
            // the first save has finished
            while (saver.bytesAvailable() == 0)
                QVERIFY2(saver.waitForReadyRead(30000), "the saving process reported nothing");
            QThread::usleep(static_cast<unsigned long>(pause(random)));
            saver.kill();
            QVERIFY(saver.waitForFinished(30000));
            // Shows that the process really was killed in its loop and had not already ended by
            // itself.
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            // Each report is one byte, so the length of the output is the number of finished
            // saves, the first one included.
            const auto saves = static_cast<unsigned>(saver.readAllStandardOutput().size());

            const QByteArray file = 读文件(备份文件路径(dir.path()));
            // An odd count means the long form was saved last. After 3 reports the file holds the
            // long form, or already the short one if the fourth save was in place but not yet
            // reported.
            const QByteArray& last = saves % 2 ? bytesB : bytesA;
            const QByteArray& next = saves % 2 ? bytesA : bytesB;
            QVERIFY2(file == last || file == next, qPrintable(u"round %1: %2 bytes after %3 saves"_s.arg(round).arg(file.size()).arg(saves)));
            // Beyond the byte comparison, the file must also be readable: restored into a fresh
            // form and encoded again it gives the same bytes.
            内存表单 back;
            还原(back, dir.path());
            QCOMPARE(编码备份(back), file);
        }
    }

    // On Windows a program that holds the backup file open without delete sharing (a sync
    // client, a virus scanner) makes the replace fail: a short hold is waited out, a long
    // one fails the save after about a second with the old file whole.
    void held_file_data()
    {
        QTest::addColumn<int>("holdMs");
        QTest::addColumn<bool>("saved");
        QTest::newRow("held for 0.3 s: saved once it is free") << 300 << true;
        QTest::newRow("held for 4 s: the save fails") << 4000 << false;
    }
    void held_file()
    {
        QFETCH(int, holdMs);
        QFETCH(bool, saved);
#ifndef Q_OS_WIN
        QSKIP("only Windows keeps a file from being replaced while it is open");
#endif
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const 内存表单 old = 填满(u"old"_s);
        备份(old, dir.path());
        const 内存表单 form;
        QProcess holder;
        QVERIFY2(启动子进程(holder, QStringLiteral(BACKUP_HELPER), {u"hold"_s, 备份文件路径(dir.path()), QString::number(holdMs)}),
                 qPrintable(holder.errorString()));
        // The save may start only once the other process has the file open, or it could finish
        // first and the hold would test nothing.
        while (holder.bytesAvailable() == 0)
            QVERIFY2(holder.waitForReadyRead(30000), "the holding process did not open the file");
        QElapsedTimer clock;
        clock.start();
        bool threw = false;
        try {
            备份(form, dir.path());
        } catch (const 失败&) {
            threw = true;
        }
        // Taken before waiting for the holder, so that it measures the save alone and not the rest
        // of the hold.
        const qint64 took = clock.elapsed();
        // The file can be read back reliably only after the holder has let go of it.
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(!threw, saved);
        QCOMPARE(读文件(备份文件路径(dir.path())), 编码备份(saved ? form : old));
        // A failed save must have used up its whole retry time, and must also have given up before
        // the hold of 4000 ms ended. Otherwise it would have kept the user waiting for as long as
        // the other program liked.
        if (!saved)
            QVERIFY2(took >= 替换重试毫秒 && took < holdMs, qPrintable(u"gave up after %1 ms"_s.arg(took)));
        // Whether the replace succeeded or not, the temporary file of the save must be gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"backdata.txt"_s});
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc file has to be included here,
// after the declaration, for the slots to be found and linked.
TARVO_TEST(BackupTest)
#include "backup_test.moc"
