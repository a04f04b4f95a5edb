#include "batch/batch.h"
#include "form/parameters.h"
#include "shell/system_error.h"
#include "support/files.h"
#include "support/test_main.h"
#include "user_home.h"
#include "window/batch_dialog.h"
#include "window/info_area.h"
#include "window/main_form.h"
#include "window_fixture.h"
#include "xlsx/reader.h"
#include "xlsx/xlsx_fixtures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Row 1 laid out for the batch: the sample number, the 28 names of the import, the seven
// typed captions.
QStringList 全表头()
{
    QStringList row{u"样品编号"_s};
    row << 参数名();
    for (const 参数 f : 输入项)
        row << 描述(f).标题.toString();
    return row;
}

// A plot at the start values of the form (which the window computes a recommendation for),
// numbers as number cells.
QStringList 初值行(const QString& sample)
{
    QStringList row{sample};
    const auto cell = [](参数 f) {
        const QString start = 描述(f).初值.toString();
        return 描述(f).类 == 种类::数值 ? u"#"_s + start : start;
    };
    for (int i = 0; i < 28; ++i)
        row << cell(第(i));
    for (const 参数 f : 输入项)
        row << cell(f);
    return row;
}

// Three plots, the second without its nitrogen value.
行列 三个地块()
{
    行列 rows{全表头(), 初值行(u"S-1"_s), 初值行(u"S-2"_s), 初值行(u"S-3"_s)};
    rows[2][1 + 序号(参数::速效氮)] = QString();
    return rows;
}

// The fixture writer (libxlsxwriter) opens its file by a narrow path, which on Windows is in
// the ANSI code page: the sheet is written under an ASCII name beside, then renamed.
QString 写表(const QString& path, const 行列& rows)
{
    const QString ascii = QFileInfo(path).dir().filePath(u"fixture-being-written.xlsx"_s);
    写簿(ascii, rows);
    QFile::remove(path);
    if (!QFile::rename(ascii, path))
        中止测试(qPrintable(u"cannot rename the fixture to "_s + path), __FILE__, __LINE__);
    return path;
}

QString 文本(const QLabel* label) { return label->isVisible() ? label->text() : QString(); }

bool 红字(const QLabel* label) { return label->palette().color(QPalette::WindowText) == QColor(Qt::red); }

} // namespace

class BatchDialogTest : public QObject {
    Q_OBJECT
    窗口夹具 w_;
    QTemporaryDir 大表夹_;
    QString 大表_; // enough plots that a run is still under way when the test stops it

    批量施肥对话框* 对话框(std::source_location at = std::source_location::current())
    {
        批量施肥对话框* d = w_.界面()->批量()->对话框();
        窗口夹具::要求(d != nullptr, u"the dialog 批量施肥建议 is not open"_s, at);
        return d;
    }
    template <class T>
    T* 部件(const QString& name, std::source_location at = std::source_location::current())
    {
        T* w = 对话框(at)->findChild<T*>(name);
        窗口夹具::要求(w != nullptr, u"no “%1” in the dialog"_s.arg(name), at);
        return w;
    }
    QLabel* 结果() { return 部件<QLabel>(u"结果"_s); }

    // The file dropped on the information area, as a file manager drops it; the dialog opens
    // on it once the drop is over, and its review is done.
    void 拖放(const QString& path)
    {
        QWidget* viewport = w_.界面()->技术内容()->viewport();
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        const QPointF at(20, 20);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(w_.界面()->批量()->对话框() == nullptr); // not inside the drop
        QTRY_VERIFY(w_.界面()->批量()->对话框() && 对话框()->isVisible());
        QCOMPARE(QDir::fromNativeSeparators(部件<QLineEdit>(u"化验结果表"_s)->text()), path);
        // A big sheet's shared strings are read whole first: more time under Wine.
        QTRY_VERIFY_WITH_TIMEOUT(部件<QTableWidget>(u"各列用处"_s)->rowCount() > 0 || 部件<QLabel>(u"预览错误"_s)->isVisible(), 30000);
    }

