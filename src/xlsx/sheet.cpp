#include "xlsx/sheet.h"

#include "shell/failure.h"
#include "xlsx/formula.h"
#include "xlsx/workbook.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace xlsx内部 {

namespace {

// A decoded cell with its place. While 共享 is 0 or more, 值 is still empty and waits for the string
// at that index.
struct 留格 {
    int 行, 列;
    格 值;
    long long 共享 = -1; // index into the shared strings, still to look up
};

// A cell's type (its attribute t): number, shared string, text (str, inlineStr), truth
// value, error, ISO date; or one that no workbook has.
enum class 型 : unsigned char { 数, 共享, 文, 真, 错, 日, 未知 };

// The cell that carries the text of a shared formula. The cells that share it have no text of
// their own and get this one, shifted by their distance from 行 and 列.
struct 主公式 {
    int 行, 列;
    std::string 文;
};

// A name against a literal, compared inline (names are a few bytes).
template <size_t N>
bool 名是(std::string_view name, const char (&literal)[N])
{
    // N counts the closing zero, so "row" has N = 4 and matches names of 3 bytes.
    if (name.size() != N - 1)
        return false;
    for (size_t i = 0; i + 1 < N; ++i)
        if (name[i] != literal[i])
            return false;
    return true;
}

class 表读者 {
public:
    表读者(const 样式表& styles, bool date1904) : 样式_(styles), 日期1904_(date1904) {}
    // Row by row: every cell is kept and each row that holds a value goes to the sink at
    // its end, shared strings looked up at once in the whole table.
    表读者(const 样式表& styles, bool date1904, const 行回调& sink, const std::vector<QString>& strings)
        : 样式_(styles), 日期1904_(date1904), 汇_(&sink), 串_(&strings)
    {
    }

    // The worksheet, element by element: sheetData, its rows, their cells and what a cell
    // holds; any other element is passed over with all it contains.
    void 读(XML扫描& x)
    {
        if (x.下一个() != 记::开始 || !名是(x.名(), "worksheet"))
            throw 失败("the sheet part is not a worksheet");
        子元素(x, [&] {
            if (汇_ && 名是(x.名(), "dimension")) {
                范围(x.属性("ref"));
                return false;
            }
            if (!名是(x.名(), "sheetData"))
                return false;
            子元素(x, [&] {
                if (!名是(x.名(), "row"))
                    return false;
                行首(x);
                行内(x);
                if (汇_)
                    交行();
                return true;
            });
            return true;
        });
        while (x.下一个() != 记::完) {
        }
    }

    int 行数 = 0, 列数 = 0;
    // The cells kept for the summary, in document order; stays empty with a sink.
    std::vector<留格> 留;

private:
    using 记 = XML扫描::记号;

    // Reads up to the end of the element just started: each child start goes to child,
    // which reads the child whole and returns true, or returns false to have it passed
    // over; character data directly inside goes to text.
    template <class 子, class 文字>
    static void 子元素(XML扫描& x, 子&& child, 文字&& text)
    {
        // The end tags of children are consumed by child() or 跳过, so an end tag met here belongs
        // to the element itself. A child() that returned true without reading its element to the
        // end would make this loop stop too early.
        for (;;) {
            const 记 k = x.下一个();
            if (k == 记::开始) {
                if (!child())
                    跳过(x);
            } else if (k == 记::文本) {
                text(x.文本());
            } else {
                return; // the end (the scanner ends a part only after its root)
            }
        }
    }
    template <class 子>
    static void 子元素(XML扫描& x, 子&& child)
    {
        子元素(x, child, [](std::string_view) {});
    }
    // The rest of an element, all it contains.
    static void 跳过(XML扫描& x)
    {
        // The start tag has already been read, hence depth 1: a nested start raises it to 2, its
        // end brings it back, and the element's own end makes it 0.
        for (int depth = 1; depth > 0;) {
            const 记 k = x.下一个();
            if (k == 记::开始)
                ++depth;
            else if (k == 记::结束)
                --depth;
            else if (k == 记::完)
                return;
        }
    }
    // For elements of which only the direct text counts: whatever is nested in them is passed
    // over.
    static bool 不读() { return false; }

