// Writes the data folder that the start-up search chooses on this machine, as UTF-8, into
// the file named by its argument: the Windows drive tests run it against real drive letters.
#include "shell/data_folder.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return 1;
    QFile out(args[1]);
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    return out.write(创建文件夹().toUtf8()) >= 0 ? 0 : 3;
}
