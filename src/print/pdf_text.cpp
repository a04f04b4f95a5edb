/*
 * Collects which character each glyph of a font stands for and writes the result as a ToUnicode
 * map, by which a PDF reader turns glyphs back into text for copying and searching. 记字 keeps one
 * character per glyph, and ToUnicode lists them in glyph order.
 */
#include "print/pdf_text.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace {

// Kangxi radicals and the CJK radicals supplement: the characters that share a glyph with
// an ideograph in CJK faces.
bool 是部首(char32_t c) { return c >= 0x2E80 && c <= 0x2FDF; }

// Of two characters drawn with one glyph, the one the map names.
bool 更宜(char32_t a, char32_t b)
{
    // A radical loses even with the lower code: U+4E00 is preferred to U+2F00. Otherwise the lower
    // code wins.
    if (是部首(a) != 是部首(b))
        return !是部首(a);
    return a < b;
}

void 四位(QByteArray& out, uint value)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += digits[(value >> shift) & 0xF];
}

} // namespace

void 字体用字::记字(quint32 glyph, char32_t c)
{
    // Since the better character replaces the stored one, the order of calls does not affect the
    // map.
    const auto [it, fresh] = 字_.try_emplace(glyph, c);
    if (!fresh && 更宜(c, it->second))
        it->second = c;
}

QByteArray 字体用字::ToUnicode() const
{
    std::vector<std::pair<quint32, char32_t>> entries(字_.begin(), 字_.end());
    std::sort(entries.begin(), entries.end());
    QByteArray out = "/CIDInit /ProcSet findresource begin\n"
                     "12 dict begin\n"
                     "begincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n"
                     "/CMapType 2 def\n"
                     "1 begincodespacerange\n"
                     "<0000> <FFFF>\n"
                     "endcodespacerange\n";
    // At most 100 entries to a block.
    for (size_t i = 0; i < entries.size(); i += 100) {
        // 250 entries give blocks of 100, 100 and 50; without entries no block is written.
        const size_t n = std::min<size_t>(100, entries.size() - i);
        out += QByteArray::number(static_cast<qulonglong>(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            out += '<';
            四位(out, entries[k].first);
            out += "> <";
            const char32_t c = entries[k].second;
            // The target is UTF-16, so a character above U+FFFF takes two units: U+20000 is
            // written D840DC00.
            for (const QChar unit : QString::fromUcs4(&c, 1))
                四位(out, unit.unicode());
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    return out + "endcmap\n"
                 "CMapName currentdict /CMap defineresource pop\n"
                 "end\n"
                 "end\n";
}
