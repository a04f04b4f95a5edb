#include "batch/batch.h"
#include "commands/import.h"
#include "commands/reset.h"
#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "persistence/backup.h"
#include "print/fonts.h"
#include "shell/system_error.h"
#include "support/test_main.h"
#include "user_home.h"
#include "window/main_form.h"
#include "window_fixture.h"
#include "xlsx/xlsx_fixtures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>

#include <cerrno>

using namespace Qt::StringLiterals;

using 键入值 = QList<QPair<int, QString>>; // field, text

// The commands through the real window: buttons and menu commands clicked, fields typed
// into, the program closed with "退出" and started again on the same data folder.
class WindowCommandsTest : public QObject {
    Q_OBJECT
    窗口夹具 w_;

private Q_SLOTS:
    void initTestCase() { 安装字体替代(); }
    void init() { w_.新数据文件夹(); }
    void cleanup() { w_.关闭(); }

    void first_start_then_one_stage_button_saves_the_start_values()
    {
        w_.启动程序();
        QVERIFY(!QFile::exists(备份文件路径(w_.数据文件夹())));
        w_.点击(u"耕地选择"_s);
        const QByteArray saved = w_.备份内容();
        QCOMPARE(saved, 编码备份(内存表单()));
        QVERIFY(saved.startsWith("[\"--\", \"--\", \"--\", \"--\", \"--\", \"--\", \"--\", \"0\\u00b00\\u20320\\u2033\""));
        QVERIFY(w_.信息().startsWith(u"\n            宜选择土质为沙壤土"_s));
    }

    void only_the_last_save_survives_a_restart()
    {
        w_.启动程序();
        QCOMPARE(w_.界面()->值(参数::速效氮), u"60"_s);
        w_.键入(参数::省, u"广西"_s);
        w_.键入(参数::速效磷, u"12.5"_s);
        w_.点击(u"科学干燥"_s);
        QVERIFY(w_.信息().contains(u"收获后应及时安全干燥"_s));
        w_.键入(参数::市, u"南宁"_s); // typed after the last save
        w_.执行(u"关于"_s); // About does not save
        w_.退出();

        w_.启动程序();
        QCOMPARE(w_.界面()->值(参数::省), u"广西"_s);
        QCOMPARE(w_.界面()->值(参数::速效磷), u"12.5"_s);
        QCOMPARE(w_.界面()->值(参数::市), u"--"_s);
        QCOMPARE(w_.界面()->值(参数::速效氮), u"60.0"_s); // a number saved as a double
        QCOMPARE(w_.界面()->值(参数::海拔), u"0"_s);
    }

    void reset_then_stage_button_saves_the_preset_set()
    {
        w_.启动程序();
        w_.执行(u"恢复到初始值"_s);
        QCOMPARE(w_.界面()->值(参数::省), u"广西"_s);
        QCOMPARE(w_.界面()->值(参数::经度), QString());
        QVERIFY(!QFile::exists(备份文件路径(w_.数据文件夹()))); // the reset does not save
        w_.点击(u"安全存放"_s);
        内存表单 preset;
        恢复(preset);
        QCOMPARE(w_.备份内容(), 编码备份(preset));
        w_.退出();
        w_.启动程序();
        QCOMPARE(w_.界面()->值(参数::地块), u"地块1"_s);
        QCOMPARE(w_.界面()->值(参数::经度), u"--"_s);
        QCOMPARE(w_.界面()->值(参数::氮肥), QString());
    }

    void help_saves_about_does_not()
    {
        w_.启动程序();
        w_.执行(u"关于"_s);
        QVERIFY(!QFile::exists(备份文件路径(w_.数据文件夹())));
        QVERIFY(w_.信息().contains(u"简称：TARVO"_s));
        w_.执行(u"帮助"_s);
        QCOMPARE(w_.备份内容(), 编码备份(内存表单()));
        QVERIFY(w_.信息().startsWith(u"\n一、主要功能"_s));
    }

