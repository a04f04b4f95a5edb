/*
 * Drives the program's real window for the widget tests, holding one run at a time. Two members
 * carry the state: dir_, the temporary data folder, and root_, the started window with its form. A
 * test makes the folder first and then starts the program, because the default start and the
 * backup reader take their path from dir_. The finders look widgets up in root_ and the actions go
 * through the finders, so a missing widget ends the test in 要求 before it is used.
 */
#include "window_fixture.h"

#include "persistence/backup.h"
#include "support/files.h"
#include "window/info_area.h"
#include "window/main_form.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

// The finders hand their caller's location through to here, so a failure names the line of the
// test and not one in the fixture.
void 窗口夹具::要求(bool ok, const QString& what, std::source_location at)
{
    if (ok)
        return;
    中止测试(what.toUtf8().constData(), at.file_name(), static_cast<int>(at.line())); // UTF-8 on Windows too
}

void 窗口夹具::新数据文件夹()
{
    // The window goes before dir_ is replaced, since replacing it deletes the old folder.
    root_ = {};
    dir_ = std::make_unique<QTemporaryDir>();
    要求(dir_->isValid(), QStringLiteral("no temporary data folder: %1").arg(dir_->errorString()), std::source_location::current());
}

QString 窗口夹具::数据文件夹() const
{
    return dir_->path();
}

QString 窗口夹具::文件(const QString& name) const
{
    return dir_->filePath(name);
}

void 窗口夹具::启动程序(bool 显示)
{
    启动程序([this] { return dir_->path(); }, 显示);
}

void 窗口夹具::启动程序(const std::function<QString()>& 找数据文件夹, bool 显示)
{
    启动程序(找数据文件夹, {}, 显示);
}

void 窗口夹具::启动程序(const std::function<QString()>& 找数据文件夹, const std::function<QStringList()>& 其他数据文件夹,
                       bool 显示)
{
    // Cleared first because an assignment alone would build the new window while the old one still
    // lived.
    root_ = {};
    root_ = 启动(找数据文件夹, 其他数据文件夹);
    if (!显示)
        return;
    root_.窗口->show();
    要求(QTest::qWaitForWindowExposed(root_.窗口.get()), QStringLiteral("the window did not come on the screen"),
         std::source_location::current());
}

void 窗口夹具::退出()
{
    执行(QStringLiteral("退出"));
    // Asked before root_ is cleared, which would remove the window whether or not the command had
    // closed it.
    要求(!root_.窗口->isVisible(), QStringLiteral("退出 left the window open"), std::source_location::current());
    root_ = {};
}

void 窗口夹具::关闭()
{
    root_ = {};
}

QAction* 窗口夹具::菜单命令(const QString& text, std::source_location at) const
{
    要求(root_.窗口 != nullptr, QStringLiteral("no window to find the menu command “%1” in").arg(text), at);
    for (QAction* a : root_.窗口->menuBar()->actions())
        if (a->text() == text)
            return a;
    要求(false, QStringLiteral("no menu command “%1” on the menu bar").arg(text), at);
    // Not reached, as 要求 throws; it only gives the function a value to return.
    return nullptr;
}

QPushButton* 窗口夹具::按钮(const QString& label, std::source_location at) const
{
    return 部件<QPushButton>(label, at);
}

QLineEdit* 窗口夹具::编辑行(参数 field, std::source_location at) const
{
    要求(root_.界面 != nullptr, QStringLiteral("no window to find a field in"), at);
    QWidget* w = root_.界面->输入框(field);
    QLineEdit* edit = nullptr;
    // A combo box that is not editable has no line edit; the null pointer is caught by the check
    // below.
    if (auto* combo = qobject_cast<QComboBox*>(w))
        edit = combo->lineEdit();
    else
        edit = qobject_cast<QLineEdit*>(w);
    要求(edit != nullptr, QStringLiteral("the field %1 has no line edit").arg(描述(field).名称.toString()), at);
    return edit;
}

QMenu* 窗口夹具::弹出菜单(std::source_location at) const
{
    const auto open = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
    要求(QTest::qWaitFor([&] { return open() != nullptr; }), QStringLiteral("no popup menu opened"), at);
    return open();
}

void 窗口夹具::关闭菜单(std::source_location at) const
{
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        menu->close();
    要求(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }), QStringLiteral("the popup menu stayed open"), at);
}

void 窗口夹具::执行(const QString& text, std::source_location at)
{
    菜单命令(text, at)->trigger();
    // A menu command runs once the menu bar's activation has returned to the event loop.
    QCoreApplication::processEvents();
}

void 窗口夹具::点击(const QString& label, std::source_location at)
{
    QTest::mouseClick(按钮(label, at), Qt::LeftButton);
}

void 窗口夹具::键入(参数 field, const QString& text, std::source_location at)
{
    QLineEdit* edit = 编辑行(field, at);
    // A commit string replaces the selection, so selecting everything first makes the text replace
    // the old value.
    edit->selectAll();
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(edit, &event);
}

QString 窗口夹具::信息() const
{
    return root_.界面->技术内容()->toPlainText();
}

QStringList 窗口夹具::表单值() const
{
    QStringList out;
    for (int i = 0; i < 参数个数; ++i)
        out << root_.界面->值(第(i));
    return out;
}

QByteArray 窗口夹具::备份内容() const
{
    // Reads from the test's own folder, even when the program was started on another one.
    return 读文件(备份文件路径(dir_->path()));
}
