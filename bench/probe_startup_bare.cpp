// Qt's own floor: a bare window holding one QTextEdit with one word, quitting after its first
// frame.
#include "probe_common.h"

#include <QApplication>
#include <QTextEdit>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTextEdit edit;
    edit.setPlainText(QStringLiteral("text"));
    首帧 probe;
    edit.viewport()->installEventFilter(&probe);
    edit.resize(800, 600);
    edit.show();
    return app.exec();
}
