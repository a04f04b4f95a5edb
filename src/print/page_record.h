#pragma once
// A page as the calls that paint it, recorded where the page is laid out: painted later on
// a painter (a printer's), text as glyph runs in the painting thread's fonts
// (text_block.h), or written as the content of a PDF page on any thread (pdf_writer.h).

#include "print/text_block.h"

#include <QBrush>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>

#include <variant>
#include <vector>

class QPainter;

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
    // Paints the page (可画 holds).
    void 画(QPainter& painter, 字面解析& faces) const;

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
    using 令 = std::variant<存令, 复令, QPen, QBrush, QRectF, 描令, 字令>;
    const std::vector<令>& 令表() const { return 令_; }

private:
    std::vector<令> 令_;
};
