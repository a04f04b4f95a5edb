#pragma once
// The text of our PDF files as readers copy and search it, and the file's bytes made the
// same for the same document.
//
// A reader gives a glyph back as the character that its font's ToUnicode map names. Qt's PDF
// writer builds that map from the font's own character map and names, for each glyph, the
// lowest code point that the font draws with it. A CJK face draws a radical and the ideograph
// of the same shape with one glyph (Noto CJK shares 272 such glyphs: 土 and ⼟ U+2F1F, 日 and
// ⽇, ～ and 〜 U+301C), so copying 土壤 gave ⼟壤. 所画文字 records which characters a
// document drew with which face; 定稿PDF then names in each map the character that was drawn
// with each glyph. Where a document draws two characters of one glyph, the map can name only
// one: an ideograph before a radical, else the lower code point.

#include <QByteArray>
#include <QDate>
#include <QRawFont>
#include <QStringView>

#include <unordered_set>
#include <vector>

class QGlyphRun;

class 所画文字 {
public:
    // The characters of `text` that `run` draws: those whose glyph in the run's face is one
    // of the run's glyphs. `text` is the text that the run was shaped from (the whole line
    // will do).
    void 记(const QGlyphRun& run, QStringView text);

    struct 字面 {
        QRawFont 字体;
        std::unordered_set<char32_t> 字;
    };
    const std::vector<字面>& 字面表() const { return 字面_; }

private:
    std::vector<字面> 字面_;
};

// The PDF as Qt wrote it, finished: each embedded font's ToUnicode map names the characters
// that `drawn` says were drawn with its glyphs, and the creation date is `date` instead of
// the time of writing (the file's other bytes follow from the document alone); "D:" and the
// date at midnight UTC, as long as the text it replaces. A file that
// is not laid out as Qt writes it (no cross-reference table where its trailer says) comes
// back unchanged.
QByteArray 定稿PDF(QByteArray pdf, const 所画文字& drawn, QDate date);