    // The cells of a row up to its end: those of the common form read straight off the
    // input (平格), the others token by token; other elements are passed over.
    void 行内(XML扫描& x)
    {
        for (;;) {
            平格(x);
            const 记 k = x.下一个();
            if (k == 记::开始) {
                if (名是(x.名(), "c"))
                    读格(x);
                else
                    跳过(x);
            } else if (k != 记::文本) {
                return;
            }
        }
    }

    // The cells of the form that spreadsheet programs write, from the next token on, read
    // straight off the buffered input (XML扫描::生) to the values that the general reading
    // gives them: <c r="B2" s="1" t="s"><v>7</v></c>, </c> for <v>...</v>, or "/>" at
    // once; r a position in capitals and digits, s digits, t a known type, other attributes
    // plain (names without a prefix, values that need no decoding), each after one space,
    // none given twice; a value without references, CR, TAB or LF; white space between
    // cells. Stops before anything else (a formula, an inline string, the end of what is
    // buffered), which the general reading then takes.
    void 平格(XML扫描& x)
    {
        const std::string_view input = x.生();
        if (input.empty())
            return;
        const char* const start = input.data();
        const char* const end = start + input.size(); // a NUL there stops every loop
        const char* p = start;
        for (;;) {
            const char* q = p;
            while (*q == ' ' || *q == '\n' || *q == '\t' || *q == '\r') // between cells, passed over
                ++q;
            if (q[0] != '<' || q[1] != 'c')
                break;
            p = q;
            q += 2;
            int col = 0, row = 0, style = 0;
            std::string_view type;
            unsigned seen = 0; // r, s, t
            while (*q == ' ') {
                ++q;
                const char n = *q;
                unsigned bit = n == 'r' ? 1 : n == 's' ? 2 : n == 't' ? 4 : 0;
                if (bit && (q[1] != '=' || q[2] != '"'))
                    bit = 0;
                if (!bit) {
                    // Another attribute, passed over: a plain name, '="', a plain value.
                    const char* const name = q;
                    while (平名字(*q))
                        ++q;
                    if (q == name || q[0] != '=' || q[1] != '"')
                        goto 止;
                    q += 2;
                    while (平值字(*q))
                        ++q;
                    if (*q++ != '"')
                        goto 止;
                    continue;
                }
                if (seen & bit)
                    goto 止;
                seen |= bit;
                q += 3;
                if (bit == 1) {
                    // One to three capitals, one to eight digits, on the sheet (读位置).
                    const char* const letters = q;
                    unsigned c = 0, r = 0;
                    for (; static_cast<unsigned char>(*q - 'A') < 26 && q - letters < 3; ++q)
                        c = c * 26 + static_cast<unsigned>(*q - 'A') + 1;
                    const char* const digits = q;
                    uint64_t next8;
                    if (end - q >= 8 && (std::memcpy(&next8, q, 8), (next8 & 行码掩_) == 行码_)) {
                        r = static_cast<unsigned>(当前行_); // the row's own number, the common case
                        q += 行码长_;
                    } else {
                        for (; static_cast<unsigned char>(*q - '0') < 10 && q - digits < 8; ++q)
                            r = r * 10 + static_cast<unsigned>(*q - '0');
                        if (*q++ != '"' || q - 1 == digits || r < 1 || r > 最大行)
                            goto 止;
                    }
                    if (digits == letters || c > 最大列)
                        goto 止;
                    col = static_cast<int>(c);
                    row = static_cast<int>(r);
                } else if (bit == 2) {
                    const char* const digits = q;
                    for (; static_cast<unsigned char>(*q - '0') < 10 && q - digits < 9; ++q)
                        style = style * 10 + (*q - '0');
                    if (*q++ != '"' || q - 1 == digits)
                        goto 止;
                } else {
                    const char* const name = q;
                    while (static_cast<unsigned char>((*q | 0x20) - 'a') < 26 && q - name < 9)
                        ++q;
                    type = std::string_view(name, static_cast<size_t>(q - name));
                    if (*q++ != '"' || type.empty() || 型之(type) == 型::未知)
                        goto 止;
                }
            }
            // The start tag is read whole: the cell begins. Its value decides whether the
            // cell has the form; where it has not, the general reading takes the cell from
            // its start again.
            bool 有v = false;
            if (q[0] == '/' && q[1] == '>') {
                q += 2;
            } else if (q[0] == '>' && end - q >= 5 && std::memcmp(q, "></c>", 5) == 0) {
                q += 5;
            } else if (q[0] == '>' && end - q >= 4 && std::memcmp(q, "><v>", 4) == 0) {
                q += 4;
                有v = true;
            } else {
                goto 止;
            }
            const int before = 当前列_;
            格位(seen & 1, col, row);
            if (留_)
                格型(型之(type), style); // a type the general reading knows, digits for a style
            if (!有v) {
                格尾({});
                p = q;
                continue;
            }
            // A number that the row's cells take is read as it is scanned, in its place
            // when the cell follows the row's last.
            const char* n = nullptr;
            if (汇_ && 留_ && 类型_ == 型::数 && 样式_.之(样式_号) == 日期格式::否) {
                if (行格_.size() == static_cast<size_t>(列_ - 1)) {
                    n = 格::读常见数(q, 行格_.emplace_back());
                    if (!n || end - n < 8 || std::memcmp(n, "</v></c>", 8) != 0) {
                        行格_.pop_back();
                        n = nullptr;
                    }
                } else if (格 number; (n = 格::读常见数(q, number)) && end - n >= 8
                           && std::memcmp(n, "</v></c>", 8) == 0) {
                    槽() = std::move(number);
                } else {
                    n = nullptr;
                }
            }
            if (n) {
                有值();
                q = n + 8;
            } else {
                const char* const text = q;
                while (平文字(*q))
                    ++q;
                if (end - q < 8 || std::memcmp(q, "</v></c>", 8) != 0) {
                    当前列_ = before;
                    goto 止;
                }
                格尾(std::string_view(text, static_cast<size_t>(q - text)));
                q += 8;
            }
            p = q;
        }
    止:
        x.越过(static_cast<size_t>(p - start));
    }
    // The bytes of the plain form: of an attribute name; of an attribute value or character
    // data, which holds no markup, reference, CR, TAB, LF or NUL ('>' and quotes aside).
    static bool 平名字(char c)
    {
        return static_cast<unsigned char>((c | 0x20) - 'a') < 26 || static_cast<unsigned char>(c - '0') < 10 || c == '_'
            || c == '.' || c == '-';
    }
    static bool 平值字(char c)
    {
        return static_cast<unsigned char>(c) >= 0x20 && c != '"' && c != '\'' && c != '<' && c != '&';
    }
    static bool 平文字(char c) { return static_cast<unsigned char>(c) >= 0x20 && c != '<' && c != '&'; }

