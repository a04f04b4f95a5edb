/*
 * Turns GB18030 bytes into UTF-16 in a single forward pass. Each round looks at the lead byte and
 * takes one, two or four bytes: ASCII and 0x80 directly, a pair through a table with a short list
 * behind it, four bytes by arithmetic or a search among runs. Input that fits none of these yields
 * U+FFFD and the pass goes on.
 */
#include "xlsx/gb18030.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {
struct 双字节补项 {
    std::uint16_t 码; // lead << 8 | trail
    char32_t 点;
};
struct 四字节段 {
    std::uint32_t 起;  // the first code's index, counted from 81 30 81 30
    char16_t 码;       // its code point
    std::uint16_t 长;
};
#include "xlsx/gb18030_table.inc"

// By the index formula below, lead 90 gives (0x90 - 0x81) * 10 * 126 * 10 = 189000.
constexpr std::uint32_t 辅助平面起 = 189000; // 90 30 81 30, U+10000
constexpr char16_t 替换 = 0xFFFD;

bool 是尾(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool 是数(unsigned char b) { return b >= 0x30 && b <= 0x39; }
bool 是首(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
} // namespace

QString GB18030文本(std::string_view bytes)
{
    QString out;
    out.resize(static_cast<qsizetype>(bytes.size())); // never more UTF-16 units than bytes
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = to;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            *to++ = b;
            ++p;
            continue;
        }
        if (b == 0x80) {
            *to++ = u'\u20AC';
            ++p;
            continue;
        }
        if (!是首(b) || end - p < 2) {
            *to++ = 替换;
            ++p;
            continue;
        }
        const unsigned char b2 = p[1];
        if (是尾(b2)) {
            // A lead has 190 trails, 40-7E and 80-FE; subtracting 0x41 above 7F closes the gap, so
            // 7E is column 62 and 80 is column 63.
            const size_t at = static_cast<size_t>(b - 0x81) * 190 + (b2 < 0x7F ? b2 - 0x40 : b2 - 0x41);
            const char16_t c = 双字节表[at];
            p += 2;
            // Zero marks a pair the table does not hold. p is already past both bytes, so an
            // unassigned pair gives one U+FFFD, not two.
            if (c) {
                *to++ = c;
                continue;
            }
            const auto code = static_cast<std::uint16_t>(b << 8 | b2);
            const auto* extra = std::find_if(std::begin(双字节补), std::end(双字节补), [&](const 双字节补项& e) { return e.码 == code; });
            if (extra == std::end(双字节补)) {
                *to++ = 替换;
            } else {
                *to++ = static_cast<char16_t>(0xD800 + ((extra->点 - 0x10000) >> 10));
                *to++ = static_cast<char16_t>(0xDC00 + ((extra->点 - 0x10000) & 0x3FF));
            }
            continue;
        }
        if (是数(b2) && end - p >= 4 && 是首(p[2]) && 是数(p[3])) {
            const std::uint32_t index = ((static_cast<std::uint32_t>(b - 0x81) * 10 + (b2 - 0x30)) * 126 + (p[2] - 0x81)) * 10
                + (p[3] - 0x30);
            p += 4;
            if (index >= 辅助平面起 && index < 辅助平面起 + 0x100000) {
                const std::uint32_t v = index - 辅助平面起;
                *to++ = static_cast<char16_t>(0xD800 + (v >> 10));
                *to++ = static_cast<char16_t>(0xDC00 + (v & 0x3FF));
                continue;
            }
            const auto* const last = std::end(四字节段表);
            // The run before the first one starting beyond index is the only candidate, so the
            // table must stay sorted by 起. The length test rejects an index between two runs.
            const auto* run = std::upper_bound(std::begin(四字节段表), last, index,
                                               [](std::uint32_t i, const 四字节段& r) { return i < r.起; });
            if (run != std::begin(四字节段表) && index - (run - 1)->起 < (run - 1)->长)
                *to++ = static_cast<char16_t>((run - 1)->码 + (index - (run - 1)->起));
            else
                *to++ = 替换;
            continue;
        }
        // A lead byte without its trail: the next byte is read anew.
        *to++ = 替换;
        // 81 20 thus gives U+FFFD and a space.
        ++p;
    }
    out.truncate(to - begin);
    return out;
}
