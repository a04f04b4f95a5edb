#pragma once
// The commands of the main window: those of the menu bar and the stage buttons, in their
// order, one row each: the label the user sees, the name of its handler (the operation of the
// main form that it runs, as diagnostics name it) and the handler. Every handler has one
// signature and works on a 命令上下文: the form and its save, and what the window lends a
// command (the open-file dialog, closing the window, keeping what a recommendation
// recommended for the paper). The window makes a menu entry or a button of each row and runs
// its handler through the handler guard, and the help lists the buttons from their rows: a
// new button or menu command is a new row here, and the tables take their size from their
// rows.

#include "fertiliser/recommendation.h"
#include "form/form_port.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <span>
#include <utility>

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
    QStringView 说明;   // a button's line in the help, below its label; empty for the menu
    // The command acts on what the information area shows and writes nothing there when it
    // succeeds (the import, exit): a failure of it follows the area's text instead of
    // replacing it.
    bool 保留信息 = false;
};

// The commands of the menu bar, in its order.
std::span<const 命令> 菜单命令();

// The stage buttons in layout order, 每行按钮数 to a row below the title "技术要点", left to
// right and then top to bottom: the stages and 平衡施肥. The rows are as many as the buttons
// need; the width is what a small screen has least of.
std::span<const 命令> 按钮命令();
inline constexpr int 每行按钮数 = 7;

// The save that the window gives a command's context. A save that fails with a message for
// the user (告知失败: a read-only or full data folder) does not end the command, which goes
// on to show its text, so that an answer is never withheld: the message is kept, for the
// window to show after that text, and a later save of the same command that succeeds
// clears it (its data is then on the disk). Any other error ends the command as it would.
class 命令保存 {
public:
    explicit 命令保存(std::function<void()> save) : save_(std::move(save)) {}
    void operator()();
    // What the command's last save said when it failed; empty when it succeeded or none ran.
    const QString& 失败() const { return 失败_; }

private:
    std::function<void()> save_;
    QString 失败_;
};

// Whether the command shows a fixed text of its own: the thirteen stages, the help and
// About. Such a text prints under the command's label (print/document.h, 文本标题).
bool 显示固定文本(const 命令& row);

// The steps of the commands that show a fixed text: save the form, clear the information
// area, append the text as body text. A save that throws ends the command before the area
// is touched (命令保存 throws nothing that the user is to read).
void 保存并显示(上下文& c, QStringView text);

// The stage handler: saves the form and shows its row's text.
void 显示阶段(命令上下文& c, const 命令& row);

// The help text: its fixed parts (content/help.h) around section three's list of the buttons,
// two lines each: "    N、<label>" and "    <说明>".
const QString& 帮助();

// "帮助": saves the form first, then shows the help text.
void helptext(上下文& c);

// "关于": shows the About text; saves nothing.
void about(表单& form);
