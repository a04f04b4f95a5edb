/*
 * Replays a recorded page on a painter, command by command in the order recorded. 可画 is asked
 * beforehand, with the same font resolver, because 画 does not test the fonts it gets.
 */
#include "print/page_record.h"

#include <QGlyphRun>
#include <QPainter>

bool 页录::可画(字面解析& faces) const
{
    // One face without a valid font refuses the whole page, before anything is painted.
    for (const auto& command : 令_)
        if (const auto* text = std::get_if<字令>(&command))
            for (const 字形段& piece : (*text->行)[static_cast<size_t>(text->第)].段)
                if (!faces.字体(piece.字面).isValid())
                    return false;
    return true;
}

void 页录::画(QPainter& painter, 字面解析& faces) const
{
    QGlyphRun run;
    for (const auto& command : 令_) {
        if (std::holds_alternative<存令>(command)) {
            painter.save();
        } else if (std::holds_alternative<复令>(command)) {
            painter.restore();
        } else if (const auto* pen = std::get_if<QPen>(&command)) {
            // This pen stays in force for later rectangles until changed or restored; a stroked
            // path brings its own and leaves this one alone.
            painter.setPen(*pen);
        } else if (const auto* brush = std::get_if<QBrush>(&command)) {
            painter.setBrush(*brush);
        } else if (const auto* rect = std::get_if<QRectF>(&command)) {
            painter.drawRect(*rect);
        } else if (const auto* stroke = std::get_if<描令>(&command)) {
            painter.strokePath(stroke->路径, stroke->笔);
        } else if (const auto* text = std::get_if<字令>(&command)) {
            // All pieces of a line are drawn from the same origin, so their glyph positions carry
            // the advance between pieces.
            for (const 字形段& piece : (*text->行)[static_cast<size_t>(text->第)].段) {
                const QRawFont font = faces.字体(piece.字面);
                run.setRawFont(font);
                run.setGlyphIndexes(piece.字形);
                run.setPositions(piece.位置);
                painter.drawGlyphRun(text->位, run);
            }
        }
    }
}
