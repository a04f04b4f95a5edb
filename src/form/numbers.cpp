#include "form/numbers.h"

#include "shell/failure.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

bool 是空白(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

namespace {
QStringView 去空白视图(QStringView text);
}

QString 去空白(const QString& text)
{
    const QStringView trimmed = 去空白视图(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

bool 是空白文本(const QString& text)
{
    for (QChar c : text)
        if (!是空白(c.unicode()))
            return false;
    return true;
}

namespace {

// The text without the white space at its ends.
QStringView 去空白视图(QStringView text)
{
    // None of the white-space characters lies above U+FFFF, so code units suffice.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && 是空白(text[begin].unicode()))
        ++begin;
    while (end > begin && 是空白(text[end - 1].unicode()))
        --end;
    return text.sliced(begin, end - begin);
}

// The trimmed text mapped to ASCII, appended to out: Unicode decimal digits become
// '0'..'9'; anything that cannot be part of a number makes the whole read fail.
bool 映射为ASCII(QStringView trimmed, std::string& out)
{
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        char32_t c = trimmed[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < trimmed.size()
            && trimmed[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(trimmed[i], trimmed[i + 1]);
            ++i;
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (QChar::category(c) == QChar::Number_DecimalDigit) {
            const int d = QChar::digitValue(c);
            if (d < 0 || d > 9)
                return false;
            out.push_back(static_cast<char>('0' + d));
        } else {
            return false;
        }
    }
    return true;
}

bool 是数字(char c) { return c >= '0' && c <= '9'; }

// Checks the decimal grammar and reports the decimal exponent of the first non-zero digit,
// which tells overflow from underflow.
bool 合乎语法(const std::string& s, size_t start, long long& 首位指数)
{
    size_t i = start;
    long long 整数位 = 0;  // digits before the point
    long long 首个非零 = -1; // index among mantissa digits
    long long 位序 = 0;
    bool 有数字 = false;
    while (i < s.size() && 是数字(s[i])) {
        if (s[i] != '0' && 首个非零 < 0)
            首个非零 = 位序;
        ++位序;
        ++整数位;
        ++i;
        有数字 = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && 是数字(s[i])) {
            if (s[i] != '0' && 首个非零 < 0)
                首个非零 = 位序;
            ++位序;
            ++i;
            有数字 = true;
        }
    }
    if (!有数字)
        return false;
    long long 指数 = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool 负 = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            负 = s[i] == '-';
            ++i;
        }
        if (i >= s.size() || !是数字(s[i]))
            return false;
        while (i < s.size() && 是数字(s[i])) {
            if (指数 < 1'000'000'000)
                指数 = 指数 * 10 + (s[i] - '0');
            ++i;
        }
        if (负)
            指数 = -指数;
    }
    if (i != s.size())
        return false;
    首位指数 = 首个非零 >= 0 ? 整数位 - 1 - 首个非零 + 指数 : 0;
    return true;
}

} // namespace

std::optional<double> 读数(const QString& text)
{
    const QStringView trimmed = 去空白视图(text);
    // The mapped text after one spare byte, which takes the '0' that from_chars needs
    // before a bare leading point (short texts stay in the string's own buffer).
    std::string s;
    s.reserve(static_cast<size_t>(trimmed.size()) + 1);
    s.push_back('0');
    if (!映射为ASCII(trimmed, s) || s.size() == 1)
        return std::nullopt;
    size_t start = 1;
    bool 负 = false;
    if (s[1] == '+' || s[1] == '-') {
        负 = s[1] == '-';
        start = 2;
    }
    long long 首位指数 = 0;
    if (!合乎语法(s, start, 首位指数))
        return std::nullopt;
    // from_chars takes no leading '+' but does take '-'; it also refuses a bare leading
    // point, which the grammar allows: the byte before it becomes a '0'.
    if (s[start] == '.')
        s[--start] = '0';
    const char* const end = s.data() + s.size();
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(s.data() + start, end, value);
    if (ec == std::errc::result_out_of_range) {
        value = 首位指数 > 0 ? HUGE_VAL : 0.0;
    } else if (ec != std::errc() || ptr != end) {
        return std::nullopt;
    }
    return 负 ? -value : value;
}

QString 显示小数(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NaN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (x == 0.0)
        return std::signbit(x) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // [-]d[.ddd]e±XX with the shortest digits that read back: at most 17 digits and a
    // three-digit exponent.
    char sci[32];
    const char* const end = std::to_chars(sci, sci + sizeof sci, x, std::chars_format::scientific).ptr;
    const bool 负 = sci[0] == '-';
    char digits[20];
    int n = 0;
    const char* p = sci + (负 ? 1 : 0);
    for (; *p != 'e'; ++p)
        if (*p != '.')
            digits[n++] = *p;
    ++p;
    const bool 负指数 = *p == '-';
    int exp = 0;
    for (++p; p != end; ++p)
        exp = exp * 10 + (*p - '0');
    if (负指数)
        exp = -exp;

    // At most 16 digits before the point (|x| < 1e16), or 4 zeros after it, or the
    // scientific form: well within the buffer.
    char out[48];
    char* o = out;
    if (负)
        *o++ = '-';
    const auto copy = [&o](const char* from, int count) {
        std::memcpy(o, from, static_cast<size_t>(count));
        o += count;
    };
    const double mag = std::fabs(x);
    if (mag >= 1e-4 && mag < 1e16) {
        if (exp >= 0) {
            const int whole = exp + 1;
            if (whole >= n) {
                copy(digits, n);
                std::memset(o, '0', static_cast<size_t>(whole - n));
                o += whole - n;
                *o++ = '.';
                *o++ = '0';
            } else {
                copy(digits, whole);
                *o++ = '.';
                copy(digits + whole, n - whole);
            }
        } else {
            *o++ = '0';
            *o++ = '.';
            std::memset(o, '0', static_cast<size_t>(-exp - 1));
            o += -exp - 1;
            copy(digits, n);
        }
    } else {
        *o++ = digits[0];
        if (n > 1) {
            *o++ = '.';
            copy(digits + 1, n - 1);
        }
        *o++ = 'e';
        *o++ = exp < 0 ? '-' : '+';
        const int a = exp < 0 ? -exp : exp;
        if (a < 10)
            *o++ = '0';
        o = std::to_chars(o, out + sizeof out, a).ptr;
    }
    return QString::fromLatin1(out, o - out);
}

QString 显示整数(double whole)
{
    if (!std::isfinite(whole) || std::trunc(whole) != whole)
        throw 失败("not a whole number");
    if (whole == 0.0)
        return QStringLiteral("0"); // also -0.0: an integer has no negative zero
    // Below 2^63 in magnitude the whole double is an exact long long, whose digits are its
    // own; beyond, its exact value in fixed notation.
    if (std::fabs(whole) < 0x1p63) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(whole));
        return QString::fromLatin1(buf, r.ptr - buf);
    }
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, whole, std::chars_format::fixed, 0);
    return QString::fromLatin1(buf, r.ptr - buf);
}

double 四舍六入(double x, int digits)
{
    if (!std::isfinite(x))
        return x;
    // Enough for the 309 digits of the largest double before the point and the digits asked
    // for after it.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, digits);
    double value = 0.0;
    std::from_chars(buf, r.ptr, value);
    return value;
}
