#pragma once
// The text of our PDF files as readers copy and search it, and the file's bytes made the
// same for the same document.
//
// A reader gives a glyph back as the character that its font's ToUnicode map names. Qt's PDF
// writer builds that map from the font's own character map and names, for each glyph, the
// lowest code point that the font draws with it. A CJK face draws a radical and the ideograph
// of the same shape with one glyph (Noto CJK shares 272 such glyphs: 土 and ⼟ U+2F1F, 日 and
// ⽇, ～ and 〜 U+301C), so copying 土壤 gave ⼟壤. 所画文字 records which characters a
// document drew with which face; the file's end (PDF流) then names in each map the
// character that was drawn with each glyph. Where a document draws two characters of one
// glyph, the map can name only one: an ideograph before a radical, else the lower code
// point.

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QRawFont>

#include <optional>
#include <unordered_set>
#include <vector>

class 所画文字 {
public:
    // Characters that glyphs of `font` drew (text_block.h's 字形段::字).
    void 记(const QRawFont& font, const std::vector<char32_t>& chars);

    struct 字面 {
        QRawFont 字体;
        std::unordered_set<char32_t> 字;
    };
    const std::vector<字面>& 字面表() const { return 字面_; }

private:
    std::vector<字面> 字面_;
};

// What Qt's PDF writer writes into, passed on to `out` in large pieces as it comes, so that
// a file of many pages is never held whole: the creation date becomes `date` as the file's
// head goes past (the file's other bytes follow from the document alone): "D:" and the
// date at midnight UTC, as long as the text it replaces. From 收尾() on, which comes before
// the painter ends (Qt then writes the last page, the fonts and the cross-reference
// table), the file is held; 完成 names in each embedded font's ToUnicode map the
// characters that `drawn` says were drawn with its glyphs, and writes the end on. A file
// that is not laid out as Qt writes it (no cross-reference table where its trailer says)
// goes on as it came. False from 完成 when a write to `out` failed.
class PDF流 final : public QIODevice {
public:
    PDF流(QIODevice& out, QDate date);
    ~PDF流() override;
    void 收尾();
    bool 完成(const 所画文字& drawn);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    void 过头(bool last);
    std::optional<bool> 过头于(QByteArray& head);
    void 送(QByteArrayView bytes);
    void 冲();

    QIODevice& out_;
    QDate date_;
    QByteArray 头_; // the head until its first object has ended
    bool 头完_ = false;
    bool 收尾_ = false;
    QByteArray 尾_;       // from 收尾() on
    qsizetype 尾起_ = 0;  // the bytes before 尾_
    qsizetype 差位_ = 0;  // a creation date of another length: where it stands,
    qsizetype 差_ = 0;    // and how much longer it became
    QByteArray 缓_;       // on its way to out_
    bool 失败_ = false;
};
