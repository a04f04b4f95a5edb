/*
 * Runs a handler's body and turns what it throws into a diagnostic line and a false return. 守护
 * sorts errors by type; those it has no clause for go through 内部错误, whose wording 说 passes to the
 * user.
 */
#include "shell/guard.h"

#include "shell/diagnostic.h"
#include "shell/failure.h"

#include <new>

namespace {

void 说(const 告知函数& 告知, const QString& message) noexcept
{
    if (!告知 || message.isEmpty())
        return;
    try {
        告知(message);
    } catch (...) {
        // The window could not show it (out of memory): the stderr line stands.
    }
}

} // namespace

QString 内部错误(const QString& handler, std::exception_ptr error, const QString& 操作) noexcept
{
    bool 内存不足 = false;
    try {
        // The inner try rethrows the error to learn its type, so the pointer must not be null; the
        // outer one also catches what the inner handlers throw while building text.
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            内存不足 = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
            诊断(handler, QString::fromUtf8(e.what()));
        } catch (...) {
            诊断(handler, QStringLiteral("unknown error"));
        }
        const QString what = 操作.isEmpty() ? handler : 操作;
        return 内存不足 ? QStringLiteral("操作没有完成：执行“%1”时内存不足。").arg(what)
                        : QStringLiteral("操作没有完成：执行“%1”时出现程序内部错误。").arg(what);
    } catch (...) {
        // Out of memory while saying so: words that need no memory of their own.
        return QStringLiteral("操作没有完成：程序内部出错。");
    }
}

bool 守护(const QString& handler, const std::function<void()>& body, const 告知函数& 告知,
          const QString& 操作) noexcept
{
    try {
        body();
        return true;
    } catch (const 告知失败& e) {
        诊断(handler, e.消息);
        说(告知, e.消息);
    } catch (const 已告知& e) {
        // Converting the text can allocate and throw, and an exception leaving this noexcept
        // function would end the program.
        try {
            诊断(handler, QString::fromUtf8(e.what()));
        } catch (...) {
        }
    } catch (...) {
        说(告知, 内部错误(handler, std::current_exception(), 操作));
    }
    return false;
}
