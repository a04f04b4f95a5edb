#pragma once
// One recommendation run on the in-memory form, with the saves counted.

#include "fertiliser/recommendation.h"
#include "form/memory_form.h"

#include <QMetaType>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// Field texts set before the run, on top of the start values.
using 设定 = std::vector<std::pair<参数, QString>>;
Q_DECLARE_METATYPE(设定)

struct 推荐运行 {
    内存表单 参数表单;
    int 保存次数 = 0;
    std::function<void()> 保存时; // runs at each save, after it is counted
    上下文 文 {参数表单, [this] {
                  ++保存次数;
                  if (保存时)
                      保存时();
              }};

    explicit 推荐运行(const 设定& fields = {}) { 设(fields); }
    推荐运行(const 推荐运行&) = delete;
    推荐运行& operator=(const 推荐运行&) = delete;

    void 设(const 设定& fields)
    {
        for (const auto& [field, text] : fields)
            参数表单.设值(field, text);
    }
    推荐结果 结果; // of the last run
    void 运行() { 结果 = 平衡施肥(文); }

    // The report items: the lines of the information area indented by twelve spaces.
    QStringList 项() const
    {
        QStringList out;
        const QString 缩进(12, u' ');
        for (const QString& line : 参数表单.信息().split(u'\n'))
            if (line.startsWith(缩进))
                out << line.mid(12);
        return out;
    }
    // The N, P, K and Ca choices.
    QStringList 选择() const
    {
        return {参数表单.值(参数::氮肥), 参数表单.值(参数::磷肥), 参数表单.值(参数::钾肥), 参数表单.值(参数::钙肥)};
    }
};
