#pragma once
// Where a dialog for the user's own files starts when the run gives it no folder: the
// user's documents folder, else the home folder. Never the program's own folder, which a
// dialog shows for a folder that does not exist (the working folder, the program's when
// it was started from its shortcut).

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

inline QString 文档文件夹()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
