#pragma once
// The program through its real window, for the widget tests: started on a data folder of the
// test's own (新数据文件夹, in each test's init), shown; its menu commands, stage buttons and
// fields found by what the user sees; a command run as a click runs it, its queued work done;
// the program quit with "退出".
//
// A finder that does not find what it looks for fails the test, saying what it looked for
// and where the test asked, and ends the test function by throwing 测试中止, so that no
// caller goes on with a null pointer; the class's later functions still run
// (support/test_main.h).

#include "form/parameters.h"
#include "support/test_main.h"
#include "window/startup.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <source_location>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class 主界面;

class 窗口夹具 {
public:
    // A new, empty data folder; the window, if any, goes first.
    void 新数据文件夹();
    QString 数据文件夹() const;
    QString 文件(const QString& name) const; // in the data folder

    // Starts the program on the data folder, or on what 找数据文件夹 gives (with the folders
    // of an earlier backup that 其他数据文件夹 gives), and shows the window and waits until it
    // is on the screen (with 显示 false it stays hidden).
    void 启动程序(bool 显示 = true);
    void 启动程序(const std::function<QString()>& 找数据文件夹, bool 显示 = true);
    void 启动程序(const std::function<QString()>& 找数据文件夹, const std::function<QStringList()>& 其他数据文件夹,
                  bool 显示 = true);
    // "退出" from the menu bar: the window closes, and goes.
    void 退出();
    // The window goes without a command (as at the end of a test).
    void 关闭();

    QMainWindow* 窗口() const { return root_.窗口.get(); }
    主界面* 界面() const { return root_.界面; }

    // The finders.
    QAction* 菜单命令(const QString& text, std::source_location at = std::source_location::current()) const;
    QPushButton* 按钮(const QString& label, std::source_location at = std::source_location::current()) const;
    QLineEdit* 编辑行(参数 field, std::source_location at = std::source_location::current()) const;
    // The window's child of that type and object name.
    template <class T>
    T* 部件(const QString& name, std::source_location at = std::source_location::current()) const
    {
        T* w = root_.窗口 ? root_.窗口->findChild<T*>(name) : nullptr;
        要求(w != nullptr, QStringLiteral("no widget “%1” of type %2 in the window").arg(name, QLatin1StringView(T::staticMetaObject.className())), at);
        return w;
    }
    // The open popup menu, once one opens (a context menu opens through the event loop).
    QMenu* 弹出菜单(std::source_location at = std::source_location::current()) const;
    // Closes any popup menu and waits until it is gone.
    void 关闭菜单(std::source_location at = std::source_location::current()) const;

    // A menu command triggered as the menu bar triggers it, and the commands it queued run.
    void 执行(const QString& text, std::source_location at = std::source_location::current());
    // A stage button clicked with the mouse.
    void 点击(const QString& label, std::source_location at = std::source_location::current());
    // The text replaces what the field holds, committed in one event the way a Chinese input
    // method delivers it.
    void 键入(参数 field, const QString& text, std::source_location at = std::source_location::current());

    QString 信息() const;                // what the information area shows
    QStringList 表单值() const;          // every field's text, in the order of the parameter list
    QByteArray 备份内容() const;         // the data folder's backup file, "<no file>" without one

    // Fails the test with what was missing and ends the test function.
    static void 要求(bool ok, const QString& what, std::source_location at);

private:
    std::unique_ptr<QTemporaryDir> dir_;
    主窗口 root_{};
};
