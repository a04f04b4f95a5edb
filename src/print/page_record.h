#pragma once
// A page as the calls that paint it, recorded where the page is laid out and painted later,
// in order, on the device's own thread: a file's pages are laid out side by side on several
// threads and painted one after the other into the one file. Painting a record makes the
// same calls on the painter as drawing the page at once would, text as glyph runs in the
// painting thread's fonts (text_block.h).

#include "print/text_block.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <variant>
#include <vector>

class QPainter;
class 所画文字;

class 页录 {
public:
    void 存() { 令_.emplace_back(存令{}); }
    void 复() { 令_.emplace_back(复令{}); }
    void 笔(const QPen& pen) { 令_.emplace_back(pen); }
    void 刷(const QBrush& brush) { 令_.emplace_back(brush); }
    void 矩形(const QRectF& rect) { 令_.emplace_back(rect); }
    void 描(const QPainterPath& path, const QPen& pen) { 令_.emplace_back(描令{path, pen}); }
    // A line of a shaped text with its top left corner at `at`.
    void 字(const std::shared_ptr<const std::vector<排行>>& lines, int line, QPointF at)
    {
        令_.emplace_back(字令{lines, line, at});
    }

    // Whether every face of its text has a font on this thread.
    bool 可画(字面解析& faces) const;
    // Paints the page (可画 holds); records what its glyphs drew into `drawn` when it is
    // given.
    void 画(QPainter& painter, 字面解析& faces, 所画文字* drawn) const;

private:
    struct 存令 {};
    struct 复令 {};
    struct 描令 {
        QPainterPath 路径;
        QPen 笔;
    };
    struct 字令 {
        std::shared_ptr<const std::vector<排行>> 行;
        int 第;
        QPointF 位;
    };
    std::vector<std::variant<存令, 复令, QPen, QBrush, QRectF, 描令, 字令>> 令_;
};
