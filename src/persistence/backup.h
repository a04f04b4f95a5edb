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

#include <QByteArray>
#include <QString>

// "<back_path>/backdata.txt", with a forward slash even after a backslash path.
QString 备份文件路径(const QString& back_path);

// Where a backup file that the start could not restore is kept before the first save
// replaces it: "<back_path>/backdata-unrestored.txt", the latest such file only.
QString 未还原副本路径(const QString& back_path);

// The file's whole content for the form as it stands.
QByteArray 编码备份(const 表单& form);

// How long a save keeps trying to replace a file that another program holds open.
inline constexpr qint64 替换重试毫秒 = 1000;

// Replaces the backup file atomically and durably: the new content is written to a
// temporary file beside it, synced to the disk, renamed over the old file, and (POSIX)
// the folder is synced so that the rename survives a power cut. Throws 失败 when the file
// cannot be written or synced, or cannot be replaced for 替换重试毫秒; the previous file
// then stays whole. When the start could not restore the file in this folder, the first
// save keeps it as backdata-unrestored.txt before replacing it (and says so on stderr),
// or fails when it cannot.
void 备份(const 表单& form, const QString& back_path);

// What a restore found.
enum class 还原情况 {
    已还原, // every field set from the file
    无文件, // there is no file: a first start
    不全,   // an array of fewer than 35 items: the fields it has are set
    未还原, // a file that could not be opened, read or parsed: nothing set
};
struct 还原报告 {
    还原情况 情况;
    QString 原因; // for 不全 and 未还原: why, in a few words
};

// Sets the fields from the backup file, index 0 to 34, and says what it found. A missing,
// unreadable or non-JSON file, or JSON that is not an array, changes nothing. Strings go in
// unchanged, numbers by the number rules (85 stays "85", 6E1 becomes "60.0"), other items
// as their JSON text. Items after 34 are ignored; a shorter array sets the fields it has.
// A file that exists but is 未还原 is marked, so that the next save keeps a copy of it.
还原报告 读回备份(表单& form, const QString& back_path);

// 读回备份 that throws 失败 for an array of fewer than 35 items, after setting the fields
// it has.
void 还原(表单& form, const QString& back_path);

// The save's two sync calls, replaceable so that tests can make them fail: the sync of
// the written temporary file (by its QFileDevice::handle()) and the sync of the data folder
// after the replace (nothing to do on Windows). Each gives an empty text on success, else
// why it failed.
struct 备份同步 {
    QString (*文件)(int handle);
    QString (*文件夹)(const QString& folder);
};
备份同步 系统同步();
// Puts calls in place for every later save; returns the ones that were in place.
备份同步 换同步(备份同步 calls);