    void 开始并等待()
    {
        QPushButton* start = 部件<QPushButton>(u"开始"_s);
        QVERIFY(start->isEnabled());
        start->click();
        QVERIFY(对话框()->运行中());
        QTRY_VERIFY_WITH_TIMEOUT(!对话框()->运行中(), 60000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(大表夹_.isValid());
        行列 rows{全表头()};
        for (int i = 1; i <= 40000; ++i)
            rows << 初值行(u"S-%1"_s.arg(i));
        大表_ = 写表(大表夹_.filePath(u"大表.xlsx"_s), rows);
    }
    void init() { w_.新数据文件夹(); }
    void cleanup() { w_.关闭(); }

    // The entry sits right below 导出PDF… and opens the dialog once the menu is done; 浏览…
    // starts in the documents folder, and the outputs follow the input picked.
    void menu_entry_opens_the_dialog()
    {
        测试家目录 home;
        w_.启动程序();
        QWidget* viewport = w_.界面()->技术内容()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), viewport->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(viewport, &event);
        const QList<QAction*> actions = w_.弹出菜单()->actions();
        QVERIFY(actions.size() > 4);
        QCOMPARE(actions[1]->text(), u"导出PDF…"_s);
        QCOMPARE(actions[2]->text(), u"批量施肥建议…"_s);
        QVERIFY(actions[3]->isSeparator());
        w_.关闭菜单();
        actions[2]->trigger();
        QVERIFY(w_.界面()->批量()->对话框() == nullptr);
        QTRY_VERIFY(w_.界面()->批量()->对话框() && 对话框()->isVisible());
        QCOMPARE(对话框()->windowTitle(), u"批量施肥建议"_s);

        const QString input = 写表(w_.文件(u"春季.化验.xlsx"_s), 三个地块());
        QString title, folder;
        对话框()->选择输入 = [&](const QString& t, const QString& f) {
            title = t;
            folder = f;
            return input;
        };
        部件<QPushButton>(u"化验结果表浏览"_s)->click();
        QVERIFY(!title.isEmpty());
        QCOMPARE(QFileInfo(folder).canonicalFilePath(), QFileInfo(home.文档()).canonicalFilePath());
        QCOMPARE(QDir::fromNativeSeparators(部件<QLineEdit>(u"施肥建议表"_s)->text()), w_.文件(u"春季.化验-施肥建议.xlsx"_s));
        QCOMPARE(QDir::fromNativeSeparators(部件<QLineEdit>(u"施肥卡"_s)->text()), w_.文件(u"春季.化验-施肥卡.pdf"_s));
        QTRY_VERIFY(部件<QPushButton>(u"开始"_s)->isEnabled());

        // An output the user typed stays when another input is picked.
        QLineEdit* output = 部件<QLineEdit>(u"施肥建议表"_s);
        output->clear();
        QTest::keyClicks(output, w_.文件(u"mine.xlsx"_s));
        const QString other = 写表(w_.文件(u"秋季.xlsx"_s), 三个地块());
        对话框()->设输入(other);
        QCOMPARE(QDir::fromNativeSeparators(output->text()), w_.文件(u"mine.xlsx"_s));
        QCOMPARE(QDir::fromNativeSeparators(部件<QLineEdit>(u"施肥卡"_s)->text()), w_.文件(u"秋季-施肥卡.pdf"_s));
    }

    // The review of a sheet dropped on the area, before anything runs: what each column is
    // read as, the warnings, the first plots as their fields will read.
    void review_shows_what_the_run_reads()
    {
        w_.启动程序();
        // A lab's sheet with a name column that matches nothing, a formula for the potassium
        // and most soil names missing; seven plots, of which five are shown.
        const QString area = 描述(参数::耕地面积).标题.toString();
        行列 rows{{u"样品编号"_s, u"姓名"_s, u"氮"_s, u"钾"_s, u"pH"_s, area}};
        for (int i = 1; i <= 7; ++i)
            rows << QStringList{u"S-%1"_s.arg(i), u"农户%1"_s.arg(i), u"#%1"_s.arg(50 + i), u"=C%1*2"_s.arg(i + 1), u"#6.5"_s, u"#1.5"_s};
        const QString input = 写表(w_.文件(u"化验.xlsx"_s), rows);
        拖放(input);
        const 批预览 expected = 预览批表(input);
        QVERIFY(expected.错误.isEmpty());

        QTableWidget* columns = 部件<QTableWidget>(u"各列用处"_s);
        QCOMPARE(columns->rowCount(), 6);
        const auto use = [&](int r) { return columns->item(r, 0)->text() + u' ' + columns->item(r, 1)->text() + u' ' + columns->item(r, 2)->text(); };
        QVERIFY2(use(0).startsWith(u"A 样品编号 样品"_s), qPrintable(use(0)));
        QCOMPARE(use(1), u"B 姓名 原样保留"_s);
        QCOMPARE(use(2), u"C 氮 读作“%1”"_s.arg(描述(参数::速效氮).标题.toString()));
        QCOMPARE(use(3), u"D 钾 读作“%1”"_s.arg(描述(参数::速效钾).标题.toString()));
        QCOMPARE(use(5), u"F %1 读作“%1”"_s.arg(area));

        // Every warning of the review, prominently, among them the column no name matched.
        QVERIFY(!expected.警告.isEmpty());
        const QString warnings = 文本(部件<QLabel>(u"预览警告"_s));
        for (const QString& w : expected.警告)
            QVERIFY2(warnings.contains(w), qPrintable(w));
        QVERIFY(warnings.contains(u"姓名"_s));
        QVERIFY(部件<QLabel>(u"预览警告"_s)->font().bold());

        QTableWidget* plots = 部件<QTableWidget>(u"前几个地块"_s);
        QCOMPARE(plots->columnCount(), 5);
        QCOMPARE(plots->rowCount(), 参数个数);
        QCOMPARE(plots->horizontalHeaderItem(0)->text(), u"第 2 行"_s);
        QCOMPARE(plots->horizontalHeaderItem(4)->text(), u"第 6 行"_s);
        QCOMPARE(plots->item(序号(参数::速效氮), 0)->text(), u"51"_s);
        QCOMPARE(plots->item(序号(参数::速效氮), 4)->text(), u"55"_s);
        QCOMPARE(plots->item(序号(参数::速效钾), 2)->text(), u"=C4*2"_s);
        QCOMPARE(plots->item(序号(参数::耕地面积), 1)->text(), u"1.5"_s);
        QVERIFY(部件<QPushButton>(u"开始"_s)->isEnabled());
        QVERIFY(!部件<QLabel>(u"预览错误"_s)->isVisible());
    }

