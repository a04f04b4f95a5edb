// The peer: a bare Qt window holding one QTextEdit, quitting after its first size change.
#include "probe_common.h"

#include <QApplication>
#include <QTextEdit>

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