    void balanced_fertilisation_through_the_window()
    {
        w_.启动程序();
        w_.点击(u"平衡施肥"_s);
        const QStringList lines = w_.信息().split(u'\n');
        QCOMPARE(lines[1], u"    建议按下列肥料种类和用量施用\uff1a"_s);
        QCOMPARE(lines[3], u"            硫酸钾复合肥:750\u338f/公顷(50\u338f/亩,30.0g/m,3.6g/穴)"_s);
        内存表单 core; // the core's run on the start values, line for line
        上下文 c{core, [] {}};
        平衡施肥(c);
        QCOMPARE(w_.信息(), core.信息());
        QCOMPARE(w_.界面()->值(参数::钙肥), u"--"_s);
        QCOMPARE(w_.界面()->选项(参数::磷肥),
                 (QStringList{u"优等品钙镁磷肥"_s, u"重过磷酸钙"_s, u"磷矿粉"_s, u"硫酸钾复合肥"_s}));
        w_.退出();
        w_.启动程序(); // the final save holds the changed choices
        QCOMPARE(w_.界面()->值(参数::磷肥), u"重过磷酸钙"_s);
        QCOMPARE(w_.界面()->值(参数::钙肥), u"--"_s);
    }

    // One click on 平衡施肥 gives what the batch gives for a sheet row of the same form: where
    // the first run ends with the compound fertiliser's message, the message line, a line
    // break and the second run's report, and the fields (and the saved file) as the second
    // run left them.
    void one_press_gives_the_batch_row_data()
    {
        QTest::addColumn<键入值>("typed");
        QTest::addColumn<QString>("first");                    // the area's first line
        QTest::newRow("初始值") << 键入值{} << QString();
        QTest::newRow("土壤氮足") << 键入值{{序号(参数::速效氮), u"200"_s}}
                                  << u"土壤可提供足够的氮营养，不建议施用N、P、K三元复合肥！"_s;
        QTest::newRow("钙肥足磷")
            << 键入值{{序号(参数::速效钙), u"2.0"_s}, {序号(参数::pH), u"7.5"_s},
                                          {序号(参数::钙肥), u"普通过磷酸钙"_s}}
            << u"施用的普通过磷酸钙可提供足够的磷营养，不建议施用N、P、K三元复合肥！"_s;
    }
    void one_press_gives_the_batch_row()
    {
        QFETCH(键入值, typed);
        QFETCH(QString, first);
        w_.启动程序();
        for (const auto& [field, text] : typed)
            w_.键入(第(field), text);
        std::vector<格> names{格::文字(u"样品"_s)}, cells{格::文字(u"S1"_s)};
        const QStringList columns = 输出列名();
        for (int i = 0; i < 参数个数; ++i) {
            names.push_back(格::文字(columns[i]));
            cells.push_back(格::文字(w_.界面()->值(第(i))));
        }
        const 地块结果 row = 计算地块(批表头(names), cells, 2);

        w_.点击(u"平衡施肥"_s);
        QCOMPARE(w_.信息(), row.报告);
        QCOMPARE(w_.信息().section(u'\n', 0, 0), first);
        QVERIFY(w_.信息().contains(u"建议按下列肥料种类和用量施用"_s));
        QCOMPARE(w_.表单值(), QStringList(row.字段.begin(), row.字段.end()));
        QCOMPARE(w_.备份内容(), 编码备份(*w_.界面()));
        const std::optional<推荐结果> shown = w_.界面()->显示着的推荐();
        QVERIFY(shown);
        QCOMPARE(shown->改用分开施肥, !first.isEmpty());
        QCOMPARE(shown->字段, row.字段);
    }

