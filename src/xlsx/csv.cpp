#include "xlsx/csv.h"

#include "xlsx/gb18030.h"
#include "xlsx/row_sink.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace csv内部 {

bool 是UTF8(std::string_view bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time.
        if (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        size_t n;
        char32_t min, c;
        if ((b & 0xE0) == 0xC0) {
            n = 1, min = 0x80, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            n = 2, min = 0x800, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            n = 3, min = 0x10000, c = b & 0x07;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) <= n)
            return false;
        for (size_t i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            c = c << 6 | (p[i] & 0x3F);
        }
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        p += n + 1;
    }
    return true;
}

namespace {

[[noreturn]] void 坏(const char* what) { throw 坏表格(表格种类::csv, std::string("csv: ") + what); }

// A decimal number in ASCII (sign, digits with an optional point and fraction, an optional
// exponent), white space around it aside; none where the whole number part has a leading
// zero before another digit (a code such as 007 is no number).
bool 是数字(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
        t.remove_suffix(1);
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        ++i;
    const size_t intStart = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9')
        ++i;
    const size_t intDigits = i - intStart;
    if (intDigits > 1 && t[intStart] == '0')
        return false;
    size_t fracDigits = 0;
    if (i < t.size() && t[i] == '.') {
        ++i;
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        fracDigits = i - from;
    }
    if (intDigits + fracDigits == 0)
        return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        const size_t from = i;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9')
            ++i;
        if (i == from)
            return false;
    }
    return i == t.size();
}

// How many cells row 1 holds with this separator, its quotes read as the rows' are.
size_t 首行格数(std::string_view text, char sep)
{
    size_t cells = 1;
    size_t i = 0;
    for (;;) {
        if (i < text.size() && text[i] == '"') {
            for (++i; i < text.size(); ++i)
                if (text[i] == '"' && (++i >= text.size() || text[i] != '"'))
                    break;
        }
        while (i < text.size() && text[i] != sep && text[i] != '\n' && text[i] != '\r')
            ++i;
        if (i >= text.size() || text[i] != sep)
            return cells;
        ++i;
        ++cells;
    }
}

// The separator of the file: of comma, tab and semicolon the one that makes row 1 the most
// cells (comma on a tie, or where none makes more than one).
char 分隔符(std::string_view text)
{
    char best = ',';
    size_t most = 首行格数(text, ',');
    for (const char sep : {'\t', ';'}) {
        const size_t n = 首行格数(text, sep);
        if (n > most) {
            most = n;
            best = sep;
        }
    }
    return best;
}

class 文本读者 {
public:
    文本读者(std::string_view text, bool utf8, const 行回调& sink)
        : 文_(text), utf8_(utf8), 分_(分隔符(text)), 行_(sink, 表格种类::csv)
    {
    }

    表范围 读()
    {
        size_t i = 0;
        int row = 1;
        const size_t n = 文_.size();
        while (i < n) {
            int column = 1;
            for (;;) {
                // One cell from i: its bytes, unquoted, in 格_.
                bool quoted = false;
                格_.clear();
                size_t start = i;
                bool plain = true; // the cell is 文_[start, i) as it stands
                if (i < n && 文_[i] == '"') {
                    quoted = true;
                    plain = false;
                    ++i;
                    for (;;) {
                        const size_t q = 文_.find('"', i);
                        const size_t stop = q == std::string_view::npos ? n : q;
                        追加(i, stop);
                        i = stop;
                        if (i >= n)
                            break;
                        if (i + 1 < n && 文_[i + 1] == '"') {
                            格_.push_back('"');
                            i += 2;
                            continue;
                        }
                        ++i; // the closing quote
                        break;
                    }
                    start = i;
                }
                while (i < n && 文_[i] != 分_ && 文_[i] != '\n' && 文_[i] != '\r')
                    ++i;
                if (!plain)
                    格_.append(文_.data() + start, i - start);
                const std::string_view cell = plain ? 文_.substr(start, i - start) : std::string_view(格_);
                if (!cell.empty() || quoted) {
                    if (column > 最大列)
                        坏("a row wider than 16384 cells");
                    if (!cell.empty() && 行_.要(row, column))
                        行_.放(column, 成格(cell));
                }
                if (i < n && 文_[i] == 分_) {
                    ++i;
                    ++column;
                    continue;
                }
                break;
            }
            if (i < n && 文_[i] == '\r')
                ++i;
            if (i < n && 文_[i] == '\n')
                ++i;
            if (i < n && ++row > 最大行)
                坏("more than 1048576 rows");
        }
        return 行_.完();
    }

private:
    // Quoted text from..to into 格_, a CR LF in it as LF. The search stays inside the
    // quoted text: searching on into the rest of the file would make a file of many quoted
    // cells and no CR LF quadratic.
    void 追加(size_t from, size_t to)
    {
        const std::string_view text = 文_.substr(from, to - from);
        size_t at = 0;
        for (size_t cr = text.find("\r\n"); cr != std::string_view::npos; cr = text.find("\r\n", at)) {
            格_.append(text.data() + at, cr - at);
            at = cr + 1;
        }
        格_.append(text.data() + at, text.size() - at);
    }

    格 成格(std::string_view cell) const
    {
        if (是数字(cell))
            return 格::读数字(cell);
        if (utf8_)
            return 格::文字(QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
        return 格::文字(GB18030文本(cell));
    }

    std::string_view 文_;
    bool utf8_;
    char 分_;
    表格内部::行集 行_;
    std::string 格_;
};

} // namespace

表范围 逐行读文本(std::string_view file, const 行回调& sink)
{
    if (file.substr(0, 3) == "\xEF\xBB\xBF")
        file.remove_prefix(3);
    const bool utf8 = 是UTF8(file);
    if (!utf8 && file.substr(0, 4) == "\x84\x31\x95\x33") // GB18030's byte-order mark
        file.remove_prefix(4);
    文本读者 reader(file, utf8, sink);
    return reader.读();
}

} // namespace csv内部
