#include "persistence/backup.h"

#include "form/numbers.h"
#include "persistence/backup_json.h"
#include "shell/diagnostic.h"
#include "shell/system_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <algorithm>
#include <optional>

QString 备份文件路径(const QString& back_path) { return back_path + QStringLiteral("/backdata.txt"); }

QString 未还原副本路径(const QString& back_path, int number)
{
    if (number <= 1)
        return back_path + QStringLiteral("/backdata-unrestored.txt");
    // The number goes into the literal before the folder is joined on, so a "%1" in the folder's
    // own name is left alone.
    return back_path + QStringLiteral("/backdata-unrestored-%1.txt").arg(number);
}

int 未还原副本号(QStringView name)
{
    static constexpr QStringView 前 = u"backdata-unrestored", 后 = u".txt";
    if (!name.startsWith(前) || !name.endsWith(后))
        return 0;
    // The suffix starts with a dot and the prefix has none, so the two cannot overlap and this
    // length is not negative.
    const QStringView middle = name.sliced(前.size(), name.size() - 前.size() - 后.size());
    if (middle.isEmpty())
        return 1;
    // "-<n>", n from 2 on, in ASCII digits without a leading zero, short enough for an int.
    if (middle.size() < 2 || middle.size() > 10 || middle[0] != u'-' || middle[1] == u'0')
        return 0;
    // At most nine digits get this far, so n stays within 999999999 and cannot overflow an int.
    int n = 0;
    for (const QChar c : middle.sliced(1)) {
        if (c < u'0' || c > u'9')
            return 0;
        n = n * 10 + (c.unicode() - u'0');
    }
    // "-1" is refused, because copy 1 is written without a number; each number thus has a single
    // valid name.
    return n >= 2 ? n : 0;
}

