#pragma once
// Random forms for the round-trip tests of the backup file: every kind of code unit the
// save has to escape or keep (controls, NUL, quote and backslash, U+2028, noncharacters,
// lone and paired surrogates, full-width digits, CJK), now and then a text far beyond a
// line edit's default limit, and numbers across the whole double range in the ways a
// user may type them. Also what a field shows after a save and a restore.

#include "form/memory_form.h"
#include "form/numbers.h"

#include <QString>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace 随机表单生成 {

using 随机 = std::mt19937_64;

// Code units of every kind the save has to escape or keep.
inline char16_t 随机码元(随机& r)
{
    static constexpr std::array<char16_t, 18> 特别 {
        0x0000, u'"', u'\\', u'/', u'\b', u'\f', u'\n', u'\r', u'\t', 0x007F, 0x0085, 0x00A0,
        0x2028, 0x2029, 0xFEFF, 0xFFFE, 0xFFFF, 0x3000,
    };
    switch (std::uniform_int_distribution<int>(0, 9)(r)) {
    case 0: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x20, 0x7E)(r));
    case 1: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x00, 0x1F)(r));
    case 2: return 特别[std::uniform_int_distribution<size_t>(0, 特别.size() - 1)(r)];
    case 3: return static_cast<char16_t>(std::uniform_int_distribution<int>(0xD800, 0xDFFF)(r)); // lone or not
    case 4: return static_cast<char16_t>(std::uniform_int_distribution<int>(0xFF10, 0xFF19)(r)); // full-width digits
    case 5: return static_cast<char16_t>(std::uniform_int_distribution<int>(0xFDD0, 0xFDEF)(r)); // noncharacters
    case 6: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x4E00, 0x9FFF)(r));
    case 7: return static_cast<char16_t>(std::uniform_int_distribution<int>(0x0080, 0x07FF)(r));
    case 8: return u' ';
    default: return static_cast<char16_t>(std::uniform_int_distribution<int>(0, 0xFFFF)(r));
    }
}

inline QString 随机文本(随机& r)
{
    const int kind = std::uniform_int_distribution<int>(0, 99)(r);
    qsizetype n = std::uniform_int_distribution<qsizetype>(0, 24)(r);
    if (kind < 2)
        n = std::uniform_int_distribution<qsizetype>(32767, 120000)(r); // beyond a line edit's default limit
    QString text;
    text.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (std::uniform_int_distribution<int>(0, 15)(r) == 0) { // a character above U+FFFF
            const auto c = static_cast<char32_t>(std::uniform_int_distribution<std::uint32_t>(0x10000, 0x10FFFF)(r));
            text += QChar::highSurrogate(c);
            text += QChar::lowSurrogate(c);
        } else {
            text += QChar(随机码元(r));
        }
    }
    return text;
}

inline double 随机有限数(随机& r)
{
    static constexpr std::array<double, 12> 边界 {
        0.0, -0.0, 5e-324, -5e-324, 2.2250738585072014e-308, 2.225073858507201e-308, 1e308,
        std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), 1e-4, 1e16, 9.999999999999998e15,
    };
    switch (std::uniform_int_distribution<int>(0, 3)(r)) {
    case 0: return 边界[std::uniform_int_distribution<size_t>(0, 边界.size() - 1)(r)];
    case 1: return std::uniform_real_distribution<double>(-1e4, 1e4)(r);
    case 2: return std::ldexp(std::uniform_real_distribution<double>(0.5, 1.0)(r), std::uniform_int_distribution<int>(-1074, 1024)(r));
    default: {
        double x = 0;
        do
            x = std::bit_cast<double>(r());
        while (!std::isfinite(x));
        return x;
    }
    }
}

// A number as a user or the import may have typed it: shortest, with many digits, with
// full-width digits or with white space around it.
inline QString 数的写法(double x, 随机& r)
{
    std::array<char, 64> buf {};
    const int style = std::uniform_int_distribution<int>(0, 3)(r);
    const auto res = style == 1 ? std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::scientific, 20)
                                : std::to_chars(buf.data(), buf.data() + buf.size(), x);
    QString text = QString::fromLatin1(buf.data(), res.ptr - buf.data());
    if (style == 2)
        for (QChar& c : text)
            if (c >= u'0' && c <= u'9')
                c = QChar(static_cast<char16_t>(0xFF10 + (c.unicode() - u'0')));
    if (style == 3)
        text = QStringLiteral("\u3000 ") + text + QStringLiteral("\t");
    return text;
}

inline 内存表单 随机表单(随机& r)
{
    内存表单 form;
    for (const 字段描述& d : 参数表) {
        QString text;
        if (d.类 == 种类::数值 && std::uniform_int_distribution<int>(0, 2)(r) != 0) {
            text = 数的写法(随机有限数(r), r);
        } else {
            // Non-finite numbers keep their display, not their bytes: not this test's case.
            do
                text = 随机文本(r);
            while (d.类 == 种类::数值 && 读数(text) && !std::isfinite(*读数(text)));
        }
        form.设值(d.字段, text);
    }
    return form;
}

// What a field shows after the save and the restore.
inline QString 保存后所见(const 字段描述& d, const QString& text)
{
    if (d.框 == 框架::位置参数)
        return 是空白文本(text) ? 缺失 : text;
    if (d.类 == 种类::数值) {
        const std::optional<double> value = 读数(text);
        return value ? 显示小数(*value) : 缺失;
    }
    return text;
}

} // namespace 随机表单生成
