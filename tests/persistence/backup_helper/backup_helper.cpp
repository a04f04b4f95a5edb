// A second process for the backup tests, so that they run alike on every system.
//   backup_helper save-loop DIR   saves the long and the short form into DIR in turn, for
//                                 ever, writing one byte to stdout after each finished save
//   backup_helper save-once DIR   saves the long form into DIR once; exit code 0 when saved,
//                                 2 with the reason on stderr when the save failed
//   backup_helper start DIR       the start's restore from DIR into a form at its start
//                                 values: writes the start's message, a line break and the
//                                 save of the form as it then stands to stdout
//   backup_helper hold FILE MS    opens FILE without delete or write sharing, as a sync
//                                 client or virus scanner does, writes one byte to stdout,
//                                 holds it MS milliseconds and exits (Windows only)
//   backup_helper lock FILE MS    the same without read sharing, so that no other program
//                                 can open it at all, as a sync client's lock does
#include "killed_save_forms.h"
#include "persistence/backup.h"
#include "persistence/backup_start.h"

#include <QCoreApplication>
#include <QThread>

#include <array>
#include <cstdio>
#include <exception>

#include "shell/windows_api.h"

namespace {
bool 报告()
{
    return std::fputc(1, stdout) != EOF && std::fflush(stdout) == 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"save-loop") {
        const std::array<内存表单, 2> forms {短表单(), 长表单()};
        for (unsigned k = 1;; ++k) {
            try {
                备份(forms[k % 2], args[2]);
            } catch (const std::exception&) {
                return 2;
            }
            if (!报告())
                return 3;
        }
    }
    if (args.size() == 3 && args[1] == u"save-once") {
        try {
            备份(长表单(), args[2]);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 2;
        }
        return 0;
    }
    if (args.size() == 3 && args[1] == u"start") {
        内存表单 form;
        const QByteArray said = 启动还原(form, args[2]).toUtf8() + '\n' + 编码备份(form);
        return std::fwrite(said.constData(), 1, static_cast<size_t>(said.size()), stdout) == static_cast<size_t>(said.size())
                && std::fflush(stdout) == 0
            ? 0
            : 3;
    }
#ifdef Q_OS_WIN
    if (args.size() == 4 && (args[1] == u"hold" || args[1] == u"lock")) {
        const std::wstring path = args[2].toStdWString();
        const DWORD share = args[1] == u"hold" ? FILE_SHARE_READ : 0;
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return 4;
        if (!报告())
            return 3;
        QThread::msleep(args[3].toULong());
        CloseHandle(h);
        return 0;
    }
#endif
    std::fputs("usage: backup_helper save-loop DIR | save-once DIR | start DIR | hold FILE MS | lock FILE MS\n", stderr);
    return 1;
}
