/*
 * Lays one nutrient balance out as recorded page calls, not as direct painting. The constructor
 * only converts sizes and computes the height, so the page can be planned without shaping text. 画
 * then shapes every text, measures the name and label columns, gives the width left between them
 * to the bars, and records title, legend and rows from top to bottom.
 */
#include "print/balance_chart.h"

#include <QPaintDevice>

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
    // Products alternate between two greys by position, so neighbours stay distinct: the third
    // looks like the first.
    return product % 2 == 0 ? QColor(0x5a, 0x5a, 0x5a) : QColor(0x30, 0x30, 0x30);
}

// A point is 1/72 inch: 10 points at 600 dpi give 83.3 pixels.
qreal 像素(qreal points, const QPaintDevice* device) { return points * device->logicalDpiY() / 72.0; }

} // namespace

// With four rows the height is 1 + 4 × 1.5 × 0.85 = 6.1 body sizes per em. 画 has to advance by the
// same title line and row height, or the chart would no longer fill the space reserved for it.
平衡图版::平衡图版(排版环境& env, const 平衡图& chart, qreal width, qreal points)
    : env_(env), chart_(chart), width_(width), points_(points), points_px_(像素(points, env.设备())),
      label_px_(像素(points * 标注比, env.设备())), pen_(像素(0.5, env.设备()))
{
    // The title's line in the body's size, the rows in the labels'.
    行_ = points_px_ + static_cast<qreal>(chart.养分.size()) * 行高 * label_px_;
}

void 平衡图版::画(页录& page, qreal top, qreal em) const
{
    const qreal label = points_ * 标注比;
    const 排文 title = env_.文(chart_.标题, points_);
    std::vector<排文> legend, names, labels;
    qreal nameWidth = 0, labelWidth = 0;
    for (QStringView name : 平衡图例)
        legend.push_back(env_.文(name.toString(), label));
    for (const 养分柱& bar : chart_.养分) {
        names.push_back(env_.文(bar.养分, label));
        labels.push_back(env_.文(bar.标注, label));
        nameWidth = std::max(nameWidth, names.back().宽());
        labelWidth = std::max(labelWidth, labels.back().宽());
    }
    const qreal air = label_px_ * 0.6;
    nameWidth += air;
    labelWidth += air;
    qreal most = 0;
    for (const 养分柱& bar : chart_.养分) {
        qreal supply = 0;
        for (const 供给段& s : bar.供给)
            supply += std::max(0.0, s.千克);
        // Negative parts count as nothing here, as they are skipped when drawn. A demand of 248
        // against parts of 92, 93 and 69 makes 254 the full bar width.
        most = std::max({most, bar.需求, supply});
    }
    // All bars share one scale.
    const qreal scale = most > 0 ? std::max(0.0, width_ - nameWidth - labelWidth) / most : 0;

    page.存();
    QPen pen(Qt::black, pen_);
    pen.setJoinStyle(Qt::MiterJoin);
    const qreal titlePitch = points_px_ * em;
    title.画(page, 0, 0, top, titlePitch);

    // The legend at the title line's right: a swatch before each name.
    const qreal box = label_px_ * 0.7;
    const qreal gap = label_px_ * 0.4;
    qreal legendWidth = 0;
    for (const 排文& l : legend)
        legendWidth += box + gap + l.宽() + 2 * gap;
    // Each entry's width includes a trailing space of two gaps; adding one back puts the last
    // name's end at the right edge.
    qreal x = width_ - legendWidth + 2 * gap;
    for (size_t i = 0; i < legend.size(); ++i) {
        const QRectF swatch(x, top + (titlePitch - box) / 2, box, box);
        page.笔(pen);
        // Entry 0 is the demand; the others map to the enum by i - 1, so 平衡图例 and 供给段::来源 must
        // keep the same order.
        page.刷(i == 0 ? QColor(Qt::white) : 灰(static_cast<供给段::来源>(i - 1), 0));
        page.矩形(swatch);
        x += box + gap;
        legend[i].画(page, 0, x, top, titlePitch);
        x += legend[i].宽() + 2 * gap;
    }

    const qreal row = 行高 * label_px_ * em;
    // The demand bar spans 0.36 to 0.02 of a row above the middle and the supply bar mirrors it
    // below, leaving 0.14 free at each edge.
    const qreal bar = row * 0.34;
    qreal y = top + titlePitch;
    for (size_t i = 0; i < chart_.养分.size(); ++i, y += row) {
        const 养分柱& b = chart_.养分[i];
        names[i].画(page, 0, 0, y, row);
        const qreal x0 = nameWidth;
        const qreal middle = y + row / 2;
        page.笔(pen);
        page.刷(QBrush(Qt::white));
        if (b.需求 > 0)
            page.矩形(QRectF(x0, middle - bar - row * 0.02, b.需求 * scale, bar));
        qreal at = x0;
        int product = 0;
        for (const 供给段& s : b.供给) {
            // Counted before the skip below, so a product without an amount still uses up its
            // shade.
            const int shade = s.类 == 供给段::肥料 ? product++ : 0;
            if (s.千克 <= 0)
                continue;
            const qreal w = s.千克 * scale;
            page.刷(灰(s.类, shade));
            page.矩形(QRectF(at, middle + row * 0.02, w, bar));
            at += w;
        }
        labels[i].画(page, 0, width_ - labelWidth + label_px_ * 0.6, y, row);
    }
    page.复();
}
