#include "shell/guard.h"

#include "shell/diagnostic.h"
#include "shell/failure.h"

#include <exception>

namespace {

void 说(const 告知函数& 告知, const QString& message) noexcept
{
    if (!告知)
        return;
    try {
        告知(message);
    } catch (...) {
        // The window could not show it (out of memory): the stderr line stands.
    }
}

} // namespace

QString 意外错误消息(const QString& handler, const QString& what)
{
    return QStringLiteral("程序出错：命令“%1”没有完成（%2）。").arg(handler, what);
}

bool 守护(const QString& handler, const std::function<void()>& body, const 告知函数& 告知) noexcept
{
    try {
        body();
        return true;
    } catch (const 告知失败& e) {
        诊断(handler, e.消息);
        说(告知, e.消息);
    } catch (const 失败& e) {
        try {
            诊断(handler, QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (const std::exception& e) {
        try {
            const QString what = QString::fromUtf8(e.what());
            诊断(handler, what);
            说(告知, 意外错误消息(handler, what));
        } catch (...) {
            // Out of memory while writing the diagnostic: the handler has ended anyway.
        }
    } catch (...) {
        诊断(handler, QStringLiteral("unknown error"));
        try {
            说(告知, 意外错误消息(handler, QStringLiteral("未知错误")));
        } catch (...) {
        }
    }
    return false;
}
