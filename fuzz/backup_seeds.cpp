// Writes the seed corpus of fuzz_backup into the folder given: the saved files of random
// forms (every kind of code unit, lone surrogates, long texts, numbers across the double
// range), of the start values, and a few hand-edited or damaged ones (a BOM and NULs after
// the array, bytes that are not UTF-8).
#include "form/memory_form.h"
#include "persistence/backup.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// Mostly 0 to 12 code units, but about one text in 16 may reach 3,000. Each unit is drawn on its
// own, so surrogates usually end up unpaired.
QString 随机文本(std::mt19937_64& r)
{
    const qsizetype n = std::uniform_int_distribution<qsizetype>(0, r() % 16 == 0 ? 3000 : 12)(r);
    QString text;
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = 0;
        switch (r() % 6) {
        case 0: c = static_cast<char16_t>(0x20 + r() % 95); break;
        case 1: c = static_cast<char16_t>(r() % 0x20); break;
        // Covers D800 to DFFF, high and low surrogates alike.
        case 2: c = static_cast<char16_t>(0xD800 + r() % 0x800); break;
        case 3: c = static_cast<char16_t>(0x4E00 + r() % 0x5200); break;
        case 4: c = static_cast<char16_t>(0xFF10 + r() % 10); break;
        default: c = static_cast<char16_t>(r() % 0x10000); break;
        }
        text += QChar(c);
    }
    return text;
}

// Returns a finite double as text, drawn from raw bit patterns, a spread of exponents, amounts
// with two decimals, or fixed edge values.
QString 随机数(std::mt19937_64& r)
{
    double x = 0;
    switch (r() % 4) {
    case 0: x = std::bit_cast<double>(r()); break;
    // Exponents run from -1075 to 1024, so both ends leave the normal range: 2^-1075 rounds to 0
    // and 2^1024 becomes infinite.
    case 1: x = std::ldexp(1.0 + static_cast<double>(r() % 1000) / 1000, static_cast<int>(r() % 2100) - 1075); break;
    case 2: x = static_cast<double>(r() % 100000) / 100; break;
    default: {
        static constexpr std::array<double, 6> 边界 {-0.0, 5e-324, 1e308, 1.7976931348623157e308, 1e-4, 1e16};
        x = 边界[r() % 边界.size()];
    }
    }
    // Raw bits can also be NaN or infinite; all such draws become 0.5.
    if (!std::isfinite(x))
        x = 0.5;
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so 40 are enough.
    std::array<char, 40> buf {};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), x);
    return QString::fromLatin1(buf.data(), res.ptr - buf.data());
}

bool 写(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: backup_seeds FOLDER\n", stderr);
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder))
        return 1;
    // The fixed seed makes a rerun with the same standard library write the same corpus.
    std::mt19937_64 r(20261218);
    int n = 0;
    // Numbers the files from backup-001 on, padded to three digits.
    const auto 存 = [&](const QByteArray& bytes) { return 写(QStringLiteral("%1/backup-%2").arg(folder).arg(++n, 3, 10, QLatin1Char('0')), bytes); };
    bool ok = 存(编码备份(内存表单()));
    // A numeric field gets a number about two times in three and otherwise arbitrary text, so text
    // that is no number occurs there too.
    for (int k = 0; k < 60 && ok; ++k) {
        内存表单 form;
        for (const 字段描述& d : 参数表)
            form.设值(d.字段, d.类 == 种类::数值 && r() % 3 != 0 ? 随机数(r) : 随机文本(r));
        ok = 存(编码备份(form));
    }
    const QByteArray start = 编码备份(内存表单());
    // The first entry is a save cut off halfway. The one ending in NULs passes its length, 4,
    // since QByteArray would otherwise stop at the first NUL.
    for (const QByteArray& edited : {
             start.left(start.size() / 2),
             QByteArray(R"(["\u5e7f\u897f", 85, true, null, [1, 2.50, {"k": "v"}], -0, 6E1, NaN, -Infinity, Inf])"),
             QByteArray("[\"\xe5\xb9\xbf\xe8\xa5\xbf\", \"\\ud800\", \"a\\udfffb\", \"\\uDD5C\\uD83E\"]"),
             QByteArray(" [ \"a\" ,\t\"b\" ]\r\n"),
             "\xef\xbb\xbf" + start + QByteArray("\r\n\0\0", 4),
             QByteArray("[\"\xb9\xe3\xce\xf7\", \"a\xe4\xb8\", \"\xed\xa0\x80\"]"),
         })
        ok = ok && 存(edited);
    return ok ? 0 : 1;
}
