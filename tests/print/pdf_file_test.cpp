#include "commands/commands.h"
#include "content/help.h"
#include "content/topics.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"
#include "print/fonts.h"
#include "print/print_render.h"
#include "print/text_block.h"
#include "pdf_probe/sample_cards.h"
#include "support/child_process.h"
#include "support/pdf_reader.h"
#include "support/printed_text.h"
#include "support/test_main.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QRawFont>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using 字段值 = std::vector<std::pair<参数, QString>>;

// A run on the start values and `fields`, and its document; or, with `text`, a document of
// that text alone.
打印稿 推荐稿(const 字段值& fields)
{
    内存表单 form;
    for (const auto& [f, v] : fields)
        form.设值(f, v);
    上下文 c{form, [] {}};
    const 推荐结果 result = 平衡施肥(c);
    return 打印稿之(form, form.信息(), QDate(2026, 5, 1), &result);
}
打印稿 文本稿(const QString& text, const 字段值& fields = {})
{
    内存表单 form;
    for (const auto& [f, v] : fields)
        form.设值(f, v);
    return 打印稿之(form, text, QDate(2026, 5, 1));
}

// Every location field, the coordinates, a soil short of everything and separate
// fertilisers, the calcium one bringing phosphate: the longest card.
const 字段值 全项{
    {参数::省, u"广西壮族自治区"_s}, {参数::市, u"南宁市"_s}, {参数::县, u"武鸣区"_s}, {参数::乡, u"双桥镇"_s},
    {参数::村, u"伏唐村"_s}, {参数::屯, u"那王屯"_s}, {参数::地块, u"东坡3号"_s}, {参数::经度, u"108°16′E"_s},
    {参数::纬度, u"23°9′N"_s}, {参数::海拔, u"120m"_s}, {参数::速效氮, u"40"_s}, {参数::速效磷, u"8"_s},
    {参数::速效钾, u"40"_s}, {参数::速效钙, u"1.0"_s}, {参数::速效镁, u"50"_s}, {参数::速效硫, u"10"_s},
    {参数::速效硼, u"0.3"_s}, {参数::速效钼, u"0.1"_s}, {参数::速效铁, u"4"_s}, {参数::速效锌, u"0.4"_s},
    {参数::速效铜, u"0.1"_s}, {参数::速效钴, u"0.1"_s}, {参数::速效锰, u"5"_s}, {参数::有机质, u"15"_s},
    {参数::pH, u"5.5"_s}, {参数::容重, u"1.3"_s}, {参数::耕层厚度, u"20"_s}, {参数::耕地面积, u"2.5"_s},
    {参数::目标产量, u"6000"_s}, {参数::氮肥, u"尿素"_s}, {参数::磷肥, u"优等品钙镁磷肥"_s},
    {参数::钾肥, u"硫酸钾"_s}, {参数::钙肥, u"优等品钙镁磷肥"_s},
};
const 字段值 分开施肥{{参数::氮肥, u"尿素"_s}, {参数::磷肥, u"重过磷酸钙"_s}, {参数::钾肥, u"硫酸钾"_s}, {参数::钙肥, u"石灰"_s}};
字段值 加(字段值 a, const 字段值& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// pdftotext (poppler-utils), where the tests run on Linux; a Windows build under Wine cannot
// start it.
QString pdftotext()
{
#ifdef Q_OS_WIN
    return QString();
#else
    return QStandardPaths::findExecutable(u"pdftotext"_s);
#endif
}

// The file's pages as pdftotext gives them in the order the content draws them.
std::vector<QStringList> 外部读出(const QString& tool, const QString& path)
{
    QProcess p;
    p.start(tool, {u"-raw"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    std::vector<QStringList> out;
    for (const QString& page : pages)
        out.push_back({page});
    return out;
}

QString 读(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Both readers, where pdftotext is at hand: the PDF's text against the documents'.
void 核对文件(const std::vector<打印稿>& documents, const QTemporaryDir& dir)
{
    const std::optional<QByteArray> bytes = PDF内容(稿件{documents.size(), [&](size_t i) { return documents[i]; }});
    QVERIFY(bytes);
    const std::optional<PDF读出> own = 读PDF(*bytes);
    QVERIFY(own);
    QVERIFY(!own->有图像);
    QVERIFY(own->交叉引用对);
    核对文字(own->页, documents, "own reader");
    if (QTest::currentTestFailed())
        return;
    const QString tool = pdftotext();
    if (tool.isEmpty())
        return;
    const QString path = dir.filePath(u"核对.pdf"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*bytes);
    file.close();
    核对文字(外部读出(tool, path), documents, "pdftotext");
}

// Each page's content stream, inflated, in the order of the page tree.
std::vector<QByteArray> 页内容(const QByteArray& pdf)
{
    const pdf读::文件 f(pdf);
    std::vector<QByteArray> out;
    for (auto it = f.对象().begin(); it != f.对象().end(); ++it) {
        const QByteArray tree = f.值(it.key());
        if (!tree.contains("/Type /Pages"))
            continue;
        const QByteArray kids = tree.mid(tree.indexOf("/Kids"));
        static const QRegularExpression ref(u"(\\d+) 0 R"_s);
        for (auto k = ref.globalMatch(QString::fromLatin1(kids.left(kids.indexOf(']')))); k.hasNext();)
            out.push_back(f.流(f.引用(f.值(k.next().captured(1).toInt()), "/Contents")));
    }
    return out;
}

} // namespace
Q_DECLARE_METATYPE(打印稿)

class PdfFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private Q_SLOTS:
    void initTestCase()
    {
        安装字体替代();
        QVERIFY(dir_.isValid());
    }

    // What the PDF gives back is what was drawn, character for character: every stage text,
    // the help, About, messages and the reports of a table of forms. A one-line text is drawn
    // once.
    void text_comes_back_exactly_data()
    {
        QTest::addColumn<打印稿>("document");
        for (const 技术主题& t : 技术主题表)
            QTest::newRow(qPrintable(t.名称.toString())) << 文本稿(t.文本.toString(), 全项);
        QTest::newRow("帮助") << 文本稿(帮助());
        QTest::newRow("关于") << 文本稿(abouttext());
        QTest::newRow("一行消息") << 文本稿(u"请输入土壤pH值！"_s, 全项);
        QTest::newRow("推荐：初始值") << 推荐稿({});
        QTest::newRow("推荐：全项，钙肥含磷") << 推荐稿(全项);
        QTest::newRow("推荐：土壤缺磷值") << 推荐稿(加(分开施肥, {{参数::速效磷, u"--"_s}, {参数::耕地面积, u"4"_s}}));
        QTest::newRow("推荐：土壤氮足") << 推荐稿(加(分开施肥, {{参数::速效氮, u"200"_s}}));
        // The compound fertiliser where the soil meets N: the run ends with one line.
        QTest::newRow("推荐只有一行消息") << 推荐稿({{参数::速效氮, u"200"_s}});
        // More than a page even when set tight: the later page begins with the plot.
        QTest::newRow("推荐，两页") << [] {
            打印稿 d = 推荐稿(全项);
            d.正文 += 帮助().split(u'\n');
            return d;
        }();
    }
    void text_comes_back_exactly()
    {
        QFETCH(打印稿, document);
        核对文件({document}, dir_);
    }

    // Cards, one after the other: each from a new page, with its sample below the date,
    // counting its own pages; a card without a location continues as the file's N-th plot.
    void cards_continue_by_number()
    {
        打印稿 first = 推荐稿(全项);
        first.样品 = u"样品编号：S-001"_s;
        打印稿 long1 = 推荐稿({});
        long1.样品 = u"样品编号：S-002"_s;
        long1.正文 += 帮助().split(u'\n');
        打印稿 long2 = long1;
        long2.正文.removeLast();
        核对文件({first, long1, long2}, dir_);
    }

    // A card in a file of cards is laid out as it is alone, whichever cards come before it
    // (the search for its setting starts from the last card's) and however many threads lay
    // the file out: cards set at four sizes of the body, two of them two pages long, in
    // turn; each page draws exactly what it draws alone, and the file is the same bytes
    // from one thread as from several.
    void cards_laid_out_as_alone_data()
    {
        QTest::addColumn<unsigned>("threads");
        QTest::newRow("在写的线程上依次排") << 0u;
        QTest::newRow("一个线程") << 1u;
        QTest::newRow("三个线程") << 3u;
    }
    void cards_laid_out_as_alone()
    {
        QFETCH(unsigned, threads);
        const 打印稿 full = 推荐稿(全项);
        const auto with = [&](qsizetype lines, int helps) {
            打印稿 d = full;
            d.正文 = d.正文.mid(0, lines);
            d.正文 += 帮助().split(u'\n').mid(0, helps);
            return d;
        };
        const std::vector<打印稿> cards{full, with(0, 0), with(-1, 1), with(-1, 40), with(20, 0), with(-1, 4), with(-1, 1), with(0, 0)};
        const 稿件 all{cards.size(), [&](size_t i) { return cards[i]; }};
        const std::optional<unsigned> before = 设排版线程数(0);
        const std::optional<QByteArray> serial = PDF内容(all);
        设排版线程数(threads);
        const std::optional<QByteArray> file = PDF内容(all);
        设排版线程数(before);
        QVERIFY(serial && file);
        QVERIFY2(*file == *serial, "threads made another file");
        const std::vector<QByteArray> pages = 页内容(*file);
        size_t at = 0;
        std::set<QByteArray> sizes; // the body's size: the date line's, the second text's
        for (size_t c = 0; c < cards.size(); ++c) {
            const std::optional<QByteArray> alone = PDF内容(稿件{1, [&](size_t) { return cards[c]; }});
            QVERIFY(alone);
            const std::vector<QByteArray> own = 页内容(*alone);
            QVERIFY(!own.empty());
            static const QRegularExpression size(u"/F\\d+ ([0-9.]+) Tf"_s);
            auto texts = size.globalMatch(QString::fromLatin1(own.front()));
            for (int i = 0; i < 2 && texts.hasNext(); ++i)
                if (const QRegularExpressionMatch m = texts.next(); i == 1)
                    sizes.insert(m.captured(1).toLatin1());
            for (const QByteArray& page : own) {
                QVERIFY2(at < pages.size(), "the file has fewer pages than its cards alone");
                QVERIFY2(pages[at] == page, qPrintable(u"card %1, page %2 of the file"_s.arg(c + 1).arg(at + 1)));
                ++at;
            }
        }
        QCOMPARE(at, pages.size());
        QVERIFY2(sizes.size() >= 4, "the cards are set alike: the test shows nothing");
    }

    // Where one document draws an ideograph and a radical that the font draws with one
    // glyph, both come back as the ideograph; a radical drawn alone comes back as itself.
    void ideograph_before_its_radical()
    {
        const QRawFont font = QRawFont::fromFont(宋体(12));
        const auto same = [&](QChar a, QChar b) {
            const QList<quint32> g = font.glyphIndexesForString(QString(a) + b);
            return g.size() == 2 && g[0] == g[1] && g[0] != 0;
        };
        const QString drawn = u"一⼀土⼟ ⼭"_s;
        QString want = u"一"_s + (same(u'一', u'⼀') ? u'一' : u'⼀') + u"土"_s + (same(u'土', u'⼟') ? u'土' : u'⼟') + u"⼭"_s;
        const std::optional<QByteArray> bytes = PDF内容(稿件{1, [&](size_t) { return 文本稿(drawn); }});
        QVERIFY(bytes);
        const std::optional<PDF读出> own = 读PDF(*bytes);
        QVERIFY(own);
        QVERIFY2(紧(own->页.at(0).join(QString())).contains(want), qPrintable(own->页.at(0).join(u'|')));
    }

    // Fifty cards of full reports: one page each.
    void fifty_cards_fifty_pages()
    {
        QRandomGenerator rng(18);
        std::vector<打印稿> cards;
        const auto value = [&](double lo, double hi) { return QString::number(lo + (hi - lo) * rng.generateDouble(), 'f', 1); };
        for (int i = 0; i < 50; ++i) {
            字段值 fields = 全项;
            fields.push_back({参数::地块, u"东坡%1号"_s.arg(i + 1)});
            fields.push_back({参数::速效氮, value(20, 60)});
            fields.push_back({参数::速效磷, value(3, 10)});
            fields.push_back({参数::速效钾, value(20, 60)});
            fields.push_back({参数::速效钙, value(0.5, 2)});
            fields.push_back({参数::pH, value(4.5, 6.5)});
            fields.push_back({参数::耕地面积, value(0.2, 30)});
            fields.push_back({参数::目标产量, QString::number(3000 + 750 * rng.bounded(6))});
            cards.push_back(推荐稿(fields));
            QVERIFY(cards.back().平衡 && cards.back().用量);
        }
        const std::optional<QByteArray> bytes = PDF内容(稿件{cards.size(), [&](size_t i) { return cards[i]; }});
        QVERIFY(bytes);
        const std::optional<PDF读出> own = 读PDF(*bytes);
        QVERIFY(own);
        QCOMPARE(own->页.size(), cards.size());
        for (const QStringList& page : own->页)
            QCOMPARE(page.value(0), u"青垄宝典"_s);
    }

    // One document on one date is the same bytes, made twice here or by other processes
    // (each with a hash seed of its own: three of them all agree with this one by chance one
    // time in eight), and so is a file of cards; the file names the plot and the program.
    void same_document_same_bytes()
    {
        const 打印稿 d = 推荐稿({});
        const 稿件 one{1, [&](size_t) { return d; }};
        const std::optional<QByteArray> first = PDF内容(one);
        QVERIFY(first);
        QCOMPARE(PDF内容(one), first);

        for (int i = 0; i < 3; ++i) {
            const QString path = dir_.filePath(u"另一进程%1.pdf"_s.arg(i));
            QProcess p;
            QVERIFY2(启动子进程(p, QStringLiteral(PDF_PROBE), {path}), qPrintable(p.errorString()));
            QVERIFY(p.waitForFinished(60000));
            QCOMPARE(p.exitCode(), 0);
            QVERIFY2(读(path) == QString::fromLatin1(*first), "another process wrote other bytes");
        }

        // A file of cards, made side by side on this process's threads and on another's.
        const std::optional<QByteArray> cards = PDF内容(稿件{40, [](size_t i) { return 样卡(static_cast<int>(i)); }});
        QVERIFY(cards);
        const QString path = dir_.filePath(u"卡片.pdf"_s);
        QProcess p;
        QVERIFY2(启动子进程(p, QStringLiteral(PDF_PROBE), {path, u"40"_s}), qPrintable(p.errorString()));
        QVERIFY(p.waitForFinished(120000));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY2(读(path) == QString::fromLatin1(*cards), "another process wrote other cards");

        const std::optional<PDF读出> own = 读PDF(*first);
        QVERIFY(own);
        QCOMPARE(own->标题, u"青垄宝典 施肥建议"_s);
        QCOMPARE(own->创建者, u"青垄宝典 " TARVO_VERSION ""_s);
        QVERIFY2(own->创建日期.startsWith("D:20260501000000"), own->创建日期.constData());
        const std::optional<PDF读出> placed = 读PDF(*PDF内容(稿件{1, [](size_t) { return 推荐稿(全项); }}));
        QCOMPARE(placed->标题, u"青垄宝典 施肥建议 广西壮族自治区 南宁市 武鸣区 双桥镇 伏唐村 那王屯 东坡3号"_s);
    }
};

TARVO_TEST(PdfFileTest)
#include "pdf_file_test.moc"
