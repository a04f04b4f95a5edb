#pragma once
// Reading numbers out of field text and writing numbers back as text, the same way
// everywhere: in the fields, in the fertiliser report and in the backup file. Nothing
// here depends on the locale.

#include <QString>

#include <optional>

// The white space that field values are trimmed of before they are read or judged blank:
// U+0009..U+000D, U+001C..U+001F, space, U+0085, U+00A0, U+1680, U+2000..U+200A,
// U+2028, U+2029, U+202F, U+205F and the ideographic space U+3000.
bool 是空白(char32_t c);
QString 去空白(const QString& text);
bool 是空白文本(const QString& text);

// A numeric field reads when its whole text, white space aside, is a decimal number:
// optional sign, digits with an optional point and fraction (1. and .5 count), optional
// exponent. Any Unicode decimal digit counts as a digit (full-width ０-９ from a Chinese
// input method). Out of range reads as ±infinity (too large) or ±0.0 (too small).
std::optional<double> 读数(const QString& text);

// A double in the shortest form that reads back as the same double: positional with at
// least one digit after the point for zero and 1e-4 <= |x| < 1e16 (60.0, 0.15, -0.0),
// otherwise d[.ddd]e±XX (1e-05, 1.5e+16); NaN, Infinity and -Infinity as words.
QString 显示小数(double x);

// The text of 显示小数 kept in place, for a piece of a longer text: no allocation.
class 小数文本 {
public:
    explicit 小数文本(double x);
    QStringView 视图() const { return QStringView(字_, 长_); }

private:
    char16_t 字_[32];
    qsizetype 长_ = 0;
};

// An integer-valued double printed in plain digits ("750", "-3"). The value must be
// finite and whole; NaN and infinities throw 失败 (the caller's block fails).
QString 显示整数(double whole);

// round(x, n): the multiple of 10^-n nearest to the exact binary value of x, an exact tie
// going to the even digit, then the double nearest to that decimal.
// round(2.675, 2) = 2.67, round(0.125, 2) = 0.12, round(2.5, 0) = 2.0. NaN and
// infinities come back unchanged.
double 四舍六入(double x, int digits);
