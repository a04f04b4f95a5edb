#include "commands/import.h"
#include "persistence/backup.h"
#include "print/document.h"
#include "print/fonts.h"
#include "print/pdf_checks.h"
#include "print/print_render.h"
#include "support/pdf_reader.h"
#include "shell/system_error.h"
#include "support/files.h"
#include "support/test_main.h"
#include "support/unprivileged.h"
#include "user_home.h"
#include "window/info_area.h"
#include "window/main_form.h"
#include "window/print_commands.h"
#include "window/qt_translations.h"
#include "window_fixture.h"
#include "xlsx/xlsx_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTranslator>

#include <memory>

#include <cerrno>

using namespace Qt::StringLiterals;

class PrintExportTest : public QObject {
    Q_OBJECT
    窗口夹具 w_;

    // The program started, its paper commands' dialogs answered by the test.
    void 启动程序()
    {
        w_.启动程序();
        接管对话框(*w_.界面()->打印());
    }
    // Dialogs answered by the test, cancelled unless a test says otherwise; the date is fixed.
    void 接管对话框(打印命令& commands)
    {
        commands.今天 = [] { return QDate(2026, 5, 1); };
        commands.选择PDF文件 = [](const QString&) { return QString(); };
        commands.选择打印机 = [](QPrinter&) { return false; };
    }

private Q_SLOTS:
    void initTestCase() { 安装字体替代(); }
    void init() { w_.新数据文件夹(); }
    void cleanup()
    {
        w_.关闭菜单();
        w_.关闭();
        // The read-only cases leave folders that the temporary folder must be able to remove.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        QFile::setPermissions(w_.数据文件夹(), all);
        for (const QString& sub : QDir(w_.数据文件夹()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QFile::setPermissions(w_.文件(sub), all);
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
        const QString folder = w_.文件(readOnly ? u"只读"_s : u"没有"_s);
        const QString path = folder + u"/地块-2026-05-01.pdf"_s;
        if (readOnly)
            QVERIFY(QDir().mkpath(folder));
        if (oldFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        启动程序();
        w_.点击(u"平衡施肥"_s);
        打印命令& commands = *w_.界面()->打印();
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
        QVERIFY(QFile::setPermissions(w_.数据文件夹(), 只读 | QFile::WriteOwner));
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
        信息区* area = w_.界面()->技术内容();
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
            QCOMPARE(读文件(path), QByteArray("old"));
        QVERIFY(w_.窗口()->isVisible());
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
        w_.启动程序();
        w_.界面()->打印()->打印(); // the real print dialog
        QCOMPARE(w_.界面()->技术内容()->toPlainText(),
                 u"打印失败：这台电脑上没有可用的打印机。可以用“导出PDF…”把内容存成PDF文件。"_s);
#endif
    }

    void cancelled_dialogs_do_nothing()
    {
        启动程序();
        打印命令& commands = *w_.界面()->打印();
        int asked = 0;
        commands.选择PDF文件 = [&](const QString&) {
            ++asked;
            return QString();
        };
        commands.选择打印机 = [&](QPrinter&) {
            ++asked;
            return false;
        };
        const QString shown = w_.界面()->技术内容()->toPlainText();
        commands.导出PDF();
        commands.打印();
        QCOMPARE(asked, 2);
        QCOMPARE(w_.界面()->技术内容()->toPlainText(), shown);
        QVERIFY(!QFileInfo::exists(备份文件路径(w_.数据文件夹())));
    }

    // The context menu of the information area, however it is opened, starts with the two
    // commands and 批量施肥建议… below them; the menu bar keeps its five.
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
        w_.窗口()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w_.窗口()));
        QTextEdit* area = w_.界面()->技术内容();
        area->setFocus();
        QWidget* viewport = area->viewport();
        if (how == 0) {
            // Through the window system, which turns a right click into a context menu.
            const QPoint at = viewport->mapTo(w_.窗口(), QPoint(20, 20));
            QTest::mouseClick(w_.窗口()->windowHandle(), Qt::RightButton, {}, at);
        } else if (how == 1) {
            // The menu key: the window system delivers it as a keyboard context menu.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), area->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(area, &event);
        } else {
            QTest::keyClick(area, Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu* menu = w_.弹出菜单();
        const QList<QAction*> actions = menu->actions();
        QVERIFY(actions.size() > 4);
        QCOMPARE(actions[0]->text(), u"打印…"_s);
        QCOMPARE(actions[1]->text(), u"导出PDF…"_s);
        QCOMPARE(actions[2]->text(), u"批量施肥建议…"_s);
        QVERIFY(actions[3]->isSeparator());
        QVERIFY(menu->findChild<QAction*>(u"select-all"_s) || actions.size() > 7);
        QCOMPARE(w_.窗口()->menuBar()->actions().size(), qsizetype(菜单命令().size()));
        w_.关闭菜单();
    }

    // The start values' recommendation, exported through the context menu: the PDF holds it
    // and nothing on the form, in the area or in the backup file changes.
    void recommendation_exported_from_the_window()
    {
        测试家目录 home;
        启动程序();
        w_.点击(u"平衡施肥"_s);
        const QByteArray saved = w_.备份内容();
        QCOMPARE(saved, 编码备份(*w_.界面()));
        const QString shown = w_.界面()->技术内容()->toPlainText();
        QVERIFY(shown.contains(u"硫酸钾复合肥:750\u338f/公顷(50\u338f/亩,30.0g/m,3.6g/穴)"_s));
        const QStringList values = w_.表单值();

        QString suggested;
        const QString path = w_.文件(u"推荐.pdf"_s);
        w_.界面()->打印()->选择PDF文件 = [&](const QString& s) {
            suggested = s;
            return path;
        };
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), w_.界面()->技术内容()->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(w_.界面()->技术内容()->viewport(), &event);
        QAction* export_ = w_.弹出菜单()->actions().value(1);
        QVERIFY(export_);
        QCOMPARE(export_->text(), u"导出PDF…"_s);
        w_.关闭菜单();
        export_->trigger();

        QTRY_VERIFY(读文件(path).startsWith("%PDF-"));
        QCOMPARE(QFileInfo(suggested).fileName(), u"青垄宝典-2026-05-01.pdf"_s);
        QCOMPARE(QFileInfo(suggested).absolutePath(), QFileInfo(home.文档() + u"/x"_s).absolutePath());
        QCOMPARE(w_.界面()->技术内容()->toPlainText(), shown);
        QCOMPARE(w_.表单值(), values);
        QCOMPARE(w_.备份内容(), saved);

        const QString pdftotext = PDF工具(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not at hand here: the PDF's text is not checked");
        const QString text = PDF文本(pdftotext, path);
        const std::optional<推荐结果> result = w_.界面()->显示着的推荐();
        QVERIFY(result);
        const 打印稿 d = 打印稿之(*w_.界面(), shown, QDate(2026, 5, 1), &*result);
        QVERIFY(d.平衡 && d.用量);
        核对PDF文本(text, d, 1);
    }

    // A text that a command of its own shows prints under that command's label: the page's
    // heading, the continuation line and the PDF's title "青垄宝典 · <label>", and the file
    // proposed as "<label>-<date>.pdf"; a recommendation keeps its plot's title and name, and
    // any other text (the reset's welcome text) the program's.
    void texts_are_titled_by_their_command_data()
    {
        QTest::addColumn<QString>("command"); // a button, else a menu command
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("file");
        QTest::newRow("耕地选择") << u"耕地选择"_s << u"青垄宝典 · 耕地选择"_s << u"耕地选择-2026-05-01.pdf"_s;
        QTest::newRow("品种和种子选择") << u"品种和种子选择"_s << u"青垄宝典 · 品种和种子选择"_s
                                        << u"品种和种子选择-2026-05-01.pdf"_s;
        QTest::newRow("科学干燥") << u"科学干燥"_s << u"青垄宝典 · 科学干燥"_s << u"科学干燥-2026-05-01.pdf"_s;
        QTest::newRow("帮助") << u"帮助"_s << u"青垄宝典 · 帮助"_s << u"帮助-2026-05-01.pdf"_s;
        QTest::newRow("关于") << u"关于"_s << u"青垄宝典 · 关于"_s << u"关于-2026-05-01.pdf"_s;
        QTest::newRow("平衡施肥") << u"平衡施肥"_s << u"青垄宝典 施肥建议 东坡3号"_s << u"东坡3号-2026-05-01.pdf"_s;
        QTest::newRow("恢复到初始值") << u"恢复到初始值"_s << u"青垄宝典"_s << u"东坡3号-2026-05-01.pdf"_s;
    }
    void texts_are_titled_by_their_command()
    {
        QFETCH(QString, command);
        QFETCH(QString, title);
        QFETCH(QString, file);
        启动程序();
        const bool button = w_.窗口()->findChild<QPushButton*>(command) != nullptr;
        if (command != u"恢复到初始值"_s)
            w_.键入(参数::地块, u"东坡3号"_s);
        if (button)
            w_.点击(command);
        else
            w_.执行(command);
        if (command == u"恢复到初始值"_s) // the plot typed after the reset, which clears it
            w_.键入(参数::地块, u"东坡3号"_s);
        QString suggested;
        const QString path = w_.文件(u"文本.pdf"_s);
        打印命令& commands = *w_.界面()->打印();
        commands.选择PDF文件 = [&](const QString& s) {
            suggested = s;
            return path;
        };
        commands.导出PDF();
        QCOMPARE(QFileInfo(suggested).fileName(), file);
        const std::optional<PDF读出> pdf = 读PDF(读文件(path));
        QVERIFY(pdf);
        QCOMPARE(pdf->标题, title);
        const std::optional<推荐结果> shown = w_.界面()->显示着的推荐();
        QCOMPARE(shown.has_value(), command == u"平衡施肥"_s);
        打印稿 d = 打印稿之(*w_.界面(), w_.信息(), QDate(2026, 5, 1), shown ? &*shown : nullptr);
        if (!d.是推荐())
            d.标题 = title;
        核对文字(pdf->页, {d}, "the window's PDF");

        // Printed, the job bears the same title.
        QString job;
        commands.选择打印机 = [&](QPrinter& printer) {
            job = printer.docName();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(w_.文件(u"打印.pdf"_s));
            return true;
        };
        commands.打印();
        QCOMPARE(job, title);
    }

    // A card is of the plot it was worked out for. After 导入耕地参数 of another plot, and
    // after typing into the form, the card exported shows the recommendation's plot: its
    // location, its soil table, its area, its chart and amounts, with one line under the
    // title that the form has changed; pressed again, the card is of the new plot and the
    // line goes.
    void card_of_the_computed_plot()
    {
        启动程序();
        w_.键入(参数::省, u"山东省"_s);
        w_.键入(参数::地块, u"一组"_s);
        w_.点击(u"平衡施肥"_s);
        const QString shown = w_.信息();
        QVERIFY(w_.界面()->显示着的推荐());

        // Another plot's sheet: row 1 the import's names after the sample column, row 2 its
        // values.
        QStringList values;
        for (int i = 0; i < 导入项数; ++i)
            values << (i < 序号(参数::速效氮) ? QString() : u"#"_s + 描述(第(i)).初值.toString());
        values[序号(参数::省)] = u"河南省"_s;
        values[序号(参数::地块)] = u"二组"_s;
        values[序号(参数::速效氮)] = u"#90"_s;
        values[序号(参数::速效磷)] = u"#41.7"_s;
        values[序号(参数::速效钾)] = u"#128"_s;
        values.prepend(u"S2"_s);
        const QString sheet = 写簿(w_.文件(u"other.xlsx"_s), {QStringList{u"样品"_s} + 参数名(), values});
        w_.界面()->选择文件 = [&](const QString&, const QString&) { return sheet; };
        w_.执行(u"导入耕地参数"_s);
        QCOMPARE(w_.界面()->值(参数::速效磷), u"41.7"_s);
        QCOMPARE(w_.信息(), shown); // the import leaves the area as it was

        打印命令& commands = *w_.界面()->打印();
        QString suggested, path;
        commands.选择PDF文件 = [&](const QString& s) {
            suggested = s;
            return path;
        };
        const QString changed = u"表单在计算后已改动，本卡按计算时的数值。请重新按“平衡施肥”。"_s;
        const auto card = [&](const QString& name, const QString& notice, const QString& place, const QString& n,
                              const QString& area) {
            path = w_.文件(name);
            commands.导出PDF();
            QVERIFY2(读文件(path).startsWith("%PDF-"), qPrintable(path));
            const std::optional<推荐结果> result = w_.界面()->显示着的推荐();
            QVERIFY(result);
            const 打印稿 d = 打印稿之(*w_.界面(), w_.信息(), QDate(2026, 5, 1), &*result);
            QCOMPARE(d.改动, notice);
            QCOMPARE(d.地块, u"地块："_s + place);
            QCOMPARE(QFileInfo(suggested).fileName(), place.section(u' ', -1) + u"-2026-05-01.pdf"_s);
            QCOMPARE(d.表格[0][0].值, n);
            QVERIFY(d.用量);
            QCOMPARE(d.用量->标题, u"本地块用量（面积 "_s + area + u" 公顷）"_s);
            const QString pdftotext = PDF工具(u"pdftotext"_s);
            if (pdftotext.isEmpty())
                return; // the PDF's text is checked where poppler-utils are at hand
            const QString text = PDF文本(pdftotext, path);
            核对PDF文本(text, d, 1);
            QCOMPARE(text.contains(changed), !notice.isEmpty());
        };
        card(u"导入后.pdf"_s, changed, u"山东省 一组"_s, u"60"_s, u"1"_s);
        w_.键入(参数::速效氮, u"200"_s);
        w_.键入(参数::耕地面积, u"5"_s);
        card(u"键入后.pdf"_s, changed, u"山东省 一组"_s, u"60"_s, u"1"_s);
        w_.点击(u"平衡施肥"_s);
        card(u"再按后.pdf"_s, QString(), u"河南省 二组"_s, u"200"_s, u"5"_s);
        if (PDF工具(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not at hand here: the PDFs' text is not checked");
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
        w_.窗口()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w_.窗口()));
        w_.点击(u"平衡施肥"_s);
        QTextEdit* area = w_.界面()->技术内容();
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
        打印命令& commands = *w_.界面()->打印();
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
            path = w_.文件(u"%1.pdf"_s.arg(i));
            if (keyboard) {
                area->setFocus();
                QTest::keyClick(area, Qt::Key_F10, Qt::ShiftModifier);
            } else {
                const QPoint at = area->viewport()->mapTo(w_.窗口(), QPoint(20, 20));
                QTest::mouseClick(w_.窗口()->windowHandle(), Qt::RightButton, {}, at);
            }
            menu = w_.弹出菜单();
            QAction* action = menu->actions().value(command);
            QVERIFY(action);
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
            QVERIFY(w_.窗口()->isVisible());
            QVERIFY2(读文件(path).startsWith("%PDF-"), qPrintable(path));
            QCOMPARE(area->toPlainText(), shown);
        }
    }

    // Ctrl+P anywhere in the window prints; here the print dialog sends it to a PDF file.
    void ctrl_p_prints_the_document()
    {
        启动程序();
        w_.窗口()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w_.窗口()));
        const QString path = w_.文件(u"打印.pdf"_s);
        int asked = 0;
        w_.界面()->打印()->选择打印机 = [&](QPrinter& printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        w_.界面()->输入框(参数::速效氮)->setFocus();
        const QString shown = w_.界面()->技术内容()->toPlainText();
        const QStringList values = w_.表单值();
        QTest::keyClick(w_.窗口(), Qt::Key_P, Qt::ControlModifier);
        QTRY_COMPARE(asked, 1);
        QVERIFY(读文件(path).startsWith("%PDF-"));
        QCOMPARE(嵌入字体数(path), qsizetype{2});
        QCOMPARE(w_.界面()->技术内容()->toPlainText(), shown);
        QCOMPARE(w_.表单值(), values);
        QVERIFY(!QFileInfo::exists(备份文件路径(w_.数据文件夹())));
        QCOMPARE(w_.窗口()->menuBar()->actions().size(), qsizetype(菜单命令().size()));

        const QString pdftotext = PDF工具(u"pdftotext"_s);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not at hand here: the printed text is not checked");
        const QString text = PDF文本(pdftotext, path);
        核对PDF文本(text, 打印稿之(*w_.界面(), w_.界面()->技术内容()->toPlainText(), QDate(2026, 5, 1)), 1);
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
        QCOMPARE(安装Qt译文({w_.数据文件夹()}), nullptr); // no file there: English stays
        QVERIFY(撤销().startsWith(u"&Undo"_s));

        QStringList folders = Qt译文目录();
#ifdef Q_OS_WIN
        QCOMPARE(folders.value(0), QCoreApplication::applicationDirPath() + u"/translations"_s);
        // The Windows package puts the file beside the program; here it comes from Debian.
        const QString debian = QStringLiteral(TARVO_QT_TRANSLATIONS);
        if (!QFileInfo::exists(debian + u"/qtbase_zh_CN.qm"_s))
            QSKIP("qtbase_zh_CN.qm (qt6-translations-l10n) is not on the build machine");
        folders = {w_.数据文件夹(), debian};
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
