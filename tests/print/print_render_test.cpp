// The document on A4 pages in a PDF file, without a window: what pdftotext reads back is the
// document (title, date, location, the table's rows, the area's text across page breaks,
// footers that count the pages), and the fonts are embedded as subsets.
#include "commands/commands.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"
#include "print/fonts.h"
#include "print/pdf_checks.h"
#include "print/print_render.h"
#include "support/files.h"
#include "support/test_main.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

class PrintRenderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { 安装字体替代(); }

    void pdf_holds_the_document_data()
    {
        QTest::addColumn<QString>("shown"); // empty with a recommendation: its report
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("recommend");
        QTest::addColumn<int>("pages");
        QTest::newRow("位置空，信息区空") << QString() << false << false << 1;
        QTest::newRow("全部字段，推荐报告") << QString() << true << true << 1;
        QTest::newRow("位置空，推荐报告") << QString() << false << true << 1;
        QTest::newRow("帮助文本，两页") << 帮助() << false << false << 2;
        QTest::newRow("帮助文本三遍") << (帮助() + 帮助() + 帮助()) << true << false << 0;
    }
    void pdf_holds_the_document()
    {
        QFETCH(QString, shown);
        QFETCH(bool, filled);
        QFETCH(bool, recommend);
        QFETCH(int, pages);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        内存表单 form;
        if (filled) {
            const QStringList place{u"广西"_s, u"南宁"_s, u"武鸣区"_s, u"双桥镇"_s, u"伏唐村"_s, u"那王屯"_s, u"东坡3号"_s};
            for (int i = 0; i < place.size(); ++i)
                form.设值(第(i), place[i]);
            form.设值(参数::纬度, u"23°9′N"_s);
            form.设值(参数::速效磷, u"12.5"_s);
            form.设值(参数::钙肥, u"石膏"_s);
        }
        std::optional<推荐结果> result;
        if (recommend) {
            上下文 c{form, [] {}};
            result = 平衡施肥(c);
            shown = form.信息();
        }
        const 打印稿 d = 打印稿之(form, shown, QDate(2026, 5, 1), result ? &*result : nullptr);
        const QString path = dir.filePath(u"稿.pdf"_s);
        QCOMPARE(写PDF(d, path), std::optional<QString>());
        QVERIFY(读文件(path).startsWith("%PDF-"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"稿.pdf"_s});
        QCOMPARE(嵌入字体数(path), qsizetype{2}); // the title's bold face and the regular one

        const QString pdftotext = PDF工具(u"pdftotext"_s);
        const QString pdffonts = PDF工具(u"pdffonts"_s);
        if (pdftotext.isEmpty() || pdffonts.isEmpty())
            QSKIP("pdftotext and pdffonts (poppler-utils) are not at hand here: the PDF's text is not checked");
        const QString text = PDF文本(pdftotext, path);
        if (pages == 0) // as many pages as the text takes: counted from the footers
            pages = static_cast<int>(text.count(u'\f'));
        QVERIFY(pages >= 1);
        核对PDF文本(text, d, pages);
        if (QTest::currentTestFailed())
            qInfo().noquote() << text;
        核对字体(pdffonts, path);
    }
};

TARVO_TEST(PrintRenderTest)
#include "print_render_test.moc"
