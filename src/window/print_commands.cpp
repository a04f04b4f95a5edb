#include "window/print_commands.h"

#include "form/print_document.h"
#include "print/print_render.h"
#include "shell/guard.h"
#include "shell/identity.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextEdit>

打印命令::打印命令(表单& form, QTextEdit* area, QWidget* window)
    : QObject(area), form_(form), area_(area), window_(window)
{
    选择PDF文件 = [this](const QString& suggested) {
        QFileDialog dialog(window_, QStringLiteral("导出PDF"));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setNameFilter(QStringLiteral("PDF (*.pdf)"));
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.setDirectory(QFileInfo(suggested).absolutePath());
        dialog.selectFile(QFileInfo(suggested).fileName());
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    };
    选择打印机 = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, window_);
        return dialog.exec() == QDialog::Accepted;
    };
    提示 = [this](const QString& title, const QString& text) { QMessageBox::warning(window_, title, text); };
    今天 = [] { return QDate::currentDate(); };

    打印_ = new QAction(QStringLiteral("打印…"), this);
    打印_->setObjectName(QStringLiteral("打印"));
    打印_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    打印_->setShortcutContext(Qt::WindowShortcut);
    // On the window, not on the menu bar: the shortcut works wherever the focus is.
    window_->addAction(打印_);
    connect(打印_, &QAction::triggered, this, [this] { 打印(); });
    导出_ = new QAction(QStringLiteral("导出PDF…"), this);
    导出_->setObjectName(QStringLiteral("导出PDF"));
    connect(导出_, &QAction::triggered, this, [this] { 导出PDF(); });

    // A right click reaches the viewport, the menu key and Shift+F10 the area itself.
    area_->installEventFilter(this);
    area_->viewport()->installEventFilter(this);
}

bool 打印命令::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ContextMenu && (watched == area_ || watched == area_->viewport())) {
        const auto* e = static_cast<QContextMenuEvent*>(event);
        QPoint at;
        if (e->reason() == QContextMenuEvent::Keyboard)
            at = area_->cursorRect().bottomLeft();
        else if (watched == area_)
            at = area_->viewport()->mapFrom(area_, e->pos());
        else
            at = e->pos();
        弹出(at);
        return true;
    }
    if (event->type() == QEvent::KeyPress && watched == area_) {
        const auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F10 && k->modifiers() == Qt::ShiftModifier) {
            弹出(area_->cursorRect().bottomLeft());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void 打印命令::弹出(const QPoint& viewportPosition)
{
    // One menu at a time: a window system that answers Shift+F10 with a context menu of its
    // own finds the first one open.
    if (QApplication::activePopupWidget())
        return;
    守护(QStringLiteral("上下文菜单"), [&] {
        const QPoint scrolled(area_->horizontalScrollBar()->value(), area_->verticalScrollBar()->value());
        QMenu* menu = 建菜单(viewportPosition + scrolled);
        menu->popup(area_->viewport()->mapToGlobal(viewportPosition));
    });
}

QMenu* 打印命令::建菜单(const QPoint& documentPosition)
{
    QMenu* menu = area_->createStandardContextMenu(documentPosition);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* first = menu->actions().value(0);
    menu->insertAction(first, 打印_);
    menu->insertAction(first, 导出_);
    menu->insertSeparator(first);
    return menu;
}

void 打印命令::打印()
{
    守护(QStringLiteral("打印"), [this] {
        const 打印稿 document = 打印稿之(form_, area_->toPlainText(), 今天());
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(app_name);
        设A4(printer);
        if (!选择打印机(printer))
            return;
        // The paper is the user's choice in the dialog; the margins stay those of the layout.
        printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        if (!印出(document, printer))
            提示(QStringLiteral("打印"), QStringLiteral("无法打印：打印机没有准备好，或不能打开输出文件。"));
    });
}

void 打印命令::导出PDF()
{
    守护(QStringLiteral("导出PDF"), [this] {
        const QDate date = 今天();
        const 打印稿 document = 打印稿之(form_, area_->toPlainText(), date);
        QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty())
            folder = QDir::homePath();
        const QString path = 选择PDF文件(QDir(folder).filePath(建议文件名(form_, date)));
        if (path.isEmpty())
            return;
        if (const std::optional<QString> reason = 写PDF(document, path))
            提示(QStringLiteral("导出PDF"), QStringLiteral("无法导出PDF文件：\n%1\n\n原因：%2")
                                                .arg(QDir::toNativeSeparators(path), *reason));
    });
}
