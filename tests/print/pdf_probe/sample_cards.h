#pragma once
// The cards that the PDF tests and pdf_probe both make: plots of one village, each with a
// name and soil values of its own, dated 2026-05-01; every third keeps the compound
// fertiliser, which the soil may meet.

#include "fertiliser/recommendation.h"
#include "form/memory_form.h"
#include "print/document.h"

#include <QRandomGenerator>
#include <QString>

inline 打印稿 样卡(int i)
{
    QRandomGenerator rng(static_cast<quint32>(1000 + i));
    const auto value = [&](double lo, double hi) { return QString::number(lo + (hi - lo) * rng.generateDouble(), 'f', 1); };
    内存表单 form;
    form.设值(参数::省, QStringLiteral("广西壮族自治区"));
    form.设值(参数::县, QStringLiteral("武鸣区"));
    form.设值(参数::地块, QStringLiteral("东坡%1号").arg(i + 1));
    form.设值(参数::速效氮, value(20, 120));
    form.设值(参数::速效磷, value(3, 30));
    form.设值(参数::速效钾, value(20, 150));
    form.设值(参数::速效钙, value(0.5, 8));
    form.设值(参数::pH, value(4.5, 7.5));
    form.设值(参数::耕地面积, value(0.2, 30));
    if (i % 3 != 2) {
        form.设值(参数::氮肥, QStringLiteral("尿素"));
        form.设值(参数::磷肥, QStringLiteral("重过磷酸钙"));
        form.设值(参数::钾肥, QStringLiteral("硫酸钾"));
    }
    上下文 c{form, [] {}};
    const 推荐结果 result = 平衡施肥(c);
    return 打印稿之(form, form.信息(), QDate(2026, 5, 1), &result);
}
