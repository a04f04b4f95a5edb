// 青垄宝典: start-up and the event loop. Nothing is saved at exit.
#include "print/fonts.h"
#include "shell/data_folder.h"
#include "window/qt_translations.h"
#include "window/startup.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    安装字体替代();
    安装Qt译文();
    主窗口 root = 启动([] { return 创建文件夹(); });
    root.窗口->show();
    return app.exec();
}
