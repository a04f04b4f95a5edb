// Writes one of the console test's texts (console_texts.h) the way tarvo-batch writes its
// messages, for tests/shell/console_test.cpp:
//   console_probe out|err NAME
//     to stdout or stderr, after a few ASCII bytes that the C runtime still holds
//     ("a>"), as a program's earlier output would be;
//   console_probe console CODEPAGE NAME RESULT     (Windows)
//     in a console of its own, set to the code page, to stdout, then writes to the file
//     RESULT, as UTF-8, what the console's screen shows: its lines from the top (20,000
//     columns wide, so that none wraps), without the spaces that fill each line, up to the
//     cursor's line, joined by line breaks.
// Exit code 0 when it wrote, 2 for an unknown name or arguments, 3 when the console would
// not open or not be read.
#include "console_texts.h"
#include "shell/console.h"
#include "shell/windows_api.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

#ifdef Q_OS_WIN
int 在控制台写(unsigned codePage, const QString& text, const char* result)
{
    FreeConsole();
    if (!AllocConsole())
        return 3;
    if (!SetConsoleOutputCP(codePage))
        return 3;
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    // Lines wide enough for the longest text, so that none wraps.
    if (screen == INVALID_HANDLE_VALUE || !SetConsoleScreenBufferSize(screen, COORD{20000, 100}))
        return 3;
    std::FILE* console = std::freopen("CONOUT$", "w", stdout);
    if (!console)
        return 3;
    写到控制台(console, text);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return 3;
    const SHORT width = info.dwSize.X;
    QStringList lines;
    std::vector<wchar_t> row(static_cast<size_t>(width));
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(width), COORD{0, y}, &read))
            return 3;
        QString line = QString::fromWCharArray(row.data(), static_cast<qsizetype>(read));
        while (line.endsWith(u' '))
            line.chop(1);
        lines.append(line);
    }
    QFile out(QString::fromLocal8Bit(result));
    if (!out.open(QIODevice::WriteOnly) || out.write(lines.join(u'\n').toUtf8()) < 0)
        return 3;
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && (std::strcmp(argv[1], "out") == 0 || std::strcmp(argv[1], "err") == 0)) {
        const QString text = 控制台文本(QString::fromLatin1(argv[2]));
        if (text.isEmpty())
            return 2;
        std::FILE* stream = argv[1][0] == 'o' ? stdout : stderr;
        std::fputs("a>", stream);
        写到控制台(stream, text);
        return 0;
    }
#ifdef Q_OS_WIN
    if (argc == 5 && std::strcmp(argv[1], "console") == 0) {
        const QString text = 控制台文本(QString::fromLatin1(argv[3]));
        if (text.isEmpty())
            return 2;
        return 在控制台写(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), text, argv[4]);
    }
#endif
    return 2;
}
