#include "shell/guard.h"

#include "shell/diagnostic.h"

#include <exception>

bool 守护(const QString& handler, const std::function<void()>& body) noexcept
{
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        const char* what = e.what();
        try {
            诊断(handler, QString::fromUtf8(what));
        } catch (...) {
            // Out of memory while writing the diagnostic: the handler has ended anyway.
        }
    } catch (...) {
        诊断(handler, QStringLiteral("unknown error"));
    }
    return false;
}
