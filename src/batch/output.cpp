#include "batch/output.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// A path of an existing file or folder as libxlsxwriter opens it: with the C library's
// fopen, which on Windows takes the ANSI code page. A name that code page cannot spell
// (Chinese on a Western system) goes by its short 8.3 name where the volume keeps one.
std::string 路径字节(const QString& path)
{
#ifdef Q_OS_WIN
    const auto spelt = [](const QString& p) -> std::optional<std::string> {
        const QByteArray bytes = p.toLocal8Bit();
        if (QString::fromLocal8Bit(bytes) != p)
            return std::nullopt;
        return bytes.toStdString();
    };
    const QString native = QDir::toNativeSeparators(path);
    if (auto bytes = spelt(native))
        return *bytes;
    std::wstring shortName(32768, L'\0');
    const DWORD n = GetShortPathNameW(reinterpret_cast<const wchar_t*>(native.utf16()), shortName.data(),
                                      static_cast<DWORD>(shortName.size()));
    if (n > 0 && n < shortName.size())
        if (auto bytes = spelt(QString::fromWCharArray(shortName.data(), static_cast<qsizetype>(n))))
            return *bytes;
    throw 写出失败{QStringLiteral("the path cannot be spelt in this system's code page")};
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// libxlsxwriter tells its failures on stderr itself, in English; the program says them in
// its own one line instead. While this lives, stderr goes nowhere.
class 静默错误输出 {
public:
    静默错误输出()
    {
        std::fflush(stderr);
#ifdef Q_OS_WIN
        原_ = _dup(_fileno(stderr));
        const int nul = _open("NUL", _O_WRONLY);
        if (原_ >= 0 && nul >= 0)
            _dup2(nul, _fileno(stderr));
        if (nul >= 0)
            _close(nul);
#else
        原_ = dup(fileno(stderr));
        const int nul = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (原_ >= 0 && nul >= 0)
            dup2(nul, fileno(stderr));
        if (nul >= 0)
            close(nul);
#endif
    }
    ~静默错误输出()
    {
        std::fflush(stderr);
        if (原_ < 0)
            return;
#ifdef Q_OS_WIN
        _dup2(原_, _fileno(stderr));
        _close(原_);
#else
        dup2(原_, fileno(stderr));
        close(原_);
#endif
    }
    静默错误输出(const 静默错误输出&) = delete;
    静默错误输出& operator=(const 静默错误输出&) = delete;

private:
    int 原_ = -1;
};

QString 错因(lxw_error error) { return QString::fromUtf8(lxw_strerror(error)); }

constexpr int 报告列 = 参数个数; // the column of the report, after the 35 fields
constexpr int 字段宽上限 = 40;
constexpr int 报告宽上限 = 100;
constexpr double 行高 = 15.0;     // points per line of the default font
constexpr double 行高上限 = 409.0; // the highest row a spreadsheet allows

// Replaces to by from in one step; the old to stays whole until the new one is in place.
// The empty text when done, else the system's reason.
QString 换入(const QString& from, const QString& to)
{
#ifdef Q_OS_WIN
    if (MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                    reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return {};
    return QStringLiteral("cannot replace the file: Windows error %1").arg(GetLastError());
#else
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return {};
    return QStringLiteral("cannot replace the file: ") + QString::fromLocal8Bit(std::strerror(errno));
#endif
}

} // namespace

struct 建议表写者::内部 {
    QString 输出;
    QString 临时; // removed at the end unless renamed
    std::string 临时名, 临时目录;
    lxw_workbook* 簿 = nullptr;
    lxw_worksheet* 表 = nullptr;
    lxw_format* 换行 = nullptr;
    lxw_row_t 行 = 0;
    std::vector<int> 宽;

    // Also when the constructor fails half-way: the workbook freed, the temporary file gone.
    ~内部()
    {
        if (簿) {
            const 静默错误输出 quiet;
            workbook_close(簿); // frees it
        }
        if (!临时.isEmpty())
            QFile::remove(临时);
    }

    void 写(lxw_col_t column, const QString& text, lxw_format* format)
    {
        宽[column] = std::max(宽[column], column == 报告列 ? 最宽行(text) : 显示宽度(text));
        if (text.isEmpty())
            return; // an empty field stays an empty cell
        std::string bytes = text.toStdString();
        lxw_error e = worksheet_write_string(表, 行, column, bytes.c_str(), format);
        if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) {
            // A cell holds at most 32767 characters; a longer text is cut there.
            bytes = text.left(32767).toStdString();
            e = worksheet_write_string(表, 行, column, bytes.c_str(), format);
        }
        if (e != LXW_NO_ERROR)
            throw 写出失败{错因(e)};
    }

    static int 最宽行(const QString& text)
    {
        int widest = 0;
        for (const QStringView line : QStringView(text).split(u'\n'))
            widest = std::max(widest, 显示宽度(line));
        return widest;
    }
};

