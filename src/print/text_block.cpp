/*
 * Lays a text out once with QTextLayout, so that measuring and drawing read the same lines; the
 * caller places each line itself, and one text can run over several pages.
 */
#include "print/text_block.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <QTextOption>

QFont 宋体(qreal points, bool bold)
{
    QFont f(QStringLiteral("宋体"));
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferNoShaping);
    f.setKerning(false);
    return f;
}

排文::排文(const QString& text, const QFont& font, const QPaintDevice* device, qreal width)
    : text_(text), layout_(std::make_unique<QTextLayout>(text, font, device))
{
    QTextOption option;
    // Chinese lines have no spaces to break at.
    option.setWrapMode(width > 0 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout_->setTextOption(option);
    layout_->beginLayout();
    for (QTextLine line = layout_->createLine(); line.isValid(); line = layout_->createLine()) {
        // Without a width, the columns exceed the text's length by one, so one line takes it all.
        if (width > 0)
            line.setLineWidth(width);
        else
            line.setNumColumns(static_cast<int>(text_.size()) + 1);
        // Each line stays at the origin, because draw adds this position to the point given in 画.
        line.setPosition(QPointF(0, 0));
    }
    layout_->endLayout();
}

排文::~排文() = default;
排文::排文(排文&&) noexcept = default;
排文& 排文::operator=(排文&&) noexcept = default;

int 排文::行数() const { return layout_->lineCount(); }

qreal 排文::宽(int line) const { return line < layout_->lineCount() ? layout_->lineAt(line).naturalTextWidth() : 0; }

void 排文::画(QPainter& painter, int line, qreal x, qreal top, qreal pitch, 所画文字* drawn) const
{
    if (line >= layout_->lineCount())
        return;
    const QTextLine l = layout_->lineAt(line);
    // A 16 high line in a pitch of 20 starts 2 below top; in a pitch of 14 it starts 1 above.
    l.draw(&painter, QPointF(x, top + (pitch - l.height()) / 2));
    if (drawn) {
        const QStringView text = QStringView(text_).mid(l.textStart(), l.textLength());
        for (const QGlyphRun& run : l.glyphRuns())
            drawn->记(run, text);
    }
}
