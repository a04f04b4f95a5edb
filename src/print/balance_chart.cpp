/*
 * Draws the nutrient balance as paired horizontal bars, demand above and supply below, under a
 * title line with a legend. The constructor lays out the texts for the device and derives from
 * their widths the column sizes and one scale shared by all rows. 画 then only places what was
 * measured, so it must paint at the same resolution.
 */
#include "print/balance_chart.h"

#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

// The labels' size against the body text's, and a nutrient row's height in label lines.
constexpr qreal 标注比 = 0.85;
constexpr qreal 行高 = 1.5;

// The greys of the supply's parts, lightest first; the demand bar is white.
QColor 灰(供给段::来源 kind, int product)
{
    switch (kind) {
    case 供给段::土壤:
        return QColor(0xd4, 0xd4, 0xd4);
    case 供给段::根瘤菌:
        return QColor(0x9e, 0x9e, 0x9e);
    case 供给段::肥料:
        break;
    }
    // Alternating two greys keeps neighbouring fertiliser segments apart.
    return product % 2 == 0 ? QColor(0x5a, 0x5a, 0x5a) : QColor(0x30, 0x30, 0x30);
}

// A point is 1/72 inch: 9 points at 600 dpi give 75 pixels.
qreal 像素(qreal points, const QPaintDevice* device) { return points * device->logicalDpiY() / 72.0; }

} // namespace

平衡图版::平衡图版(const 平衡图& chart, const QPaintDevice* device, qreal width, qreal points)
    : chart_(chart), width_(width), points_px_(像素(points, device)), label_px_(像素(points * 标注比, device)),
      pen_(像素(0.5, device)), title_(chart.标题, 宋体(points), device)
{
    const QFont label = 宋体(points * 标注比);
    for (QStringView name : 平衡图例)
        legend_.emplace_back(name.toString(), label, device);
    for (const 养分柱& bar : chart.养分) {
        names_.emplace_back(bar.养分, label, device);
        labels_.emplace_back(bar.标注, label, device);
        nameWidth_ = std::max(nameWidth_, names_.back().宽());
        labelWidth_ = std::max(labelWidth_, labels_.back().宽());
    }
    const qreal air = label_px_ * 0.6;
    nameWidth_ += air;
    labelWidth_ += air;
    qreal top = 0;
    for (const 养分柱& bar : chart.养分) {
        qreal supply = 0;
        for (const 供给段& s : bar.供给)
            supply += std::max(0.0, s.千克);
        // Supply segments are stacked end to end, so their sum counts: demand 10 with supplies 6
        // and 8 makes top 14.
        top = std::max({top, bar.需求, supply});
    }
    // Pixels per kilogram: width 1000 less columns of 100 and 200, over top 14, gives 50. The
    // guards avoid dividing by zero and negative bar lengths.
    scale_ = top > 0 ? std::max(0.0, width_ - nameWidth_ - labelWidth_) / top : 0;
    // The title's line in the body's size, the rows in the labels'.
    行_ = points_px_ + static_cast<qreal>(chart.养分.size()) * 行高 * label_px_;
}

void 平衡图版::画(QPainter& painter, qreal top, qreal em, 所画文字* drawn) const
{
    painter.save();
    QPen pen(Qt::black, pen_);
    pen.setJoinStyle(Qt::MiterJoin);
    const qreal titlePitch = points_px_ * em;
    title_.画(painter, 0, 0, top, titlePitch, drawn);

    // The legend at the title line's right: a swatch before each name.
    const qreal box = label_px_ * 0.7;
    const qreal gap = label_px_ * 0.4;
    qreal legendWidth = 0;
    for (const 排文& l : legend_)
        legendWidth += box + gap + l.宽() + 2 * gap;
    // Each entry's width includes a trailing 2 * gap; giving the last one back lets the final name
    // end at the right edge.
    qreal x = width_ - legendWidth + 2 * gap;
    for (size_t i = 0; i < legend_.size(); ++i) {
        const QRectF swatch(x, top + (titlePitch - box) / 2, box, box);
        painter.setPen(pen);
        // Entry 0 is the demand; the others map to 来源 by i - 1, so 平衡图例 must keep the enum's
        // order.
        painter.setBrush(i == 0 ? QColor(Qt::white) : 灰(static_cast<供给段::来源>(i - 1), 0));
        painter.drawRect(swatch);
        x += box + gap;
        legend_[i].画(painter, 0, x, top, titlePitch, drawn);
        x += legend_[i].宽() + 2 * gap;
    }

    const qreal row = 行高 * label_px_ * em;
    const qreal bar = row * 0.34;
    qreal y = top + titlePitch;
    for (size_t i = 0; i < chart_.养分.size(); ++i, y += row) {
        const 养分柱& b = chart_.养分[i];
        names_[i].画(painter, 0, 0, y, row, drawn);
        const qreal x0 = nameWidth_;
        // With a row of 100 the demand bar spans 14 to 48 and the supply 52 to 86, leaving a slit
        // around the middle.
        const qreal middle = y + row / 2;
        painter.setPen(pen);
        painter.setBrush(Qt::white);
        if (b.需求 > 0)
            painter.drawRect(QRectF(x0, middle - bar - row * 0.02, b.需求 * scale_, bar));
        qreal at = x0;
        int product = 0;
        for (const 供给段& s : b.供给) {
            // Counted before empty segments are skipped, so a fertiliser with no amount still uses
            // up its shade and those after it keep theirs.
            const int shade = s.类 == 供给段::肥料 ? product++ : 0;
            if (s.千克 <= 0)
                continue;
            const qreal w = s.千克 * scale_;
            painter.setBrush(灰(s.类, shade));
            painter.drawRect(QRectF(at, middle + row * 0.02, w, bar));
            at += w;
        }
        // Adding the air back starts the labels so that the widest one ends exactly at width_.
        labels_[i].画(painter, 0, width_ - labelWidth_ + label_px_ * 0.6, y, row, drawn);
    }
    painter.restore();
}
