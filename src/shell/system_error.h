#pragma once
// The system's reason for a failed call, in the user's language: a Windows error code
// through FormatMessageW in the user's default language; on other systems the common errno
// values in Chinese, any other one as the C library's text. And the way a message names a
// path.

#include <QString>

// The reason for an errno value (POSIX calls, and the C runtime's calls on Windows).
QString 错误原因(int errnoValue);

#ifdef Q_OS_WIN
// The reason for a Windows error code (GetLastError()).
QString Windows错误原因(unsigned long code);
#endif

// The reason for the last failed call of the system's own interface: errno on POSIX,
// GetLastError() on Windows. Read it straight after the call.
QString 上次错误原因();

class QFileDevice;

// Why a file could not be opened or read, as far as Qt tells it: a missing file, a folder
// in its place, the permissions, else the system's words that Qt kept, in Chinese where the
// table has them.
QString 文件错误原因(const QString& path, const QFileDevice& file);

// A path as a message shows it: in Chinese quotation marks, with the system's separators.
QString 路径文本(const QString& path);