    void 读格(XML扫描& x)
    {
        格首(x);
        子元素(x, [&] {
            const std::string_view name = x.名();
            if (名是(name, "v")) {
                子元素(x, 不读, [&](std::string_view t) {
                    if (留_)
                        值文_.append(t);
                    else if (!t.empty())
                        有值文_ = true;
                });
            } else if (名是(name, "f")) {
                式首(x);
                子元素(x, 不读, [&](std::string_view t) {
                    if (留_)
                        式文_.append(t);
                });
            } else if (名是(name, "is")) {
                有串_ = true;
                // Text runs directly in the string or in its rich-text runs.
                const auto 串文 = [&] {
                    if (!名是(x.名(), "t"))
                        return false;
                    子元素(x, 不读, [&](std::string_view t) {
                        if (留_)
                            串文_.append(t);
                    });
                    return true;
                };
                子元素(x, [&] {
                    if (串文())
                        return true;
                    if (!名是(x.名(), "r"))
                        return false;
                    子元素(x, 串文);
                    return true;
                });
            } else {
                return false;
            }
            return true;
        });
        格尾(值文_);
    }

    void 行首(XML扫描& x)
    {
        const std::string_view r = x.属性("r");
        当前行_ = r.empty() ? 当前行_ + 1 : 读非负(r, "index");
        if (当前行_ < 1 || 当前行_ > 最大行)
            throw 失败("row number off the sheet");
        当前列_ = 0;
        // The row's number as its cells' references end in it, with the closing quote, for
        // 平格 to compare in one go; as bytes, so that the comparison holds on any machine.
        char code[8] = {}, mask[8] = {};
        const auto digits = std::to_chars(code, code + 7, 当前行_).ptr;
        *digits = '"';
        行码长_ = static_cast<size_t>(digits + 1 - code);
        std::memset(mask, 0xFF, 行码长_);
        std::memcpy(&行码_, code, 8);
        std::memcpy(&行码掩_, mask, 8);
        if (汇_) {
            if (当前行_ <= 上行_)
                throw 失败("rows out of order");
            上行_ = 当前行_;
            读列数_ = 汇_->列数 ? std::min<size_t>(汇_->列数(当前行_), 最大列) : static_cast<size_t>(最大列);
            行有值_ = false;
        }
    }

