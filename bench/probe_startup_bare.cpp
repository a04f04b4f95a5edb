// The peer: a bare Qt window holding one QTextEdit, quitting after its first size change.
#include "probe_common.h"

#include <QApplication>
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
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("text"));
    首次绘制 probe;
    edit.installEventFilter(&probe);
    edit.resize(800, 600);
    edit.show();
    return app.exec();
}
