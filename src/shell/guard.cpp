#include "shell/guard.h"

#include "shell/identity.h"

#include <cstdio>
#include <exception>

namespace {
void 诊断(const QString& handler, const char* what) noexcept
{
    try {
        const QByteArray line = (app_abbr + QStringLiteral(": ") + handler + QStringLiteral(": ")
                                 + QString::fromUtf8(what) + QLatin1Char('\n'))
                                    .toUtf8();
        std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stderr);
        std::fflush(stderr);
    } catch (...) {
        // Out of memory while writing the diagnostic: the handler has ended anyway.
    }
}
} // namespace

bool 守护(const QString& handler, const std::function<void()>& body) noexcept
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        诊断(handler, e.what());
    } catch (...) {
        诊断(handler, "unknown error");
    }
    return false;
}
