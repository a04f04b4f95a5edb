/*
 * Writes the results of a run to a three-sheet workbook, and a one-plot template workbook, both
 * through a temporary file that takes the target's place at the end. The constructor opens the
 * book and writes the headings, 写行 then adds one plot at a time to the first two sheets while
 * summing doses in 合计表, and 封存 turns those sums into the third sheet and closes the book. 完成 calls
 * 封存 itself, counts the rows again from disk and then does the rename. The 表 records carry the
 * state between these steps: the next free row and the column widths so far.
 */
#include "batch/output.h"

#include "fertiliser/catalogue.h"
#include "form/numbers.h"
#include "shell/native_file.h"
#include "shell/system_error.h"
#include "xlsx/reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <tuple>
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
    // Converts to the code page and back. A character it lacks comes back changed, so a difference
    // means these bytes would name another file, and nothing is returned.
    const auto spelt = [](const QString& p) -> std::optional<std::string> {
        const QByteArray bytes = p.toLocal8Bit();
        if (QString::fromLocal8Bit(bytes) != p)
            return std::nullopt;
        return bytes.toStdString();
    };
    const QString native = QDir::toNativeSeparators(path);
    if (auto bytes = spelt(native))
        return *bytes;
    // GetShortPathNameW returns the length without the terminator on success, 0 on failure, and
    // the size needed when the buffer is too small, so only a value above 0 and below the buffer
    // size is a usable name. The short name goes through the same round trip, since a volume
    // without 8.3 names can hand back the long one.
    std::wstring shortName(32768, L'\0');
    const DWORD n = GetShortPathNameW(reinterpret_cast<const wchar_t*>(native.utf16()), shortName.data(),
                                      static_cast<DWORD>(shortName.size()));
    if (n > 0 && n < shortName.size())
        if (auto bytes = spelt(QString::fromWCharArray(shortName.data(), static_cast<qsizetype>(n))))
            return *bytes;
    throw 写出失败{QStringLiteral("%1：路径中有本系统的代码页不能表示的字符").arg(路径文本(path))};
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// libxlsxwriter tells its failures on stderr itself, in English; the program says them in
// its own one line instead. While this lives, stderr goes nowhere.
class 静默错误输出 {
public:
    // The flush comes first so that text already buffered still reaches the real stderr. The
    // redirection is made on the descriptor, so it holds for the whole process, other threads
    // included, until the destructor runs.
    静默错误输出()
    {
        std::fflush(stderr);
#ifdef Q_OS_WIN
        原_ = _dup(_fileno(stderr));
        const int nul = _open("NUL", _O_WRONLY);
        // Without a saved copy stderr could not be brought back, so it is then left as it is.
        // After the duplication stderr has its own handle on the null device, and the extra
        // descriptor can be closed.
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
        // What the library left in the buffer must go out while stderr still points at the null
        // device; flushed after the switch back, it would appear on the console.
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

// libxlsxwriter's error, in Chinese; a failure of the system underneath (a full disk) by
// the system's reason, where the C library kept one.
QString 错因(lxw_error error, int systemError)
{
    // These reasons come before the library's own code, which reports a full disk merely as a
    // failed zip or file operation. Other errno values are ignored, as they may be leftovers of
    // calls that did not matter.
    if (systemError == ENOSPC || systemError == EIO || systemError == EFBIG || systemError == EACCES
#ifdef EDQUOT
        || systemError == EDQUOT
#endif
    )
        return 错误原因(systemError);
    switch (error) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建工作簿文件");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("无法新建临时文件");
    case LXW_ERROR_READING_TMPFILE:
        return QStringLiteral("无法读取临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_PARAMETER_ERROR:
    case LXW_ERROR_ZIP_BAD_ZIP_FILE:
    case LXW_ERROR_ZIP_INTERNAL_ERROR:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入工作簿失败（磁盘可能已满，或文件夹不能写入）");
    default:
        return QStringLiteral("写出工作簿失败（libxlsxwriter 错误 %1）").arg(static_cast<int>(error));
    }
}

// Both width limits are in the units of 显示宽度, so 40 columns hold about 20 Chinese characters.
constexpr int 字段宽上限 = 40;
constexpr int 报告宽上限 = 100;
constexpr double 行高 = 15.0;     // points per line of the default font
constexpr double 行高上限 = 409.0; // the highest row a spreadsheet allows
constexpr int 单元格上限 = 32767;   // characters in one cell

const QString 千克单位 = QStringLiteral("\u338F");

QString 单位文本(用量单位 unit) { return unit == 用量单位::千克 ? 千克单位 : QStringLiteral("g"); }

// The products in the order of the fertiliser tables (N, P, K, Ca, Mg, trace elements); a
// product that none of them names comes after them, in the order it first appears.
int 目录序(const QString& product)
{
    // Built once, on the first call. The map's size at insertion is the product's place, so the
    // numbers run from 0 without gaps, and a product named in two tables keeps the place of the
    // first.
    static const QHash<QString, int> order = [] {
        QHash<QString, int> out;
        const auto add = [&](含量表 table) {
            for (const 含量行& row : table)
                if (!out.contains(row.名称.toString()))
                    out.insert(row.名称.toString(), static_cast<int>(out.size()));
        };
        for (含量表 table : {含量表(氮肥), 含量表(磷肥), 含量表(钾肥), 含量表(钙肥), 含量表(镁肥), 含量表(微肥)})
            add(table);
        return out;
    }();
    return order.value(product, -1);
}

// One sheet being written: its rows so far and the widest text of each column.
struct 表 {
    // 行 is zero-based and names the next row to write, so it is also the number of rows written,
    // heading included; 完成 relies on that when it compares counts.
    lxw_worksheet* 页 = nullptr;
    lxw_row_t 行 = 0;
    std::vector<int> 宽;

    void 量宽(lxw_col_t column, int width)
    {
        if (宽.size() <= column)
            宽.resize(column + 1, 0);
        宽[column] = std::max(宽[column], width);
    }
};

} // namespace

// The destructor's body runs before the members go, so an open book is closed before 替换 removes
// the temporary file under it. This also covers a constructor of 建议表写者 that throws halfway,
// because 内_ exists by then.
struct 建议表写者::内部 {
    QString 输出;
    std::optional<文件替换> 替换; // the temporary file, removed unless renamed
    std::string 临时名, 临时目录;
    lxw_workbook* 簿 = nullptr;
    表 建议, 用量, 汇总;
    lxw_format* 粗体 = nullptr;
    lxw_format* 换行 = nullptr;
    lxw_col_t 报告列 = 0;
    // Per product and unit: the total over the plots with an area, those plots, the others.
    struct 合计 {
        QString 肥料;
        用量单位 单位;
        double 用量 = 0;
        long long 地块数 = 0, 缺面积 = 0;
        // The size of 合计表 just after this entry was added: 1 for the first product and unit met, 2
        // for the next. It orders products that the catalogue does not name.
        long long 首见 = 0;
    };
    // The unit is part of the key, so one product dosed in both kilograms and grams gets two
    // totals rather than a sum of unlike amounts.
    std::map<std::pair<QString, int>, 合计> 合计表;

