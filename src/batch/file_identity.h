#pragma once
// Which file a path names, as the system resolves it: the one check by which a run refuses
// to write over its own input (tarvo-batch and the dialog 批量施肥建议 alike, for every
// pair of INPUT, OUTPUT and the cards).
//
// On Linux a file is its device and inode, after following links; on Windows the volume
// serial and the file index of the opened file, after Windows' own rules for names
// (trailing dots and spaces dropped, case ignored, 8.3 names, any drive letter or UNC path
// for the same volume). A file that does not exist yet is its folder's identity and its
// name as the system would store it (on Windows without trailing dots and spaces, case
// folded), so that two spellings of one new file are one file too.

#include <QString>

#include <optional>

struct 文件身份 {
    enum class 种 {
        无,       // nothing of that name (yet): 卷 and 号 are the folder's, 名 the name
        普通文件,
        文件夹,
        命名管道,
        设备,
        套接字,
        不明, // there, but the system would not say what it is (it cannot be opened)
    };
    种 类 = 种::无;
    quint64 卷 = 0; // st_dev, the volume serial
    quint64 号 = 0; // st_ino, the file index
    QString 名;     // for 种::无 only
    bool 已知 = false; // 卷 and 号 were read (for 种::无: the folder's)

    friend bool operator==(const 文件身份& a, const 文件身份& b) = default;
};

文件身份 身份(const QString& path);

// Whether both paths name one file (or, for files not there yet, would name one). Paths
// whose identity cannot be read are compared by their absolute, cleaned text.
bool 同一文件(const QString& a, const QString& b);

// What is in path's place when it is neither a regular file nor nothing: "文件夹",
// "命名管道", "设备", "套接字", or "无法识别的文件".
std::optional<QString> 非普通文件(const QString& path);
