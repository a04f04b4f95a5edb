/*
 * Moves the relative references in a formula text and parses plain cell positions. 移动公式 walks the
 * text once from left to right, copying quoted and bracketed runs whole and trying 读端 wherever a
 * reference could start. Whatever reads as a reference is shifted by 移端 and written back by 写端;
 * other names and numbers are copied unchanged. 读位置 is a separate, stricter parser for a bare
 * position, with no $ and no range, but it keeps to the same sheet limits.
 */
#include "xlsx/formula.h"

#include <cstddef>

namespace {
bool 字母(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool 数字(char c) { return c >= '0' && c <= '9'; }
// Characters that continue a name, a number or a function: a reference never starts or
// ends next to one.
bool 名字符(char c)
{
    return 字母(c) || 数字(c) || c == '_' || c == '.' || c == '\\' || c == '#' || c == '?'
        || static_cast<unsigned char>(c) >= 0x80;
}

// One side of a reference: [$]column letters, [$]row digits, or both.
struct 端 {
    // Columns and rows count from 1; a part whose 有 flag is false stays 0 and is ignored when
    // moving and writing.
    bool 有列 = false, 有行 = false;
    bool 定列 = false, 定行 = false;
    long 列 = 0, 行 = 0;
};

// Reads one side at text[i]; false when nothing there reads as one.
bool 读端(std::string_view text, size_t& i, 端& e)
{
    // Works on a copy of the index, so i moves only on success; e may be partly filled after a
    // failure.
    size_t k = i;
    e = 端{};
    // This $ belongs to the column if letters follow, otherwise to the row, as in $1. After
    // letters, d is read afresh for the row.
    bool d = k < text.size() && text[k] == '$';
    if (d)
        ++k;
    size_t letters = 0;
    // Takes up to four letters so that a fourth is noticed and refused, not left behind as if the
    // reference had ended.
    while (k < text.size() && 字母(text[k]) && letters < 4) {
        e.列 = e.列 * 26 + ((text[k] | 0x20) - 'a' + 1);
        ++k;
        ++letters;
    }
    if (letters > 0) {
        if (letters > 3 || e.列 > 最大列)
            return false;
        e.有列 = true;
        e.定列 = d;
        d = k < text.size() && text[k] == '$';
        if (d)
            ++k;
    }
    size_t digits = 0;
    while (k < text.size() && 数字(text[k]) && digits < 8) {
        e.行 = e.行 * 10 + (text[k] - '0');
        ++k;
        ++digits;
    }
    if (digits > 0) {
        if (digits > 7 || e.行 < 1 || e.行 > 最大行)
            return false;
        e.有行 = true;
        e.定行 = d;
    } else if (d) {
        return false; // a '$' must be followed by letters or digits
    }
    if (!e.有列 && !e.有行)
        return false;
    i = k;
    return true;
}

bool 移端(端& e, int rows, int columns)
{
    if (e.有列 && !e.定列)
        e.列 += columns;
    if (e.有行 && !e.定行)
        e.行 += rows;
    // False means moved off the sheet: A1 moved by -1 rows gets row 0.
    return (!e.有列 || (e.列 >= 1 && e.列 <= 最大列)) && (!e.有行 || (e.行 >= 1 && e.行 <= 最大行));
}

void 写端(const 端& e, std::string& out)
{
    if (e.有列) {
        if (e.定列)
            out.push_back('$');
        char letters[4];
        int n = 0;
        // Letters come out last first and are then written in reverse. Column 28 gives B, then A,
        // so "AB". The column limit keeps this to three letters.
        for (long c = e.列; c > 0; c = (c - 1) / 26)
            letters[n++] = static_cast<char>('A' + (c - 1) % 26);
        while (n > 0)
            out.push_back(letters[--n]);
    }
    if (e.有行) {
        if (e.定行)
            out.push_back('$');
        out.append(std::to_string(e.行));
    }
}

// Copies a quoted run ("..." or '...', the quote doubled inside) starting at text[i].
void 抄引号(std::string_view text, size_t& i, std::string& out)
{
    const char q = text[i];
    size_t k = i + 1;
    for (;;) {
        const size_t close = text.find(q, k);
        if (close == std::string_view::npos) {
            k = text.size();
            break;
        }
        k = close + 1;
        // A doubled quote stays inside the run, so "a""b" is copied as one string. Without a
        // closing quote the run reaches to the end of the text.
        if (k < text.size() && text[k] == q) {
            ++k;
            continue;
        }
        break;
    }
    out.append(text.substr(i, k - i));
    i = k;
}
} // namespace

bool 读位置(std::string_view text, int& column, int& row)
{
    // One to three letters, then one to eight digits (leading zeros allowed) to the end.
    const size_t n = text.size();
    if (n < 2 || n > 11)
        return false;
    const char* const p = text.data();
    size_t i = 0;
    unsigned c = 0;
    // The bound i + 1 < n leaves at least one character for the row. "BC12" gives column 2 * 26 +
    // 3 = 55 and row 12.
    for (; i < 3 && i + 1 < n; ++i) {
        // Characters below 'a' wrap to a huge unsigned value, so one comparison rejects both sides
        // of the range; the digit test below works the same way.
        const unsigned v = static_cast<unsigned>((p[i] | 0x20) - 'a');
        if (v >= 26)
            break;
        c = c * 26 + v + 1;
    }
    if (i == 0 || n - i > 8)
        return false;
    unsigned r = 0;
    for (; i < n; ++i) {
        const unsigned d = static_cast<unsigned>(p[i] - '0');
        if (d > 9)
            return false;
        r = r * 10 + d;
    }
    // column and row are written only after this check, so a refused text leaves them as they
    // were.
    if (c > 最大列 || r < 1 || r > 最大行)
        return false;
    column = static_cast<int>(c);
    row = static_cast<int>(r);
    return true;
}

std::string 移动公式(std::string_view f, int rows, int columns)
{
    std::string out;
    out.reserve(f.size() + 8);
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        if (c == '"' || c == '\'') {
            抄引号(f, i, out);
            continue;
        }
        if (c == '[') {
            // Brackets can nest, as in Table1[[a],[b]], so the run ends where the depth returns to
            // 0, or at the end of the text when it never does.
            size_t depth = 0, k = i;
            for (; k < f.size(); ++k) {
                if (f[k] == '[')
                    ++depth;
                else if (f[k] == ']' && --depth == 0)
                    break;
            }
            k = k < f.size() ? k + 1 : k;
            out.append(f.substr(i, k - i));
            i = k;
            continue;
        }
        // Looks at the preceding input character: in _A1 the underscore is copied singly, and this
        // keeps the A1 after it from being taken as a reference.
        const bool 起点 = i == 0 || !名字符(f[i - 1]);
        if (起点 && (c == '$' || 字母(c) || 数字(c))) {
            size_t k = i;
            端 a, b;
            bool ref = false, range = false;
            if (读端(f, k, a)) {
                if (a.有列 && a.有行) {
                    ref = true;
                    size_t k2 = k;
                    // If the right side is not a full cell, k stays behind the first one, and that
                    // cell is still moved alone.
                    if (k2 < f.size() && f[k2] == ':' && 读端(f, ++k2, b) && b.有列 && b.有行) {
                        range = true;
                        k = k2;
                    }
                } else {
                    // A whole column (A:B) or a whole row (1:2) range.
                    size_t k2 = k;
                    // Both sides must be of the same kind. A lone column or row is no reference:
                    // the 12 in A1+12 reads as a row but is copied as a number.
                    if (k2 < f.size() && f[k2] == ':' && 读端(f, ++k2, b) && b.有列 == a.有列 && b.有行 == a.有行) {
                        ref = range = true;
                        k = k2;
                    }
                }
            }
            // A function name (LOG10() or a longer name is no reference.
            if (ref && k < f.size() && (名字符(f[k]) || f[k] == '(' || f[k] == '!'))
                ref = false;
            if (ref) {
                // Moved by 2 rows and 1 column, A1 becomes B3 and $A1 becomes $A3. If either end
                // of a range leaves the sheet, a single #REF! replaces the whole range.
                const bool ok = 移端(a, rows, columns) && (!range || 移端(b, rows, columns));
                if (!ok) {
                    out.append("#REF!");
                } else {
                    写端(a, out);
                    if (range) {
                        out.push_back(':');
                        写端(b, out);
                    }
                }
                i = k;
                continue;
            }
            // Not a reference: copy the whole name or number.
            k = i;
            // 名字符 does not accept $, so without this step a $ that starts no reference would copy
            // nothing and the loop would never advance.
            if (f[k] == '$')
                ++k;
            while (k < f.size() && 名字符(f[k]))
                ++k;
            out.append(f.substr(i, k - i));
            i = k;
            continue;
        }
        out.push_back(c);
        ++i;
    }
    return out;
}
