#include "shell/data_folder.h"

#include "shell/identity.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>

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

// Creates the folder with its parents; true when it exists afterwards.
bool 确保文件夹(const QString& path) { return QDir().mkpath(path) && 是文件夹(path); }

} // namespace

std::optional<QString> 系统驱动器表::根(QChar letter) const
{
#ifdef Q_OS_WIN
    const QString root = QString(letter) + QLatin1Char(':');
    const QStorageInfo info(root + QLatin1Char('/'));
    if (info.isValid() && info.isReady())
        return root;
    return std::nullopt;
#else
    Q_UNUSED(letter);
    return std::nullopt;
#endif
}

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
    const QString base = userDataRoot.isEmpty() ? QDir::homePath() : userDataRoot;
    const QString fallback = 拼接(base, {总文件夹, file_fold});
    确保文件夹(fallback);
    return fallback;
}

QString 创建文件夹()
{
    return 创建文件夹(系统驱动器表(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}
