#include "content/help.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"
#include "persistence/backup.h"
#include "print/fonts.h"
#include "print/print_render.h"
#include "shell/system_error.h"
#include "support/printed_text.h"
#include "support/test_main.h"
#include "support/unprivileged.h"
#include "user_home.h"
#include "window/main_form.h"
#include "window/print_commands.h"
#include "window/qt_translations.h"
#include "window/startup.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTranslator>

#include <optional>
#include <vector>

#include <cerrno>

using namespace Qt::StringLiterals;

namespace {

QByteArray 读(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// poppler-utils, where the tests run on Linux. A Windows build under Wine cannot start a
// Linux program: there the PDF is checked for its header only.
QString 工具(const QString& name)
{
#ifdef Q_OS_WIN
    Q_UNUSED(name);
    return QString();
#else
    return QStandardPaths::findExecutable(name);
#endif
}

QString 运行工具(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList 词(const QString& line)
{
    return line.split(u' ', Qt::SkipEmptyParts);
}

// Checks the text of a PDF (pdftotext -layout) against the document it was made from: the
// date stands right of the title's start, and page by page the PDF gives back exactly what
// the document draws (support/printed_text.h).
void 核对PDF文本(const QString& text, const 打印稿& d, int pages)
{
    QStringList pageTexts = text.split(u'\f');
    if (!pageTexts.isEmpty() && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    QCOMPARE(pageTexts.size(), pages);
    const QStringList lines = pageTexts.value(0).split(u'\n');
    QCOMPARE(lines.value(0).trimmed(), d.标题);
    QCOMPARE(lines.value(1).trimmed(), d.日期);
    QVERIFY2(lines.value(1).indexOf(d.日期) > lines.value(0).indexOf(d.标题), "the date stands on the right");
    std::vector<QStringList> perPage;
    for (const QString& page : pageTexts)
        perPage.push_back({page});
    核对文字(perPage, {d}, "pdftotext");
}

// The fonts embedded in the PDF as subsets, read from the file itself: Qt names each
// embedded font "Q" and five letters, "+", its name (pdffonts reads the subset mark from the
// base font's name, which Qt leaves bare) and writes its glyphs as a FontFile2 stream; a
// whole CJK face would take megabytes.
qsizetype 嵌入字体数(const QString& path)
{
    const QString pdf = QString::fromLatin1(读(path));
    if (pdf.size() >= 2'000'000)
        return -1;
    const qsizetype named = pdf.count(QRegularExpression(u"/FontName /Q[A-Z]{5}\\+"_s));
    const qsizetype files = pdf.count(QRegularExpression(u"/FontFile2 \\d+ 0 R"_s));
    return named == files ? named : -1;
}

// Every font of the PDF embedded, the CJK face among them, each as a subset.
void 核对字体(const QString& pdffonts, const QString& path)
{
    const QString out = 运行工具(pdffonts, {path});
    QStringList rows = out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(rows.size() >= 3, qPrintable(out)); // the heading, a rule, at least one font
    rows = rows.mid(2);
    bool cjk = false;
    for (const QString& row : rows) {
        const QStringList cols = 词(row);
        // name, type (words), encoding, emb, sub, uni, object number, generation
        QVERIFY2(cols.size() >= 7, qPrintable(row));
        QCOMPARE(cols[cols.size() - 5], u"yes"_s);
        if (row.contains(u"CID"_s) && (row.contains(u"CJK"_s) || row.contains(u"Sim"_s) || row.contains(u"Hei"_s)))
            cjk = true;
    }
    QVERIFY2(cjk, qPrintable(out));
    QCOMPARE(嵌入字体数(path), static_cast<qsizetype>(rows.size()));
}

} // namespace

class PrintExportTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    主窗口 root_{};

    void 启动程序()
    {
        root_ = 启动([this] { return dir_->path(); });
        root_.窗口->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.窗口.get()));
        接管对话框(*root_.界面->打印());
    }
    // Dialogs answered by the test, cancelled unless a test says otherwise; the date is fixed.
    void 接管对话框(打印命令& commands)
    {
        commands.今天 = [] { return QDate(2026, 5, 1); };
        commands.选择PDF文件 = [](const QString&) { return QString(); };
        commands.选择打印机 = [](QPrinter&) { return false; };
    }
    QMenu* 弹出菜单() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    void 关闭菜单()
    {
        if (QMenu* m = 弹出菜单())
            m->close();
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
    QStringList 表单值() const
    {
        QStringList out;
        for (int i = 0; i < 参数个数; ++i)
            out << root_.界面->值(第(i));
        return out;
    }

private Q_SLOTS:
    void initTestCase() { 安装字体替代(); }
    void init()
    {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup()
    {
        关闭菜单();
        root_ = {};
        // The read-only cases leave folders that the temporary folder must be able to remove.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QFile::setPermissions(dir_->path(), all);
        for (const QString& sub : QDir(dir_->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::setPermissions(dir_->filePath(sub), all);
    }

    void pdf_holds_the_document_data()
    {
        QTest::addColumn<QString>("shown"); // empty with a recommendation: its report
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("recommend");
        QTest::addColumn<int>("pages");
        QTest::newRow("位置空，信息区空") << QString() << false << false << 1;
        QTest::newRow("全部字段，推荐报告") << QString() << true << true << 1;
        QTest::newRow("位置空，推荐报告") << QString() << false << true << 1;
        QTest::newRow("帮助文本，两页") << 帮助.toString() << false << false << 2;
        QTest::newRow("帮助文本三遍") << (帮助.toString() + 帮助.toString() + 帮助.toString()) << true << false << 0;
    }
    void pdf_holds_the_document()
    {
        QFETCH(QString, shown);
        QFETCH(bool, filled);
        QFETCH(bool, recommend);
        QFETCH(int, pages);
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
        const QString path = dir_->filePath(u"稿.pdf"_s);
        QCOMPARE(写PDF(d, path), std::optional<QString>());
        QVERIFY(读(path).startsWith("%PDF-"));
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"稿.pdf"_s});
        QCOMPARE(嵌入字体数(path), qsizetype{2}); // the title's bold face and the regular one

        const QString pdftotext = 工具(u"pdftotext"_s);
        const QString pdffonts = 工具(u"pdffonts"_s);
        if (pdftotext.isEmpty() || pdffonts.isEmpty())
            QSKIP("pdftotext and pdffonts (poppler-utils) are not at hand here: the PDF's text is not checked");
        const QString text = 运行工具(pdftotext, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
        if (pages == 0) // as many pages as the text takes: counted from the footers
            pages = static_cast<int>(text.count(u'\f'));
        QVERIFY(pages >= 1);
        核对PDF文本(text, d, pages);
        if (QTest::currentTestFailed())
            qInfo().noquote() << text;
        核对字体(pdffonts, path);
    }

    // A PDF or a print to a file that cannot be written: the information area says so in
    // red, "打印失败：" with the path and the reason, and no file is left (an old file of the
    // same name stays as it was).
    void failure_is_told_in_the_area_data()
    {
        QTest::addColumn<bool>("print");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("导出PDF，只读文件夹") << false << true << false;
        QTest::newRow("导出PDF，只读文件夹里的旧文件") << false << true << true;
        QTest::newRow("导出PDF，不存在的文件夹") << false << false << false;
        QTest::newRow("打印到只读文件夹里的文件") << true << true << false;
        QTest::newRow("打印到不存在的文件夹里的文件") << true << false << false;
    }
    void failure_is_told_in_the_area()
    {
        QFETCH(bool, print);
        QFETCH(bool, readOnly);
        QFETCH(bool, oldFile);
        const QString folder = dir_->filePath(readOnly ? u"只读"_s : u"没有"_s);
        const QString path = folder + u"/地块-2026-05-01.pdf"_s;
        if (readOnly)
            QVERIFY(QDir().mkpath(folder));
        if (oldFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        启动程序();
        auto* button = root_.窗口->findChild<QPushButton*>(u"平衡施肥"_s);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        打印命令& commands = *root_.界面->打印();
        QString suggested;
        commands.选择PDF文件 = [&](const QString& s) {
            suggested = s;
            return path;
        };
        commands.选择打印机 = [&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        const auto 只读 = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir_->path(), 只读 | QFile::WriteOwner));
        if (readOnly)
            QVERIFY(QFile::setPermissions(folder, 只读));
        {
            无特权 guard;
            if (readOnly && !guard.权限生效())
                QSKIP("a folder's read-only attribute does not keep files out here");
            if (print)
                commands.打印();
            else
                commands.导出PDF();
        }
        if (readOnly)
            QFile::setPermissions(folder, 只读 | QFile::WriteOwner);

        // The recommendation stays on screen, and the failure follows it in red; the next
        // document is the recommendation alone.
        信息区* area = root_.界面->技术内容();
        const QString text = area->正文();
        QVERIFY(text.contains(u"建议按下列肥料种类和用量施用："_s));
        const QString shown = area->toPlainText();
        QVERIFY(shown.startsWith(text + u"\n\n"_s));
        const QString note = shown.mid(text.size() + 2);
        const QString file = u"“"_s + QDir::toNativeSeparators(path) + u"”"_s;
        QVERIFY2(note.startsWith(print ? u"打印失败：没有打印到文件"_s + file + u"："_s
                                       : u"打印失败：PDF文件"_s + file + u"没有写成："_s),
                 qPrintable(note));
        // The system's reason (the folder is named 只读, so its name proves nothing).
#ifdef Q_OS_WIN
        const QString reason = readOnly ? Windows错误原因(5) : Windows错误原因(3); // access denied, path not found
#else
        const QString reason = 错误原因(readOnly ? EACCES : ENOENT);
#endif
        QVERIFY2(note.contains(u"（"_s + reason + u"）"_s), qPrintable(note));
        QCOMPARE(note.endsWith(u"已有的同名文件保持原样。"_s), oldFile);
        for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
            for (auto it = b.begin(); !it.atEnd(); ++it)
                if (it.fragment().position() >= text.size() + 2)
                    QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(u"red"_s));
        // A second failure takes the place of the first note (the missing folder is missing
        // still; the read-only one is writable again by now).
        if (!readOnly) {
            if (print)
                commands.打印();
            else
                commands.导出PDF();
            QCOMPARE(area->toPlainText(), shown);
        }
        if (!print)
            QCOMPARE(QFileInfo(suggested).fileName(), u"青垄宝典-2026-05-01.pdf"_s);
        if (readOnly)
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     oldFile ? QStringList{u"地块-2026-05-01.pdf"_s} : QStringList());
        else
            QVERIFY(!QFileInfo::exists(folder));
        if (oldFile)
            QCOMPARE(读(path), QByteArray("old"));
        QVERIFY(root_.窗口->isVisible());
    }

    // The system's print dialog of Windows does not open without a printer (Wine has
    // none): the command says so instead of ending without a word.
    void no_printer_is_told()
    {
#ifndef Q_OS_WIN
        QSKIP("the print dialog of other systems also prints to a file, without any printer");
#else
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            QSKIP("this Windows has a printer");
        root_ = 启动([this] { return dir_->path(); });
        root_.窗口->show();
        QVERIFY(QTest::qWaitForWindowExposed(root_.窗口.get()));
        root_.界面->打印()->打印(); // the real print dialog
        QCOMPARE(root_.界面->技术内容()->toPlainText(),
                 u"打印失败：这台电脑上没有可用的打印机。可以用“导出PDF…”把内容存成PDF文件。"_s);
#endif
    }

    void cancelled_dialogs_do_nothing()
    {
        启动程序();
        打印命令& commands = *root_.界面->打印();
        int asked = 0;
        commands.选择PDF文件 = [&](const QString&) {
            ++asked;
            return QString();
        };
        commands.选择打印机 = [&](QPrinter&) {
            ++asked;
            return false;
        };
        const QString shown = root_.界面->技术内容()->toPlainText();
        commands.导出PDF();
        commands.打印();
        QCOMPARE(asked, 2);
        QCOMPARE(root_.界面->技术内容()->toPlainText(), shown);
        QVERIFY(!QFileInfo::exists(备份文件路径(dir_->path())));
    }

    // The context menu of the information area, however it is opened, starts with the two
    // commands; the menu bar keeps its five.
    void context_menu_has_the_commands_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("右键") << 0;
        QTest::newRow("菜单键") << 1;
        QTest::newRow("Shift+F10") << 2;
    }
    void context_menu_has_the_commands()
    {
        QFETCH(int, how);
        启动程序();
        root_.窗口->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root_.窗口.get()));
        QTextEdit* area = root_.界面->技术内容();
        area->setFocus();
        QWidget* viewport = area->viewport();
        if (how == 0) {
            // Through the window system, which turns a right click into a context menu.
            const QPoint at = viewport->mapTo(root_.窗口.get(), QPoint(20, 20));
            QTest::mouseClick(root_.窗口->windowHandle(), Qt::RightButton, {}, at);
        } else if (how == 1) {
            // The menu key: the window system delivers it as a keyboard context menu.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(area, &event);
        } else {
            QTest::keyClick(area, Qt::Key_F10, Qt::ShiftModifier);
        }
        QTRY_VERIFY(弹出菜单());
        const QList<QAction*> actions = 弹出菜单()->actions();
        QVERIFY(actions.size() > 4);
        QCOMPARE(actions[0]->text(), u"打印…"_s);
        QCOMPARE(actions[1]->text(), u"导出PDF…"_s);
        QVERIFY(actions[2]->isSeparator());
        QVERIFY(弹出菜单()->findChild<QAction*>(u"select-all"_s) || actions.size() > 6);
        QCOMPARE(root_.窗口->menuBar()->actions().size(), 5);
        关闭菜单();
    }

    // The start values' recommendation, exported through the context menu: the PDF holds it
    // and nothing on the form, in the area or in the backup file changes.
    void recommendation_exported_from_the_window()
    {
        测试家目录 home;
        启动程序();
        auto* button = root_.窗口->findChild<QPushButton*>(u"平衡施肥"_s);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        const QString backup = 备份文件路径(dir_->path());
        const QByteArray saved = 读(backup);
        QVERIFY(!saved.isEmpty());
        const QString shown = root_.界面->技术内容()->toPlainText();
        QVERIFY(shown.contains(u"硫酸钾复合肥:750\u338f/公顷(50\u338f/亩,33.08g/m,3.97g/穴)"_s));
        const QStringList values = 表单值();

        QString suggested;
        const QString path = dir_->filePath(u"推荐.pdf"_s);
        root_.界面->打印()->选择PDF文件 = [&](const QString& s) {
            suggested = s;
            return path;
        };
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), root_.界面->技术内容()->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(root_.界面->技术内容()->viewport(), &event);
        QTRY_VERIFY(弹出菜单());
        QAction* export_ = 弹出菜单()->actions().value(1);
        QCOMPARE(export_->text(), u"导出PDF…"_s);
        关闭菜单();
        export_->trigger();

        QTRY_VERIFY(读(path).startsWith("%PDF-"));
        QCOMPARE(QFileInfo(suggested).fileName(), u"青垄宝典-2026-05-01.pdf"_s);
        QCOMPARE(QFileInfo(suggested).absolutePath(), QFileInfo(home.文档() + u"/x"_s).absolutePath());
        QCOMPARE(root_.界面->技术内容()->toPlainText(), shown);
        QCOMPARE(表单值(), values);
        QCOMPARE(读(backup), saved);

        const QString pdftotext = 工具(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not at hand here: the PDF's text is not checked");
        const QString text = 运行工具(pdftotext, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
        const std::optional<推荐结果> result = root_.界面->显示着的推荐();
        QVERIFY(result);
        const 打印稿 d = 打印稿之(*root_.界面, shown, QDate(2026, 5, 1), &*result);
        QVERIFY(d.平衡 && d.用量);
        核对PDF文本(text, d, 1);
    }

    // The paper commands chosen in the real context menu, by mouse and by keyboard, five
    // times in a row: each runs once the menu has closed, its dialog's event loop deletes
    // what waits for deletion (as the native dialogs of Windows let happen), the menu goes
    // and the window goes on.
    void commands_run_after_the_menu_data()
    {
        QTest::addColumn<int>("command"); // its place in the menu
        QTest::addColumn<bool>("keyboard");
        QTest::newRow("导出PDF…，鼠标") << 1 << false;
        QTest::newRow("导出PDF…，键盘") << 1 << true;
        QTest::newRow("打印…，鼠标") << 0 << false;
        QTest::newRow("打印…，键盘") << 0 << true;
    }
    void commands_run_after_the_menu()
    {
        QFETCH(int, command);
        QFETCH(bool, keyboard);
        启动程序();
        root_.窗口->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root_.窗口.get()));
        auto* button = root_.窗口->findChild<QPushButton*>(u"平衡施肥"_s);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QTextEdit* area = root_.界面->技术内容();
        const QString shown = area->toPlainText();

        QPointer<QMenu> menu;
        int opened = 0;
        bool menuClosed = true;
        bool menuDeleted = true;
        QString path;
        const auto dialog = [&] {
            ++opened;
            menuClosed = menuClosed && !QApplication::activePopupWidget() && (menu.isNull() || !menu->isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            menuDeleted = menuDeleted && menu.isNull();
        };
        打印命令& commands = *root_.界面->打印();
        commands.选择PDF文件 = [&](const QString&) {
            dialog();
            return path;
        };
        commands.选择打印机 = [&](QPrinter& printer) {
            dialog();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        for (int i = 1; i <= 5; ++i) {
            path = dir_->filePath(u"%1.pdf"_s.arg(i));
            if (keyboard) {
                area->setFocus();
                QTest::keyClick(area, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                const QPoint at = area->viewport()->mapTo(root_.窗口.get(), QPoint(20, 20));
                QTest::mouseClick(root_.窗口->windowHandle(), Qt::RightButton, {}, at);
            }
            QTRY_VERIFY(弹出菜单());
            menu = 弹出菜单();
            QAction* action = menu->actions().value(command);
            QCOMPARE(action->text(), command == 0 ? u"打印…"_s : u"导出PDF…"_s);
            if (keyboard) {
                for (int k = 0; k <= command; ++k)
                    QTest::keyClick(menu, Qt::Key_Down);
                QCOMPARE(menu->activeAction(), action);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                const QPoint at = menu->actionGeometry(action).center();
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, {}, at);
            }
            QCOMPARE(opened, i - 1); // not inside the menu's activation
            QTRY_COMPARE(opened, i);
            QVERIFY(menuClosed);
            QVERIFY(menuDeleted);
            QVERIFY(!QApplication::activePopupWidget());
            QVERIFY(root_.窗口->isVisible());
            QVERIFY2(读(path).startsWith("%PDF-"), qPrintable(path));
            QCOMPARE(area->toPlainText(), shown);
        }
    }

    // Ctrl+P anywhere in the window prints; here the print dialog sends it to a PDF file.
    void ctrl_p_prints_the_document()
    {
        启动程序();
        root_.窗口->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(root_.窗口.get()));
        const QString path = dir_->filePath(u"打印.pdf"_s);
        int asked = 0;
        root_.界面->打印()->选择打印机 = [&](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        root_.界面->输入框(参数::速效氮)->setFocus();
        const QString shown = root_.界面->技术内容()->toPlainText();
        const QStringList values = 表单值();
        QTest::keyClick(root_.窗口.get(), Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(asked, 1);
        QVERIFY(读(path).startsWith("%PDF-"));
        QCOMPARE(嵌入字体数(path), qsizetype{2});
        QCOMPARE(root_.界面->技术内容()->toPlainText(), shown);
        QCOMPARE(表单值(), values);
        QVERIFY(!QFileInfo::exists(备份文件路径(dir_->path())));
        QCOMPARE(root_.窗口->menuBar()->actions().size(), 5);

        const QString pdftotext = 工具(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not at hand here: the printed text is not checked");
        const QString text = 运行工具(pdftotext, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
        核对PDF文本(text, 打印稿之(*root_.界面, root_.界面->技术内容()->toPlainText(), QDate(2026, 5, 1)), 1);
    }

    // Qt's own words in Chinese once its translation is loaded; English where it is missing.
    void qt_texts_in_chinese()
    {
        QTextEdit area;
        const auto 撤销 = [&] {
            std::unique_ptr<QMenu> menu(area.createStandardContextMenu());
            return menu->actions().value(0)->text();
        };
        QVERIFY(撤销().startsWith(u"&Undo"_s));
        QCOMPARE(安装Qt译文({dir_->path()}), nullptr); // no file there: English stays
        QVERIFY(撤销().startsWith(u"&Undo"_s));

        QStringList folders = Qt译文目录();
#ifdef Q_OS_WIN
        QCOMPARE(folders.value(0), QCoreApplication::applicationDirPath() + u"/translations"_s);
        // The Windows package puts the file beside the program; here it comes from Debian.
        const QString debian = QStringLiteral(TARVO_QT_TRANSLATIONS);
        if (!QFileInfo::exists(debian + u"/qtbase_zh_CN.qm"_s))
            QSKIP("qtbase_zh_CN.qm (qt6-translations-l10n) is not on the build machine");
        folders = {dir_->path(), debian};
#else
        QCOMPARE(folders.value(0), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (!QFileInfo::exists(folders.value(0) + u"/qtbase_zh_CN.qm"_s))
            QSKIP("qtbase_zh_CN.qm (qt6-translations-l10n) is not installed");
#endif
        QTranslator* translator = 安装Qt译文(folders);
        QVERIFY(translator);
        const QString undo = 撤销();
        QCoreApplication::removeTranslator(translator);
        delete translator;
        QVERIFY2(!undo.contains(u"Undo"_s) && undo.contains(u"撤"_s), qPrintable(undo));
        QVERIFY(撤销().startsWith(u"&Undo"_s));
    }
};

TARVO_TEST(PrintExportTest)
#include "print_export_test.moc"
