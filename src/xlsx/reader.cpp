/*
 * Reads a spreadsheet from a path, a device or memory, either handing its rows to a callback or
 * returning a summary. For a path or a memory block the leading bytes, not the file name, choose
 * between the zip package, the .xls and the CSV reader; a device is taken as a package at once.
 * Summaries of .xls and CSV are built on the row reader, those of packages by a reader of their
 * own. Failures travel as exceptions, which the last function turns into a message for the user.
 */
#include "xlsx/reader.h"

#include "shell/system_error.h"
#include "xlsx/biff.h"
#include "xlsx/csv.h"
#include "xlsx/package.h"
#include "xlsx/row_sink.h"
#include "xlsx/sheet.h"

#include <QFile>

#include <cstring>
#include <memory>

using xlsx内部::包;
using xlsx内部::读包;
using xlsx内部::逐行读包;

表格种类 表格种类之(std::string_view head)
{
    if (head.size() >= 4 && head.substr(0, 2) == "PK"
        && (head.substr(2, 2) == "\x03\x04" || head.substr(2, 2) == "\x05\x06" || head.substr(2, 2) == "\x07\x08"))
        return 表格种类::xlsx;
    if (head.substr(0, 8) == std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return 表格种类::xls;
    // Text is what remains when no signature matches and the first 64 KiB hold no control bytes
    // but 09-0D and 1A. Bytes from 80 up pass, whatever their encoding; a NUL does not, so UTF-16
    // text with ASCII letters is 未知. Empty input counts as CSV.
    for (const char c : head.substr(0, 64 * 1024)) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && !(b >= 0x09 && b <= 0x0D) && b != 0x1A)
            return 表格种类::未知;
    }
    return 表格种类::csv;
}

namespace {

[[noreturn]] void 不是表格() { throw 坏表格(表格种类::未知, "neither a zip, a compound file nor a text"); }

表范围 逐行读字节(std::string_view bytes, 表格种类 kind, const 行回调& sink, qint64 cap, int sheet)
{
    switch (kind) {
    case 表格种类::xlsx: {
        包 p(bytes.data(), bytes.size(), cap);
        return 逐行读包(p, sink, sheet);
    }
    case 表格种类::xls:
        return xls内部::逐行读簿(bytes, sink, cap, sheet);
    case 表格种类::csv:
        // Zero and the -1 that the summaries pass both mean the one sheet there is.
        if (sheet > 0)
            throw 坏表格(表格种类::csv, "a CSV file has one sheet");
        // Nothing is inflated here, so the cap applies to the bytes themselves.
        if (static_cast<qint64>(bytes.size()) > cap)
            throw 部件过大("the file exceeds the cap");
        return csv内部::逐行读文本(bytes, sink);
    case 表格种类::未知:
        break;
    }
    不是表格();
}

// An .xls or CSV file's bytes: read into memory up to the window's cap, mapped beyond it
// (a batch's large CSV file), so that memory does not grow with it.
class 文件字节 {
public:
    文件字节(QFile& file, qint64 cap)
    {
        const qint64 size = file.size();
        if (size > cap)
            throw 部件过大("the file exceeds the cap");
        // Reached only when the caller's cap is above 部件上限. The mapping belongs to the QFile,
        // which must therefore outlive this object; if mapping fails, the file is read into memory
        // after all.
        if (size > 部件上限) {
            if (uchar* at = file.map(0, size)) {
                视_ = std::string_view(reinterpret_cast<const char*>(at), static_cast<size_t>(size));
                return;
            }
        }
        存_ = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw 打不开工作簿(文件错误原因(file.fileName(), file));
        视_ = std::string_view(存_.constData(), static_cast<size_t>(存_.size()));
    }
    std::string_view 视() const { return 视_; }

private:
    QByteArray 存_;
    std::string_view 视_;
};

QFile& 打开(QFile& file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw 打不开工作簿(文件错误原因(file.fileName(), file));
    return file;
}

表格种类 种类之(QFile& file)
{
    // Peeking leaves the position at the start, where readAll later begins.
    const QByteArray head = file.peek(64 * 1024);
    return 表格种类之(std::string_view(head.constData(), static_cast<size_t>(head.size())));
}

} // namespace

