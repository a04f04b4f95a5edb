#pragma once
// The two paper commands of the window, "打印…" and "导出PDF…": at the top of the
// information area's context menu (right click, the menu key, Shift+F10), and Ctrl+P
// anywhere in the window for printing. Both put the form and what the area shows on paper
// (form/print_document.h); neither saves the backup file nor changes the form or the area.
// They stay off the menu bar.

#include "form/form_port.h"

#include <QDate>
#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QPoint;
class QPrinter;
class QTextEdit;
class QWidget;

class 打印命令 final : public QObject {
public:
    // Binds the context menu of `area` and Ctrl+P in `window`.
    打印命令(表单& form, QTextEdit* area, QWidget* window);

    // Prints through the system's print dialog.
    void 打印();
    // Writes a PDF file picked in a save dialog; a failure shows its reason in a message box.
    void 导出PDF();

    // The area's context menu: the two commands, a separator, then the text widget's own
    // entries. Deletes itself when closed.
    QMenu* 建菜单(const QPoint& documentPosition);

    QAction* 打印动作() const { return 打印_; }
    QAction* 导出动作() const { return 导出_; }

    // What the commands ask of the user and of the system; tests replace them.
    // The save dialog, opened on the suggested path; an empty path when cancelled.
    std::function<QString(const QString& suggested)> 选择PDF文件;
    // The print dialog on the printer; false when cancelled.
    std::function<bool(QPrinter& printer)> 选择打印机;
    // The message box of a failure.
    std::function<void(const QString& title, const QString& text)> 提示;
    // The date the document carries.
    std::function<QDate()> 今天;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void 弹出(const QPoint& viewportPosition);

    表单& form_;
    QTextEdit* area_;
    QWidget* window_;
    QAction* 打印_;
    QAction* 导出_;
};
