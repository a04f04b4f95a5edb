#pragma once
// The handler boundary: every menu command, button and size-change handler runs through
// 守护. An error that escapes the handler ends that handler only; one line
// "TARVO: <handler>: <what>" goes to stderr and the event loop goes on.
//
// What the user must read of it goes to 告知, which the window points at its information
// area: the text of a 告知失败, or for an error that nothing expected (no 失败 at all) a
// line that the command did not finish. A plain 失败 has been told already (the input
// messages of the fertiliser run) and adds nothing.

#include <QString>

#include <functional>

using 告知函数 = std::function<void(const QString& message)>;

// Runs the handler; returns false when it ended with an error.
bool 守护(const QString& handler, const std::function<void()>& body, const 告知函数& 告知 = {}) noexcept;

// The line for an error that nothing expected: "程序出错：命令“<handler>”没有完成（<what>）。"
QString 意外错误消息(const QString& handler, const QString& what);
