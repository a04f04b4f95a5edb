#include "form/numbers.h"

#include "form/parameters.h"
#include "shell/failure.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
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

// Empty text counts as blank, since the loop then finds nothing to object to.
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
            // The cap keeps a very long exponent from overflowing: the value stays below 10^10,
            // and the remaining digits are still consumed so that the end check works.
            if (指数 < 1'000'000'000)
                指数 = 指数 * 10 + (s[i] - '0');
            ++i;
        }
        if (负)
            指数 = -指数;
    }
    if (i != s.size())
        return false;
    // For "0.005e3" there is one digit before the point and the 5 has index 3, so 1 - 1 - 3 + 3 =
    // 0, matching 5e0. A mantissa of zeros alone gives 0.
    首位指数 = 首个非零 >= 0 ? 整数位 - 1 - 首个非零 + 指数 : 0;
    return true;
}

// The powers of ten that a double holds exactly.
constexpr double 十的幂[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The integer nearest to x, 0 <= x < 2^52, an exact tie going to the even one: the sum with
// 2^52 keeps no bits below the unit and rounds as the default rounding does (std::nearbyint
// does the same, as a library call that saves and restores the floating-point state).
double 最近整数(double x) { return (x + 0x1p52) - 0x1p52; }

// The form that fields nearly always hold, [sign]digits[.digits] in ASCII with at most 15
// digits in all. Its digits are an integer below 2^53 and its fraction's length a power of
// ten that a double holds exactly: their quotient, rounded once, is the double nearest to
// the decimal, as from_chars gives it. False for any other text (the full reading decides).
bool 读常见数(QStringView t, double& out)
{
    qsizetype i = 0;
    bool 负 = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        负 = t[i] == u'-';
        ++i;
    }
    long long m = 0;
    int 位数 = 0, 小数位 = 0;
    bool 有点 = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c >= u'0' && c <= u'9') {
            if (++位数 > 15)
                return false;
            m = m * 10 + (c - u'0');
            小数位 += 有点 ? 1 : 0;
        } else if (c == u'.' && !有点) {
            有点 = true;
        } else {
            return false;
        }
    }
    if (位数 == 0)
        return false;
    const double v = static_cast<double>(m) / 十的幂[小数位];
    out = 负 ? -v : v;
    return true;
}

// The shortest digits that read back as mag (> 0) where they are at most 15: the first k for
// which an integer j below 10^15 gives j / 10^k == mag. A double's neighbours lie closer
// together than 15-digit decimals do (less than a ninth of their spacing), so at each k only
// the integer nearest to mag × 10^k can read back, and only when the rounded product lies
// within a fifth of it; the first k that has one gives the fewest digits: those that the
// shortest form of to_chars gives. False where there is none (then to_chars decides).
bool 常见短数字(double mag, char (&digits)[20], int& n, int& exp)
{
    for (int k = 0; k < static_cast<int>(std::size(十的幂)); ++k) {
        const double p = mag * 十的幂[k];
        if (p >= 1e15)
            return false;
        const double j = 最近整数(p);
        if (std::fabs(p - j) > 0.2 || j / 十的幂[k] != mag)
            continue;
        const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(j)).ptr;
        n = static_cast<int>(end - digits);
        exp = n - 1 - k;
        while (n > 1 && digits[n - 1] == '0')
            --n;
        return true;
    }
    return false;
}

// The error of the product a × b rounded to p, exactly (Dekker's product, without fused
// multiply-add, whose library versions are not exact everywhere).
double 乘积误差(double a, double b, double p)
{
    constexpr double 拆分 = 134217729.0; // 2^27 + 1
    const double ta = 拆分 * a, tb = 拆分 * b;
    const double ah = ta - (ta - a), al = a - ah;
    const double bh = tb - (tb - b), bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

} // namespace

std::optional<double> 读数(const QString& text)
{
    const QStringView trimmed = 去空白视图(text);
    if (double v = 0; 读常见数(trimmed, v))
        return v;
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

namespace {

// The text of 显示小数 for a finite non-zero x, in ASCII, into out; its length.
int 写小数(double x, char (&out)[48])
{
    const bool 负 = std::signbit(x);
    const double mag = std::fabs(x);
    char digits[20];
    int n = 0, exp = 0;
    if (!常见短数字(mag, digits, n, exp)) {
        // d[.ddd]e±XX with the shortest digits that read back: at most 17 digits and a
        // three-digit exponent.
        char sci[32];
        const char* const end = std::to_chars(sci, sci + sizeof sci, mag, std::chars_format::scientific).ptr;
        const char* p = sci;
        for (; *p != 'e'; ++p)
            if (*p != '.')
                digits[n++] = *p;
        ++p;
        const bool 负指数 = *p == '-';
        for (++p; p != end; ++p)
            exp = exp * 10 + (*p - '0');
        if (负指数)
            exp = -exp;
    }

    // At most 16 digits before the point (|x| < 1e16), or 4 zeros after it, or the
    // scientific form: well within the buffer.
    char* o = out;
    if (负)
        *o++ = '-';
    const auto copy = [&o](const char* from, int count) {
        std::memcpy(o, from, static_cast<size_t>(count));
        o += count;
    };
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
    return static_cast<int>(o - out);
}

// The words and the zeros, which 写小数 does not write.
QStringView 特殊小数(double x)
{
    if (std::isnan(x))
        return u"NaN";
    if (std::isinf(x))
        return x > 0 ? u"Infinity" : u"-Infinity";
    if (x == 0.0)
        return std::signbit(x) ? u"-0.0" : u"0.0";
    return {};
}

} // namespace

QString 显示小数(double x)
{
    if (const QStringView word = 特殊小数(x); !word.isNull())
        return 原文(word);
    char out[48];
    return QString::fromLatin1(out, 写小数(x, out));
}

小数文本::小数文本(double x)
{
    if (const QStringView word = 特殊小数(x); !word.isNull()) {
        长_ = word.size();
        std::copy(word.utf16(), word.utf16() + 长_, 字_);
        return;
    }
    char out[48];
    长_ = 写小数(x, out);
    std::copy(out, out + 长_, 字_);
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
    if (digits >= 0 && digits < static_cast<int>(std::size(十的幂))) {
        // Where x × 10^digits is below 2^52 the nearest integer j to it comes out of the
        // rounded product and its exact error; j / 10^digits, rounded once, is the double
        // nearest to the decimal that the fixed form prints.
        const double s = 十的幂[digits];
        const double p = x * s;
        if (std::fabs(p) < 0.25)
            return std::copysign(0.0, x); // the fixed form prints ±0.00…
        if (std::fabs(p) < 0x1p52) {
            double j = std::copysign(最近整数(std::fabs(p)), p); // an exact tie goes to the even integer
            if (std::fabs(p - j) == 0.5) {
                // p is a tie: the exact product, p and its rounding error, is one too only
                // where that error is 0
                const double e = 乘积误差(x, s, p);
                if (e != 0)
                    j = e > 0 ? std::ceil(p) : std::floor(p);
            }
            return j / s;
        }
    }
    // Enough for the 309 digits of the largest double before the point and the digits asked
    // for after it.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, digits);
    double value = 0.0;
    std::from_chars(buf, r.ptr, value);
    return value;
}