    // An input the run refuses: its message in red, and 开始 stays off.
    void review_error_disables_start_data()
    {
        QTest::addColumn<bool>("workbook");
        QTest::newRow("不是工作簿") << false;
        QTest::newRow("没有认得的列名") << true;
    }
    void review_error_disables_start()
    {
        QFETCH(bool, workbook);
        w_.启动程序();
        const QString input = w_.文件(u"坏表.xlsx"_s);
        if (workbook)
            写表(input, {{u"甲"_s, u"乙"_s}, {u"1"_s, u"2"_s}});
        else
            QVERIFY(写文件(input, QByteArray("\0\x01 ", 3) + "氮,磷\n"));
        拖放(input);
        const QString expected = 预览批表(input).错误;
        QVERIFY(!expected.isEmpty());
        QLabel* error = 部件<QLabel>(u"预览错误"_s);
        QTRY_COMPARE(文本(error), expected);
        QVERIFY(红字(error));
        QVERIFY(!部件<QPushButton>(u"开始"_s)->isEnabled());
        QCOMPARE(部件<QTableWidget>(u"各列用处"_s)->rowCount(), 0);
    }

    // 开始: the run on its thread, the progress to the end, the one line, the files written;
    // the window's form and backup file stay as they were. The two buttons open the output
    // and its folder.
    void run_writes_the_output_data()
    {
        QTest::addColumn<bool>("cards");
        QTest::addColumn<bool>("csv");
        QTest::newRow("施肥建议表") << false << false;
        QTest::newRow("连同施肥卡") << true << false;
        QTest::newRow("CSV 文件，扩展名大写") << false << true;
    }
    void run_writes_the_output()
    {
        QFETCH(bool, cards);
        QFETCH(bool, csv);
        w_.启动程序();
        w_.点击(u"平衡施肥"_s);
        const QStringList form = w_.表单值();
        const QByteArray backup = w_.备份内容();
        const QString shown = w_.信息();

        const QString input = csv ? w_.文件(u"化验.CSV"_s) : 写表(w_.文件(u"化验.xlsx"_s), 三个地块());
        if (csv)
            QVERIFY(写文件(input, CSV文本(三个地块())));
        拖放(input);
        部件<QCheckBox>(u"同时生成施肥卡"_s)->setChecked(cards);
        const QString output = w_.文件(u"化验-施肥建议.xlsx"_s);
        const QString pdf = w_.文件(u"化验-施肥卡.pdf"_s);
        开始并等待();

        QCOMPARE(结果()->text(), u"已为 3 个地块写出施肥建议；其中 1 个地块缺少检测值"_s);
        QVERIFY(!红字(结果()));
        QProgressBar* progress = 部件<QProgressBar>(u"进度"_s);
        QCOMPARE(progress->value(), progress->maximum());
        QCOMPARE(progress->text(), u"3 / 3 个地块"_s);
        QVERIFY(部件<QLabel>(u"用时"_s)->text().startsWith(u"用时 "_s));
        const 表摘要 written = 读表(output);
        QCOMPARE(written.行数, 4);
        QCOMPARE(written.首行.at(0).显示(), u"样品编号"_s);
        QCOMPARE(written.次行.at(0).显示(), u"S-1"_s);
        QCOMPARE(读文件(pdf).startsWith("%PDF-"), cards);
        QCOMPARE(w_.表单值(), form);
        QCOMPARE(w_.备份内容(), backup);
        QCOMPARE(w_.信息(), shown);

        QList<QUrl> opened;
        对话框()->打开网址 = [&](const QUrl& url) {
            opened << url;
            return true;
        };
        部件<QPushButton>(u"打开结果"_s)->click();
        部件<QPushButton>(u"打开所在文件夹"_s)->click();
        QCOMPARE(opened, (QList<QUrl>{QUrl::fromLocalFile(output), QUrl::fromLocalFile(w_.数据文件夹())}));
        // A system without a program for it: said in red, with the file.
        对话框()->打开网址 = [](const QUrl&) { return false; };
        部件<QPushButton>(u"打开结果"_s)->click();
        QVERIFY(红字(结果()));
        QVERIFY2(结果()->text().contains(路径文本(output)), qPrintable(结果()->text()));
    }

