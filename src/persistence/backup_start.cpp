/*
 * Restores the form at start and words what the user is told about it. 启动还原 works on the form's
 * own folder, turning the restore report into a message; 还原早先备份 turns to other folders when that
 * one has no backup. Both return empty text when there is nothing to say, and otherwise log the
 * same text they return.
 */
#include "persistence/backup_start.h"

#include "form/memory_form.h"
#include "persistence/backup.h"
#include "shell/diagnostic.h"
#include "shell/native_file.h"
#include "shell/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

bool 是残留名(QStringView name)
{
    // The suffix is a point and six letters, and first() needs a length that is not negative:
    // "backdata.txt.kQzWbA" has 19 characters, leaving the 12 of "backdata.txt".
    if (name.size() < 7)
        return false;
    const QStringView file = name.first(name.size() - 7);
    return 是替换临时名(name, file) && (file == u"backdata.txt" || 未还原副本号(file) > 0);
}

int 清理残留(const QString& back_path, const QDateTime& now)
{
    // The folder as the backup file's path names it ("/" when back_path is empty).
    return 清理残留文件(QFileInfo(备份文件路径(back_path)).absolutePath(), 是残留名, 残留保留秒, now);
}

QString 启动还原(表单& form, const QString& back_path)
{
    清理残留(back_path);
    const 还原报告 report = 读回备份(form, back_path);
    if (report.原因.isEmpty())
        return {};
    QString message = 未恢复前缀.toString() + report.原因;
    switch (report.留存) {
    case 留存方式::不必:
        break;
    case 留存方式::复制:
    case 留存方式::改名:
        try {
            const QString copy = 路径文本(留存未还原(back_path, report));
            message += report.留存 == 留存方式::改名 ? QStringLiteral("原文件已改名为%1。").arg(copy)
                                                    : QStringLiteral("原文件已保留为%1。").arg(copy);
        } catch (const 留存失败& e) {
            message += QStringLiteral("原文件暂时没有保留下来，因为%1；第一次保存之前会再试，不能保留时保存不会覆盖它。")
                           .arg(e.说明);
        }
        break;
    case 留存方式::保存前:
        message += QStringLiteral("第一次保存之前，原文件会保留为%1。").arg(路径文本(下一个未还原副本(back_path)));
        break;
    }
    诊断(QStringLiteral("还原"), message);
    return message;
}

QString 还原早先备份(表单& form, const QString& back_path, const std::function<QStringList()>& others)
{
    const QFileInfo here(备份文件路径(back_path));
    // exists() follows links, so a link whose target is gone is caught by isSymLink() and still
    // counts as a file here.
    if (here.exists() || here.isSymLink() || !others)
        return {};
    struct 找到的 {
        QString 文件夹;
        QDateTime 改动;
    };
    std::vector<找到的> found;
    for (const QString& folder : others()) {
        const QFileInfo file(备份文件路径(folder));
        if (file.isFile())
            found.push_back({folder, file.lastModified()});
    }
    // Newest first; folders with equal times keep the order that others() gave.
    std::stable_sort(found.begin(), found.end(), [](const 找到的& a, const 找到的& b) { return a.改动 > b.改动; });
    for (const 找到的& f : found) {
        // A fresh scratch form for each candidate, so one that restores only in part leaves
        // nothing in the real form.
        内存表单 read;
        if (读回备份(read, f.文件夹).情况 != 还原情况::已还原)
            continue;
        for (const 字段描述& d : 参数表)
            form.设值(d.字段, read.值(d.字段));
        const QString message = QStringLiteral("上次保存的数据在%1，已恢复；以后保存到%2。")
                                    .arg(路径文本(备份文件路径(f.文件夹)), 路径文本(备份文件路径(back_path)));
        诊断(QStringLiteral("还原"), message);
        return message;
    }
    return {};
}
