#include "shell/data_folder.h"

#include "shell/identity.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/windows_api.h"

namespace {

const QString 云文件夹 = QStringLiteral("WPS Cloud Files");
const QString 总文件夹 = QStringLiteral("ZORV_fold");

QString 拼接(const QString& root, const QStringList& parts)
{
    QString path = root;
    for (const QString& part : parts)
        path += QLatin1Char('/') + part;
    return QDir::toNativeSeparators(path);
}

QString 云数据文件夹(const QString& root) { return 拼接(root, {云文件夹, 总文件夹, file_fold}); }
QString 云根(const QString& root) { return 拼接(root, {云文件夹}); }
QString 本地数据文件夹(const QString& root) { return 拼接(root, {总文件夹, file_fold}); }

// A chosen folder must be a folder: a file of that name would make every save fail.
bool 是文件夹(const QString& path) { return QFileInfo(path).isDir(); }

// The fallback folder under the user's data location (the home folder when it is empty).
QString 用户数据文件夹(const QString& userDataRoot)
{
    return 拼接(userDataRoot.isEmpty() ? QDir::homePath() : userDataRoot, {总文件夹, file_fold});
}

// A folder's path as compared with another's.
QString 同一路径(const QString& folder)
{
    const QString clean = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
#ifdef Q_OS_WIN
    return clean.toCaseFolded();
#else
    return clean;
#endif
}

// Creates the folder with its parents; true when it exists afterwards.
bool 确保文件夹(const QString& path) { return QDir().mkpath(path) && 是文件夹(path); }

} // namespace

#ifdef Q_OS_WIN
// Which letters exist is asked once, so that an absent drive costs nothing; a present one
// counts only when its volume answers at once: an empty card reader or disc drive fails
// GetVolumeInformation at once, and with the critical-error box turned off Windows does
// not ask the user to insert a disk.
系统驱动器表::系统驱动器表() : 在_(GetLogicalDrives()) {}

std::optional<QString> 系统驱动器表::根(QChar letter) const
{
    const int bit = letter.toUpper().unicode() - u'A';
    if (bit < 0 || bit >= 26 || !(在_ & (1UL << bit)))
        return std::nullopt;
    const wchar_t root[] = {static_cast<wchar_t>(letter.toUpper().unicode()), L':', L'\\', L'\0'};
    const UINT type = GetDriveTypeW(root);
    if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR)
        return std::nullopt;
    DWORD old = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &old);
    const BOOL ready = GetVolumeInformationW(root, nullptr, 0, nullptr, nullptr, nullptr, nullptr, 0);
    SetThreadErrorMode(old, nullptr);
    if (!ready)
        return std::nullopt;
    return QString(letter.toUpper()) + QLatin1Char(':');
}
#else
系统驱动器表::系统驱动器表() = default;

std::optional<QString> 系统驱动器表::根(QChar) const { return std::nullopt; }
#endif

QString 创建文件夹(const 驱动器表& drives, const QString& userDataRoot)
{
    std::array<std::optional<QString>, disc_list.size()> roots;
    for (size_t i = 0; i < disc_list.size(); ++i)
        roots[i] = drives.根(QChar(disc_list[i]));

    for (const auto& root : roots)
        if (root && 是文件夹(云数据文件夹(*root)))
            return 云数据文件夹(*root);

    for (const auto& root : roots)
        if (root && QFileInfo::exists(云根(*root)) && 确保文件夹(云数据文件夹(*root)))
            return 云数据文件夹(*root);

    QString chosen;
    for (const auto& root : roots)
        if (root && 确保文件夹(本地数据文件夹(*root)))
            chosen = 本地数据文件夹(*root);
    if (!chosen.isEmpty())
        return chosen;

    // Nothing on the drives. If even this folder cannot be made, the path is still given:
    // the save then fails on its own, and the commands that do not save keep working.
    const QString fallback = 用户数据文件夹(userDataRoot);
    确保文件夹(fallback);
    return fallback;
}

QString 创建文件夹()
{
    return 创建文件夹(系统驱动器表(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QStringList 其他数据文件夹(const 驱动器表& drives, const QString& userDataRoot, const QString& chosen)
{
    QStringList candidates;
    for (const char16_t letter : disc_list)
        if (const std::optional<QString> root = drives.根(QChar(letter)))
            candidates << 云数据文件夹(*root) << 本地数据文件夹(*root);
    candidates << 用户数据文件夹(userDataRoot);
    const QString self = 同一路径(chosen);
    QStringList out;
    for (const QString& folder : candidates)
        if (是文件夹(folder) && 同一路径(folder) != self)
            out << folder;
    return out;
}

QStringList 其他数据文件夹(const QString& chosen)
{
    return 其他数据文件夹(系统驱动器表(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                          chosen);
}
