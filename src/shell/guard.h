#pragma once
// The handler boundary: every menu command, button and size-change handler runs through
// 守护. An error that escapes the handler ends that handler only; one line
// "TARVO: <handler>: <what>" goes to stderr and the event loop goes on.
//
// What the user must read of it goes to 告知, which the window points at its information
// area: the text of a 告知失败; nothing for 已告知, which the user has read already; and for
// any other error (a plain 失败, an exception that nothing expected) a line that the
// operation did not finish, in Chinese, which names what the user did and never carries the
// error's own text.

#include <QString>

#include <exception>
#include <functional>

using 告知函数 = std::function<void(const QString& message)>;

// Runs the handler; returns false when it ended with an error. `handler` names it on the
// diagnostic line; `操作` names what the user did in the line the user reads (the menu entry,
// the button), the handler's name where it is empty.
bool 守护(const QString& handler, const std::function<void()>& body, const 告知函数& 告知,
          const QString& 操作 = {}) noexcept;

// An error that nothing expected, caught where no guard is (a worker thread): writes its
// diagnostic line and gives the line the user reads, as the guard says it:
// "操作没有完成：执行“<操作>”时出现程序内部错误。" ("…时内存不足。" when memory ran out).
QString 内部错误(const QString& handler, std::exception_ptr error, const QString& 操作 = {}) noexcept;
