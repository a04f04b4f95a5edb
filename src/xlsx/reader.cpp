#include "xlsx/reader.h"

#include "shell/system_error.h"
#include "xlsx/package.h"
#include "xlsx/sheet.h"

#include <QFile>

#include <new>

using xlsx内部::包;
using xlsx内部::读包;
using xlsx内部::逐行读包;

表范围 逐行读表(QIODevice& device, const 行回调& sink, qint64 cap, int sheet)
{
    包 p(device, cap);
    return 逐行读包(p, sink, sheet);
}

表范围 逐行读表(const QString& path, const 行回调& sink, qint64 cap, int sheet)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw 打不开工作簿(文件错误原因(path, file));
    return 逐行读表(file, sink, cap, sheet);
}

表范围 逐行读表(const char* data, size_t size, const 行回调& sink, qint64 cap, int sheet)
{
    包 p(data, size, cap);
    return 逐行读包(p, sink, sheet);
}

表摘要 读表(QIODevice& device, qint64 cap)
{
    包 p(device, cap);
    return 读包(p);
}

表摘要 读表(const char* data, size_t size, qint64 cap)
{
    包 p(data, size, cap);
    return 读包(p);
}

表摘要 读表(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw 打不开工作簿(文件错误原因(path, file));
    return 读表(file);
}

namespace {
constexpr qint64 兆 = 1024 * 1024;
}

QString 读表失败说明(const QString& path, const std::exception& fault, qint64 cap)
{
    if (const auto* closed = dynamic_cast<const 打不开工作簿*>(&fault))
        return QStringLiteral("%1打不开：%2").arg(路径文本(path), closed->原因);
    if (dynamic_cast<const 共享串过多*>(&fault))
        return QStringLiteral("工作表太大：%1的共享文字超过 %2 条或 %3 MB，不能在这里读入")
            .arg(路径文本(path))
            .arg(共享串数上限(cap))
            .arg(共享串字节上限(cap) / 兆);
    if (dynamic_cast<const 部件过大*>(&fault))
        return QStringLiteral("工作表太大：%1的工作表解压后超过 %2 MB，不能在这里读入").arg(路径文本(path)).arg(cap / 兆);
    if (dynamic_cast<const std::bad_alloc*>(&fault))
        return QStringLiteral("工作表太大：读入%1时内存不够，不能在这里读入").arg(路径文本(path));
    return QStringLiteral("%1不是可读的 .xlsx 工作簿：文件已损坏，或不是 .xlsx 格式").arg(路径文本(path));
}

QString 读表失败原因(const std::exception& fault, qint64 cap)
{
    if (const auto* closed = dynamic_cast<const 打不开工作簿*>(&fault))
        return QStringLiteral("打不开（%1）").arg(closed->原因);
    if (dynamic_cast<const 共享串过多*>(&fault))
        return QStringLiteral("的共享文字超过 %1 条或 %2 MB").arg(共享串数上限(cap)).arg(共享串字节上限(cap) / 兆);
    if (dynamic_cast<const 部件过大*>(&fault))
        return QStringLiteral("解压后超过 %1 MB").arg(cap / 兆);
    if (dynamic_cast<const std::bad_alloc*>(&fault))
        return QStringLiteral("读入时内存不够");
    return QStringLiteral("已损坏（%1）").arg(QString::fromUtf8(fault.what()));
}