    // The used range the sheet claims (<dimension ref="A1:AI1001">), as a hint for the
    // sink; one that does not parse is no hint.
    void 范围(std::string_view ref)
    {
        // The last row is in the second corner: "A1:AI1001" gives 1001, and a lone "B7" is its own
        // corner and gives 7.
        const size_t colon = ref.find(':');
        int col = 0, row = 0;
        if (汇_->范围 && 读位置(colon == std::string_view::npos ? ref : ref.substr(colon + 1), col, row))
            汇_->范围(row);
    }

    void 交行()
    {
        if (行有值_)
            汇_->行(当前行_, 行格_);
        行格_.clear();
    }

    // A cell's place and kind from its start tag: r, s and t in one pass where no value
    // needs decoding (of a name given twice the first counts, as with 属性()).
    void 格首(XML扫描& x)
    {
        std::string_view r, s, t;
        bool decode = false;
        bool seen[3] = {};
        for (const XML扫描::属性项& a : x.属性们()) {
            if (a.码) {
                decode = true;
                break;
            }
            const int i = a.名.size() != 1 ? -1 : a.名[0] == 'r' ? 0 : a.名[0] == 's' ? 1 : a.名[0] == 't' ? 2 : -1;
            if (i >= 0 && !seen[i]) {
                seen[i] = true;
                (i == 0 ? r : i == 1 ? s : t) = a.值;
            }
        }
        int col = 0, row = 0;
        if (decode)
            r = x.属性("r"); // each decoded value holds until the next is asked for
        if (!r.empty() && !读位置(r, col, row))
            throw 失败("bad cell reference " + std::string(r));
        格位(!r.empty(), col, row);
        if (!留_)
            return; // its type and style are never read
        if (decode)
            t = x.属性("t");
        const 型 type = 型之(t);
        if (type == 型::未知)
            未知型_ = t;
        if (decode)
            s = x.属性("s");
        格型(type, s.empty() ? 0 : 读非负(s, "index"));
    }

    static 型 型之(std::string_view t)
    {
        if (t.empty() || 名是(t, "n"))
            return 型::数;
        if (名是(t, "s"))
            return 型::共享;
        if (名是(t, "str") || 名是(t, "inlineStr"))
            return 型::文;
        if (名是(t, "b"))
            return 型::真;
        if (名是(t, "e"))
            return 型::错;
        if (名是(t, "d"))
            return 型::日;
        return 型::未知;
    }

    // The cell begins: at col and row when it gives its place (hasR), else after the cell
    // before it. Then, for a cell that is kept, 格型.
    void 格位(bool hasR, int col, int row)
    {
        if (!hasR) {
            列_ = 当前列_ + 1;
            行_ = 当前行_;
            if (列_ > 最大列)
                throw 失败("cell off the sheet");
        } else {
            列_ = col;
            行_ = row;
        }
        当前列_ = 列_;
        if (汇_ && 行_ != 当前行_)
            throw 失败("cell outside its row");
        留_ = 汇_ ? static_cast<size_t>(列_) <= 读列数_ : 行_ <= 2 || (列_ <= 2 && !宽_);
        有值文_ = 有串_ = 有式_ = 共享式_ = false;
        值文_.clear();
        式文_.clear();
        串文_.clear();
    }
    // A kept cell's type (未知型_ names an unknown one) and style.
    void 格型(型 type, int style)
    {
        类型_ = type;
        样式_号 = style;
    }

