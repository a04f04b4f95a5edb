/*
 * Turns field text into doubles and doubles into text without consulting the locale. Reading trims
 * the text, maps it to ASCII, checks it against a decimal grammar and only then hands it to
 * from_chars, so the grammar decides what counts as a number. Writing and rounding go through
 * to_chars, with the digits rearranged or read back as needed. Unreadable text gives an empty
 * optional, whereas a value that cannot be printed as an integer throws.
 */
#include "form/numbers.h"

#include "shell/failure.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

bool 是空白(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0
        || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029
        || c == 0x202F || c == 0x205F || c == 0x3000;
}

QString 去空白(const QString& text)
{
    // None of the white-space characters lies above U+FFFF, so code units suffice.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && 是空白(text.at(begin).unicode()))
        ++begin;
    // The begin bound stops this scan on text that is white space throughout, which leaves an
    // empty string.
    while (end > begin && 是空白(text.at(end - 1).unicode()))
        --end;
    return text.mid(begin, end - begin);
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

// The trimmed text mapped to ASCII: Unicode decimal digits become '0'..'9'; anything that
// cannot be part of a number makes the whole read fail.
bool 映射为ASCII(const QString& trimmed, std::string& out)
{
    out.clear();
    out.reserve(static_cast<size_t>(trimmed.size()));
    for (qsizetype i = 0; i < trimmed.size(); ++i) {
        char32_t c = trimmed.at(i).unicode();
        // A pair is joined first because some decimal digits lie above U+FFFF. A lone surrogate
        // stays as it is, is no decimal digit and fails the read.
        if (QChar::isHighSurrogate(c) && i + 1 < trimmed.size()
            && trimmed.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(trimmed.at(i), trimmed.at(i + 1));
            ++i;
        }
        // ASCII passes unfiltered, letters included; 合乎语法 rejects what does not belong, among it
        // the "inf" and "nan" that from_chars would accept.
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

} // namespace

std::optional<double> 读数(const QString& text)
{
    std::string s;
    if (!映射为ASCII(去空白(text), s) || s.empty())
        return std::nullopt;
    size_t start = 0;
    bool 负 = false;
    if (s[0] == '+' || s[0] == '-') {
        负 = s[0] == '-';
        start = 1;
    }
    long long 首位指数 = 0;
    if (!合乎语法(s, start, 首位指数))
        return std::nullopt;
    // from_chars takes no leading '+' but does take '-'; it also refuses a bare leading
    // point, which the grammar allows.
    std::string body = s.substr(start);
    if (body[0] == '.')
        body.insert(body.begin(), '0');
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves value untouched here and uses one error for both directions, so the
        // exponent decides: 1e400 has 400 and becomes infinity, 1e-400 has -400 and becomes zero.
        value = 首位指数 > 0 ? HUGE_VAL : 0.0;
    } else if (ec != std::errc() || ptr != body.data() + body.size()) {
        return std::nullopt;
    }
    // Negating last keeps the sign of zero: "-0" reads as -0.0.
    return 负 ? -value : value;
}

QString 显示小数(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NaN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero must leave before the magnitude test below, which would send it to the exponent form.
    if (x == 0.0)
        return std::signbit(x) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    std::array<char, 64> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific);
    const std::string sci(buf.data(), r.ptr);
    // sci is [-]d[.ddd]e±XX with the shortest digits that read back.
    const size_t epos = sci.find('e');
    const bool 负 = sci[0] == '-';
    std::string digits;
    for (size_t i = 负 ? 1 : 0; i < epos; ++i)
        if (sci[i] != '.')
            digits.push_back(sci[i]);
    const int exp = std::stoi(sci.substr(epos + 1));

    // Built by appending: GCC 12 warns falsely (-Wrestrict) on operator+ chains here.
    std::string out;
    if (负)
        out.push_back('-');
    const double mag = std::fabs(x);
    if (mag >= 1e-4 && mag < 1e16) {
        const size_t n = digits.size();
        if (exp >= 0) {
            const size_t whole = static_cast<size_t>(exp) + 1;
            // 60 arrives as digits "6" with exp 1, so whole is 2 and one zero is added: "60.0".
            // 12.5 has digits "125" and is split after two.
            if (whole >= n) {
                out.append(digits).append(whole - n, '0').append(".0");
            } else {
                out.append(digits, 0, whole).append(1, '.').append(digits, whole, std::string::npos);
            }
        } else {
            // 0.00015 has digits "15" and exp -4, hence three zeros after the point.
            out.append("0.").append(static_cast<size_t>(-exp - 1), '0').append(digits);
        }
    } else {
        out.append(digits, 0, 1);
        if (digits.size() > 1)
            out.append(1, '.').append(digits, 1, std::string::npos);
        char e[16];
        const int a = exp < 0 ? -exp : exp;
        std::snprintf(e, sizeof e, "e%c%02d", exp < 0 ? '-' : '+', a);
        out.append(e);
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString 显示整数(double whole)
{
    if (!std::isfinite(whole) || std::trunc(whole) != whole)
        throw 失败("not a whole number");
    if (whole == 0.0)
        return QStringLiteral("0"); // also -0.0: an integer has no negative zero
    // The largest double has 309 digits before the point, so the buffer holds any finite value
    // with its sign.
    std::array<char, 400> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), whole, std::chars_format::fixed, 0);
    return QString::fromLatin1(buf.data(), r.ptr - buf.data());
}

double 四舍六入(double x, int digits)
{
    if (!std::isfinite(x))
        return x;
    std::array<char, 400> buf{};
    // Rounding happens on the decimal expansion, not by scaling with a power of ten, which would
    // add an error of its own. 0.375 to two digits is an exact tie and gives "0.38". A small
    // negative value keeps its sign: -0.001 becomes "-0.00" and reads back as -0.0.
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed, digits);
    double value = 0.0;
    std::from_chars(buf.data(), r.ptr, value);
    return value;
}
