// Broken and hostile files: the reader refuses each with 失败, in bounded time and memory,
// and its message names the file and says why.
#include "shell/failure.h"
#include "support/test_main.h"
#include "xlsx/reader.h"
#include "xlsx_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
// A file that cannot be opened gives an empty array, the same result as a file without bytes.
QByteArray 读出(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Packs the parts into a file at path and returns that file's bytes, so a data row carries the
// package itself and broken_files can write it again under a new name.
QByteArray 字节(const QString& path, const 部件表& parts) { return 读出(写包(path, parts)); }

// Swaps in a complete worksheet part, so a case can break the text before the root, the root
// itself or what follows it, none of which the sheetData argument of 标准部件 reaches.
部件表 换表(const QByteArray& sheetXml)
{
    部件表 parts = 标准部件({});
    设部件(parts, u"xl/worksheets/sheet1.xml"_s, sheetXml);
    return parts;
}

// A text in A1 and a number in A2. The text is inline, so cases built on these rows need no shared
// strings part and differ from a readable workbook only by the damage they add.
const QByteArray 一格 = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>省</t></is></c></row><row r="2"><c r="A2"><v>1</v></c></row>)";

// Nested entity definitions that would expand to 10^9 copies.
QByteArray 笑(const QByteArray& root)
{
    // The name after DOCTYPE is the root element of the document that the caller appends.
    QByteArray dtd = "<?xml version=\"1.0\"?>\n<!DOCTYPE " + root + " [\n<!ENTITY lol \"lol\">\n";
    QByteArray prev = "lol";
    for (int i = 1; i <= 9; ++i) {
        const QByteArray name = "lol" + QByteArray::number(i);
        // Level i holds ten references to level i - 1: lol1 stands for 10 copies of "lol", lol2
        // for 100 and lol9 for 10^9, which is 3 * 10^9 characters out of less than a kilobyte of
        // definitions.
        dtd += "<!ENTITY " + name + " \"" + ("&" + prev + ";").repeated(10) + "\">\n";
        prev = name;
    }
    return dtd + "]>\n";
}

// A part's text with 260 MiB of spaces after its head, made as libzip reads it.
class 炸弹源 {
public:
    // The error must be initialised before libzip can call back, since the STAT, ERROR and default
    // branches hand it on.
    炸弹源(const QByteArray& head, const QByteArray& tail) : 头_(head), 尾_(tail) { zip_error_init(&错_); }
    ~炸弹源() { zip_error_fini(&错_); }
    // libzip keeps the object's address as callback state, and a copy would make two destructors
    // finish the same zip_error_t.
    炸弹源(const 炸弹源&) = delete;
    炸弹源& operator=(const 炸弹源&) = delete;

