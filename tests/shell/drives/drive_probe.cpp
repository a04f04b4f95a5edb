// Writes the data folder that the start-up search chooses on this machine, as UTF-8, into
// the file named by its first argument: the Windows drive tests run it against real drive
// letters. With a second file named, the start's search for an earlier backup file runs
// too (on a form without widgets), and that file gets its message and the restored 省.
#include "form/memory_form.h"
#include "persistence/backup_start.h"
#include "shell/data_folder.h"

#include <QCoreApplication>
#include <QFile>

namespace {
bool 写出(const QString& path, const QString& text)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(text.toUtf8()) >= 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2 && args.size() != 3)
        return 1;
    const QString chosen = 创建文件夹();
    if (!写出(args[1], chosen))
        return 2;
    if (args.size() == 3) {
        内存表单 form;
        const QString message = 还原早先备份(form, chosen, [&] { return 其他数据文件夹(chosen); });
        if (!写出(args[2], message + QLatin1Char('\n') + form.值(参数::省)))
            return 3;
    }
    return 0;
}