    ~内部()
    {
        if (簿) {
            const 静默错误输出 quiet;
            workbook_close(簿); // frees it
        }
    }

    [[noreturn]] void 不成(lxw_error e, int systemError = 0) const
    {
        throw 写出失败{QStringLiteral("%1：%2").arg(路径文本(输出), 错因(e, systemError))};
    }

    void 查(lxw_error e) const
    {
        if (e != LXW_NO_ERROR)
            不成(e);
    }

    // The width is taken before the empty check and before the cut. The report wraps, so its
    // longest line counts instead of its whole length; the sheet is compared as well because the
    // other sheets may have a column with the same index.
    void 写文本(表& sheet, lxw_col_t column, const QString& text, lxw_format* format)
    {
        sheet.量宽(column, column == 报告列 && &sheet == &建议 ? 最宽行(text) : 显示宽度(text));
        if (text.isEmpty())
            return; // an empty field stays an empty cell
        // A cell holds at most 32767 characters; a longer text is cut there.
        const std::string bytes = (text.size() > 单元格上限 ? text.left(单元格上限) : text).toStdString();
        查(worksheet_write_string(sheet.页, sheet.行, column, bytes.c_str(), format));
    }

    void 写数(表& sheet, lxw_col_t column, double x)
    {
        sheet.量宽(column, static_cast<int>(QString::number(x).size()));
        查(worksheet_write_number(sheet.页, sheet.行, column, x, nullptr));
    }