    void 式首(XML扫描& x)
    {
        有式_ = true;
        if (留_ && x.属性("t") == "shared") {
            共享式_ = true;
            式号_ = x.属性("si");
        }
    }

    // The cell's end, with the text of its <v>.
    void 格尾(std::string_view value)
    {
        if (!有值文_ && value.empty() && !有串_ && !有式_)
            return;
        有值();
        if (汇_) {
            if (!留_)
                return; // beyond the columns that the sink reads
            long long shared = -1;
            槽() = 成值(value, shared);
            return;
        }
        if (列_ >= 3 && !宽_) {
            // The sheet is wider than a key/value list: only rows 1 and 2 matter now.
            宽_ = true;
            std::erase_if(留, [](const 留格& c) { return c.行 > 2; });
        }
        if (留_)
            留.push_back(成格(value));
    }

    // The cell that ends holds a value: the range and the row take it in.
    void 有值()
    {
        行数 = std::max(行数, 行_);
        列数 = std::max(列数, 列_);
        行有值_ = true;
    }
    // The place of the cell in its row's cells, made when the row is shorter.
    格& 槽()
    {
        const size_t at = static_cast<size_t>(列_ - 1);
        if (行格_.size() <= at)
            行格_.resize(at + 1);
        return 行格_[at];
    }

    留格 成格(std::string_view value)
    {
        long long shared = -1;
        格 c = 成值(value, shared);
        return {行_, 列_, std::move(c), shared};
    }

    // The value of the cell that ends, with the text of its <v>. A shared string is looked
    // up at once when the whole table is at hand; else its index goes to shared.
    格 成值(std::string_view value, long long& shared)
    {
        if (有式_) {
            std::string text = 式文_;
            if (共享式_) {
                if (!text.empty()) {
                    主_[式号_] = {行_, 列_, text};
                } else {
                    const auto it = 主_.find(式号_);
                    if (it == 主_.end())
                        throw 失败("shared formula without its first cell");
                    text = 移动公式(it->second.文, 行_ - it->second.行, 列_ - it->second.列);
                }
            }
            return 格::公式(QStringLiteral("=") + 文(text));
        }
        if (有串_)
            return 格::文字(去转义(文(串文_)));
        switch (类型_) {
        case 型::数: {
            const 日期格式 kind = 样式_.之(样式_号);
            if (kind == 日期格式::否)
                return 格::读数字(value);
            格 c = 格::读数字(value);
            if (auto iso = 序列日期(c.数值(), 日期1904_, kind))
                return 格::日期(std::move(*iso));
            return c;
        }
        case 型::共享:
            shared = 读非负(value, "index");
            if (!串_)
                return 格();
            if (static_cast<unsigned long long>(shared) >= 串_->size())
                throw 失败("shared string index beyond the table");
            return 格::文字((*串_)[static_cast<size_t>(shared)]);
        case 型::文:
            return 格::文字(去转义(文(value)));
        case 型::真:
            if (value == "1" || value == "true")
                return 格::真假(true);
            if (value == "0" || value == "false")
                return 格::真假(false);
            throw 失败("bad truth value");
        case 型::错:
            return 格::错误(文(value));
        case 型::日:
            return 格::日期(ISO日期(value));
        case 型::未知:
            break;
        }
        throw 失败("unknown cell type " + 未知型_);
    }

