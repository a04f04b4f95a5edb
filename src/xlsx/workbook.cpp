/*
 * Resolves one sheet of a package to the parts it needs, then loads number formats and shared
 * strings from them. 读工作簿 follows the package relationships to the workbook part, takes the
 * sheet's relationship id there, and looks that id up in the workbook's own relationships; an
 * empty name in its result means no such part. Both shared-string readers run the same scan, 扫共享串,
 * differing only in their callbacks. That scan alternates between a fast path for plain items and
 * a token loop for everything else, both advancing one index.
 */
#include "xlsx/workbook.h"

#include "shell/failure.h"
#include "xlsx/reader.h"

#include <QStringList>

#include <cstring>
#include <map>
#include <string_view>

namespace xlsx内部 {

namespace {

struct 关系 {
    QString 编号, 类型, 目标;
};

// Resolves "." and ".." textually: "xl/worksheets/../styles.xml" becomes "xl/styles.xml". A ".."
// above the root is dropped, and the result has no leading slash.
QString 规范路径(const QString& path)
{
    QStringList parts;
    for (const QString& seg : path.split(u'/', Qt::SkipEmptyParts)) {
        if (seg == u".")
            continue;
        if (seg == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(seg);
    }
    return parts.join(u'/');
}

// The relationships of a part ("" for the package itself), targets as part names.
std::vector<关系> 读关系(包& p, const QString& source)
{
    // Without a slash lastIndexOf gives -1, so dir is empty and the whole source is the file name:
    // "" gives "_rels/.rels", while "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    const qsizetype slash = source.lastIndexOf(u'/');
    const QString dir = source.left(slash + 1);
    const QString relsName = dir + QStringLiteral("_rels/") + source.mid(slash + 1) + QStringLiteral(".rels");
    std::vector<关系> out;
    if (!p.有(relsName))
        return out;
    XML部件 x(p, relsName);
    while (x.下一个()) {
        if (!x.开始("Relationship") || x.x.属性("TargetMode") == "External")
            continue;
        QString target = 文(x.x.属性("Target")).replace(u'\\', u'/');
        // A leading slash counts from the package root, anything else from the source's folder:
        // "styles.xml" in xl/workbook.xml's relationships becomes "xl/styles.xml".
        target = target.startsWith(u'/') ? 规范路径(target) : 规范路径(dir + target);
        const QString id = 文(x.x.属性("Id"));
        out.push_back({id, 文(x.x.属性("Type")), target});
    }
    return out;
}

// The first match wins, or null. The pointer reaches into rels, which must outlive it unchanged.
const 关系* 按类型(const std::vector<关系>& rels, QStringView suffix)
{
    for (const 关系& r : rels)
        if (r.类型.endsWith(suffix))
            return &r;
    return nullptr;
}

// The strings of the form that spreadsheet programs write, <si><t>text</t></si> (or
// <t xml:space="preserve">) with text that needs no decoding, from the next token on, read
// straight off the input (XML扫描::生) as 扫共享串 reads them. Stops before anything else.
template <class 要, class 收, class 够>
void 平共享串(XML扫描& x, long long& index, 要& want, 收& take, 够& done)
{
    const std::string_view input = x.生();
    if (input.empty())
        return;
    const char* const start = input.data();
    const char* const end = start + input.size(); // a NUL there stops the loops
    const auto at = [&](const char* q, std::string_view s) {
        return static_cast<size_t>(end - q) >= s.size() && std::memcmp(q, s.data(), s.size()) == 0;
    };
    constexpr std::string_view 开 = "<si><t>", 开留 = "<si><t xml:space=\"preserve\">", 合 = "</t></si>";
    const char* p = start;
    while (!done()) {
        const char* q = at(p, 开) ? p + 开.size() : at(p, 开留) ? p + 开留.size() : nullptr;
        if (!q)
            break;
        const char* const text = q;
        // An entity or a carriage return needs the XML scanner's decoding, so the text stops there
        // and the test below fails.
        while (*q != '<' && *q != '&' && *q != '\r' && *q != '\0')
            ++q;
        // Neither p nor index has moved for this item yet, so the token loop reads it from its
        // start and counts it once.
        if (!at(q, 合))
            break;
        const std::string_view t(text, static_cast<size_t>(q - text));
        // The index advances for unneeded strings too. An escape needs "_", so text without one
        // skips 去转义.
        if (want(++index))
            take(t.find('_') == std::string_view::npos ? 文(t) : 去转义(文(t)));
        p = q + 合.size();
    }
    // p stands just after the last whole item taken, so the scanner resumes between items with its
    // depth unchanged.
    x.越过(static_cast<size_t>(p - start));
}

// Scans the shared-strings table in order: want(index) says whether the string at index
// is needed, take(text) gets each needed one, and the scan ends early once done() holds.
template <class 要, class 收, class 够>
void 扫共享串(包& p, const QString& part, 要&& want, 收&& take, 够&& done)
{
    XML部件 x(p, part);
    long long index = -1;
    int depth = 0;
    int tDepth = 0; // depth of the <t> being read, 0 outside one
    bool 收中 = false, 段 = false;
    std::string text;
    while (!done()) {
        // At depth 1 the scan is between items, the only place the fast path may start. done() is
        // asked again because that path may have taken the last needed string; want must not be
        // called after that.
        if (depth == 1 && (平共享串(x.x, index, want, take, done), done()))
            break;
        if (!x.下一个())
            break;
        if (x.记 == XML扫描::记号::开始) {
            ++depth;
            const std::string_view name = x.x.名();
            if (depth == 2 && name == "si") {
                ++index;
                收中 = want(index);
                text.clear();
            } else if (收中 && depth == 3 && name == "r") {
                段 = true;
            } else if (收中 && name == "t" && (depth == 3 || (depth == 4 && 段))) {
                tDepth = depth;
            }
        } else if (x.记 == XML扫描::记号::结束) {
            if (depth == tDepth)
                tDepth = 0;
            if (depth == 3)
                段 = false;
            if (depth == 2 && 收中) {
                // Runs are joined before unescaping. An item without text still gives an empty
                // string, which keeps later strings at their indices.
                take(去转义(文(text)));
                收中 = false;
            }
            --depth;
        } else if (tDepth) {
            text.append(x.x.文本());
        }
    }
}

} // namespace

工作簿 读工作簿(包& p, int sheet)
{
    const std::vector<关系> root = 读关系(p, QString());
    const 关系* office = 按类型(root, u"/officeDocument");
    const QString wbName = office ? office->目标 : QStringLiteral("xl/workbook.xml");

    工作簿 wb;
    int active = 0;
    bool 有视图 = false;
    std::vector<QString> sheets;
    {
        XML部件 x(p, wbName);
        while (x.下一个()) {
            if (x.记 != XML扫描::记号::开始)
                continue;
            const std::string_view name = x.x.名();
            if (name == "workbookPr") {
                const std::string_view v = x.x.属性("date1904");
                wb.日期1904 = v == "1" || v == "true";
            } else if (name == "workbookView" && !有视图) {
                // Only the first view counts; if it has no activeTab, the first sheet is active.
                有视图 = true;
                if (x.x.有属性("activeTab"))
                    active = 读非负(x.x.属性("activeTab"), "activeTab");
            } else if (name == "sheet") {
                sheets.push_back(文(x.x.属性("id")));
            }
        }
    }
    if (sheet >= 0)
        active = sheet;
    // Also catches a workbook that lists no sheets.
    if (static_cast<size_t>(active) >= sheets.size())
        throw 失败("the active sheet does not exist");
    const std::vector<关系> rels = 读关系(p, wbName);
    for (const 关系& r : rels) {
        if (r.编号 == sheets[static_cast<size_t>(active)]) {
            if (!r.类型.endsWith(u"/worksheet"))
                throw 失败("the active sheet is not a worksheet");
            wb.表部件 = r.目标;
        }
    }
    if (wb.表部件.isEmpty())
        throw 失败("the active sheet has no part");
    if (const 关系* s = 按类型(rels, u"/styles"))
        wb.样式部件 = s->目标;
    if (const 关系* s = 按类型(rels, u"/sharedStrings"))
        wb.共享串部件 = s->目标;
    return wb;
}

样式表::样式表(包& p, const QString& part)
{
    if (part.isEmpty() || !p.有(part))
        return;
    std::map<int, 日期格式> custom;
    XML部件 x(p, part);
    // With xfsDepth at -1 an <xf> would have to be at depth 0, which no start tag has. So only
    // direct children of <cellXfs> are counted, not those of <cellStyleXfs>.
    int depth = 0, xfsDepth = -1;
    std::vector<int> ids;
    while (x.下一个()) {
        if (x.记 == XML扫描::记号::开始) {
            ++depth;
            const std::string_view name = x.x.名();
            if (name == "numFmt") {
                const int id = 读非负(x.x.属性("numFmtId"), "numFmtId");
                custom[id] = 格式码日期格式(文(x.x.属性("formatCode")));
            } else if (name == "cellXfs") {
                xfsDepth = depth;
            } else if (name == "xf" && depth == xfsDepth + 1) {
                ids.push_back(x.x.有属性("numFmtId") ? 读非负(x.x.属性("numFmtId"), "numFmtId") : 0);
            }
        } else if (x.记 == XML扫描::记号::结束) {
            if (depth == xfsDepth)
                xfsDepth = -1;
            --depth;
        }
    }
    种_.reserve(ids.size());
    // Formats are resolved after the scan, so the order of <numFmts> and <cellXfs> doesn't matter.
    // A custom format wins over a built-in one with the same id.
    for (const int id : ids) {
        const auto it = custom.find(id);
        种_.push_back(it != custom.end() ? it->second : 内置日期格式(id));
    }
}

std::vector<QString> 读共享串(包& p, const QString& part, const std::vector<long long>& wanted)
{
    std::vector<QString> out(wanted.size());
    if (wanted.empty())
        return out;
    if (part.isEmpty())
        throw 失败("shared strings used but absent");
    // Position in wanted of the next string to find. For {3, 7}, index 3 fills out[0] and index 7
    // fills out[1], ending the scan. An unsorted or repeated index would never match and end in
    // the failure below.
    size_t next = 0;
    扫共享串(
        p, part, [&](long long index) { return index == wanted[next]; },
        [&](QString text) { out[next++] = std::move(text); }, [&] { return next >= wanted.size(); });
    if (next < wanted.size())
        throw 失败("shared string index beyond the table");
    return out;
}

std::vector<QString> 读全部共享串(包& p, const QString& part)
{
    std::vector<QString> out;
    if (part.isEmpty() || !p.有(part))
        return out;
    const qint64 most = 共享串数上限(p.上限()), bytes = 共享串字节上限(p.上限());
    qint64 held = 0;
    扫共享串(
        p, part, [](long long) { return true; },
        [&](QString text) {
            // Two bytes for each UTF-16 unit; the string at hand is counted before it is stored.
            held += static_cast<qint64>(text.size()) * 2;
            if (static_cast<qint64>(out.size()) >= most || held > bytes)
                throw 共享串过多("the shared strings go beyond the cap");
            out.push_back(std::move(text));
        },
        [] { return false; });
    return out;
}

QString 去转义(const QString& s)
{
    if (!s.contains(u"_x"))
        return s;
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] == u'_' && i + 6 < s.size() && s[i + 1] == u'x' && s[i + 6] == u'_') {
            bool ok = false;
            const uint code = s.sliced(i + 2, 4).toUInt(&ok, 16);
            // toUInt accepts a sign, which is no hex digit, so such text stays as written.
            if (ok && !s.sliced(i + 2, 4).contains(u'+') && !s.sliced(i + 2, 4).contains(u'-')) {
                out.append(QChar(static_cast<char16_t>(code)));
                // The decoded character is not looked at again: "_x005F_x000D_" gives "_" and then
                // "x000D_", which is the literal text "_x000D_".
                i += 7;
                continue;
            }
        }
        out.append(s[i++]);
    }
    return out;
}

} // namespace xlsx内部
