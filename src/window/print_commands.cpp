#include "window/print_commands.h"

#include "form/memory_form.h"
#include "print/document.h"
#include "print/print_render.h"
#include "shell/failure.h"
#include "shell/identity.h"
#include "shell/system_error.h"
#include "window/info_area.h"
#include "window/user_folders.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>

namespace {
constexpr QStringView 失败前缀 = u"打印失败：";
} // namespace

打印命令::打印命令(表单& form, 信息区* area, QWidget* window)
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
#ifdef Q_OS_WIN
        // Without any printer Qt makes the printer a PDF file, for which the system's print
        // dialog does not open: the command would end without a word.
        if (printer.outputFormat() != QPrinter::NativeFormat)
            throw 告知失败(失败前缀.toString()
                           + QStringLiteral("这台电脑上没有可用的打印机。可以用“导出PDF…”把内容存成PDF文件。"));
#endif
        QPrintDialog dialog(&printer, window_);
        return dialog.exec() == QDialog::Accepted;
    };
    今天 = [] { return QDate::currentDate(); };

    打印_ = new QAction(QStringLiteral("打印…"), this);
    打印_->setObjectName(QStringLiteral("打印"));
    打印_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    打印_->setShortcutContext(Qt::WindowShortcut);
    // On the window, not on the menu bar: the shortcut works wherever the focus is.
    window_->addAction(打印_);
    connect(打印_, &QAction::triggered, this, [this] { 打印(); }, Qt::QueuedConnection);
    导出_ = new QAction(QStringLiteral("导出PDF…"), this);
    导出_->setObjectName(QStringLiteral("导出PDF"));
    connect(导出_, &QAction::triggered, this, [this] { 导出PDF(); }, Qt::QueuedConnection);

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
    area_->运行(QStringLiteral("上下文菜单"), [&] {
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
    for (QAction* action : 附加_)
        menu->insertAction(first, action);
    menu->insertSeparator(first);
    return menu;
}

void 打印命令::打印()
{
    area_->运行(QStringLiteral("打印"), [this] {
        const std::optional<推荐结果> shown = 显示着的推荐 ? 显示着的推荐() : std::nullopt;
        const 打印稿 document = 打印稿之(form_, area_->正文(), 今天(), shown ? &*shown : nullptr);
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(app_name);
        设A4(printer);
        if (!选择打印机(printer))
            return;
        // The paper is the user's choice in the dialog; the margins stay those of the layout.
        printer.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        // A print to a PDF file is the file that 导出PDF… writes, on that paper: its text copies
        // as drawn, and it replaces an old file only when it is whole.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            const QString file = printer.outputFileName();
            if (const std::optional<QString> reason = 写PDF(document, file, printer.pageLayout()))
                throw 告知失败(失败前缀.toString() + QStringLiteral("没有打印到文件%1：%2。").arg(路径文本(file), *reason));
            return;
        }
        if (印出(document, printer))
            return;
        const QString file = printer.outputFileName();
        if (file.isEmpty())
            throw 告知失败(失败前缀.toString()
                           + QStringLiteral("打印机%1没有准备好或不能使用，没有打印出来。").arg(路径文本(printer.printerName())));
        const QString reason = 可写PDF(file).value_or(QStringLiteral("无法生成PDF内容"));
        throw 告知失败(失败前缀.toString() + QStringLiteral("没有打印到文件%1：%2。").arg(路径文本(file), reason));
    }, 信息区::失败时::附于其后);
}

void 打印命令::导出PDF()
{
    area_->运行(QStringLiteral("导出PDF"), [this] {
        const QDate date = 今天();
        const std::optional<推荐结果> shown = 显示着的推荐 ? 显示着的推荐() : std::nullopt;
        const 打印稿 document = 打印稿之(form_, area_->正文(), date, shown ? &*shown : nullptr);
        // A recommendation's file is named after the plot it was worked out for.
        const QString name = shown ? 建议文件名(内存表单(shown->字段), date) : 建议文件名(form_, date);
        const QString path = 选择PDF文件(QDir(文档文件夹()).filePath(name));
        if (path.isEmpty())
            return;
        const bool old = QFileInfo::exists(path);
        if (const std::optional<QString> reason = 写PDF(document, path))
            throw 告知失败(失败前缀.toString()
                           + QStringLiteral("PDF文件%1没有写成：%2。").arg(路径文本(path), *reason)
                           + (old ? QStringLiteral("已有的同名文件保持原样。") : QString()));
    }, 信息区::失败时::附于其后);
}
