#pragma once
// The form as the program's rules see it: field texts, replaceable choice lists, the
// keyboard focus and the information area. The main window implements it with widgets;
// tests and benchmarks use 内存表单.

#include "form/parameters.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <limits>

// A field holds a text of any length, as the backup file does: the window lifts the line
// edits' own limit (32767 characters unless told) to this.
inline constexpr int 字段最大长度 = std::numeric_limits<int>::max();

// Tags of the information area: tag1 body text, tag2 the welcome banner.
enum class 标签 { 无, tag1, tag2 };

class 表单 {
public:
    virtual ~表单() = default;
    // What the field's value holder holds.
    virtual QString 值(参数 field) const = 0;
    // Shows at once.
    virtual void 设值(参数 field, const QString& text) = 0;
    virtual QStringList 选项(参数 field) const = 0;
    virtual void 设选项(参数 field, const QStringList& choices) = 0;
    virtual void 聚焦(参数 field) = 0;
    // The information area: delete everything, then append text with a tag.
    virtual void 清空() = 0;
    virtual void 追加(const QString& text, 标签 tag) = 0;
};

// The 35 field texts in the order of the parameter list.
inline std::array<QString, 参数个数> 字段快照(const 表单& form)
{
    std::array<QString, 参数个数> out;
    for (int i = 0; i < 参数个数; ++i)
        out[static_cast<size_t>(i)] = form.值(第(i));
    return out;
}

// What a command handler works on: the form, and the save of the form into the backup
// file that most commands run as their first step.
struct 上下文 {
    表单& 参数表单;
    std::function<void()> 备份;
};
