#include "content/welcome.h"
#include "print/fonts.h"
#include "shell/geometry.h"
#include "support/test_main.h"
#include "window/info_area.h"
#include "window/main_form.h"
#include "window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QHash>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <span>
#include <stdexcept>

using namespace Qt::StringLiterals;

class MainFormTest : public QObject {
    Q_OBJECT
    窗口夹具 w_;
    QHash<QString, QStringList> 替代表_; // Qt's substitutes of every family in play, before any window

private Q_SLOTS:
    void initTestCase()
    {
        安装字体替代();
        for (const QString& name : {u"宋体"_s, u"华文黑体"_s})
            for (const QString& f : QStringList{name} + QFont::substitutes(name))
                替代表_.insert(f, QFont::substitutes(f));
    }
    void init()
    {
        w_.新数据文件夹();
        w_.启动程序();
    }
    void cleanup() { w_.关闭(); }

    // The window as started on this screen keeps the geometry rule (the rule's own cases are
    // GeometryTest's, the users' screens the screens test's): each dimension the larger of
    // 80 % x 60 % of the screen and the content's natural size, capped at the available room;
    // the largest font factor at which the content fits; the frame centred by the screen's
    // formula, moved only as far as the available part needs.
    void title_and_geometry()
    {
        QCOMPARE(w_.窗口()->windowTitle(), u"青垄宝典"_s);
        QMainWindow* window = w_.窗口();
        主界面* form = w_.界面();
        const QRect screen = window->screen()->geometry();
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        QVERIFY(available.contains(frame));
        const QMargins margins = window->windowHandle()->frameMargins();
        const QSize room = available.size().shrunkBy(margins);
        const 窗口几何 specified = 计算几何(screen.width(), screen.height());
        const int percent = form->字体百分比();
        QVERIFY2(percent >= 最小字体百分比 && percent <= 最大字体百分比 && percent % 字体百分比步长 == 0,
                 qPrintable(QString::number(percent)));

        // The size: the natural width at the window's font factor, and the natural height at
        // the width that gives.
        const int naturalW = form->自然宽();
        const int width = std::min(std::max(specified.宽, naturalW), room.width());
        // A maximised window keeps the size it takes when restored.
        const QSize size = window->isMaximized() ? window->normalGeometry().size() : window->size();
        QCOMPARE(size.width(), width);
        const 内容高度 natural = form->自然高(width);
        QCOMPARE(size.height(), std::min(std::max(specified.高, natural.高(自然行数)), room.height()));
        QCOMPARE(window->isMaximized(), natural.高(最大化行数) > room.height());
        // A larger factor would not fit; the window's own comes back.
        if (percent < 最大字体百分比) {
            form->设字体百分比(percent + 字体百分比步长);
            const int largerW = form->自然宽();
            const bool fits = largerW <= room.width()
                && form->自然高(std::min(std::max(specified.宽, largerW), room.width())).高(最少行数) <= room.height();
            form->设字体百分比(percent);
            form->自然高(width);
            QVERIFY2(!fits, qPrintable(u"the fonts fit at %1 %"_s.arg(percent + 字体百分比步长)));
        }

        // The place (restored, for a maximised window): centred on the screen, then kept
        // inside the available part.
        const QSize outer = size.grownBy(margins);
        const QPoint placed = window->isMaximized()
            ? window->normalGeometry().topLeft() - QPoint(margins.left(), margins.top())
            : frame.topLeft();
        const int x = screen.x() + (screen.width() - size.width()) / 2;
        const int y = screen.y() + (screen.height() - size.height()) / 2;
        QCOMPARE(placed.x(), std::clamp(x, available.left(), available.left() + available.width() - outer.width()));
        QCOMPARE(placed.y(), std::clamp(y, available.top(), available.top() + available.height() - outer.height()));
    }