    // Needs 粗体 to exist already. It leaves 行 at 1, directly below the frozen heading, where the
    // first data row goes.
    void 首行(表& sheet, const QStringList& headings)
    {
        for (qsizetype c = 0; c < headings.size(); ++c)
            写文本(sheet, static_cast<lxw_col_t>(c), headings[c], 粗体);
        worksheet_freeze_panes(sheet.页, 1, 0);
        sheet.行 = 1;
    }

    lxw_worksheet* 新表(const char* name)
    {
        lxw_worksheet* sheet = workbook_add_worksheet(簿, name);
        if (!sheet)
            不成(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return sheet;
    }

    // Measures line by line: "ab\n肥料" gives 4, the width of its second line, not the 6 of both
    // together.
    static int 最宽行(const QString& text)
    {
        int widest = 0;
        for (const QStringView line : QStringView(text).split(u'\n'))
            widest = std::max(widest, 显示宽度(line));
        return widest;
    }

    // Two columns of margin are added, then the result is held between 6 and the limit: a text of
    // width 10 gives 12, one of width 60 gives 40, or 62 in the wrapped column, whose limit is
    // 100. An empty wrapped matches no column. Call it after the last row, as the widths grow with
    // each cell.
    void 定宽(表& sheet, int cap, std::optional<lxw_col_t> wrapped)
    {
        for (size_t c = 0; c < sheet.宽.size(); ++c) {
            const auto column = static_cast<lxw_col_t>(c);
            const int limit = wrapped == column ? 报告宽上限 : cap;
            查(worksheet_set_column(sheet.页, column, column, std::min(limit, std::max(6, sheet.宽[c] + 2)),
                                    wrapped == column ? 换行 : nullptr));
        }
    }
};

建议表写者::建议表写者(const QString& output, const QString& sampleHeading, const QStringList& keptHeadings)
    : 内_(std::make_unique<内部>())
{
    内部& d = *内_;
    d.输出 = output;
    // Made at once, empty, so that a folder that cannot be written fails the run before any
    // plot is computed.
    try {
        d.替换.emplace(output);
    } catch (const 替换失败& e) {
        throw 写出失败{e.说明()};
    }
    d.临时名 = 路径字节(d.替换->临时路径());
    d.临时目录 = 路径字节(QFileInfo(d.替换->目标()).absolutePath());

    lxw_workbook_options options{};
    // In this mode the library keeps just the current row of each sheet, so rows must be written
    // from the top down and a finished row cannot be changed. Each sheet has its own current row,
    // which lets 写行 alternate between two of them.
    options.constant_memory = LXW_TRUE;
    // libxlsxwriter's own temporary files go beside the output too: the system's temporary
    // folder may be full, or on another drive.
    options.tmpdir = d.临时目录.data();
    {
        const 静默错误输出 quiet;
        d.簿 = workbook_new_opt(d.临时名.c_str(), &options);
    }
    if (!d.簿)
        d.不成(LXW_ERROR_CREATING_XLSX_FILE, errno);
    // The order of creation is the sheet index by which 完成 reads them back, so the two must stay
    // in step.
    d.建议.页 = d.新表("施肥建议");
    d.用量.页 = d.新表("用量");
    d.汇总.页 = d.新表("汇总");
    d.粗体 = workbook_add_format(d.簿);
    format_set_bold(d.粗体);
    d.换行 = workbook_add_format(d.簿);
    format_set_text_wrap(d.换行);
    format_set_align(d.换行, LXW_ALIGN_VERTICAL_TOP);

    QStringList headings{sampleHeading};
    headings += 输出列名();
    // Taken before the kept headings are appended, so it is the last name from 输出列名(). With 35
    // fields and the report, the list has 37 entries and the report is column 36: fields fill 1 to
    // 35, kept columns start at 37.
    d.报告列 = static_cast<lxw_col_t>(headings.size() - 1);
    headings += keptHeadings;
    d.首行(d.建议, headings);
    d.首行(d.用量, 用量列名());
    d.首行(d.汇总, 汇总列名());
}

建议表写者::~建议表写者() = default;

void 建议表写者::写行(const 地块结果& plot)
{
    内部& d = *内_;
    表& s = d.建议;
    // The row height is set by hand from the number of report lines: 10 lines give 150 points, and
    // from 28 lines on (420) the 409 limit applies.
    const double lines = static_cast<double>(plot.报告.count(u'\n') + 1);
    d.查(worksheet_set_row(s.页, s.行, std::min(行高上限, lines * 行高), nullptr));
    d.写文本(s, 0, plot.样品, nullptr);
    for (size_t c = 0; c < plot.字段.size(); ++c)
        d.写文本(s, static_cast<lxw_col_t>(c + 1), plot.字段[c], nullptr);
    d.写文本(s, d.报告列, plot.报告, d.换行);
    for (size_t k = 0; k < plot.保留.size(); ++k)
        d.写文本(s, static_cast<lxw_col_t>(d.报告列 + 1 + k), plot.保留[k], nullptr);
    ++s.行;

    // Read from the field text after the run. When it gives no number, the dose rows are still
    // written, with the two area cells left empty, and the plot is counted in 缺面积 instead of in
    // the total.
    const std::optional<double> area = 读数(plot.字段[序号(参数::耕地面积)]);
    for (const 肥料用量& dose : plot.推荐.用量) {
        表& u = d.用量;
        d.写文本(u, 0, plot.样品, nullptr);
        d.写数(u, 1, plot.行号);
        d.写文本(u, 2, dose.肥料, nullptr);
        d.写数(u, 3, dose.每公顷);
        d.写文本(u, 4, 单位文本(dose.单位), nullptr);
        if (area) {
            d.写数(u, 5, *area);
            d.写数(u, 6, dose.每公顷 * *area);
        }
        ++u.行;

        const auto key = std::make_pair(dose.肥料, static_cast<int>(dose.单位));
        // One lookup both finds and creates the entry; a new one starts from zero and gets its
        // name, unit and place below. A dose of 150 per hectare on 2 hectares then adds 300.
        auto [it, added] = d.合计表.try_emplace(key);
        内部::合计& sum = it->second;
        if (added) {
            sum.肥料 = dose.肥料;
            sum.单位 = dose.单位;
            sum.首见 = static_cast<long long>(d.合计表.size());
        }
        if (area) {
            sum.用量 += dose.每公顷 * *area;
            ++sum.地块数;
        } else {
            ++sum.缺面积;
        }
    }
}

// Does nothing once the book is closed, so a caller may seal first and call 完成 later, which calls
// this again.
void 建议表写者::封存()
{
    内部& d = *内_;
    if (!d.簿)
        return;
    // Pointers into the map stay valid because nothing is added to it from here on.
    std::vector<const 内部::合计*> sums;
    for (const auto& [key, sum] : d.合计表)
        sums.push_back(&sum);
    // Tuples compare from the left: false sorts before true, so catalogue products come first, in
    // catalogue order, then the others by first appearance; the unit separates two entries of the
    // same product.
    const auto place = [](const 内部::合计* s) {
        const int known = 目录序(s->肥料);
        return std::make_tuple(known < 0, known < 0 ? s->首见 : known, static_cast<int>(s->单位));
    };
    std::stable_sort(sums.begin(), sums.end(), [&](auto* a, auto* b) { return place(a) < place(b); });
    for (const 内部::合计* s : sums) {
        表& t = d.汇总;
        d.写文本(t, 0, s->肥料, nullptr);
        d.写文本(t, 1, 单位文本(s->单位), nullptr);
        // With no readable area there is no total to give, and the cell stays empty rather than
        // showing 0.
        if (s->地块数 > 0)
            d.写数(t, 2, s->用量);
        d.写数(t, 3, static_cast<double>(s->地块数));
        d.写数(t, 4, static_cast<double>(s->缺面积));
        ++t.行;
    }
    d.定宽(d.建议, 字段宽上限, d.报告列);
    d.定宽(d.用量, 字段宽上限, std::nullopt);
    d.定宽(d.汇总, 字段宽上限, std::nullopt);
    lxw_error e;
    int systemError = 0;
    {
        const 静默错误输出 quiet;
        // errno is cleared so that an older value is not taken for the reason of this failure, and
        // copied inside the block because the destructor of quiet makes system calls that can
        // change it.
        errno = 0;
        e = workbook_close(d.簿);
        systemError = errno;
    }
    // workbook_close frees the book even when it fails. The pointer must be cleared before the
    // throw, or the destructor would close it a second time.
    d.簿 = nullptr;
    if (e != LXW_NO_ERROR)
        d.不成(e, systemError);
}

void 建议表写者::完成(const std::atomic<bool>* cancel)
{
    封存();
    内部& d = *内_;
    // Every row of every sheet is read back with the program's own reader: a workbook that
    // does not read whole never takes the output's place.
    const std::array<const 表*, 3> sheets{&d.建议, &d.用量, &d.汇总};
    // A sheet passes when its rows are numbered 1, 2, 3 and so on without a gap and their count
    // equals 行. A sheet with just its heading must give exactly one row. Cell contents are not
    // compared.
    for (size_t i = 0; i < sheets.size(); ++i) {
        long long rows = 0;
        int last = 0;
        bool inOrder = true;
        try {
            逐行读表(d.替换->临时路径(),
                     行回调{{},
                            [&](int row, std::vector<格>&) {
                                if (cancel && cancel->load(std::memory_order_relaxed))
                                    throw 写出取消{};
                                inOrder = inOrder && row == last + 1;
                                last = row;
                                ++rows;
                            }},
                     批部件上限, static_cast<int>(i));
        } catch (const 写出取消&) {
            throw;
        } catch (const std::exception&) {
            // No sheet can have written -1 rows, so a read that fails also fails the comparison
            // below.
            rows = -1;
        }
        if (rows != static_cast<long long>(sheets[i]->行) || !inOrder)
            throw 写出失败{QStringLiteral("%1：写出的工作簿读回时不完整").arg(路径文本(d.替换->临时路径()))};
    }
    try {
        d.替换->完成();
    } catch (const 替换失败& e) {
        throw 写出失败{e.说明()};
    }
}

QStringList 用量列名()
{
    return {QStringLiteral("样品"), QStringLiteral("行号"), QStringLiteral("肥料"), QStringLiteral("每公顷用量"),
            QStringLiteral("单位"), QStringLiteral("面积(公顷)"), QStringLiteral("本地块用量")};
}

QStringList 汇总列名()
{
    return {QStringLiteral("肥料"), QStringLiteral("单位"), QStringLiteral("合计用量"), QStringLiteral("地块数"),
            QStringLiteral("缺面积未计入的地块数")};
}

void 清理批残留(const QString& target)
{
    const QFileInfo info(target);
    const QString name = info.fileName();
    // The first test depends on the target's name; the second matches by prefix and suffix alone,
    // so it also takes in such files left by runs into other targets in this folder. 残留秒 spares
    // recent ones, which a live run may still be writing.
    清理残留文件(info.absolutePath(), [&](QStringView file) {
        return 是替换临时名(file, name) || (file.startsWith(u".tarvo-batch-") && file.endsWith(u".xlsx"));
    }, 残留秒);
}

// "pH值" gives 4: one for each Latin letter, two for the character. The sign ㎏ lies in the second
// range below and counts two.
int 显示宽度(QStringView text)
{
    int width = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A surrogate pair is one character, so the second half is consumed here. The
        // supplementary ideographs count two and other pairs one; a lone half falls through to the
        // ranges and counts one.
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

// Returns nothing on success and otherwise the reason as text: both failure types are caught here.
// An early return leaves replace unfinished, so the target keeps its old content.
std::optional<QString> 写批表模板(const QString& path)
{
    // One example plot: a location, the start values of the soil and of what a user types.
    const std::array<QString, 10> 位置{QStringLiteral("山东省"), QStringLiteral("临沂市"), QStringLiteral("沂南县"),
                                      QStringLiteral("岸堤镇"), QStringLiteral("东岭村"), QStringLiteral("一组"),
                                      QStringLiteral("1"),      QStringLiteral("118°20′"), QStringLiteral("35°30′"),
                                      QStringLiteral("200")};
    QStringList headings{QStringLiteral("样品编号")};
    headings += 输出列名();
    headings.removeLast(); // 施肥建议 is what the run writes
    QStringList example{QStringLiteral("样品1")};
    // The example value of a field comes from the location list for the first ten, then from the
    // field's start value, then from its first option; value(0) gives an empty text when there are
    // no options. Each field adds exactly one entry, which keeps example in step with headings.
    for (int i = 0; i < 参数个数; ++i) {
        if (i < static_cast<int>(位置.size()))
            example.append(位置[static_cast<size_t>(i)]);
        else if (const QString start = 描述(第(i)).初值.toString(); !start.isEmpty())
            example.append(start);
        else
            example.append(初始选项(第(i)).value(0));
    }
    try {
        文件替换 replace(path);
        const std::string name = 路径字节(replace.临时路径());
        const std::string folder = 路径字节(QFileInfo(replace.目标()).absolutePath());
        lxw_workbook_options options{};
        options.tmpdir = const_cast<char*>(folder.c_str());
        lxw_workbook* book;
        {
            const 静默错误输出 quiet;
            book = workbook_new_opt(name.c_str(), &options);
        }
        if (!book)
            return QStringLiteral("%1：%2").arg(路径文本(path), 错因(LXW_ERROR_CREATING_XLSX_FILE, errno));
        lxw_worksheet* sheet = workbook_add_worksheet(book, "化验结果");
        lxw_format* bold = workbook_add_format(book);
        format_set_bold(bold);
        if (sheet) {
            worksheet_freeze_panes(sheet, 1, 0);
            for (qsizetype c = 0; c < headings.size(); ++c) {
                const auto column = static_cast<lxw_col_t>(c);
                worksheet_write_string(sheet, 0, column, headings[c].toStdString().c_str(), bold);
                const QString& value = example[c];
                // Numbers as numbers, as a lab's sheet holds them; the rest as texts.
                if (const std::optional<double> x = c > 10 ? 读数(value) : std::nullopt; x && !value.contains(u'°'))
                    worksheet_write_number(sheet, 1, column, *x, nullptr);
                else
                    worksheet_write_string(sheet, 1, column, value.toStdString().c_str(), nullptr);
                worksheet_set_column(sheet, column, column,
                                     std::max(8, std::max(显示宽度(headings[c]), 显示宽度(value)) + 2), nullptr);
            }
        }
        lxw_error e;
        int systemError;
        {
            const 静默错误输出 quiet;
            errno = 0;
            // Closed even when no sheet could be made, since this is what frees the book; the
            // missing sheet is reported afterwards. The rename has to wait for the close, which is
            // what writes the file out.
            e = workbook_close(book);
            systemError = errno;
        }
        if (!sheet)
            return QStringLiteral("%1：%2").arg(路径文本(path), 错因(LXW_ERROR_MEMORY_MALLOC_FAILED, 0));
        if (e != LXW_NO_ERROR)
            return QStringLiteral("%1：%2").arg(路径文本(path), 错因(e, systemError));
        replace.完成();
    } catch (const 替换失败& e) {
        return e.说明();
    } catch (const 写出失败& e) {
        return e.原因;
    }
    return std::nullopt;
}
