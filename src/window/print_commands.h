#pragma once
// The two paper commands of the window, "打印…" and "导出PDF…": at the top of the
// information area's context menu (right click, the menu key, Shift+F10), and Ctrl+P
// anywhere in the window for printing. Both put the form and what the area shows on paper
// (print/document.h); neither saves the backup file nor changes the form. They stay
// off the menu bar. Each runs once the menu or the shortcut that started it has finished
// (queued): the context menu deletes itself when it closes, and a dialog's event loop
// (the native dialogs of Windows have their own) must not be able to delete it while the
// menu's activation is still under way. A failure is told in the information area in
// red, beginning with "打印失败：".

#include "fertiliser/recommendation.h"
#include "form/form_port.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QPoint;
class QPrinter;
class QWidget;
class 信息区;
struct 打印稿;

class 打印命令 final : public QObject {
public:
    // Binds the context menu of `area` and Ctrl+P in `window`.
    打印命令(表单& form, 信息区* area, QWidget* window);

    // Prints through the system's print dialog.
    void 打印();
    // Writes a PDF file picked in a save dialog.
    void 导出PDF();

    // The area's context menu: the two commands, the commands added below them, a
    // separator, then the text widget's own entries. Deletes itself when closed.
    QMenu* 建菜单(const QPoint& documentPosition);
    // Another command of the area's menu, below 导出PDF… (and those added before it). It is
    // the caller's to run queued, as the two paper commands are.
    void 加命令(QAction* action) { 附加_.push_back(action); }

    // What the commands ask of the user and of the system; tests replace them.
    // The save dialog, opened on the suggested path; an empty path when cancelled.
    std::function<QString(const QString& suggested)> 选择PDF文件;
    // The print dialog on the printer; false when cancelled.
    std::function<bool(QPrinter& printer)> 选择打印机;
    // What the recommendation that the area shows recommended, none when the area shows
    // something else (the main form knows).
    std::function<std::optional<推荐结果>()> 显示着的推荐;
    // The label of the command whose fixed text the area shows (a stage text, the help,
    // About), empty for anything else: the page is titled by it.
    std::function<QString()> 显示着的文本名;
    // The date the document carries.
    std::function<QDate()> 今天;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void 弹出(const QPoint& viewportPosition);
    // The label of the text shown, and the document titled by it.
    QString 文本名() const;
    void 题名(打印稿& document) const;

    表单& form_;
    信息区* area_;
    QWidget* window_;
    QAction* 打印_;
    QAction* 导出_;
    std::vector<QAction*> 附加_;
};