    void fields_show_their_start_values()
    {
        for (const 字段描述& d : 参数表) {
            QWidget* w = w_.界面()->输入框(d.字段);
            QCOMPARE(w->objectName(), d.名称.toString());
            QCOMPARE(w_.界面()->值(d.字段), d.初值.toString());
            QCOMPARE(qobject_cast<QComboBox*>(w) != nullptr, d.件 == 控件::下拉框);
            QCOMPARE(w->parentWidget()->objectName(),
                     d.框 == 框架::位置参数 ? u"位置参数"_s : d.框 == 框架::土壤养分 ? u"土壤养分"_s : u"产量"_s);
            if (auto* combo = qobject_cast<QComboBox*>(w)) {
                QVERIFY(combo->isEditable());
                QCOMPARE(w_.界面()->选项(d.字段), 初始选项(d.字段));
                QCOMPARE(combo->lineEdit()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            } else {
                QCOMPARE(static_cast<QLineEdit*>(w)->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
            }
        }
        QCOMPARE(w_.界面()->值(参数::速效氮), u"60"_s);
        QCOMPARE(w_.界面()->值(参数::速效钙), u"4.0"_s);
        QCOMPARE(w_.界面()->选项(参数::省), QStringList());
    }

    // Each caption is announced with its field: it is the field's buddy, shares its parent
    // and stands in the cell above it.
    void captions_belong_to_their_fields()
    {
        QSet<QString> texts;
        for (const 字段描述& d : 参数表) {
            QWidget* field = w_.界面()->输入框(d.字段);
            auto* label = field->parentWidget()->findChild<QLabel*>(d.名称.toString() + u"Label"_s);
            QVERIFY2(label, qPrintable(d.名称.toString()));
            QCOMPARE(label->text(), d.标题.toString());
            QCOMPARE(label->textFormat(), Qt::PlainText);
            QCOMPARE(label->buddy(), field);
            QCOMPARE(field->accessibleName(), d.标题.toString());
            if (qobject_cast<QComboBox*>(field))
                QCOMPARE(field->accessibleDescription(), d.标题.toString());
            auto* grid = static_cast<QGridLayout*>(field->parentWidget()->layout());
            int row = 0, col = 0, rs = 0, cs = 0;
            grid->getItemPosition(grid->indexOf(label), &row, &col, &rs, &cs);
            QCOMPARE(row, d.行 - 1);
            QCOMPARE(col, d.列);
            grid->getItemPosition(grid->indexOf(field), &row, &col, &rs, &cs);
            QCOMPARE(row, d.行);
            QCOMPARE(col, d.列);
            texts.insert(d.标题.toString());
        }
        QCOMPARE(texts.size(), 参数个数);
    }

    void tab_order_follows_the_layout()
    {
        QWidget* w = w_.界面()->输入框(参数::省);
        for (int i = 1; i < 参数个数; ++i) {
            QWidget* next = w->nextInFocusChain();
            // A drop-down's line edit is its focus proxy and comes right after it.
            while (next && (next->focusPolicy() == Qt::NoFocus
                            || (qobject_cast<QLineEdit*>(next) && qobject_cast<QComboBox*>(next->parentWidget()))))
                next = next->nextInFocusChain();
            QCOMPARE(next, w_.界面()->输入框(第(i)));
            w = next;
        }
    }

    // The menu bar holds the menu's commands in their order, each directly on the bar.
    void menu_bar_holds_the_menu_commands()
    {
        QStringList texts, expected;
        for (QAction* a : w_.窗口()->menuBar()->actions()) {
            QVERIFY(!a->menu());
            texts << a->text();
        }
        for (const 命令& c : 菜单命令())
            expected << c.标签.toString();
        QCOMPARE(texts, expected);
    }

    // The stage buttons in their order, seven to a row below the title, which spans the rows.
    void buttons_seven_to_a_row_below_the_title()
    {
        const std::span<const 命令> rows = 按钮命令();
        const int perRow = 每行按钮数;
        QCOMPARE(perRow, 7);
        auto* frame = w_.部件<QFrame>(u"技术"_s);
        auto* grid = static_cast<QGridLayout*>(frame->layout());
        QCOMPARE(frame->findChildren<QPushButton*>().size(), qsizetype(rows.size()));
        QCOMPARE(grid->columnCount(), perRow);
        QCOMPARE(grid->rowCount(), 1 + static_cast<int>((rows.size() + 6) / 7));
        for (size_t i = 0; i < rows.size(); ++i) {
            const QString label = rows[i].标签.toString();
            auto* b = frame->findChild<QPushButton*>(label);
            QVERIFY2(b, qPrintable(label));
            QCOMPARE(b->text(), label);
            int row = 0, col = 0, rs = 0, cs = 0;
            grid->getItemPosition(grid->indexOf(b), &row, &col, &rs, &cs);
            QCOMPARE(row, 1 + static_cast<int>(i) / perRow);
            QCOMPARE(col, static_cast<int>(i) % perRow);
        }
        QLabel* title = w_.部件<QLabel>(u"技术标签1"_s);
        QVERIFY(frame->isAncestorOf(title));
        QCOMPARE(title->text(), u"技术要点"_s);
        int row = -1, col = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(title), &row, &col, &rs, &cs);
        QCOMPARE(QList<int>({row, col, rs, cs}), QList<int>({0, 0, 1, perRow}));
    }

    void first_size_change_draws_the_banner()
    {
        信息区* area = w_.界面()->技术内容();
        QVERIFY(!w_.界面()->welcome_text2().isEmpty());
        const int w = area->viewport()->width();
        const 宽度档 b = 选宽度档(w);
        QCOMPARE(area->toPlainText(), u"\n"_s + 居中(横幅(), b.字段宽) + u"\n"_s + 欢迎文本());
        // Second line: the banner in red at the bracket's banner size.
        const QTextBlock banner = area->document()->findBlockByNumber(1);
        const QTextCharFormat f = banner.begin().fragment().charFormat();
        QCOMPARE(f.foreground().color(), QColor(u"red"_s));
        const double factor = w_.界面()->字体百分比() / 100.0;
        QCOMPARE(f.font().pointSizeF(), b.横幅字号 * factor);
        const QTextCharFormat body = area->document()->findBlockByNumber(3).begin().fragment().charFormat();
        QCOMPARE(body.font().pointSizeF(), b.正文字号 * factor);
        QVERIFY(!body.font().bold());
    }

    // While the area shows the banner, every size change draws it anew for the new width;
    // what the user typed into it is no command's text and goes too.
    void banner_redrawn_while_shown()
    {
        信息区* area = w_.界面()->技术内容();
        area->setPlainText(u"typed by the user"_s);
        w_.窗口()->resize(w_.窗口()->width() + 37, w_.窗口()->height());
        QTRY_VERIFY(area->toPlainText().contains(横幅()));
        QVERIFY(!area->toPlainText().contains(u"typed"_s));
        // The handler itself, at a width of bracket 6 (the banner centred in 70 characters)
        // and of bracket 9 (in 31).
        w_.界面()->resize(1000);
        QCOMPARE(area->document()->findBlockByNumber(1).text(), 居中(横幅(), 70));
        w_.界面()->resize(600);
        QCOMPARE(area->document()->findBlockByNumber(1).text(), 居中(横幅(), 31));
        // An area the user emptied shows the banner again, also after a command wrote.
        w_.执行(u"关于"_s);
        QTRY_VERIFY(area->toPlainText().contains(u"TARVO"_s));
        area->clear();
        w_.界面()->resize(1000);
        QCOMPARE(area->toPlainText(), u"\n"_s + 居中(横幅(), 70) + u"\n"_s + 欢迎文本());
    }

    // A command's text stays when the window is resized or maximised: only its body text
    // takes the new bracket's body size (a failure's red text stays red), so that it looks
    // as the command would write it at that width.
    void command_text_stays_on_resize_data()
    {
        QTest::addColumn<QString>("command"); // a stage button or a menu command
        QTest::addColumn<bool>("red");
        QTest::newRow("推荐") << u"平衡施肥"_s << false;
        QTest::newRow("帮助") << u"帮助"_s << false;
        QTest::newRow("恢复：欢迎文本，没有横幅") << u"恢复到初始值"_s << false;
        QTest::newRow("失败的命令") << u"导入耕地参数"_s << true;
    }
    void command_text_stays_on_resize()
    {
        QFETCH(QString, command);
        QFETCH(bool, red);
        信息区* area = w_.界面()->技术内容();
        w_.界面()->选择文件 = [](const QString&, const QString&) -> QString { throw std::runtime_error("dialog failed"); };
        const bool onMenu = std::ranges::any_of(w_.窗口()->menuBar()->actions(), [&](QAction* a) { return a->text() == command; });
        const auto run = [&] {
            if (onMenu)
                w_.执行(command);
            else
                w_.点击(command);
        };
        run();
        const QString shown = area->toPlainText();
        QVERIFY(!shown.contains(横幅()));
        QCOMPARE(shown.startsWith(u"操作没有完成："_s), red);
        const double factor = w_.界面()->字体百分比() / 100.0;
        QSet<int> sizes;
        // Maximised, then widths of brackets 1, 8 and 5 (the last not the one of the start).
        for (const int width : {0, 2100, 680, 1200}) {
            if (width == 0) {
                w_.窗口()->showMaximized();
                QTRY_VERIFY(w_.窗口()->isMaximized());
                QTRY_COMPARE(w_.窗口()->frameGeometry().size(), w_.窗口()->screen()->availableGeometry().size());
            } else {
                w_.窗口()->showNormal();
                w_.窗口()->resize(width, w_.窗口()->height());
                QTRY_COMPARE(w_.窗口()->width(), width);
            }
            QCoreApplication::processEvents();
            const int body = 选宽度档(area->viewport()->width()).正文字号;
            sizes.insert(body);
            QCOMPARE(area->toPlainText(), shown);
            for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it) {
                    const QTextCharFormat f = it.fragment().charFormat();
                    QCOMPARE(f.font().pointSizeF(), body * factor);
                    QVERIFY(!f.font().bold());
                    QCOMPARE(f.foreground().color() == QColor(u"red"_s), red);
                }
        }
        QVERIFY(sizes.size() >= 3);
        if (red)
            return;
        // Just as the command writes it anew at this width, the height of empty lines
        // (the format of the line break before them) included.
        const auto written = [area] {
            QStringList out{area->document()->toHtml()};
            for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
                out << QString::number(b.charFormat().font().pointSizeF());
            return out;
        };
        const QStringList resized = written();
        const QSizeF laidOut = area->document()->size();
        run();
        QCOMPARE(area->toPlainText(), shown);
        QCOMPARE(written(), resized);
        QCOMPARE(area->document()->size(), laidOut);
    }

