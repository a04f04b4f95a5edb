#pragma once
// Text on the page: one text in one font, laid out once for the paint device, wrapped into
// lines at a width or kept on one line, and drawn line by line, each line once. What a line
// draws is recorded for the PDF's text (pdf_text.h).

#include "print/pdf_text.h"

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QPaintDevice;
class QTextLayout;

// "宋体" at that size. Characters go straight through the font's character map: Chinese and
// Latin need no shaping, and a glyph that shaping substitutes (Noto CJK's proportional
// digits in a Latin run) has no way back to its character in the PDF.
QFont 宋体(qreal points, bool bold = false);

class 排文 {
public:
    // `width` 0: one line, however long.
    排文(const QString& text, const QFont& font, const QPaintDevice* device, qreal width = 0);
    ~排文();
    排文(排文&&) noexcept;
    排文& operator=(排文&&) noexcept;

    int 行数() const;
    // The natural width of a line.
    qreal 宽(int line = 0) const;
    // Draws a line with its left end at x in the band of `pitch` that begins at `top`, the
    // line's own height centred in the band; records what it drew when `drawn` is given.
    void 画(QPainter& painter, int line, qreal x, qreal top, qreal pitch, 所画文字* drawn) const;

private:
    QString text_;
    std::unique_ptr<QTextLayout> layout_;
};
