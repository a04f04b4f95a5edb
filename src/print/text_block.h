#pragma once
// Text on the page: one text in one font, shaped and broken into lines once for the paint
// device's resolution (wrapped at a width or kept on one line), and kept as the glyphs of
// its lines, so that it is drawn any number of times, on any thread's painter, from a
// page's record (page_record.h). Each piece of glyphs keeps the characters that it draws,
// for the PDF's text (pdf_text.h).
//
// Shaping is what laying out costs. 排版环境 holds what a thread lays out with: the fonts,
// made once for each size; the widths and the shaped texts that it has met, since most of
// a card's texts recur from card to card (captions, the technique text, the footers); and
// the faces that its glyphs are drawn in. A face has a number for the whole program (its
// family, style, pixel size, weight, slant and 'head' table), by which a record made on one
// thread is painted on another with that thread's own font of the same face (字面解析).

#include <QFont>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

#include <memory>
#include <unordered_map>
#include <vector>

class QPaintDevice;
class 页录;

// "宋体" at that size. Characters go straight through the font's character map: Chinese and
// Latin need no shaping, and a glyph that shaping substitutes (Noto CJK's proportional
// digits in a Latin run) has no way back to its character in the PDF.
QFont 宋体(qreal points, bool bold = false);

// The glyphs of a line that one face draws: the face's number, the glyphs, their positions
// from the line's top left corner (the baseline included) and their widths in thousandths
// of an em (the face's own advance widths, as a PDF font gives them), and the characters
// of the line that those glyphs draw, each with its glyph.
struct 字形段 {
    int 字面 = 0;
    QList<quint32> 字形;
    QList<QPointF> 位置;
    std::vector<quint16> 宽;
    std::vector<std::pair<quint32, char32_t>> 字;
};

// What a page's content needs of a face, by its number.
struct 字面资料 {
    QByteArray 名;       // its font's resource name in our PDF files, "F" and digits: one for all sizes of the face
    qreal 像素 = 0;      // the size it draws at, in device pixels
    bool 加粗 = false;   // bold that the face does not have, made by thickening its strokes
    qreal 线宽 = 0;      // the face's line thickness at that size
};
字面资料 字面资料之(int number);

struct 排行 {
    qreal 宽 = 0; // its natural width
    qreal 高 = 0; // its own height, which it is centred in when drawn
    std::vector<字形段> 段;
};

class 排版环境;

// A shaped text: a handle to lines that never change, cheap to copy and to share between
// threads.
class 排文 {
public:
    排文() = default;
    // `width` 0: one line, however long.
    排文(排版环境& env, const QString& text, qreal points, bool bold = false, qreal width = 0);

    int 行数() const { return 行_ ? static_cast<int>(行_->size()) : 0; }
    // The natural width of a line.
    qreal 宽(int line = 0) const { return line < 行数() ? (*行_)[static_cast<size_t>(line)].宽 : 0; }
    // Records a line with its left end at x in the band of `pitch` that begins at `top`, the
    // line's own height centred in the band.
    void 画(页录& page, int line, qreal x, qreal top, qreal pitch) const;

private:
    std::shared_ptr<const std::vector<排行>> 行_;
};

// What one thread lays out with, for one paint device's resolution (a device whose metrics
// do not change while it is used). It belongs to the thread that made it and is destroyed
// there.
class 排版环境 {
public:
    explicit 排版环境(const QPaintDevice* device);
    ~排版环境();
    排版环境(const 排版环境&) = delete;
    排版环境& operator=(const 排版环境&) = delete;

    const QPaintDevice* 设备() const { return device_; }
    // 宋体 at that size, resolved for the device.
    const QFont& 字体(qreal points, bool bold = false);
    qreal 行高(qreal points, bool bold = false); // the font's line spacing in device pixels
    qreal 字宽(const QString& text, qreal points); // QFontMetricsF::horizontalAdvance
    // The text shaped, from the texts already met where it is one of them.
    排文 文(const QString& text, qreal points, bool bold = false, qreal width = 0);

    // The number of the face that a glyph run of this thread is drawn in; `points` and
    // `bold` are the font that the run was shaped with, `sample` text that it draws.
    int 字面号(const QRawFont& face, qreal points, bool bold, QStringView sample);
    // This thread's font of a face that it numbered itself; invalid for any other.
    QRawFont 本线程字面(int number) const;
    // The widths of glyphs of that face, as 字形段::宽 holds them.
    std::vector<quint16> 字形宽(int number, const QRawFont& face, const QList<quint32>& glyphs);

private:
    struct 字体项;
    字体项& 项(qreal points, bool bold);

    struct 文键 {
        QString 文;
        qreal 字号;
        bool 粗;
        qreal 宽;
        bool operator==(const 文键&) const = default;
    };
    struct 文键散列 {
        size_t operator()(const 文键& k) const noexcept;
    };

    const QPaintDevice* device_;
    std::vector<std::unique_ptr<字体项>> 字体_;
    std::vector<std::pair<QRawFont, int>> 字面_; // this thread's fonts and their numbers
    std::unordered_map<int, std::vector<quint16>> 宽_; // glyph widths, by the face's number
    std::unordered_map<文键, 排文, 文键散列> 文_;
    size_t 文字数_ = 0; // the characters that 文_ holds
};

// A face's font on the painting thread, found for a number that any thread gave it: the
// thread's own when it numbered it, else the font that the painting thread gets for the
// same request (or, where the request fell back to another face, for the same text), when
// it is the same face. Invalid when there is no such font on this thread.
class 字面解析 {
public:
    explicit 字面解析(排版环境& env) : env_(env) {}
    QRawFont 字体(int number);

private:
    排版环境& env_;
    std::unordered_map<int, QRawFont> 已解_;
};
