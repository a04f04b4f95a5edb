// The program's own start-up (fonts, data folder, window, form, restore), quitting right
// after the first size change of the information area has drawn the welcome banner.
#include "probe_common.h"

#include "shell/data_folder.h"
#include "shell/ui_fonts.h"
#include "shell/ui_startup.h"

#include <QApplication>
#include <QMainWindow>
#include <QResizeEvent>
#include <QTextEdit>
#include <QTimer>

namespace {
class 首次绘制 final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && !done_) {
            done_ = true;
            // Runs after the size-change handler has drawn the banner.
            QTimer::singleShot(0, qApp, [] {
                报告启动时间();
                QApplication::quit();
            });
        }
        return false;
    }

private:
    bool done_ = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    安装字体替代();
    主窗口 root = 启动([] { return 创建文件夹(); });
    首次绘制 probe;
    root.窗口->findChild<QTextEdit*>(QStringLiteral("技术内容"))->installEventFilter(&probe);
    root.窗口->show();
    return app.exec();
}
