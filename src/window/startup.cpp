#include "window/startup.h"

#include "window/main_form.h"
#include "shell/geometry.h"
#include "shell/identity.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

主窗口 启动(const std::function<QString()>& 找数据文件夹)
{
    auto window = std::make_unique<QMainWindow>();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect s = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const 窗口几何 g = 计算几何(s.width(), s.height());
    const QString back_path = 找数据文件夹();
    auto* form = new 主界面(window.get(), back_path);
    window->setWindowTitle(app_name);
    window->resize(g.宽, g.高);
    window->move(s.x() + g.x, s.y() + g.y);
    return {std::move(window), form};
}