    // Stopping a run that works: 取消, closing the dialog (关闭, the title bar) or quitting the
    // program. The run ends, no thread is left, nothing is written and the old output stays.
    void stopping_writes_nothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("取消") << u"取消"_s;
        QTest::newRow("关闭") << u"关闭"_s;
        QTest::newRow("标题栏") << u"close"_s;
        QTest::newRow("退出程序") << u"退出"_s;
    }
    void stopping_writes_nothing()
    {
        QFETCH(QString, how);
        w_.启动程序();
        QTemporaryDir folder; // apart from the data folder, which quitting saves into
        QVERIFY(folder.isValid());
        const QString input = folder.filePath(u"大表.xlsx"_s);
        QVERIFY(QFile::copy(大表_, input));
        const QString output = folder.filePath(u"大表-施肥建议.xlsx"_s);
        QVERIFY(写文件(output, "the old output"));
        const QStringList before = 文件夹内容(folder.path());
        拖放(input);
        部件<QPushButton>(u"开始"_s)->click();
        QProgressBar* progress = 部件<QProgressBar>(u"进度"_s);
        // The window's loop goes on while the plots are computed.
        QTRY_VERIFY_WITH_TIMEOUT(progress->maximum() > 0 && progress->value() > 0, 30000);
        QVERIFY(对话框()->运行中());
        QVERIFY(progress->value() < progress->maximum());

        QPointer<批量施肥对话框> dialog = 对话框();
        if (how == u"取消"_s) {
            部件<QPushButton>(u"取消"_s)->click();
            QTRY_VERIFY(!dialog->运行中());
            QVERIFY2(结果()->text().startsWith(u"已取消，没有写出任何文件"_s), qPrintable(结果()->text()));
            QVERIFY(结果()->text().contains(路径文本(output)));
            QVERIFY(!部件<QPushButton>(u"打开结果"_s)->isEnabled());
        } else if (how == u"退出"_s) {
            // The program quits: the window goes, and the dialog with it once the run has ended.
            w_.退出();
            QVERIFY(dialog.isNull());
        } else {
            if (how == u"关闭"_s)
                部件<QPushButton>(u"关闭"_s)->click();
            else
                dialog->close();
            // Closed only once the run has ended; then the dialog goes.
            QVERIFY(!dialog.isNull() && !dialog->isVisible());
            QVERIFY(!dialog->运行中());
            QTRY_VERIFY(dialog.isNull());
            QVERIFY(w_.界面()->批量()->对话框() == nullptr);
        }
        QCOMPARE(读文件(output), QByteArray("the old output"));
        QCOMPARE(文件夹内容(folder.path()), before);
    }

    // 保存模板…: a workbook whose row 1 the batch reads, or the failure in red with the path.
    void saves_the_template_data()
    {
        QTest::addColumn<bool>("folderThere");
        QTest::newRow("写成") << true;
        QTest::newRow("文件夹不存在") << false;
    }
    void saves_the_template()
    {
        QFETCH(bool, folderThere);
        w_.启动程序();
        w_.界面()->批量()->打开();
        QTRY_VERIFY(w_.界面()->批量()->对话框());
        const QString path = folderThere ? w_.文件(u"模板.xlsx"_s) : w_.文件(u"没有/模板.xlsx"_s);
        对话框()->选择保存 = [&](const QString&, const QString& suggested, const QString&) {
            return suggested.endsWith(u".xlsx"_s) ? path : QString();
        };
        部件<QPushButton>(u"保存模板"_s)->click();
        QVERIFY(结果()->text().contains(路径文本(path)));
        QCOMPARE(红字(结果()), !folderThere);
        if (!folderThere) {
            QVERIFY2(结果()->text().startsWith(u"保存模板失败："_s), qPrintable(结果()->text()));
            QVERIFY(!QFileInfo::exists(path));
            return;
        }
        const 表摘要 sheet = 读表(path);
        QCOMPARE(sheet.行数, 2);
        QCOMPARE(sheet.首行.at(0).显示(), u"样品编号"_s);
        const 批预览 review = 预览批表(path);
        QVERIFY(review.错误.isEmpty());
        QCOMPARE(review.土壤名数, 18);
    }
};

TARVO_TEST(BatchDialogTest)
#include "batch_dialog_test.moc"
