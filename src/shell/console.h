#pragma once
// Messages of a console program. On a Windows console they go out as UTF-16 through
// WriteConsoleW, so that the Chinese shows right whatever code page the console has (936
// on a Chinese Windows, 65001, 437); redirected to a file or a pipe, and on every other
// system, as UTF-8 bytes. Either way the text is out when the call returns.

#include <QString>

#include <cstdio>

// Writes the text to the stream (stdout or stderr) and flushes it.
void 写到控制台(std::FILE* stream, const QString& text);
