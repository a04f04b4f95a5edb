#include "fertiliser/dose.h"

#include "form/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// digits × factor + add, on decimal digits without sign or leading zeros ("" is zero).
std::string 乘加(std::string digits, int factor, int add)
{
    int carry = add;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int v = (*it - '0') * factor + carry;
        *it = static_cast<char>('0' + v % 10);
        carry = v / 10;
    }
    for (; carry > 0; carry /= 10)
        digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    return digits;
}

// A figure of a dose line: kept in place when it is short, as nearly every figure is, else
// in a QString.
class 数字段 {
public:
    explicit 数字段(QString text) : 长_(std::move(text)) {}
    // "[-]<tens>0"
    数字段(bool 负, long long tens)
    {
        char digits[24];
        const qsizetype count = std::to_chars(digits, digits + sizeof digits, tens).ptr - digits;
        char16_t* p = 短_;
        if (负)
            *p++ = u'-';
        p = std::copy(digits, digits + count, p);
        *p++ = u'0';
        位数_ = p - 短_;
    }
    QStringView 视图() const { return 长_.isNull() ? QStringView(短_, 位数_) : QStringView(长_); }

private:
    char16_t 短_[32]{};
    qsizetype 位数_ = 0;
    QString 长_;
};

// The per-hectare and per-mu figures of the integer form: per mu 10 × (⌊u / 10⌋ + c), c = 1
// when u mod 10 is above 5; per hectare 15 times that. They are worked on the decimal digits
// of u, so they stay exact integers for any finite u, also beyond 2^53 where a double no
// longer holds every integer.
std::pair<数字段, 数字段> 整数亩公顷(double u)
{
    if (std::fabs(u) < 0x1p53) {
        // The same on a long long, which holds u and 15 times its tens exactly.
        const long long n = static_cast<long long>(u);
        const bool 负 = n < 0;
        const long long m = 负 ? -n : n;
        const long long 十数 = m / 10 + (m % 10 >= (负 ? 5 : 6) ? 1 : 0);
        if (十数 == 0)
            return {数字段(u"0"_s), 数字段(u"0"_s)};
        return {数字段(负, 十数 * 15), 数字段(负, 十数)};
    }
    const QString text = 显示整数(u); // throws 失败 for NaN and the infinities
    const bool 负 = text.startsWith(u'-');
    std::string 十位 = (负 ? text.mid(1) : text).toStdString();
    const int 个位 = 十位.back() - '0';
    十位.pop_back();
    // |u| = 10a + r. For u >= 0 the sum is a + [r >= 6]. For u < 0, ⌊u / 10⌋ = -a - [r > 0]
    // and u mod 10 = (10 - r) mod 10, which is above 5 for r = 1 to 4: the sum is
    // -(a + [r >= 5]).
    const std::string 十数 = 乘加(十位, 1, 个位 >= (负 ? 5 : 6) ? 1 : 0);
    if (十数.empty())
        return {数字段(u"0"_s), 数字段(u"0"_s)};
    const std::string 符号 = 负 ? "-" : "";
    return {数字段(QString::fromStdString(符号 + 乘加(十数, 15, 0) + "0")),
            数字段(QString::fromStdString(符号 + 十数 + "0"))};
}

// Per mu in the double form; per hectare is 15 times it.
double 小数亩(double u)
{
    double 亩余数 = std::fmod(u, 10.0);
    if (亩余数 < 0)
        亩余数 += 10;
    const double 亩整数 = std::floor(u / 10);
    return 亩余数 > 5 ? 亩整数 * 10 + 10 : 亩整数 * 10;
}

} // namespace

剂量 剂量之(const QString& name, double d, 形式 form)
{
    const double u = 四舍六入(d / 15, 0);
    // Per metre of row and per hole are those of the amount that the line states per
    // hectare, so that the four figures describe one amount.
    const auto 行 = [&](QStringView 公顷, QStringView 亩, double 每公顷) {
        const double 每米 = 四舍六入(10 * (每公顷 / 250), 2);
        const double 每穴 = 四舍六入((每公顷 / 208333) * 1000, 2);
        return 填写(剂量行格式, {name, 公顷, 亩, 小数文本(每米).视图(), 小数文本(每穴).视图()});
    };
    if (form == 形式::小数) {
        const double 亩 = 小数亩(u);
        return {行(小数文本(亩 * 15).视图(), 小数文本(亩).视图(), 亩 * 15), 亩 * 15};
    }
    const auto [公顷, 亩] = 整数亩公顷(u);
    // The figure as a number: below 2^50 the double form's arithmetic is exact and gives the
    // printed integer; beyond, the digits as printed, read back (the double nearest them).
    const double 亩数 = 小数亩(u);
    const double 公顷数 = std::fabs(亩数) < 0x1p50 ? 亩数 * 15 : *读数(公顷.视图().toString());
    return {行(公顷.视图(), 亩.视图(), 公顷数), 公顷数};
}

QString 剂量行(const QString& name, double d, 形式 form) { return 剂量之(name, d, form).行; }

QString 填写(QStringView pattern, std::initializer_list<QStringView> values)
{
    // Walks the pattern twice: once for the length of the text, once to copy it into a
    // string of that length.
    const auto walk = [&](auto&& text, auto&& value) {
        size_t next = 0;
        qsizetype from = 0; // the start of the pattern's text not yet taken
        for (qsizetype i = 0; i < pattern.size(); ++i) {
            if (pattern[i] != u'{')
                continue;
            const QStringView rest = pattern.sliced(i);
            if (rest.startsWith(u"{}") && next < values.size()) {
                text(pattern.sliced(from, i - from));
                value(values.begin()[next++]);
                from = i + 2;
                ++i;
            } else if (rest.startsWith(u"{0}") && values.size() > 0) {
                text(pattern.sliced(from, i - from));
                value(*values.begin());
                from = i + 3;
                i += 2;
            }
        }
        text(pattern.sliced(from));
    };
    qsizetype size = 0;
    const auto count = [&size](QStringView piece) { size += piece.size(); };
    walk(count, count);
    QString out(size, Qt::Uninitialized);
    QChar* o = out.data();
    const auto copy = [&o](QStringView piece) { o = std::copy(piece.begin(), piece.end(), o); };
    walk(copy, copy);
    return out;
}
