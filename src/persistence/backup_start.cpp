#include "persistence/backup_start.h"

#include "persistence/backup.h"
#include "shell/diagnostic.h"
#include "shell/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>

bool 是残留名(QStringView name)
{
    static const std::array<QString, 2> 前缀 {QStringLiteral("backdata.txt."), QStringLiteral("backdata-unrestored.txt.")};
    for (const QString& prefix : 前缀) {
        if (name.size() != prefix.size() + 6 || !name.startsWith(prefix))
            continue;
        bool letters = true;
        for (const QChar c : name.sliced(prefix.size()))
            letters = letters && ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'));
        if (letters)
            return true;
    }
    return false;
}

int 清理残留(const QString& back_path, const QDateTime& now)
{
    // The folder as the backup file's path names it ("/" when back_path is empty).
    const QDir folder = QFileInfo(备份文件路径(back_path)).dir();
    int removed = 0;
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (!是残留名(entry.fileName()) || !entry.isFile() || entry.isSymLink())
            continue;
        const QDateTime changed = entry.lastModified();
        if (!changed.isValid() || changed.secsTo(now) < 残留保留秒)
            continue;
        if (QFile::remove(entry.filePath()))
            ++removed;
    }
    return removed;
}

QString 启动还原(表单& form, const QString& back_path)
{
    清理残留(back_path);
    const 还原报告 report = 读回备份(form, back_path);
    const QString folder = QStringLiteral("data folder \"%1\": backdata.txt ").arg(back_path);
    const QString file = 路径文本(备份文件路径(back_path));
    switch (report.情况) {
    case 还原情况::未还原:
        诊断(QStringLiteral("还原"), folder + report.原因 + QStringLiteral("; the form keeps its start values"));
        return 未恢复前缀.toString()
            + QStringLiteral("备份文件%1不能读出（%2），表单显示初始值。").arg(file, report.原因);
    case 还原情况::不全:
        诊断(QStringLiteral("还原"), folder + report.原因 + QStringLiteral("; the other fields keep their start values"));
        return 未恢复前缀.toString()
            + QStringLiteral("备份文件%1不完整（%2），其余各项显示初始值。").arg(file, report.原因);
    case 还原情况::已还原:
    case 还原情况::无文件:
        break;
    }
    return {};
}
