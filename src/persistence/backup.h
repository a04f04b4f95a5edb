#pragma once
// The backup file backdata.txt in the data folder: the 35 field values of the form, saved
// by most commands and read back once at start.
//
// Format: one line of ASCII JSON, no BOM, no final line break: "[", the 35 items joined by
// ", ", "]". Location fields (0-9) are strings, "--" when blank; numeric fields (10-29)
// are numbers in the shortest form that reads back (60.0, 0.15, 1e-05, -0.0, NaN,
// Infinity), "--" when unreadable; fertiliser fields (30-34) are strings as they stand.
// Strings escape the quote and the backslash, \b \f \n \r \t, and every other character
// outside 0x20-0x7E as \uXXXX (lower-case hex, UTF-16 code units, so a surrogate pair
// above U+FFFF). Whatever the save writes, the restore reads back to the same field
// texts, lone surrogates and texts of any length included (backup_json.h).

#include "form/form_port.h"
#include "shell/failure.h"
#include "shell/native_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

// "<back_path>/backdata.txt", with a forward slash even after a backslash path.
QString 备份文件路径(const QString& back_path);

// A backup file that the start could not restore wholly is kept beside the new save as a
// numbered copy, each written once and never replaced: number 1 is
// "<back_path>/backdata-unrestored.txt", n >= 2 "<back_path>/backdata-unrestored-<n>.txt".
// A new copy takes the number after the highest in the folder; the 未还原副本保留数 highest
// are kept, older ones are removed when a new one is made.
QString 未还原副本路径(const QString& back_path, int number = 1);
inline constexpr int 未还原副本保留数 = 10;
// The number of a copy's file name, or 0 for any other name.
int 未还原副本号(QStringView name);
// The numbers of the copies in the folder, in ascending order.
QList<int> 未还原副本(const QString& back_path);

// The file's whole content for the form as it stands.
QByteArray 编码备份(const 表单& form);

// Replaces the backup file durably (shell/native_file.h): the previous file stays whole
// until the new one is on the disk. When the start could not restore the file in this
// folder and has not kept it yet, the save first keeps it as the next numbered copy
// (and says so on stderr), and fails when it cannot. A failure throws 告知失败, in
// Chinese: "保存失败：", what failed, where, the system's reason and what it means for
// the data.
void 备份(const 表单& form, const QString& back_path);

// The save's two sync calls are those of every replace (shell/native_file.h).
using 备份同步 = 同步调用;

// A backup file larger than this is no file that the save wrote (which takes a few hundred
// bytes, a few megabytes with very long texts): it is not read.
inline constexpr qint64 备份读取上限 = 16 * 1024 * 1024;

// What a restore found.
enum class 还原情况 {
    已还原, // every field set from the file
    无文件, // there is no file: a first start
    有乱码, // every field set, but bytes in strings that are not UTF-8 show as U+FFFD
    不全,   // an array of fewer than 35 items: the fields it has are set
    未还原, // nothing set: the file could not be read or parsed, or is no regular file
};
// How a file that was not restored wholly is kept before a save replaces it.
enum class 留存方式 {
    不必,   // restored wholly or nothing to keep (no file, a folder, a pipe, a short array)
    复制,   // its bytes, in 内容, go to a copy
    改名,   // too large to read: the file itself is moved to the copy's name
    保存前, // it could not be read now: the first save copies it, or moves it when it
            // still cannot be read
};
struct 还原报告 {
    还原情况 情况;
    // For all but 已还原 and 无文件: what was found, where and why, in Chinese, ending
    // with what the form shows ("……，表单显示初始值。").
    QString 原因;
    留存方式 留存 = 留存方式::不必;
    QByteArray 内容;
};

// Sets the fields from the backup file, index 0 to 34, and says what it found. A missing,
// unreadable, oversized or non-JSON file, one that is no regular file (checked before it is
// opened, and opened without blocking), or JSON that is not an array changes nothing.
// Strings go in unchanged, numbers by the number rules (85 stays "85", 6E1 becomes "60.0"),
// other items as their JSON text. Items after 34 are ignored; a shorter array sets the
// fields it has. A file that must be kept (留存 not 不必) is marked, so that no save
// replaces it before it is kept.
还原报告 读回备份(表单& form, const QString& back_path);

// 读回备份 that throws 失败 for an array of fewer than 35 items, after setting the fields
// it has.
void 还原(表单& form, const QString& back_path);

// Keeps the file that 读回备份 reported (复制 or 改名) now, and clears its mark; gives the
// copy's path. A copy of bytes that the newest copy holds already is not made again: its
// path is given. Throws 留存失败 when the file cannot be kept; the mark then stays, and the
// first save tries again.
struct 留存失败 : 失败 {
    explicit 留存失败(const QString& reason);
    QString 说明; // what failed, where and why, in Chinese, without a final full stop
};
QString 留存未还原(const QString& back_path, const 还原报告& report);
// The path that the next copy will take.
QString 下一个未还原副本(const QString& back_path);
