#pragma once
// The data folder that holds the backup file, found or created once at start.
//
// The search looks at the drives D to K in this order, in three stages:
//  1. an existing cloud data folder  <root>\WPS Cloud Files\ZORV_fold\TARVO_data: the first
//     one found is chosen, and nothing is created anywhere;
//  2. else a cloud root  <root>\WPS Cloud Files: the cloud data folder is created on the
//     first drive that has one and chosen;
//  3. else every present drive gets a local data folder  <root>\ZORV_fold\TARVO_data
//     (existing ones are reused) and the last of them is chosen.
// A folder that cannot be created passes its drive over. When no stage chooses a folder
// (no drive letters at all, or none that takes a folder), the data folder is
// ZORV_fold/TARVO_data under the user's data location, so the result is never empty and
// never the root of the file system.

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The drive letters that are looked at, in search order.
inline constexpr std::array<char16_t, 8> disc_list {u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K'};

// Maps a drive letter to the root folder of that drive, when the drive is present and ready.
class 驱动器表 {
public:
    virtual ~驱动器表() = default;
    virtual std::optional<QString> 根(QChar letter) const = 0;
};

// The machine's own drives: on Windows "X:" for a drive that is present and ready; other
// systems have no drive letters.
class 系统驱动器表 final : public 驱动器表 {
public:
    系统驱动器表();
    std::optional<QString> 根(QChar letter) const override;

#ifdef Q_OS_WIN
private:
    unsigned long 在_ = 0; // the letters present, bit 0 for A
#endif
};

// The search over the given drives; userDataRoot is where the fallback folder goes (the
// home folder when it is empty).
// Returns the chosen folder with native separators and no trailing separator.
QString 创建文件夹(const 驱动器表& drives, const QString& userDataRoot);

// The search at start-up: the machine's drives, and the user's generic data location.
QString 创建文件夹();

// The folders that the search may have chosen on another day, before drives or a cloud
// root came or went: on each present drive the cloud data folder, then the local data
// folder, then the user's fallback folder; those that exist, without `chosen`, in that
// order. Nothing is created.
QStringList 其他数据文件夹(const 驱动器表& drives, const QString& userDataRoot, const QString& chosen);
QStringList 其他数据文件夹(const QString& chosen);