建议表写者::建议表写者(const QString& output, const QStringList& captions) : 内_(std::make_unique<内部>())
{
    内部& d = *内_;
    d.输出 = output;
    const QFileInfo info(output);
    // A name of its own beside the output. (Not a QTemporaryFile: on Windows it keeps the
    // file from being renamed.)
    // It is made at once, empty, so that a folder that cannot be written fails the run
    // before any plot is computed.
    if (!info.absoluteDir().exists())
        throw 写出失败{QStringLiteral("no such folder")};
    for (;;) {
        const QString name = info.absolutePath() + QStringLiteral("/.tarvo-batch-") +
                             QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".xlsx");
        QFile probe(name);
        if (probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            d.临时 = name;
            break;
        }
        if (!QFileInfo::exists(name))
            throw 写出失败{probe.errorString()};
    }
    d.临时名 = 路径字节(d.临时);
    d.临时目录 = 路径字节(QDir::tempPath());

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = d.临时目录.data();
    {
        const 静默错误输出 quiet;
        d.簿 = workbook_new_opt(d.临时名.c_str(), &options);
    }
    if (!d.簿)
        throw 写出失败{QStringLiteral("cannot create the workbook")};
    d.表 = workbook_add_worksheet(d.簿, "施肥建议");
    if (!d.表)
        throw 写出失败{QStringLiteral("cannot add the sheet")};
    lxw_format* bold = workbook_add_format(d.簿);
    format_set_bold(bold);
    d.换行 = workbook_add_format(d.簿);
    format_set_text_wrap(d.换行);
    format_set_align(d.换行, LXW_ALIGN_VERTICAL_TOP);
    worksheet_freeze_panes(d.表, 1, 0);

    d.宽.assign(static_cast<size_t>(captions.size()), 0);
    for (qsizetype c = 0; c < captions.size(); ++c)
        d.写(static_cast<lxw_col_t>(c), captions[c], bold);
    d.行 = 1;
}

建议表写者::~建议表写者() = default;

void 建议表写者::写行(const std::array<QString, 参数个数>& fields, const QString& report)
{
    内部& d = *内_;
    const double lines = static_cast<double>(report.count(u'\n') + 1);
    const lxw_error e = worksheet_set_row(d.表, d.行, std::min(行高上限, lines * 行高), nullptr);
    if (e != LXW_NO_ERROR)
        throw 写出失败{错因(e)};
    for (size_t c = 0; c < fields.size(); ++c)
        d.写(static_cast<lxw_col_t>(c), fields[c], nullptr);
    d.写(报告列, report, d.换行);
    ++d.行;
}

void 建议表写者::封存()
{
    内部& d = *内_;
    if (!d.簿)
        return;
    for (size_t c = 0; c < d.宽.size(); ++c) {
        const int cap = c == 报告列 ? 报告宽上限 : 字段宽上限;
        worksheet_set_column(d.表, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             std::min(cap, std::max(6, d.宽[c] + 2)), c == 报告列 ? d.换行 : nullptr);
    }
    lxw_error e;
    {
        const 静默错误输出 quiet;
        e = workbook_close(d.簿);
    }
    d.簿 = nullptr;
    if (e != LXW_NO_ERROR)
        throw 写出失败{错因(e)};
}

void 建议表写者::完成()
{
    封存();
    内部& d = *内_;
    // The new file gets the old one's permissions, or those of a file made afresh.
    const QFileInfo old(d.输出);
    QFile::setPermissions(d.临时, old.exists() ? old.permissions()
                                                           : QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser |
                                                                 QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
    if (const QString why = 换入(d.临时, d.输出); !why.isEmpty())
        throw 写出失败{why};
    d.临时.clear();
}

int 显示宽度(QStringView text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t code = QChar::surrogateToUcs4(c, text[++i].unicode());
            width += code >= 0x20000 && code <= 0x3FFFD ? 2 : 1;
            continue;
        }
        const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                          (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                          (c >= 0xFFE0 && c <= 0xFFE6);
        width += wide ? 2 : 1;
    }
    return width;
}
