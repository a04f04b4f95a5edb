#pragma once
// The nutrient balance (document.h's 平衡图) drawn on the page, as paths and text in black
// and greys so that any printer gives it: a line with the title and the legend, then one
// row for each of N, P, K and Ca with the nutrient's name, the bar of the crop's demand, the
// bar of what covers it below it (soil, rhizobia, each product, one segment each, lightest
// first) and at the row's right its labels, which name every part with its value. All bars
// share one scale.

#include "print/document.h"
#include "print/page_record.h"
#include "print/text_block.h"

#include <vector>

class 平衡图版 {
public:
    // Laid out `width` device pixels wide, its title in the body text's size `points`. Its
    // height needs no text shaped: its texts are shaped (with env) when it is drawn, so that
    // a layout that only counts pages does not shape them.
    平衡图版(排版环境& env, const 平衡图& chart, qreal width, qreal points);

    // The height at a line pitch of `em` ems: 行 × em + 定 device pixels.
    qreal 行() const { return 行_; }
    qreal 定() const { return 0; }

    void 画(页录& page, qreal top, qreal em) const;

private:
    排版环境& env_;
    平衡图 chart_;
    qreal width_;
    qreal points_;    // the body size
    qreal points_px_; // the body size in device pixels
    qreal label_px_;  // the labels' size in device pixels
    qreal 行_ = 0;
    qreal pen_;       // 0.5 pt in device pixels
};