    // An error that nothing expected ends its handler only; the area says which command did
    // not finish, in the user's words (the error's own text goes to stderr).
    void an_error_ends_only_its_handler()
    {
        w_.界面()->选择文件 = [](const QString&, const QString&) -> QString { throw std::runtime_error("dialog failed"); };
        w_.执行(u"导入耕地参数"_s);
        QTRY_VERIFY(w_.信息().contains(u"操作没有完成：执行“导入耕地参数”时出现程序内部错误。"_s));
        QVERIFY(!w_.信息().contains(u"dialog failed"_s));
        QVERIFY(w_.窗口()->isVisible());
        w_.执行(u"关于"_s);
        QTRY_VERIFY(w_.信息().contains(u"TARVO"_s));
    }

    void exit_closes_the_window()
    {
        w_.菜单命令(u"退出"_s)->trigger();
        QTRY_VERIFY(!w_.窗口()->isVisible());
    }

    // The window's fonts are those that "宋体" and "华文黑体" give, looked up once: the family
    // shown is the one that a font asked for by the name gets, and a character that it lacks
    // is looked for in the substitutes that follow it, in their order.
    void chinese_fonts_resolve_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("name");
        QTest::newRow("caption, 宋体") << u"速效氮Label"_s << u"宋体"_s;
        QTest::newRow("field, 宋体") << u"速效氮"_s << u"宋体"_s;
        QTest::newRow("stage button, 华文黑体") << u"耕地选择"_s << u"华文黑体"_s;
    }
    void chinese_fonts_resolve()
    {
        QFETCH(QString, widget);
        QFETCH(QString, name);
        const QFont shown = w_.部件<QWidget>(widget)->font();
        const QString family = QFontInfo(shown).family().toLower(); // substitutes are kept in lower case
        const QStringList chain = QStringList{name} + QFont::substitutes(name);
        QVERIFY2(chain.contains(family, Qt::CaseInsensitive), qPrintable(family + u" not in "_s + chain.join(u", "_s)));
        QFont asked = shown;
        asked.setFamilies({name});
        QCOMPARE(QFontInfo(shown).family(), QFontInfo(asked).family());
        // The families from the one found on, as the substitutes give them after the name.
        const QStringList families = shown.families();
        QCOMPARE(families, 字体族(name));
        const auto at = std::find_if(chain.begin(), chain.end(),
                                     [&](const QString& f) { return f.compare(families.first(), Qt::CaseInsensitive) == 0; });
        QVERIFY(at != chain.end());
        QCOMPARE(families, at == chain.begin() ? QStringList{name} : QStringList(at, chain.end()));
        // Qt's table of substitutes, which every thread reads, stays as it was installed.
        for (auto it = 替代表_.cbegin(); it != 替代表_.cend(); ++it)
            QCOMPARE(QFont::substitutes(it.key()), it.value());
    }
};

TARVO_TEST(MainFormTest)
#include "main_form_test.moc"
