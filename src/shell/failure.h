#pragma once
// "Ends with a failure": an operation that cannot go on throws 失败. The handler guard
// ends the handler on it; a guarded block of the fertiliser run turns it into its
// no-value line. A plain 失败 that reaches the guard is an error of the program (what() in
// English, for the diagnostic line): the user reads that the operation did not finish.
//
// 告知失败 is a failure the user must read: its text is Chinese, begins with fixed words
// that say what failed ("保存失败：", "导入失败：", "打印失败："), names the path and the
// system's reason and says what it means for the user's data. The handler guard shows it in
// the information area; what() is the same text in UTF-8, for the diagnostic line.
//
// 已告知 is a stop that the user has been told of already, where it was found (the
// fertiliser run's input messages, with the focus on the field): the guard adds nothing.

#include <QString>

#include <stdexcept>
#include <string>

struct 失败 : std::runtime_error {
    explicit 失败(const std::string& what) : std::runtime_error(what) {}
};

struct 告知失败 : 失败 {
    explicit 告知失败(const QString& message) : 失败(message.toStdString()), 消息(message) {}
    QString 消息;
};

struct 已告知 : 失败 {
    using 失败::失败;
};
