/*
 * Turns the XML of one worksheet into cells in a single pass. A cell's texts are gathered in
 * buffers while its elements go by and decoded at its end, when its type, style and formula are
 * all known. Without a sink, the cells that a summary may need are kept, and their shared strings
 * are looked up after the sheet has been read. With a sink, a row is handed over as it ends, so
 * the whole string table must be loaded before the sheet is opened.
 */
#include "xlsx/sheet.h"

#include "shell/failure.h"
#include "xlsx/formula.h"
#include "xlsx/workbook.h"

#include <algorithm>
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
                // The row number must be settled before the cells, which fall back on it when they
                // give no reference and, with a sink, are checked against it.
                行首(x);
                子元素(x, [&] {
                    if (!名是(x.名(), "c"))
                        return false;
                    读格(x);
                    return true;
                });
                if (汇_)
                    交行();
                return true;
            });
            return true;
        });
        // Reads on to the end of the part, so that malformed XML or a bad checksum after the sheet
        // data still raises a fault.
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

    void 读格(XML扫描& x)
    {
        格首(x);
        子元素(x, [&] {
            const std::string_view name = x.名();
            if (名是(name, "v")) {
                子元素(x, 不读, [&](std::string_view t) {
                    // Text may come in several pieces, so it is appended. A cell that is not kept
                    // still widens the used range, so for it the mere presence of text is noted
                    // and nothing is stored.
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
                // An inline string counts as a value even when its text is empty.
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
                    // Anything but a plain text or a run is passed over whole, so the text inside
                    // a phonetic guide (rPh) does not get mixed into the string.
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
        格尾();
    }

    void 行首(XML扫描& x)
    {
        const std::string_view r = x.属性("r");
        // A row without a number follows the one before it; the count starts at 0, so a first row
        // without one is row 1.
        当前行_ = r.empty() ? 当前行_ + 1 : 读非负(r, "index");
        if (当前行_ < 1 || 当前行_ > 最大行)
            throw 失败("row number off the sheet");
        当前列_ = 0;
        if (汇_) {
            // A repeated number is refused as well: the earlier row of that number has already
            // been handed over and could not be added to.
            if (当前行_ <= 上行_)
                throw 失败("rows out of order");
            上行_ = 当前行_;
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
        // 格尾 grows 行格_ only for a cell that holds a value, so a row with formatting alone leaves
        // it empty and is not reported. Clearing it afterwards also gives it a known state when
        // the sink has moved from it.
        if (!行格_.empty())
            汇_->行(当前行_, 行格_);
        行格_.clear();
    }

    void 格首(XML扫描& x)
    {
        const std::string_view r = x.属性("r");
        // A cell without a reference stands right of the one before it, or in column A at the
        // start of a row, since 行首 sets 当前列_ to 0.
        if (r.empty()) {
            列_ = 当前列_ + 1;
            行_ = 当前行_;
            if (列_ > 最大列)
                throw 失败("cell off the sheet");
        } else if (!读位置(r, 列_, 行_)) {
            throw 失败("bad cell reference " + std::string(r));
        }
        当前列_ = 列_;
        if (汇_ && 行_ != 当前行_)
            throw 失败("cell outside its row");
        // For the summary, rows 1 and 2 are kept at any width, but columns A and B further down
        // only until a value turns up in column C or beyond.
        留_ = 汇_ || 行_ <= 2 || (列_ <= 2 && !宽_);
        有值文_ = 有串_ = 有式_ = 共享式_ = false;
        值文_.clear();
        式文_.clear();
        串文_.clear();
        // Type and style are copied now because they are used at the cell's end, when the scanner
        // has moved on. For a cell that is not kept they still hold an earlier cell's values,
        // which does no harm: 成格 is not called for it.
        if (留_) {
            类型_ = x.属性("t");
            const std::string_view s = x.属性("s");
            样式_号 = s.empty() ? 0 : 读非负(s, "index");
        }
    }

    void 式首(XML扫描& x)
    {
        有式_ = true;
        if (留_ && x.属性("t") == "shared") {
            共享式_ = true;
            式号_ = x.属性("si");
        }
    }

    void 格尾()
    {
        // A formula or an inline string makes a value by itself; otherwise the value text must not
        // be empty. A cell that only carries a style fails all four tests and leaves the used
        // range alone.
        const bool 有值 = 有值文_ || !值文_.empty() || 有串_ || 有式_;
        if (!有值)
            return;
        行数 = std::max(行数, 行_);
        列数 = std::max(列数, 列_);
        if (汇_) {
            留格 c = 成格();
            if (c.共享 >= 0) {
                if (static_cast<unsigned long long>(c.共享) >= 串_->size())
                    throw 失败("shared string index beyond the table");
                c.值 = 格::文字((*串_)[static_cast<size_t>(c.共享)]);
            }
            // The row grows to the column of the value, with empty cells in the gap: a value in A
            // and then one in D gives size 4, with B and C empty. A cell given twice is
            // overwritten by the later one.
            if (行格_.size() < static_cast<size_t>(列_))
                行格_.resize(static_cast<size_t>(列_));
            行格_[static_cast<size_t>(列_ - 1)] = std::move(c.值);
            return;
        }
        // This happens once, at the first value in column C or beyond. 留_ was decided before 宽_
        // changed, but the cell at hand is not in A or B, so it is kept only if it lies in row 1
        // or 2.
        if (列_ >= 3 && !宽_) {
            // The sheet is wider than a key/value list: only rows 1 and 2 matter now.
            宽_ = true;
            std::erase_if(留, [](const 留格& c) { return c.行 > 2; });
        }
        if (留_)
            留.push_back(成格());
    }

    // Decodes the gathered texts of a kept cell. A formula wins over an inline string, and both
    // win over the value text, so the stored result of a formula is dropped.
    留格 成格()
    {
        留格 c{行_, 列_, 格(), -1};
        if (有式_) {
            std::string text = 式文_;
            if (共享式_) {
                // A cell with text becomes the first cell for its index, replacing an earlier one.
                // A cell without text takes the stored formula: in B5, with the first cell in B2,
                // it is shifted by 3 rows and 0 columns.
                if (!text.empty()) {
                    主_[式号_] = {行_, 列_, text};
                } else {
                    const auto it = 主_.find(式号_);
                    if (it == 主_.end())
                        throw 失败("shared formula without its first cell");
                    text = 移动公式(it->second.文, 行_ - it->second.行, 列_ - it->second.列);
                }
            }
            c.值 = 格::公式(QStringLiteral("=") + 文(text));
            return c;
        }
        if (有串_) {
            c.值 = 格::文字(去转义(文(串文_)));
            return c;
        }
        // 值文_ is not empty from here on, since 格尾 lets no other kept cell without formula or
        // inline string through. Dates are stored as plain numbers and only the style marks them;
        // a number that converts to no date stays a number.
        if (类型_.empty() || 类型_ == "n") {
            c.值 = 格::读数字(值文_);
            const 日期格式 kind = 样式_.之(样式_号);
            if (kind != 日期格式::否)
                if (auto iso = 序列日期(c.值.数值(), 日期1904_, kind))
                    c.值 = 格::日期(std::move(*iso));
        } else if (类型_ == "s") {
            // Only the index is known here. 格尾 looks the string up at once when there is a sink,
            // 读包 after the sheet.
            c.共享 = 读非负(值文_, "index");
        } else if (类型_ == "str" || 类型_ == "inlineStr") {
            c.值 = 格::文字(去转义(文(值文_)));
        } else if (类型_ == "b") {
            const std::string_view v = 值文_;
            if (v == "1" || v == "true")
                c.值 = 格::真假(true);
            else if (v == "0" || v == "false")
                c.值 = 格::真假(false);
            else
                throw 失败("bad truth value");
        } else if (类型_ == "e") {
            c.值 = 格::错误(文(值文_));
        } else if (类型_ == "d") {
            c.值 = 格::日期(ISO日期(值文_));
        } else {
            throw 失败("unknown cell type " + 类型_);
        }
        return c;
    }

    // The styles, the sink and the strings are held by reference or pointer, so they must outlive
    // this object.
    const 样式表& 样式_;
    bool 日期1904_;
    bool 宽_ = false;
    // 当前行_ and 当前列_ are the last place reached, from which missing references are counted; 行_ and
    // 列_ are the place of the cell being read.
    int 当前行_ = 0, 当前列_ = 0;
    int 行_ = 0, 列_ = 0;
    bool 留_ = false, 有值文_ = false, 有串_ = false, 有式_ = false, 共享式_ = false;
    std::string 类型_, 式号_, 值文_, 式文_, 串文_;
    int 样式_号 = 0;
    std::unordered_map<std::string, 主公式> 主_;
    // Null for the summary. It is set together with 串_, so a test of 汇_ covers both.
    const 行回调* 汇_ = nullptr;
    const std::vector<QString>* 串_ = nullptr;
    int 上行_ = 0;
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