    void unreadable_target_yield_moves_the_focus()
    {
        w_.启动程序();
        w_.窗口()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w_.窗口()));
        w_.键入(参数::目标产量, u"4500kg"_s);
        w_.点击(u"平衡施肥"_s);
        QCOMPARE(w_.信息(), u"请输入目标产量，必须为不带单位的纯数字！"_s);
        QCOMPARE(w_.界面()->值(参数::目标产量), u"3750"_s);
        QWidget* target = w_.界面()->输入框(参数::目标产量);
        QTRY_VERIFY(target->hasFocus() || target->isAncestorOf(QApplication::focusWidget()));
    }

    // A sheet written by LibreOffice Calc, picked in the file dialog of "导入耕地参数".
    void import_through_the_menu_is_not_saved()
    {
        w_.启动程序();
        w_.点击(u"耕地选择"_s); // the last save: the start values
        const QString shown = w_.信息();
        w_.界面()->选择文件 = [](const QString&, const QString&) {
            return QStringLiteral(TARVO_TEST_DATA "/xlsx/libreoffice_key_value.xlsx");
        };
        w_.执行(u"导入耕地参数"_s);
        QCOMPARE(w_.界面()->值(参数::省), u"山东"_s);
        QCOMPARE(w_.界面()->值(参数::县), u"莱阳"_s);
        QCOMPARE(w_.界面()->值(参数::速效磷), u"12.5"_s);
        QCOMPARE(w_.界面()->值(参数::速效钾), u"--"_s);
        QCOMPARE(w_.界面()->值(参数::目标产量), u"4500"_s); // not imported
        // The text stays, and what the sheet lacks follows it.
        QCOMPARE(w_.界面()->技术内容()->正文(), shown);
        QCOMPARE(w_.信息(), shown + u"\n\n导入提示：只找到 18 个土壤养分名中的 4 个：速效氮、有效磷(mg/kg)、pH值、土壤容重(g/cm³)。"_s);
        w_.退出();
        w_.启动程序();
        QCOMPARE(w_.界面()->值(参数::省), u"--"_s);
        QCOMPARE(w_.界面()->值(参数::速效磷), u"10.0"_s);
    }

    // The import's notices follow the area's text in blue; a failure of the import takes
    // their place in red, and a later import that needs no notice takes either away. Where
    // the failure had replaced the banner, the banner comes back.
    void import_notices_and_their_removal()
    {
        QStringList soil;
        for (int i = 首个土壤项; i < 导入项数; ++i)
            soil.append(参数名()[i]);
        const QString few = 写簿(w_.文件(u"few.xlsx"_s), {{u"省"_s, u"市"_s, u"碱解氮"_s, u"有效磷"_s}, {u"山东"_s, u"烟台"_s, u"#60"_s, u"#10"_s}});
        const QString all = 写簿(w_.文件(u"all.xlsx"_s), {QStringList{u"样品编号"_s} + soil, QStringList{u"1号"_s} + QStringList(soil.size(), u"#5"_s)});
        const QString bad = w_.文件(u"bad.xlsx"_s);
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\0\x01\x02", 3));
        f.close();
        QString picked;
        const auto import = [&](const QString& path) {
            picked = path;
            w_.执行(u"导入耕地参数"_s);
        };

        w_.启动程序();
        w_.界面()->选择文件 = [&](const QString&, const QString&) { return picked; };
        w_.点击(u"耕地选择"_s);
        信息区* area = w_.界面()->技术内容();
        const QString text = w_.信息();
        const auto noteColour = [&] {
            QColor colour;
            for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().position() >= text.size() + 2)
                        colour = it.fragment().charFormat().foreground().color();
            return colour;
        };

        import(few);
        QCOMPARE(w_.界面()->值(参数::市), u"烟台"_s);
        QCOMPARE(w_.信息(), text + u"\n\n导入提示：A 列“省”是样品列，没有读入；把样品编号放在 A 列，参数从 B 列开始。\n"
                                   "导入提示：只找到 18 个土壤养分名中的 2 个：碱解氮、有效磷。"_s);
        QCOMPARE(area->正文(), text);
        QCOMPARE(noteColour(), QColor(u"blue"_s));

        import(bad);
        QCOMPARE(w_.信息(), text + u"\n\n导入失败：“"_s + QDir::toNativeSeparators(bad) + u"”不是可读的表格文件（.xlsx、.xls 或 .csv）。表单上的数值没有改变。"_s);
        QCOMPARE(noteColour(), QColor(u"red"_s));
        QCOMPARE(w_.界面()->值(参数::市), u"烟台"_s);

        import(all);
        QCOMPARE(w_.信息(), text);
        QCOMPARE(w_.界面()->值(参数::速效氮), u"5"_s);
        import(few);
        import(all);
        QCOMPARE(w_.信息(), text);

        w_.关闭();
        w_.启动程序();
        w_.界面()->选择文件 = [&](const QString&, const QString&) { return picked; };
        area = w_.界面()->技术内容();
        QVERIFY(area->显示着横幅());
        const QString banner = w_.信息();
        import(bad);
        QVERIFY(w_.信息().startsWith(u"导入失败："_s));
        import(all);
        QVERIFY(area->显示着横幅());
        QCOMPARE(w_.信息(), banner);
    }

    // "导入耕地参数" clicked on the menu bar opens its dialog once the click is over, titled
    // with the command, in the user's documents folder (never the working folder, which is
    // the program's own when a shortcut starts it); the next import of the same run starts
    // where the last file was picked, the next run in the documents folder again.
    void import_dialog_title_and_folder()
    {
        测试家目录 home;
        QTemporaryDir program;
        QVERIFY(program.isValid());
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(program.path()));
        const auto back = qScopeGuard([&] { QDir::setCurrent(cwd); });
        const QString sheet = QStringLiteral(TARVO_TEST_DATA "/xlsx/libreoffice_key_value.xlsx");

        // The real dialog, cancelled once it shows, its title and folder noted. The file
        // of an import is picked through the seam.
        QStringList titles, folders, filters;
        QTimer answer;
        answer.setInterval(20);
        connect(&answer, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                titles << dialog->windowTitle();
                folders << dialog->directory().absolutePath();
                filters = dialog->nameFilters();
            }
            modal->close();
        });
        answer.start();
        const auto click = [&] {
            QMenuBar* bar = w_.窗口()->menuBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w_.菜单命令(u"导入耕地参数"_s)).center());
        };

        w_.启动程序();
        click();
        QCOMPARE(titles.size(), 0); // not opened inside the menu bar's click
        QTRY_COMPARE(titles.size(), 1);
        const auto dialog = w_.界面()->选择文件;
        w_.界面()->选择文件 = [&](const QString&, const QString&) { return sheet; };
        click();
        QTRY_COMPARE(w_.界面()->值(参数::省), u"山东"_s);
        w_.界面()->选择文件 = dialog;
        click();
        QTRY_COMPARE(titles.size(), 2);
        w_.关闭();
        w_.启动程序();
        click();
        QTRY_COMPARE(titles.size(), 3);
        QCOMPARE(titles, QStringList(3, u"导入耕地参数"_s));
        // All three kinds first, then each.
        QCOMPARE(filters, (QStringList{u"表格文件 (*.xlsx *.xls *.csv)"_s, u"Excel 工作簿 (*.xlsx)"_s,
                                       u"Excel 97-2003 工作簿 (*.xls)"_s, u"CSV 文件 (*.csv)"_s}));
        QCOMPARE(folders, (QStringList{home.文档(), QFileInfo(sheet).absolutePath(), home.文档()}));
        QVERIFY(!folders.contains(program.path()));
    }

    // A save that cannot be written ends the handler: the area shows why in place of what
    // it showed, the window stays and the next command works.
    void failed_save_ends_only_the_handler()
    {
        QFile blocker(w_.文件(u"not-a-folder"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        w_.启动程序([this] { return w_.文件(u"not-a-folder/TARVO_data"_s); });
        w_.点击(u"水分管理"_s);
#ifdef Q_OS_WIN
        const QString 不是文件夹的原因 = Windows错误原因(3); // ERROR_PATH_NOT_FOUND
#else
        const QString 不是文件夹的原因 = 错误原因(ENOTDIR);
#endif
        const QString told = w_.信息();
        QVERIFY2(told.startsWith(u"保存失败：备份文件%1没有写成："_s.arg(路径文本(w_.文件(u"not-a-folder/TARVO_data/backdata.txt"_s))))
                     && told.contains(u"（%1）"_s.arg(不是文件夹的原因)),
                 qPrintable(told));
        w_.执行(u"帮助"_s);
        QCOMPARE(w_.信息(), told);
        QVERIFY(w_.窗口()->isVisible());
        w_.执行(u"关于"_s);
        QVERIFY(w_.信息().contains(u"版本号：V1.0"_s));
    }
};

TARVO_TEST(WindowCommandsTest)
#include "window_commands_test.moc"
