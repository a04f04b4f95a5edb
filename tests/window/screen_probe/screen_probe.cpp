// The program's window started on a screen of a given size, the way a user starts it, for
// the screens test (tests/window/screens_test.cpp). A process of its own for each screen,
// as the screen and Qt's scale factor are fixed when the application starts:
//   screen_probe WIDTH HEIGHT SCALE DIR [x11]
// starts the window on an offscreen screen of WIDTH × HEIGHT device pixels under the
// scale factor SCALE, shows it and writes what it measured into DIR/window.json. With x11,
// on the X display that $DISPLAY names instead (an Xvfb server of that size): the window
// as the X11 platform lays it out, with its fonts and metrics.
#include "content/welcome.h"
#include "print/fonts.h"
#include "shell/geometry.h"
#include "window/info_area.h"
#include "window/main_form.h"
#include "window/startup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <cmath>
#include <cstdio>
#include <string>

using namespace Qt::StringLiterals;

namespace {

QJsonObject 矩形(const QRect& r)
{
    return {{u"x"_s, r.x()}, {u"y"_s, r.y()}, {u"width"_s, r.width()}, {u"height"_s, r.height()}};
}

QJsonObject 尺寸(const QSize& s)
{
    return {{u"width"_s, s.width()}, {u"height"_s, s.height()}};
}

QJsonObject 部件(QWidget* w, const QString& kind, const QString& text)
{
    return {{u"name"_s, w->objectName()},
            {u"kind"_s, kind},
            {u"text"_s, text},
            {u"size"_s, 尺寸(w->size())},
            {u"hint"_s, 尺寸(w->sizeHint())},
            {u"minimumHint"_s, 尺寸(w->minimumSizeHint())},
            {u"points"_s, w->font().pointSizeF()}};
}

} // namespace

int main(int argc, char** argv)
{
    const bool x11 = argc == 6 && std::string(argv[5]) == "x11";
    if (argc != 5 && !x11) {
        std::fputs("usage: screen_probe WIDTH HEIGHT SCALE DIR [x11]\n", stderr);
        return 2;
    }
    const int width = std::stoi(argv[1]);
    const int height = std::stoi(argv[2]);
    const std::string scale = argv[3];
    // The screen's description goes next to the result and is named relatively: a Windows
    // path's drive colon would split the platform's arguments.
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[4])))
        return 3;
    if (x11) {
        qputenv("QT_QPA_PLATFORM", "xcb");
    } else {
        const QJsonObject config{
            {u"screens"_s, QJsonArray{QJsonObject{{u"name"_s, u"probe"_s}, {u"x"_s, 0}, {u"y"_s, 0},
                                               {u"width"_s, width}, {u"height"_s, height},
                                               {u"logicalDpi"_s, 96}, {u"logicalBaseDpi"_s, 96}, {u"dpr"_s, 1.0}}}}};
        QFile f(QStringLiteral("screen.json"));
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(config).toJson()) < 0)
            return 3;
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    }
    if (scale == "1")
        qunsetenv("QT_SCALE_FACTOR");
    else
        qputenv("QT_SCALE_FACTOR", QByteArray::fromStdString(scale));

    QApplication app(argc, argv);
    安装字体替代();
    QTemporaryDir data;
    主窗口 root = 启动([&] { return data.path(); });
    root.窗口->show();
    if (!QTest::qWaitForWindowExposed(root.窗口.get()))
        return 4;
    QCoreApplication::processEvents();

    QMainWindow* window = root.窗口.get();
    主界面* form = root.界面;
    const QScreen* screen = window->screen();
    QJsonArray widgets;
    for (QLabel* l : window->findChildren<QLabel*>())
        widgets << 部件(l, QStringLiteral("label"), l->text());
    for (QPushButton* b : window->findChildren<QPushButton*>())
        widgets << 部件(b, QStringLiteral("button"), b->text());
    for (int i = 0; i < 参数个数; ++i) {
        QWidget* w = form->输入框(第(i));
        auto* combo = qobject_cast<QComboBox*>(w);
        QLineEdit* edit = combo ? combo->lineEdit() : static_cast<QLineEdit*>(w);
        QJsonObject field = 部件(w, QStringLiteral("field"), edit->text());
        // The room that the line edit gives its text: inside its frame, less the margin it
        // keeps on either side.
        const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
        field.insert(u"textRoom"_s, edit->width() - 2 * frame - 4);
        field.insert(u"textWidth"_s, QFontMetrics(edit->font()).horizontalAdvance(edit->text()));
        widgets << field;
    }
    QMenuBar* bar = window->menuBar();
    widgets << 部件(bar, QStringLiteral("menu"), QString());

    信息区* area = form->技术内容();
    const QFont body = area->格式(标签::tag1).font();
    const int textWidth = area->viewport()->width();
    const QRect geometry = window->geometry();
    const QRect frame = window->frameGeometry();
    const bool maximised = window->isMaximized();
    const QRect restored = maximised ? window->normalGeometry() : geometry;
    const int natW = form->自然宽();
    const 内容高度 natH = form->自然高(restored.width());
    const QJsonObject areaFacts{{u"viewport"_s, 尺寸(area->viewport()->size())},
                                // whole lines of body text that the area shows
                                {u"lines"_s, (area->viewport()->height()
                                              - 2 * static_cast<int>(std::ceil(area->document()->documentMargin())))
                                                 / QFontMetrics(body).lineSpacing()},
                                {u"bodyLineSpacing"_s, QFontMetrics(body).lineSpacing()},
                                {u"bodyPoints"_s, body.pointSizeF()},
                                {u"bracketBodyPoints"_s, 选宽度档(textWidth).正文字号},
                                {u"documentMargin"_s, area->document()->documentMargin()}};

    // The user may make the window smaller than its content: no minimum is set.
    window->resize(400, 300);
    QCoreApplication::processEvents();
    const QJsonObject shrunk{{u"size"_s, 尺寸(window->size())}, {u"textWidth"_s, area->viewport()->width()}};

    const QJsonObject out{
        {u"screen"_s, 矩形(screen->geometry())},
        {u"available"_s, 矩形(screen->availableGeometry())},
        {u"devicePixelRatio"_s, screen->devicePixelRatio()},
        {u"geometry"_s, 矩形(geometry)},
        {u"frame"_s, 矩形(frame)},
        {u"maximised"_s, maximised},
        {u"restored"_s, 矩形(restored)},
        {u"percent"_s, form->字体百分比()},
        {u"natural"_s, QJsonObject{{u"width"_s, natW}, {u"height"_s, natH.高(自然行数)}, {u"least"_s, natH.高(最少行数)},
                                   {u"maximise"_s, natH.高(最大化行数)}}},
        {u"widgets"_s, widgets},
        {u"shrunk"_s, shrunk},
        {u"area"_s, areaFacts},
    };
    QFile f(QStringLiteral("window.json"));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(out).toJson()) < 0)
        return 5;
    return 0;
}
