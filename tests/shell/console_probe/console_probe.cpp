// Writes one of the console test's texts (console_texts.h) the way tarvo-batch writes its
// messages, for tests/shell/console_test.cpp:
//   console_probe out|err NAME
//     to stdout or stderr, after a few ASCII bytes that the C runtime still holds
//     ("a>"), as a program's earlier output would be;
//   console_probe console CODEPAGE NAME RESULT     (Windows)
//     starts itself in a console of its own (a pseudo console: no window, so that it runs
//     headless, under Wine too), which there is set to the code page and gets the text on
//     stdout; then it writes to the file RESULT, as UTF-8, what that console's screen
//     shows: its lines from the top (wide enough that none wraps), without the spaces
//     that fill each line, up to the cursor's line, joined by line breaks.
// Exit code 0 when it wrote, 2 for an unknown name or arguments, 3 when the console would
// not open or not be read.
// The pseudo console is a call of Windows 10 1809.
#ifdef _WIN32
#define _WIN32_WINNT 0x0A00
#define NTDDI_VERSION 0x0A000006
#endif
#include "console_texts.h"
#include "shell/console.h"
#include "shell/windows_api.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

#ifdef Q_OS_WIN
constexpr SHORT 屏宽 = 20000;

// The step that failed, and the system's error code, on stderr (still the caller's pipe).
int 失败(const char* step)
{
    std::fprintf(stderr, "%s failed: error %lu\n", step, GetLastError());
    return 3;
}

// In the pseudo console: the text to stdout, then the screen to the file.
int 在控制台写(unsigned codePage, const QString& text, const char* result)
{
    if (!SetConsoleOutputCP(codePage))
        return 失败("SetConsoleOutputCP");
    HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    // Lines wide enough for the longest text, so that none wraps.
    if (screen == INVALID_HANDLE_VALUE)
        return 失败("CreateFileW CONOUT$");
    if (!SetConsoleScreenBufferSize(screen, COORD{屏宽, 100}))
        return 失败("SetConsoleScreenBufferSize");
    // stdout is the console, opened for reading and writing as a command prompt's window
    // hands it on (a process in a new console may hold the starter's handles instead).
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(screen), _O_TEXT);
    if (fd < 0 || _dup2(fd, _fileno(stdout)) != 0)
        return 失败("stdout to the console");
    写到控制台(stdout, text);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return 失败("GetConsoleScreenBufferInfo");
    const SHORT width = info.dwSize.X;
    QStringList lines;
    std::vector<wchar_t> row(static_cast<size_t>(width));
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(width), COORD{0, y}, &read))
            return 失败("ReadConsoleOutputCharacterW");
        QString line = QString::fromWCharArray(row.data(), static_cast<qsizetype>(read));
        while (line.endsWith(u' '))
            line.chop(1);
        lines.append(line);
    }
    QFile out(QString::fromLocal8Bit(result));
    if (!out.open(QIODevice::WriteOnly) || out.write(lines.join(u'\n').toUtf8()) < 0)
        return 失败("writing the result");
    return 0;
}

// Starts "console_probe screen CODEPAGE NAME RESULT" in a pseudo console, reading what the
// console sends on (which nobody looks at) until it ends; the child's exit code.
int 在新控制台运行(const char* codePage, const char* name, const char* result)
{
    HANDLE inRead = nullptr, inWrite = nullptr, outRead = nullptr, outWrite = nullptr;
    if (!CreatePipe(&inRead, &inWrite, nullptr, 0) || !CreatePipe(&outRead, &outWrite, nullptr, 0))
        return 失败("CreatePipe");
    HPCON console = nullptr;
    if (FAILED(CreatePseudoConsole(COORD{120, 30}, inRead, outWrite, 0, &console)))
        return 失败("CreatePseudoConsole");
    CloseHandle(inRead);
    CloseHandle(outWrite);
    HANDLE drain = CreateThread(
        nullptr, 0,
        [](LPVOID pipe) -> DWORD {
            char buffer[4096];
            DWORD n = 0;
            while (ReadFile(static_cast<HANDLE>(pipe), buffer, sizeof buffer, &n, nullptr) && n > 0) {
            }
            return 0;
        },
        outRead, 0, nullptr);
    if (!drain)
        return 失败("CreateThread");

    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<char> attributes(size);
    STARTUPINFOEXW start{};
    start.StartupInfo.cb = sizeof start;
    start.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.data());
    if (!InitializeProcThreadAttributeList(start.lpAttributeList, 1, 0, &size) ||
        !UpdateProcThreadAttribute(start.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_PSEUDOCONSOLE, console,
                                   sizeof console, nullptr, nullptr))
        return 失败("the pseudo console attribute");
    wchar_t self[MAX_PATH];
    if (GetModuleFileNameW(nullptr, self, MAX_PATH) == 0)
        return 失败("GetModuleFileNameW");
    std::wstring command = L"\"" + std::wstring(self) + L"\" screen";
    for (const char* arg : {codePage, name, result})
        command += L" \"" + QString::fromLocal8Bit(arg).toStdWString() + L"\"";
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, EXTENDED_STARTUPINFO_PRESENT, nullptr,
                        nullptr, &start.StartupInfo, &child))
        return 失败("CreateProcessW");
    WaitForSingleObject(child.hProcess, 60000);
    DWORD code = 3;
    GetExitCodeProcess(child.hProcess, &code);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    DeleteProcThreadAttributeList(start.lpAttributeList);
    ClosePseudoConsole(console);
    WaitForSingleObject(drain, 10000);
    CloseHandle(drain);
    CloseHandle(outRead);
    CloseHandle(inWrite);
    return static_cast<int>(code);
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
    if (argc == 5 && std::strcmp(argv[1], "console") == 0)
        return 在新控制台运行(argv[2], argv[3], argv[4]);
    if (argc == 5 && std::strcmp(argv[1], "screen") == 0) {
        const QString text = 控制台文本(QString::fromLatin1(argv[3]));
        if (text.isEmpty())
            return 2;
        return 在控制台写(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), text, argv[4]);
    }
#endif
    return 2;
}
