#include "shell/console.h"

#include "shell/windows_api.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#include <io.h>

#include <algorithm>
#endif

namespace {

#ifdef Q_OS_WIN
// The stream's handle when it is a console, else nothing.
HANDLE 控制台句柄(std::FILE* stream)
{
    const int fd = _fileno(stream);
    if (fd < 0)
        return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

// Writes the text in pieces (older consoles refuse a single write of more than about
// 64 KB), never splitting a surrogate pair. Whatever the console refuses is lost: a
// message has no other place to go.
void 写UTF16(HANDLE console, const QString& text)
{
    constexpr qsizetype piece = 8192;
    const auto* p = reinterpret_cast<const wchar_t*>(text.utf16());
    qsizetype left = text.size();
    while (left > 0) {
        qsizetype n = std::min(left, piece);
        if (n < left && QChar::isHighSurrogate(text.at(text.size() - left + n - 1).unicode()))
            --n;
        DWORD written = 0;
        if (!WriteConsoleW(console, p, static_cast<DWORD>(n), &written, nullptr) || written == 0)
            return;
        p += written;
        left -= static_cast<qsizetype>(written);
    }
}
#endif

} // namespace

void 写到控制台(std::FILE* stream, const QString& text)
{
#ifdef Q_OS_WIN
    if (HANDLE console = 控制台句柄(stream)) {
        // What the C runtime still holds for the stream goes first, in its order.
        std::fflush(stream);
        写UTF16(console, text);
        return;
    }
#endif
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}
