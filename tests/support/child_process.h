#pragma once
// Starting a second program from a test.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Starts program and waits until it runs; false when it could not be started (the reason
// in p.errorString()). Under Wine, with several test programs starting others at once, a
// start now and then fails before the program runs (CreateProcess gives "Internal error"):
// there a failed start is tried twice more. A program that ran and failed is never re-run.
inline bool 启动子进程(QProcess& p, const QString& program, const QStringList& args, int msecs = 60000)
{
#ifdef Q_OS_WIN
    const int tries = 3;
#else
    const int tries = 1;
#endif
    for (int i = 0; i < tries; ++i) {
        p.start(program, args);
        if (p.waitForStarted(msecs))
            return true;
        if (p.error() != QProcess::FailedToStart || i + 1 == tries)
            return false;
        qWarning("%s did not start (%s): trying again", qPrintable(program), qPrintable(p.errorString()));
    }
    return false;
}
