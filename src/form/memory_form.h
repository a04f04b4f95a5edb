#pragma once
// A form without widgets: for tests, benchmarks and anything that runs the program's rules
// headless. Starts with every field at its start value and start choice list.

#include "form/form_port.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

class 内存表单 final : public 表单 {
public:
    内存表单();
    // The fields holding these texts (in the order of the parameter list), the choice lists
    // those of the start.
    explicit 内存表单(const std::array<QString, 参数个数>& values);

    QString 值(参数 field) const override;
    void 设值(参数 field, const QString& text) override;
    QStringList 选项(参数 field) const override;
    void 设选项(参数 field, const QStringList& choices) override;
    void 聚焦(参数 field) override;
    void 清空() override;
    void 追加(const QString& text, 标签 tag) override;

    // The information area's whole text, and its pieces with their tags in order.
    QString 信息() const;
    const std::vector<std::pair<QString, 标签>>& 片段() const { return 片段_; }
    std::optional<参数> 焦点() const { return 焦点_; }

private:
    std::array<QString, 参数个数> 值_;
    std::array<QStringList, 参数个数> 选项_;
    std::vector<std::pair<QString, 标签>> 片段_;
    std::optional<参数> 焦点_;
};
