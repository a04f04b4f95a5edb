#pragma once
// What the start does with the data folder before the form shows: clear away the
// leftovers of saves that were cut short, restore the form, and say on stderr when the
// backup file could not be restored.

#include "form/form_port.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>

// A save writes a temporary file beside the one it replaces (shell/native_file.h): the
// file's name, a point and six ASCII letters, "backdata.txt.kQzWbA". A save that was killed
// (or a power cut) leaves it behind. The same holds for the numbered copies of files that
// could not be restored, "backdata-unrestored-3.txt.AbCdEf".
bool 是残留名(QStringView name);

// A leftover younger than this may belong to another instance of the program that is
// saving right now (a save takes milliseconds): it is kept.
inline constexpr qint64 残留保留秒 = 60;

// Removes the leftovers in the data folder: regular files (no folder, no link) whose name
// 是残留名 and that were last changed 残留保留秒 or more before now. Nothing else is
// touched; a file that cannot be removed (a read-only folder) stays. Gives how many went.
int 清理残留(const QString& back_path, const QDateTime& now = QDateTime::currentDateTimeUtc());

// The start's restore: 清理残留, then 读回备份. When the file could not be restored wholly,
// the message that the window shows below the welcome text (and one line on stderr):
// "上次保存的数据未能完全恢复：", what was found, where and why, and where the file is kept:
// a file that the restore could not read wholly is kept now as a numbered copy (or moved
// there, when it is too large to read), unless the newest copy holds the same bytes; one
// that cannot be read now is kept by the first save. Empty when there is nothing to say.
// Never throws for what it finds in the folder.
QString 启动还原(表单& form, const QString& back_path);

// The start's search for the plot saved elsewhere: when back_path holds no backup file
// (the folder rules chose another folder this time: a cloud client arrived, a drive came),
// the newest backup file of the folders that `others` gives (asked only then) that
// restores wholly is restored into the form. That file stays where it is; the next save
// goes to back_path. Gives the message that the window shows below the welcome text (and
// one line on stderr), "上次保存的数据在“<file>”，已恢复；以后保存到“<file>”。", or empty when
// back_path has a file or no other folder holds one that restores wholly.
QString 还原早先备份(表单& form, const QString& back_path, const std::function<QStringList()>& others);

// The fixed words that begin the start's message.
inline constexpr QStringView 未恢复前缀 = u"上次保存的数据未能完全恢复：";
