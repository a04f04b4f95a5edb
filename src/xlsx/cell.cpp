/*
 * Builds cell values, prints them, and compares and hashes them so that they can serve as lookup
 * keys. The factories fill in a kind, a text and a number: an integer keeps both its digits and
 * their double, a double has no text, and a truth value is 1.0 or 0.0. Equality and hashing both
 * reduce the kind to a family through 族之 and must be changed together, since equal cells have to
 * hash alike.
 */
#include "xlsx/cell.h"

#include "form/numbers.h"
#include "shell/failure.h"

#include <charconv>
#include <cmath>
#include <string>

格 格::文字(QString text) { return {格类::文本, std::move(text), 0.0}; }
格 格::日期(QString iso) { return {格类::日期, std::move(iso), 0.0}; }
格 格::错误(QString text) { return {格类::错误, std::move(text), 0.0}; }
格 格::公式(QString text) { return {格类::公式, std::move(text), 0.0}; }
格 格::小数(double x) { return {格类::小数, QString(), x}; }
格 格::真假(bool truth) { return {格类::真值, QString(), truth ? 1.0 : 0.0}; }

格 格::整数(QString digits)
{
    // The digits stay the exact value and the double beside them may be rounded: 9007199254740993
    // is stored with 9007199254740992.0.
    const QByteArray ascii = digits.toLatin1();
    double value = 0.0;
    std::from_chars(ascii.constData(), ascii.constData() + ascii.size(), value);
    return {格类::整数, std::move(digits), value};
}

格 格::读数字(std::string_view text)
{
    constexpr std::string_view 空白 = " \t\r\n";
    const size_t first = text.find_first_not_of(空白);
    if (first == std::string_view::npos)
        throw 失败("empty number");
    text = text.substr(first, text.find_last_not_of(空白) - first + 1);
    // The spelling decides the kind, not the value: 1e3 becomes a 小数, 1000 an 整数.
    if (text.find_first_of(".eE") != std::string_view::npos) {
        const auto x = 读数(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        if (!x)
            throw 失败("not a number: " + std::string(text));
        return 小数(*x);
    }
    bool 负 = false;
    if (text[0] == '+' || text[0] == '-') {
        负 = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        throw 失败("not a number: " + std::string(text));
    // For a text of zeros alone the search gives npos, and the minimum then keeps the last zero:
    // 007 becomes 7, 000 becomes 0. Integer cells are compared digit by digit, so each number
    // needs this one spelling.
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
    std::string digits;
    if (负 && text != "0")
        digits.push_back('-');
    digits.append(text);
    return 整数(QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size())));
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

// An integer's digits against a double, exactly: a whole finite double printed in full.
bool 整数等于(const QString& digits, double x)
{
    // Comparing the doubles instead would make 9007199254740993 equal to 9007199254740992.0, to
    // which it merely rounds.
    if (!std::isfinite(x) || std::trunc(x) != x)
        return false;
    return 显示整数(x) == digits;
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
        if (a.类_ == 格类::整数 && b.类_ == 格类::整数)
            return a.文_ == b.文_;
        if (a.类_ == 格类::小数 && b.类_ == 格类::小数)
            return a.数_ == b.数_;
        return a.类_ == 格类::整数 ? 整数等于(a.文_, b.数_) : 整数等于(b.文_, a.数_);
    default:
        return a.文_ == b.文_;
    }
}

// Distinct integers that round to one double share a hash, and operator== tells them apart. Zero
// is normalised because -0.0 equals 0.0.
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
    // There is no zero digit, hence the n - 1 in each step: column 26 starts as n = 27, gives A,
    // goes on with n = 1, gives A again, and reads AA.
    for (size_t n = column + 1; n > 0; n = (n - 1) / 26)
        out.prepend(QChar(static_cast<char16_t>(u'A' + (n - 1) % 26)));
    return out;
}
