// 青垄宝典: start-up and the event loop. Nothing is saved at exit.
#include "print/fonts.h"
#include "shell/data_folder.h"
#include "shell/identity.h"
#include "shell/single_instance.h"
#include "shell/system_error.h"
#include "window/qt_translations.h"
#include "window/main_form.h"
#include "window/startup.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // One window per data folder: the lock is taken before the form reads the backup file;
    // a second start brings the first window to the front and ends without a window.
    const QString back_path = 创建文件夹();
    单实例 instance(back_path, 锁文件夹());
    switch (instance.情况()) {
    case 实例情况::已唤起:
        return 0;
    case 实例情况::未回应:
        // Started from the desktop, this program has no console: the user reads it here.
        安装字体替代();
        QMessageBox::warning(nullptr, app_name,
                             QStringLiteral("%1已经在运行（数据文件夹%2），但它没有回应，所以没有再打开一个窗口。"
                                            "请等它恢复，或者关闭它后再启动。")
                                 .arg(app_name, 路径文本(back_path)));
        return 1;
    case 实例情况::首个:
    case 实例情况::无锁:
        break;
    }
    安装字体替代();
    安装Qt译文();
    主窗口 root = 启动([&] { return back_path; }, [&] { return 其他数据文件夹(back_path); });
    if (instance.情况() == 实例情况::无锁)
        root.界面->加启动消息(instance.无锁说明(), 主界面::启动消息种类::警示);
    instance.接收唤起([window = root.窗口.get()] { 唤起窗口(window); });
    root.窗口->show();
    return app.exec();
}