    const 样式表& 样式_;
    bool 日期1904_;
    bool 宽_ = false;
    int 当前行_ = 0, 当前列_ = 0;
    int 行_ = 0, 列_ = 0;
    bool 留_ = false, 有值文_ = false, 有串_ = false, 有式_ = false, 共享式_ = false;
    型 类型_ = 型::数;
    std::string 未知型_, 式号_, 值文_, 式文_, 串文_;
    int 样式_号 = 0;
    std::unordered_map<std::string, 主公式> 主_;
    const 行回调* 汇_ = nullptr;
    const std::vector<QString>* 串_ = nullptr;
    int 上行_ = 0;
    size_t 读列数_ = 0;   // of the current row: the columns decoded
    bool 行有值_ = false; // the current row holds a value (also beyond 读列数_)
    uint64_t 行码_ = 0, 行码掩_ = 0; // the current row's digits and '"', and which bytes they are
    size_t 行码长_ = 0;
    std::vector<格> 行格_;
};

} // namespace

表摘要 读包(包& p)
{
    const 工作簿 wb = 读工作簿(p);
    const 样式表 styles(p, wb.样式部件);

    表读者 sheet(styles, wb.日期1904);
    {
        // The block closes the sheet part, and ends any thread inflating it, before the shared
        // strings are opened in the same package.
        XML部件 part(p, wb.表部件);
        sheet.读(part.x);
    }

    std::vector<long long> wanted;
    for (const 留格& c : sheet.留)
        if (c.共享 >= 0)
            wanted.push_back(c.共享);
    // 读共享串 matches the indexes in one forward scan, so they must be ascending and unique: 7, 3, 7
    // becomes 3, 7, and the string for 7 is then found at place 1.
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    const std::vector<QString> strings = 读共享串(p, wb.共享串部件, wanted);

    表摘要 out;
    out.行数 = sheet.行数;
    out.列数 = sheet.列数;
    out.首行.resize(static_cast<size_t>(out.列数));
    out.次行.resize(static_cast<size_t>(out.列数));
    // In document order, so that a cell given twice keeps its last value.
    for (留格& c : sheet.留) {
        if (c.共享 >= 0) {
            const auto at = std::lower_bound(wanted.begin(), wanted.end(), c.共享) - wanted.begin();
            c.值 = 格::文字(strings[static_cast<size_t>(at)]);
        }
        // Must come before the moves below. The value in row 2 is needed in 次行 too and is
        // therefore copied; those further down are used once and moved.
        if (out.列数 <= 2 && c.行 >= 2)
            (c.列 == 1 ? out.首列 : out.次列).emplace_back(c.行, c.行 == 2 ? c.值 : std::move(c.值));
        if (c.行 == 1)
            out.首行[static_cast<size_t>(c.列 - 1)] = std::move(c.值);
        else if (c.行 == 2)
            out.次行[static_cast<size_t>(c.列 - 1)] = std::move(c.值);
    }
    sheet.留 = {};
    for (auto* column : {&out.首列, &out.次列}) {
        const auto byRow = [](const auto& a, const auto& b) { return a.first < b.first; };
        // Strictly ascending rows, the usual case, need no work; the >= finds both a row out of
        // order and a repeated one.
        if (std::adjacent_find(column->begin(), column->end(), [](const auto& a, const auto& b) {
                return a.first >= b.first;
            }) == column->end())
            continue;
        // The sort must be stable, so that the later of two cells in one row stays behind the
        // earlier. Rows 5, 3, 5 become 3, 5, 5, and the loop keeps the 3 and the second 5.
        std::stable_sort(column->begin(), column->end(), byRow);
        // Of cells given twice the last one stays.
        std::vector<std::pair<int, 格>> kept;
        for (size_t i = 0; i < column->size(); ++i)
            if (i + 1 == column->size() || (*column)[i + 1].first != (*column)[i].first)
                kept.push_back(std::move((*column)[i]));
        *column = std::move(kept);
    }
    return out;
}

表范围 逐行读包(包& p, const 行回调& sink, int sheet)
{
    const 工作簿 wb = 读工作簿(p, sheet);
    const 样式表 styles(p, wb.样式部件);
    // Read to the end before the sheet part is opened, as the package allows only one part in use
    // at a time.
    const std::vector<QString> strings = 读全部共享串(p, wb.共享串部件);
    表读者 reader(styles, wb.日期1904, sink, strings);
    XML部件 part(p, wb.表部件);
    reader.读(part.x);
    return {reader.行数, reader.列数};
}

} // namespace xlsx内部
