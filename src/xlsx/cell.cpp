#include "xlsx/cell.h"

#include "form/numbers.h"
#include "shell/failure.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

格 格::文字(QString text) { return {格类::文本, std::move(text), 0.0}; }
格 格::日期(QString iso) { return {格类::日期, std::move(iso), 0.0}; }
格 格::错误(QString text) { return {格类::错误, std::move(text), 0.0}; }
格 格::公式(QString text) { return {格类::公式, std::move(text), 0.0}; }
格 格::小数(double x) { return {格类::小数, QString(), x}; }
格 格::真假(bool truth) { return {格类::真值, QString(), truth ? 1.0 : 0.0}; }

namespace {
// The digits of the longest integer kept as its double alone, exact below 2^53.
constexpr qsizetype 整数短 = 15;

// The digits of [from, to) (digits and at most one point) from the first non-zero one on.
long long 有效位(const char* from, const char* to)
{
    while (from < to && (*from == '0' || *from == '.'))
        ++from;
    return (to - from) - (std::find(from, to, '.') != to);
}

constexpr double 十幂[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The forms that sheets hold nearly always, read at once: [-]digits, and [-]digits.digits
// without an exponent (1. and .5 too), from p up to end (有界) or to the first byte that
// is no part of them; where they end, or nullptr for a text that is not of them. An integer
// of up to 整数短 significant digits is its exact double. A decimal whose digits make an
// integer w ≤ 2^53 with k ≤ 22 of them after the point is w / 10^k in one division of two
// exact doubles, which rounds as the general reading does: to the double nearest the
// decimal. Anything else (more digits, and where the form ends before end: white space, a
// '+', an exponent) is the general reading's.
template <bool 有界>
const char* 常见数(const char* p, const char* end, 格类& kind, double& value)
{
    const auto 有 = [&](const char* q) { return !有界 || q < end; };
    const bool 负 = 有(p) && *p == '-';
    p += 负;
    const char* const 起 = p;
    uint64_t w = 0; // wraps past 19 significant digits, when it is not used
    for (; 有(p) && static_cast<unsigned char>(*p - '0') < 10; ++p)
        w = w * 10 + static_cast<unsigned>(*p - '0');
    const auto whole = p - 起;
    if (!有(p) || *p != '.') {
        if (whole == 0 || (whole > 整数短 && 有效位(起, p) > 整数短))
            return nullptr;
        kind = 格类::整数;
        value = 负 && w ? -static_cast<double>(w) : static_cast<double>(w);
        return p;
    }
    const char* const 点 = p++;
    for (; 有(p) && static_cast<unsigned char>(*p - '0') < 10; ++p)
        w = w * 10 + static_cast<unsigned>(*p - '0');
    const auto k = p - 点 - 1;
    if (whole + k == 0 || (whole + k > 19 && 有效位(起, p) > 19) || w > (uint64_t(1) << 53) || k > 22)
        return nullptr;
    const double x = static_cast<double>(w) / 十幂[k];
    kind = 格类::小数;
    value = 负 ? -x : x;
    return p;
}

// Every other text: white space around, a '+', an exponent, long digits, or no number.
格 读一般数字(std::string_view text)
{
    constexpr std::string_view 空白 = " \t\r\n";
    const size_t first = text.find_first_not_of(空白);
    if (first == std::string_view::npos)
        throw 失败("empty number");
    text = text.substr(first, text.find_last_not_of(空白) - first + 1);
    if (text.find_first_of(".eE") != std::string_view::npos) {
        const auto x = 读数(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        if (!x)
            throw 失败("not a number: " + std::string(text));
        return 格::小数(*x);
    }
    bool 负 = false;
    if (text[0] == '+' || text[0] == '-') {
        负 = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        throw 失败("not a number: " + std::string(text));
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
    std::string digits;
    if (负 && text != "0")
        digits.push_back('-');
    digits.append(text);
    return 格::整数(QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size())));
}
} // namespace

格 格::整数(QString digits)
{
    const QByteArray ascii = digits.toLatin1();
    double value = 0.0;
    std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    if (digits.size() - digits.startsWith(u'-') <= 整数短)
        digits = QString();
    return {格类::整数, std::move(digits), value};
}

格 格::读数字(std::string_view text)
{
    格类 kind = 格类::空;
    double value = 0.0;
    const char* const end = text.data() + text.size();
    if (const char* const read = 常见数<true>(text.data(), end, kind, value); read && read == end)
        return {kind, QString(), value};
    return 读一般数字(text);
}

const char* 格::读常见数(const char* text, 格& out)
{
    const char* const end = 常见数<false>(text, nullptr, out.类_, out.数_);
    if (end && !out.文_.isNull())
        out.文_ = QString();
    return end;
}

格 格::式果(格 value)
{
    value.式果_ = true;
    return value;
}

bool 格::是文本() const { return 类_ == 格类::文本 || 类_ == 格类::错误 || 类_ == 格类::公式; }

QString 格::显示() const
{
    switch (类_) {
    case 格类::空:
        return QString();
    case 格类::小数:
        return 显示小数(数_);
    case 格类::真值:
        return 数_ != 0.0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case 格类::整数:
        return 文_.isNull() ? 显示整数(数_) : 文_;
    default:
        return 文_;
    }
}

namespace {
enum class 族 { 空, 文, 数, 真, 日 };
族 族之(格类 k)
{
    switch (k) {
    case 格类::空:
        return 族::空;
    case 格类::整数:
    case 格类::小数:
        return 族::数;
    case 格类::真值:
        return 族::真;
    case 格类::日期:
        return 族::日;
    default:
        return 族::文;
    }
}

// An integer (its digits, or none for a short one and its exact double) against a double,
// exactly: a whole finite double printed in full.
bool 整数等于(const QString& digits, double value, double x)
{
    if (!std::isfinite(x) || std::trunc(x) != x)
        return false;
    return digits.isNull() ? value == x : 显示整数(x) == digits;
}
} // namespace

bool operator==(const 格& a, const 格& b)
{
    const 族 f = 族之(a.类_);
    if (f != 族之(b.类_))
        return false;
    switch (f) {
    case 族::空:
        return true;
    case 族::真:
        return a.数_ == b.数_;
    case 族::数:
        if (a.类_ == 格类::整数 && b.类_ == 格类::整数) // a short one never equals a long one
            return a.文_.isNull() == b.文_.isNull() && (a.文_.isNull() ? a.数_ == b.数_ : a.文_ == b.文_);
        if (a.类_ == 格类::小数 && b.类_ == 格类::小数)
            return a.数_ == b.数_;
        return a.类_ == 格类::整数 ? 整数等于(a.文_, a.数_, b.数_) : 整数等于(b.文_, b.数_, a.数_);
    default:
        return a.文_ == b.文_;
    }
}

size_t qHash(const 格& c, size_t seed)
{
    const 族 f = 族之(c.类_);
    const size_t tag = static_cast<size_t>(f);
    switch (f) {
    case 族::空:
        return qHash(tag, seed);
    case 族::数:
    case 族::真:
        // Equal numbers have equal doubles (an integer rounds to the double it equals).
        return qHash(c.数_ == 0.0 ? 0.0 : c.数_, seed ^ tag);
    default:
        return qHash(c.文_, seed ^ tag);
    }
}

QString 列字母(size_t column)
{
    QString out;
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(static_cast<char16_t>(u'A' + (n - 1) % 26)));
    return out;
}
