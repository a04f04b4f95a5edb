// The program's own start-up (data folder and its lock, fonts, window, form, restore),
// quitting right after the first size change of the information area has drawn the welcome
// banner.
#include "probe_common.h"

#include "print/fonts.h"
#include "shell/data_folder.h"
#include "shell/single_instance.h"
#include "window/startup.h"

#include <QApplication>
#include <QMainWindow>
#include <QTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString back_path = 创建文件夹();
    单实例 instance(back_path, 锁文件夹());
    安装字体替代();
    主窗口 root = 启动([&] { return back_path; }, [&] { return 其他数据文件夹(back_path); });
    首次绘制 probe;
    root.窗口->findChild<QTextEdit*>(QStringLiteral("技术内容"))->installEventFilter(&probe);
    root.窗口->show();
    return app.exec();
}