QList<int> 未还原副本(const QString& back_path)
{
    QList<int> numbers;
    const QDir folder = QFileInfo(备份文件路径(back_path)).dir();
    // The pattern is wider than the real names, so 未还原副本号 filters the result. Folders and hidden
    // or system entries are listed too: whatever bears a copy's name makes that number taken.
    const QStringList names = folder.entryList({QStringLiteral("backdata-unrestored*.txt")},
                                               QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        if (const int n = 未还原副本号(name))
            numbers << n;
    // Sorted as numbers, since by name 10 would come before 2. Callers take the last entry as the
    // newest copy.
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QByteArray 编码备份(const 表单& form)
{
    QByteArray out;
    out.reserve(512);
    out += '[';
    for (const 字段描述& d : 参数表) {
        // 省 is the first row of the table, so the separator goes before each item but that one.
        if (d.字段 != 参数::省)
            out += ", ";
        const QString text = form.值(d.字段);
        if (d.框 == 框架::位置参数) {
            写JSON字符串(out, 是空白文本(text) ? 缺失 : text);
        } else if (d.类 == 种类::数值) {
            // An entry that does not parse still yields an item. Leaving it out would shift the
            // later values to the wrong fields on restore, which goes by position.
            if (const std::optional<double> value = 读数(text))
                out += 显示小数(*value).toLatin1();
            else
                写JSON字符串(out, 缺失);
        } else {
            写JSON字符串(out, text);
        }
    }
    out += ']';
    return out;
}

namespace {

// Backup files that a restore could not restore wholly and that nothing has kept since.
QMutex 未还原锁;
// Holds paths as 备份文件路径 makes them, so the marks of different folders are independent. Touch it
// only under the lock. The marks end with the process.
QSet<QString> 未还原文件;

void 标记未还原(const QString& path, bool unrestored)
{
    QMutexLocker lock(&未还原锁);
    if (unrestored)
        未还原文件.insert(path);
    else
        未还原文件.remove(path);
}

bool 是未还原(const QString& path)
{
    QMutexLocker lock(&未还原锁);
    return 未还原文件.contains(path);
}

// Removes the copies beyond the newest 未还原副本保留数; one that cannot be removed stays.
void 修剪副本(const QString& back_path)
{
    const QList<int> numbers = 未还原副本(back_path);
    // The numbers ascend, so the oldest go first: with 12 copies and a limit of 10, indexes 0 and
    // 1 are removed.
    for (qsizetype i = 0; i + 未还原副本保留数 < numbers.size(); ++i) {
        const QString path = 未还原副本路径(back_path, numbers[i]);
        // A folder under a copy's name is not removed, though it counts towards the limit.
        if (QFileInfo(path).isFile())
            QFile::remove(path);
    }
}

// Keeps the backup file as the next copy: its bytes when they were read, else the file
// itself moved there. With 比较, bytes that the newest copy holds make no new copy.
QString 留存(const QString& back_path, const std::optional<QByteArray>& bytes, bool 比较)
{
    const QList<int> numbers = 未还原副本(back_path);
    if (bytes && 比较 && !numbers.isEmpty()) {
        const QString newest = 未还原副本路径(back_path, numbers.back());
        // Only the newest copy is compared. If it cannot be read in full, a further copy is made.
        const 读出 copy = 读普通文件(newest, 备份读取上限);
        if (copy.果 == 读出::结果::已读 && copy.内容 == *bytes)
            return newest;
    }
    // One above the highest, so gaps stay open: after copies 3 and 7 comes 8.
    const QString copy = 未还原副本路径(back_path, numbers.isEmpty() ? 1 : numbers.back() + 1);
    if (bytes) {
        try {
            替换文件(copy, *bytes, 替换方式::不覆盖);
        } catch (const 替换失败& e) {
            throw 留存失败(QStringLiteral("不能另存为%1：%2").arg(路径文本(copy), e.说明()));
        }
    } else if (const QString why = 改名不覆盖(备份文件路径(back_path), copy); !why.isEmpty()) {
        throw 留存失败(QStringLiteral("不能改名为%1（%2）").arg(路径文本(copy), why));
    }
    // Trimming waits until the new copy exists, so a failed attempt costs no older copy.
    修剪副本(back_path);
    return copy;
}

// Why the backup file was not written: the replace's own words, save that a data folder
// which is missing, or which this program may not write in, is said as such.
QString 未写成原因(const QString& back_path, const 替换失败& e)
{
    if (e.步 != 替换失败::步骤::创建)
        return e.说明();
    const QString folder = QDir::cleanPath(QFileInfo(back_path).absoluteFilePath());
    if (!QFileInfo(folder).isDir()) {
        // The nearest folder above it that exists: the one in which it would be made.
        QString above = folder;
        while (!QFileInfo::exists(above) && QFileInfo(above).path() != above)
            above = QFileInfo(above).path();
        if (QFileInfo(above).isDir() && 是只读文件夹(above))
            return QStringLiteral("数据文件夹%1不存在，也不能新建：文件夹%2是只读的").arg(路径文本(folder), 路径文本(above));
        return QStringLiteral("数据文件夹%1不存在（%2）").arg(路径文本(folder), e.原因);
    }
    if (是只读文件夹(e.路径))
        return QStringLiteral("%1%2是只读的，不能在其中新建文件（%3）")
            .arg(QDir::cleanPath(e.路径) == folder ? QStringLiteral("数据文件夹") : QStringLiteral("文件夹"),
                 路径文本(e.路径), e.原因);
    return e.说明();
}

// What a failed save means for what was saved before: the file in its place is as it was.
QString 旧数据情况(const QString& path)
{
    const QFileInfo file(path);
    if (file.isFile())
        return QStringLiteral("上次保存的数据完好，刚才输入的值还没有保存。");
    if (file.isDir())
        return QStringLiteral("这个文件夹移走或改名之前，保存都不能完成；刚才输入的值还没有保存。");
    if (!file.exists()) // nothing there, or a link to nothing
        return QStringLiteral("之前没有保存过数据，刚才输入的值还没有保存。");
    return QStringLiteral("刚才输入的值还没有保存。");
}

QString 项名(const std::vector<int>& items)
{
    QStringList names;
    // Items past the last field have no caption and are not restored, so they are left out. The
    // result can be empty although items is not.
    for (const int i : items)
        if (i < 参数个数)
            names << QStringLiteral("“%1”").arg(参数表[static_cast<size_t>(i)].标题);
    return names.join(u'、');
}

} // namespace

留存失败::留存失败(const QString& reason) : 失败(reason.toStdString()), 说明(reason) {}

QString 下一个未还原副本(const QString& back_path)
{
    const QList<int> numbers = 未还原副本(back_path);
    return 未还原副本路径(back_path, numbers.isEmpty() ? 1 : numbers.back() + 1);
}

QString 留存未还原(const QString& back_path, const 还原报告& report)
{
    const QString path = 备份文件路径(back_path);
    // Without bytes, 留存 moves the file itself, so afterwards there is no backup file under its
    // usual name until the next save.
    const QString copy = 留存(back_path, report.留存 == 留存方式::复制 ? std::optional(report.内容) : std::nullopt, true);
    // Reached only when 留存 did not throw; otherwise the mark stays for the next save.
    标记未还原(path, false);
    return copy;
}

void 备份(const 表单& form, const QString& back_path)
{
    const QByteArray bytes = 编码备份(form);
    const QString path = 备份文件路径(back_path);
    const QString where = 路径文本(path);
    if (是未还原(path)) {
        // Read once more: a lock or a glitch at start may have passed.
        const 读出 now = 读普通文件(path, 备份读取上限);
        if (now.果 == 读出::结果::已读 || now.果 == 读出::结果::太大 || now.果 == 读出::结果::不能读) {
            QString copy;
            try {
                copy = 留存(back_path, now.果 == 读出::结果::已读 ? std::optional(now.内容) : std::nullopt, false);
            } catch (const 留存失败& e) {
                throw 告知失败(QStringLiteral("保存失败：上次启动时未能恢复的备份文件%1要先保留下来，但%2。"
                                             "为了不丢掉其中的数据，没有用新的值覆盖它；刚才输入的值还没有保存。")
                                   .arg(where, e.说明));
            }
            诊断(QStringLiteral("备份"), QStringLiteral("上次启动时未能恢复的备份文件%1已保留为%2。").arg(where, 路径文本(copy)));
        }
        标记未还原(path, false);
    }
    try {
        替换文件(path, bytes);
    } catch (const 替换失败& e) {
        if (e.步 == 替换失败::步骤::同步文件夹)
            throw 告知失败(QStringLiteral("保存失败：备份文件%1已经写好，但%2。新的值已经替换了上次保存的数据，"
                                         "可是断电或拔出磁盘之后，文件里可能仍是上次保存的数据。")
                               .arg(where, e.说明()));
        throw 告知失败(QStringLiteral("保存失败：备份文件%1没有写成：%2。%3")
                           .arg(where, 未写成原因(back_path, e), 旧数据情况(path)));
    }
}

还原报告 读回备份(表单& form, const QString& back_path)
{
    const QString path = 备份文件路径(back_path);
    const QString where = 路径文本(path);
    // Each outcome returns through here, so mark and report agree: the path is marked exactly when
    // a way of keeping is given, and an old mark is cleared otherwise.
    const auto 报告 = [&](还原情况 what, const QString& why, 留存方式 keep = 留存方式::不必, const QByteArray& bytes = {}) {
        标记未还原(path, keep != 留存方式::不必);
        return 还原报告{what, why, keep, bytes};
    };
    const 读出 file = 读普通文件(path, 备份读取上限);
    switch (file.果) {
    case 读出::结果::无文件:
        return 报告(还原情况::无文件, {});
    case 读出::结果::不是文件:
        if (file.种类 == u"文件夹")
            return 报告(还原情况::未还原, QStringLiteral("%1是一个文件夹，不是备份文件，表单显示初始值；"
                                                         "它移走或改名之前，保存都不能完成。").arg(where));
        return 报告(还原情况::未还原, QStringLiteral("%1不是普通文件（是%2），没有读取，表单显示初始值；"
                                                     "保存时会用新的备份文件代替它。").arg(where, file.种类));
    case 读出::结果::太大:
        return 报告(还原情况::未还原,
                    QStringLiteral("备份文件%1有 %2 MiB，不是本程序保存的文件（本程序不读取大于 %3 MiB 的备份文件），"
                                   "表单显示初始值。")
                        .arg(where).arg(file.大小 / (1024 * 1024)).arg(备份读取上限 / (1024 * 1024)),
                    留存方式::改名);
    case 读出::结果::不能读:
        // A link to nothing holds no data to keep; a save writes the file that it names.
        if (const QFileInfo link(path); link.isSymbolicLink() && !link.exists())
            return 报告(还原情况::未还原, QStringLiteral("备份文件%1是一个链接，它指向的%2不存在，表单显示初始值。")
                                             .arg(where, 路径文本(link.symLinkTarget())));
        return 报告(还原情况::未还原, QStringLiteral("不能读出备份文件%1（%2），表单显示初始值。").arg(where, file.原因),
                    留存方式::保存前);
    case 读出::结果::已读:
        break;
    }

    const 备份项 items = 解码备份(file.内容);
    // An empty file (or one of NULs, as a power cut can leave it) holds nothing to keep.
    if (items.空)
        return 报告(还原情况::未还原, QStringLiteral("备份文件%1中没有内容，表单显示初始值。").arg(where));
    if (!items.项)
        return 报告(还原情况::未还原,
                    QStringLiteral("备份文件%1不是本程序保存的格式（%2），表单显示初始值。").arg(where, items.原因),
                    留存方式::复制, file.内容);
    // Bounds both sides: 40 items set 35 fields, 20 items set the first 20 and leave the rest as
    // they were.
    const size_t n = std::min(items.项->size(), static_cast<size_t>(参数个数));
    for (size_t i = 0; i < n; ++i)
        form.设值(第(static_cast<int>(i)), (*items.项)[i]);
    QString why;
    if (n < static_cast<size_t>(参数个数))
        why = QStringLiteral("备份文件%1只有 %2 项（应有 %3 项），其余各项显示初始值。").arg(where).arg(n).arg(参数个数);
    const QString garbled = 项名(items.乱码项);
    if (!garbled.isEmpty())
        why += QStringLiteral("备份文件%1中%2有不是 UTF-8 编码的文字（可能被别的程序用另一种编码保存过），"
                              "读不出的字显示为“\uFFFD”。").arg(where, garbled);
    if (why.isEmpty())
        return 报告(还原情况::已还原, {});
    // A short array outranks garbled text as the reported state, but garbled text alone decides
    // the keeping. 20 items with one garbled give 不全 together with 复制.
    return 报告(n < static_cast<size_t>(参数个数) ? 还原情况::不全 : 还原情况::有乱码, why,
                garbled.isEmpty() ? 留存方式::不必 : 留存方式::复制, garbled.isEmpty() ? QByteArray() : file.内容);
}

void 还原(表单& form, const QString& back_path)
{
    const 还原报告 report = 读回备份(form, back_path);
    // The other outcomes return silently, even when nothing was set; a caller that needs to know
    // uses 读回备份.
    if (report.情况 == 还原情况::不全)
        throw 失败(report.原因.toStdString());
}
