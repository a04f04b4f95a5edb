#include "window/startup.h"

#include "window/main_form.h"
#include "shell/geometry.h"
#include "shell/identity.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>

#include <utility>

主窗口 启动(const std::function<QString()>& 找数据文件夹, const std::function<QStringList()>& 其他数据文件夹)
{
    auto window = std::make_unique<QMainWindow>();
    // Sizes in device-independent pixels: under a scaled display (Windows at 125 %, 150 %,
    // QT_SCALE_FACTOR) the logical screen, on which fonts in points keep their size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const QRect available = screen ? screen->availableGeometry() : s;
    const QString back_path = 找数据文件夹();
    auto* form = new 主界面(window.get(), back_path);
    form->还原(其他数据文件夹);
    window->setWindowTitle(app_name);

    // The frame that the window system puts around the client area, known once the
    // native window exists (none on a window system without decorations).
    window->winId();
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // The natural height also sets the information area's minimum for its width and fonts:
    // measured last for the window that is taken, it needs no measure again.
    std::pair<int, int> measured{-1, -1};
    const 内容量尺 content{
        [form](int percent) {
            form->设字体百分比(percent);
            return form->自然宽();
        },
        [form, &measured](int percent, int width) {
            form->设字体百分比(percent);
            measured = {percent, width};
            return form->自然高(width);
        },
    };
    const 窗口安排 a = 安排窗口(s.size(), available.translated(-s.topLeft()), frame, content);
    form->设字体百分比(a.字体百分比);
    if (measured != std::pair(a.字体百分比, a.几何.宽))
        form->自然高(a.几何.宽); // the information area's minimum for the chosen width
    window->resize(a.几何.宽, a.几何.高);
    window->move(s.x() + a.几何.x, s.y() + a.几何.y);
    // Shown maximised; restored, it takes the size above.
    if (a.最大化)
        window->setWindowState(Qt::WindowMaximized);
    return {std::move(window), form};
}

void 唤起窗口(QWidget* window)
{
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}
