// The program's own start-up as main.cpp runs it (data folder and its lock, fonts, Qt's
// texts, window, form, restore, the lock's watch for a later start), quitting once the
// window's first frame is painted.
//
// With TARVO_PROBE_DESCRIBE=FILE it then writes into FILE what that frame shows in text:
// the client size and each text with its font as the program resolved it, its rectangle
// and its colour (the menu, captions, fields, heading, buttons, and the lines of the
// information area that show). probe_startup_floor paints exactly that. With
// TARVO_PROBE_SAVE set it saves the form into the data folder first, so that the next
// starts restore a backup file as a user's starts do.
#include "probe_common.h"

#include "persistence/backup.h"
#include "print/fonts.h"
#include "shell/data_folder.h"
#include "shell/single_instance.h"
#include "window/info_area.h"
#include "window/main_form.h"
#include "window/qt_translations.h"
#include "window/startup.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>

namespace {

QJsonObject 文字(const QString& text, const QFont& font, const QRect& r, int flags, const QColor& colour)
{
    const QFontInfo resolved(font);
    return {{QStringLiteral("text"), text},
            {QStringLiteral("family"), resolved.family()},
            {QStringLiteral("points"), font.pointSizeF()},
            {QStringLiteral("weight"), font.weight()},
            {QStringLiteral("rect"), QJsonArray{r.x(), r.y(), r.width(), r.height()}},
            {QStringLiteral("flags"), flags},
            {QStringLiteral("colour"), colour.name()}};
}

QRect 在窗口中(const QWidget* w, const QRect& r, const QWidget* window)
{
    return r.translated(w->mapTo(window, QPoint(0, 0)));
}

// The lines of the information area that its viewport shows, each piece of one format.
void 信息区文字(const QTextEdit* area, const QWidget* window, QJsonArray& out)
{
    const QWidget* viewport = area->viewport();
    const QTextDocument* doc = area->document();
    const QPoint origin = viewport->mapTo(window, QPoint(0, 0));
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* layout = b.layout();
        const QPointF at = layout->position();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF rect = line.rect().translated(at);
            if (rect.top() >= viewport->height())
                return;
            const int start = line.textStart();
            const int end = start + line.textLength();
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                const int fs = f.position() - b.position();
                const int from = std::max(start, fs);
                const int to = std::min(end, fs + f.length());
                if (from >= to)
                    continue;
                const QString text = b.text().mid(from, to - from);
                const QFont font = f.charFormat().font().resolve(doc->defaultFont());
                const QColor colour = f.charFormat().hasProperty(QTextFormat::ForegroundBrush)
                    ? f.charFormat().foreground().color()
                    : area->palette().color(QPalette::Text);
                const int x = static_cast<int>(line.cursorToX(from)) + static_cast<int>(at.x());
                const QRect r(origin.x() + x, origin.y() + static_cast<int>(rect.top()),
                              viewport->width() - x, static_cast<int>(std::ceil(rect.height())));
                out << 文字(text, font, r, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, colour);
            }
        }
    }
}

void 描述(const QMainWindow* window, const 主界面* form, const QString& path)
{
    QJsonArray texts;
    const QMenuBar* bar = window->menuBar();
    for (QAction* a : bar->actions())
        texts << 文字(a->text(), bar->font(), 在窗口中(bar, bar->actionGeometry(a), window), Qt::AlignCenter,
                      bar->palette().color(QPalette::ButtonText));
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            texts << 文字(l->text(), l->font(), 在窗口中(l, l->contentsRect(), window), static_cast<int>(l->alignment()),
                          l->palette().color(QPalette::WindowText));
    for (const QLineEdit* e : window->findChildren<QLineEdit*>())
        if (e->isVisible() && !e->text().isEmpty())
            texts << 文字(e->text(), e->font(), 在窗口中(e, e->rect(), window), static_cast<int>(e->alignment()),
                          e->palette().color(QPalette::Text));
    for (const QPushButton* b : window->findChildren<QPushButton*>())
        if (b->isVisible())
            texts << 文字(b->text(), b->font(), 在窗口中(b, b->rect(), window), Qt::AlignCenter,
                          b->palette().color(QPalette::ButtonText));
    信息区文字(form->技术内容(), window, texts);
    const QJsonObject out{{QStringLiteral("width"), window->width()},
                          {QStringLiteral("height"), window->height()},
                          {QStringLiteral("texts"), texts}};
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(out).toJson()) < 0)
        std::fprintf(stderr, "probe_startup_tarvo: cannot write %s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString back_path = 创建文件夹();
    单实例 instance(back_path, 锁文件夹());
    if (instance.情况() == 实例情况::已唤起 || instance.情况() == 实例情况::未回应)
        return 1;
    安装字体替代();
    安装Qt译文();
    主窗口 root = 启动([&] { return back_path; }, [&] { return 其他数据文件夹(back_path); });
    if (qEnvironmentVariableIsSet("TARVO_PROBE_SAVE"))
        备份(*root.界面, back_path);
    QMainWindow* window = root.窗口.get();
    const 主界面* form = root.界面;
    instance.接收唤起([window] { 唤起窗口(window); });
    const QString describe = qEnvironmentVariable("TARVO_PROBE_DESCRIBE");
    首帧 probe([&] {
        if (!describe.isEmpty())
            描述(window, form, describe);
    });
    form->技术内容()->viewport()->installEventFilter(&probe);
    window->show();
    return app.exec();
}
