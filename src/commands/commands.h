#pragma once
// The commands of the main window: the five of the menu bar and the fourteen stage buttons,
// in their order, one row each: the label the user sees, the name of its handler (the
// operation of the main form that it runs, as diagnostics name it) and the handler. Every
// handler has one signature and works on a 命令上下文: the form and its save, and what the
// window lends a command (the open-file dialog, closing the window, keeping what a
// recommendation recommended for the paper). The window makes a menu entry or a button of
// each row and runs its handler through the handler guard; a new button is a new row here.

#include "fertiliser/recommendation.h"
#include "form/form_port.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <span>

struct 命令上下文 : 上下文 {
    // The import's open-file dialog: the chosen path, empty when cancelled.
    std::function<QString()> 选择文件;
    // Destroys the main window, which ends the program.
    std::function<void()> 关闭窗口;
    // What a run of 平衡施肥 that wrote its report recommended.
    std::function<void(const 推荐结果&)> 已推荐;
    // An import set the fields; what it says of what it did not read (导入提示, empty when
    // all is well).
    std::function<void(const QString& notice)> 已导入;
};

struct 命令 {
    QStringView 标签;  // the menu entry's or the button's text
    QStringView 处理名; // the handler's name
    void (*处理)(命令上下文& context, const 命令& row);
    QStringView 文本;   // the text a stage handler shows; empty for the other commands
    // The command acts on what the information area shows and writes nothing there when it
    // succeeds (the import, exit): a failure of it follows the area's text instead of
    // replacing it.
    bool 保留信息 = false;
};

// The menu bar: 导入耕地参数, 恢复到初始值, 帮助, 关于, 退出.
std::span<const 命令> 菜单命令();

// The fourteen stage buttons in layout order, seven to a row: the thirteen stages with
// 平衡施肥 fifth.
std::span<const 命令> 按钮命令();

// The steps of the commands that show a fixed text: save the form, clear the information
// area, append the text as body text. A save that fails (throws) ends the command before
// the area is touched.
void 保存并显示(上下文& c, QStringView text);

// The stage handler: saves the form and shows its row's text.
void 显示阶段(命令上下文& c, const 命令& row);

// "帮助": saves the form first, then shows the help text.
void helptext(上下文& c);

// "关于": shows the About text; saves nothing.
void about(表单& form);