    // The callback libzip drives: self is the pointer given to zip_source_function, and data and
    // len are the output buffer for a read, or the argument or result area of other commands. A
    // return of -1 makes libzip fetch the reason with ZIP_SOURCE_ERROR.
    static zip_int64_t 调(void* self, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        auto& me = *static_cast<炸弹源*>(self);
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            // Opening starts from the first byte again, so the source can be read more than once.
            me.位_ = 0;
            return 0;
        case ZIP_SOURCE_READ:
            return me.读(static_cast<char*>(data), len);
        case ZIP_SOURCE_CLOSE:
        // Nothing is released here: the unique_ptr in 写炸弹 owns the object, and libzip only borrows
        // it.
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            // The macro gives null and sets the error when len is too small for a zip_stat_t.
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &me.错_);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = me.长();
            // Fields of zip_stat_t count only when their bit is set in valid; the size is the one
            // fact known here.
            st->valid |= ZIP_STAT_SIZE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&me.错_, data, len);
        case ZIP_SOURCE_SUPPORTS:
            // The list of commands must end with -1. Seeking is not among them, so libzip can read
            // this source only from front to back.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SUPPORTS, -1);
        default:
            zip_error_set(&me.错_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

private:
    // 272,629,760 bytes, which puts the part 4 MiB above 256 MiB before its own text is counted.
    static constexpr zip_uint64_t 空 = 260ULL << 20;
    zip_uint64_t 长() const { return static_cast<zip_uint64_t>(头_.size()) + 空 + static_cast<zip_uint64_t>(尾_.size()); }
    zip_int64_t 读(char* out, zip_uint64_t len)
    {
        const zip_uint64_t head = static_cast<zip_uint64_t>(头_.size());
        // Clipping to what is left makes n 0 at the end of the text, and a read of 0 bytes is how
        // libzip learns of the end.
        const zip_uint64_t n = std::min(len, 长() - 位_);
        // One buffer can span the borders between head, spaces and tail, so it is filled in runs.
        // With a head of 50 bytes and a first read of 8192, the first turn copies 50 bytes and the
        // second sets 8142 spaces.
        for (zip_uint64_t done = 0; done < n;) {
            const zip_uint64_t at = 位_ + done;
            zip_uint64_t run;
            if (at < head) {
                run = std::min(n - done, head - at);
                std::memcpy(out + done, 头_.constData() + at, run);
            } else if (at < head + 空) {
                run = std::min(n - done, head + 空 - at);
                std::memset(out + done, ' ', run);
            } else {
                // No clip against the tail is needed: n already ends at 长(), so the run stays
                // inside 尾_.
                run = n - done;
                std::memcpy(out + done, 尾_.constData() + (at - head - 空), run);
            }
            done += run;
        }
        位_ += n;
        return static_cast<zip_int64_t>(n);
    }

    QByteArray 头_, 尾_;
    // Position in the whole made-up text, spaces included, not in 头_ or 尾_.
    zip_uint64_t 位_ = 0;
    zip_error_t 错_;
};

// A package whose one part inflates to more than 256 MiB of white space; it is written
// piece by piece, so the test never holds it.
void 写炸弹(const QString& path, const QString& bombPart)
{
    // A1 points to shared string 0, so reading this sheet also takes the shared strings part, the
    // other one that zip_bombs inflates.
    const QByteArray rows = R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2" s="1"><v>1</v></c></row>)";
    // The parts and the bomb's source are read when the archive is written, at its close:
    // they outlive it.
    const 部件表 parts = 标准部件(rows, "<si><t>x</t></si>", 测试样式);
    std::unique_ptr<炸弹源> bomb;
    int error = 0;
    // zip_discard is the deleter for the early returns of a failing QVERIFY: the archive is then
    // dropped unwritten. Declared last, it is destroyed before the bomb and the parts it refers
    // to.
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(zip_open(path.toUtf8().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error),
                                                       &zip_discard);
    QVERIFY(zip);
    for (const 包部件& p : parts) {
        zip_source_t* data = nullptr;
        if (p.名 != bombPart) {
            // The final 0 leaves the buffer's ownership with parts; libzip must not free it.
            data = zip_source_buffer(zip.get(), p.内容.constData(), static_cast<zip_uint64_t>(p.内容.size()), 0);
        } else {
            // The spaces go behind the XML declaration, because a declaration has to be the very
            // first thing in a document.
            const qsizetype cut = p.内容.indexOf("?>") + 2; // white space before the root
            bomb = std::make_unique<炸弹源>(p.内容.left(cut), p.内容.mid(cut));
            data = zip_source_function(zip.get(), &炸弹源::调, bomb.get());
        }
        QVERIFY(data);
        const zip_int64_t index = zip_file_add(zip.get(), p.名.toUtf8().constData(), data, ZIP_FL_ENC_UTF_8);
        // A successful add hands the source to the archive. After a failed one it still belongs to
        // the caller.
        if (index < 0)
            zip_source_free(data);
        QVERIFY(index >= 0);
        // Level 1 is the fastest deflate, and a run of equal bytes still shrinks far below the
        // limit that zip_bombs checks.
        QVERIFY(zip_set_file_compression(zip.get(), static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1) == 0);
    }
    // Fails when no part has the name bombPart, since the package would then hold no bomb.
    QVERIFY(bomb);
    // The callback runs in here. If the close fails the archive still exists, and the unique_ptr
    // discards it.
    QVERIFY(zip_close(zip.get()) == 0);
    zip.release(); // freed by its close
}
} // namespace

class XlsxHostileTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    // Raised before use, so the names run h1.xlsx, h2.xlsx and so on, and no package overwrites an
    // earlier one.
    int count = 0;
    QString newPath() { return dir.filePath(u"h"_s + QString::fromStdString(std::to_string(++count)) + u".xlsx"_s); }

    // The reader refuses the file with 失败, and the message for it names the path and says
    // `why` (the import shows it after its fixed words, the form as it was).
    void expectRefused(const QString& path, const QString& why)
    {
        // Stays empty when 读表 returns normally, which the first check reports. An exception of
        // another type is not caught here and fails the test by itself.
        QString told;
        try {
            读表(path);
        } catch (const 失败& fault) {
            told = 读表失败说明(path, fault);
        }
        QVERIFY2(!told.isEmpty(), "the file was read");
        QVERIFY2(told.contains(QDir::toNativeSeparators(path)) && told.contains(why), qPrintable(told));
    }

private Q_SLOTS:
    void broken_files_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = 字节(newPath(), 标准部件(一格));
        QTest::newRow("truncated zip") << good.left(good.size() / 2);

        // A sheet of distinct numbers, so that the middle of the file is its deflated data.
        QByteArray rows;
        for (int r = 1; r <= 3000; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\"><v>"
                + QByteArray::number(r * 7919 % 100003) + "</v></c></row>";
        QByteArray damaged = 字节(newPath(), 标准部件(rows));
        for (qsizetype i = damaged.size() / 2; i < damaged.size() / 2 + 16; ++i)
            damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
        QTest::newRow("damaged sheet data") << damaged;

        部件表 parts = 标准部件(一格);
        删部件(parts, u"xl/workbook.xml"_s);
        QTest::newRow("no workbook part") << 字节(newPath(), parts);
        parts = 标准部件(一格);
        删部件(parts, u"xl/worksheets/sheet1.xml"_s);
        QTest::newRow("no sheet part") << 字节(newPath(), parts);
        QTest::newRow("no shared strings part") << 字节(newPath(), 标准部件(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>)"));
        parts = 标准部件(一格);
        设部件(parts, u"xl/workbook.xml"_s, 工作簿(R"(<bookViews><workbookView activeTab="3"/></bookViews><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets>)"));
        QTest::newRow("active sheet beyond the sheets") << 字节(newPath(), parts);
        设部件(parts, u"xl/workbook.xml"_s, 工作簿(R"(<bookViews><workbookView activeTab="x"/></bookViews><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets>)"));
        QTest::newRow("active sheet not a number") << 字节(newPath(), parts);

        // A huge shared-strings table: read as far as needed, then an index beyond it.
        QByteArray items;
        for (int i = 0; i < 200000; ++i)
            items += "<si><t>s" + QByteArray::number(i) + "</t></si>";
        QTest::newRow("shared string beyond a huge table")
            << 字节(newPath(), 标准部件(R"(<row r="1"><c r="A1" t="s"><v>200000</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>)", items));

        QTest::newRow("unclosed element") << 字节(newPath(), 换表(工作表(一格).replace("</sheetData>", "")));
        QTest::newRow("mismatched end tag") << 字节(newPath(), 换表(工作表(一格).replace("</row>", "</rows>")));
        QTest::newRow("text after the root") << 字节(newPath(), 换表(工作表(一格) + "junk"));
        QTest::newRow("attribute without quotes") << 字节(newPath(), 换表(工作表(R"(<row r=1><c r="A1"><v>1</v></c></row>)")));
        QTest::newRow("undeclared entity") << 字节(newPath(), 换表(工作表(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&e;</t></is></c></row><row r="2"><c r="A2"><v>1</v></c></row>)")));
        QTest::newRow("reference to a forbidden character") << 字节(newPath(), 换表(工作表(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&#0;</t></is></c></row><row r="2"><c r="A2"><v>1</v></c></row>)")));
        QTest::newRow("UTF-16 sheet") << 字节(newPath(), 换表(QByteArray("\xFF\xFE<\0w\0", 6)));
        QTest::newRow("cell reference off the sheet") << 字节(newPath(), 换表(工作表(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")));
        QTest::newRow("row 0") << 字节(newPath(), 换表(工作表(R"(<row r="0"><c><v>1</v></c></row>)")));
        QTest::newRow("row after the last") << 字节(newPath(), 换表(工作表(R"(<row r="1048577"><c><v>1</v></c></row>)")));
        QTest::newRow("unknown cell type") << 字节(newPath(), 换表(工作表(R"(<row r="1"><c r="A1" t="zz"><v>1</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>)")));
        QTest::newRow("number that is not one") << 字节(newPath(), 换表(工作表(R"(<row r="1"><c r="A1"><v>abc</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>)")));
        QTest::newRow("root is not a worksheet") << 字节(newPath(), 换表("<chartsheet/>"));

        // Entities: refused with the document type declaration that would define them.
        const QByteArray laughs = 笑("worksheet");
        QTest::newRow("billion laughs in the sheet")
            << 字节(newPath(), 换表(laughs + 工作表(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lol9;</t></is></c></row>)").mid(55)));
        parts = 标准部件(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row><row r="2"><c r="A2"><v>1</v></c></row>)", "<si><t>x</t></si>");
        设部件(parts, u"xl/sharedStrings.xml"_s, 笑("sst") + "<sst><si><t>&lol9;</t></si></sst>");
        QTest::newRow("billion laughs in the shared strings") << 字节(newPath(), parts);
        parts = 标准部件(一格);
        设部件(parts, u"xl/workbook.xml"_s, 笑("workbook") + "<workbook><sheets><sheet name=\"&lol9;\"/></sheets></workbook>");
        QTest::newRow("billion laughs in the workbook") << 字节(newPath(), parts);
        QTest::newRow("external entity in the sheet")
            << 字节(newPath(), 换表("<!DOCTYPE worksheet [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>" + 工作表(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&e;</t></is></c></row>)").mid(55)));
        parts = 标准部件(一格, {}, 测试样式);
        设部件(parts, u"xl/styles.xml"_s, "<!DOCTYPE styleSheet [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"&e;\"/></numFmts></styleSheet>");
        QTest::newRow("external entity in the styles") << 字节(newPath(), parts);

        // Deep nesting, never closed: no recursion, and an incomplete document.
        const QByteArray deep = QByteArray("<a>").repeated(1000000);
        QTest::newRow("deeply nested sheet") << 字节(newPath(), 换表(工作表(一格).replace("</sheetData>", deep + "</sheetData>")));
        parts = 标准部件(一格);
        设部件(parts, u"xl/workbook.xml"_s, 工作簿(deep));
        QTest::newRow("deeply nested workbook") << 字节(newPath(), parts);
    }
    void broken_files()
    {
        QFETCH(QByteArray, bytes);
        const QString path = newPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        expectRefused(path, u"不是可读的 .xlsx 工作簿"_s);
    }

    void zip_bombs_data()
    {
        QTest::addColumn<QString>("part");
        QTest::newRow("sheet") << u"xl/worksheets/sheet1.xml"_s;
        QTest::newRow("shared strings") << u"xl/sharedStrings.xml"_s;

    }
    void zip_bombs()
    {
        QFETCH(QString, part);
        const QString path = newPath();
        写炸弹(path, part);
        // The file on disk is small, so the refusal has to come from the inflated size and not
        // from the length of the package.
        QVERIFY(QFile(path).size() < 4 * 1024 * 1024);
        // The wording differs from that in broken_files: the user is told of the size, not of an
        // unreadable workbook.
        expectRefused(path, u"工作表太大"_s);
    }
};

TARVO_TEST(XlsxHostileTest)
#include "xlsx_hostile_test.moc"
