#pragma once
// The text of our PDF files as readers copy and search it.
//
// A reader gives a glyph back as the character that its font's ToUnicode map names. A CJK
// face draws a radical and the ideograph of the same shape with one glyph (Noto CJK shares
// 272 such glyphs: 土 and ⼟ U+2F1F, 日 and ⽇, ～ and 〜 U+301C); a map made from the
// font's own character map names the lowest code point, so that copying 土壤 gave ⼟壤.
// Our maps name, for each glyph, the character that it was drawn for. Where a file draws
// two characters with one glyph, the map can name only one: an ideograph before a radical,
// else the lower code point.

#include <QByteArray>

#include <map>
#include <unordered_map>

// The glyphs of one face that a file drew, their widths, and the character that each
// stands for.
class 字体用字 {
public:
    // A glyph drawn, its width in thousandths of an em.
    void 记形(quint32 glyph, quint16 width) { 字形_.try_emplace(glyph, width); }
    // A glyph drawn for c.
    void 记字(quint32 glyph, char32_t c);

    // The glyphs in their order, with their widths.
    const std::map<quint32, quint16>& 字形() const { return 字形_; }
    // The ToUnicode CMap of a font whose codes are the glyph numbers.
    QByteArray ToUnicode() const;

private:
    std::map<quint32, quint16> 字形_;
    std::unordered_map<quint32, char32_t> 字_;
};