表范围 逐行读表(QIODevice& device, const 行回调& sink, qint64 cap, int sheet)
{
    包 p(device, cap);
    return 逐行读包(p, sink, sheet);
}

表范围 逐行读表(const QString& path, const 行回调& sink, qint64 cap, int sheet)
{
    QFile file(path);
    const 表格种类 kind = 种类之(打开(file));
    // The file is already open, so the package's 设备门 neither opens nor closes it; the QFile here
    // does that.
    if (kind == 表格种类::xlsx)
        return 逐行读表(file, sink, cap, sheet);
    // Refused before 文件字节 would load or map the whole file.
    if (kind == 表格种类::未知)
        不是表格();
    const 文件字节 bytes(file, cap);
    return 逐行读字节(bytes.视(), kind, sink, cap, sheet);
}

表范围 逐行读表(const char* data, size_t size, const 行回调& sink, qint64 cap, int sheet)
{
    const std::string_view bytes(data, size);
    return 逐行读字节(bytes, 表格种类之(bytes), sink, cap, sheet);
}

表摘要 读表(QIODevice& device, qint64 cap)
{
    包 p(device, cap);
    return 读包(p);
}

表摘要 读表(const char* data, size_t size, qint64 cap)
{
    const std::string_view bytes(data, size);
    const 表格种类 kind = 表格种类之(bytes);
    if (kind == 表格种类::xlsx) {
        包 p(data, size, cap);
        return 读包(p);
    }
    return 表格内部::摘要([&](const 行回调& sink) { return 逐行读字节(bytes, kind, sink, cap, -1); });
}

表摘要 读表(const QString& path)
{
    QFile file(path);
    const 表格种类 kind = 种类之(打开(file));
    if (kind == 表格种类::xlsx)
        return 读表(file);
    if (kind == 表格种类::未知)
        不是表格();
    const 文件字节 bytes(file, 部件上限);
    return 表格内部::摘要([&](const 行回调& sink) { return 逐行读字节(bytes.视(), kind, sink, 部件上限, -1); });
}

// The first matching type wins, so a type derived from another one tested here must come before
// it. cap only fills in the message and should be the one the reading was given; it is shown in
// whole MB, rounded down.
QString 读表失败说明(const QString& path, const std::exception& fault, qint64 cap)
{
    const QString file = 路径文本(path);
    if (const auto* closed = dynamic_cast<const 打不开工作簿*>(&fault))
        return QStringLiteral("%1打不开：%2").arg(file, closed->原因);
    if (dynamic_cast<const 部件过大*>(&fault))
        return QStringLiteral("工作表太大：%1的工作表解压后超过 %2 MB，不能在这里读入").arg(file).arg(cap / (1024 * 1024));
    if (dynamic_cast<const 加密工作簿*>(&fault))
        return QStringLiteral("%1设有打开密码，读不了：请在表格软件中去掉密码另存后再读入").arg(file);
    if (const auto* page = dynamic_cast<const 代码页不支持*>(&fault))
        return QStringLiteral("%1的文字用代码页 %2 写成，这里读不了：请在表格软件中另存为 .xlsx 后再读入")
            .arg(file)
            .arg(page->代码页);
    if (const auto* bad = dynamic_cast<const 坏表格*>(&fault)) {
        switch (bad->种类) {
        case 表格种类::xls:
            return QStringLiteral("%1不是可读的 .xls 工作簿：文件已损坏，或不是 .xls 格式").arg(file);
        case 表格种类::csv:
            return QStringLiteral("%1不是可读的 .csv 文件：一行超过 16384 列，或超过 1048576 行").arg(file);
        case 表格种类::xlsx:
            // Leaves the switch for the general .xlsx message at the end, which also serves
            // exceptions of types not tested above.
            break;
        case 表格种类::未知:
            return QStringLiteral("%1不是可读的表格文件（.xlsx、.xls 或 .csv）").arg(file);
        }
    }
    return QStringLiteral("%1不是可读的 .xlsx 工作簿：文件已损坏，或不是 .xlsx 格式").arg(file);
}
