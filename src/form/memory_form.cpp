/*
 * Keeps a form in plain memory, with texts and choice lists in arrays indexed by field number. A
 * new form copies both arrays from tables built on first use. Information text is stored as tagged
 * pieces and joined only when read.
 */
#include "form/memory_form.h"

namespace {

// The start of every form, made once: the values refer to the table's literals (a copy
// counts no users), the lists share the start lists' data.
const std::array<QString, 参数个数>& 初值表()
{
    static const std::array<QString, 参数个数> values = [] {
        std::array<QString, 参数个数> out;
        // Each row lands at its own field's index, so the result does not depend on row order.
        for (const 字段描述& d : 参数表)
            out[static_cast<size_t>(序号(d.字段))] = 原文(d.初值);
        return out;
    }();
    return values;
}

const std::array<QStringList, 参数个数>& 初始选项表()
{
    static const std::array<QStringList, 参数个数> lists = [] {
        std::array<QStringList, 参数个数> out;
        for (const 字段描述& d : 参数表)
            out[static_cast<size_t>(序号(d.字段))] = 初始选项(d.字段);
        return out;
    }();
    return lists;
}

} // namespace

内存表单::内存表单() : 值_(初值表()), 选项_(初始选项表()) {}

// Delegating first supplies the start choice lists; only the texts are then replaced.
内存表单::内存表单(const std::array<QString, 参数个数>& values) : 内存表单() { 值_ = values; }

QString 内存表单::值(参数 field) const { return 值_[static_cast<size_t>(序号(field))]; }

void 内存表单::设值(参数 field, const QString& text) { 值_[static_cast<size_t>(序号(field))] = text; }

QStringList 内存表单::选项(参数 field) const { return 选项_[static_cast<size_t>(序号(field))]; }

void 内存表单::设选项(参数 field, const QStringList& choices)
{
    选项_[static_cast<size_t>(序号(field))] = choices;
}

void 内存表单::聚焦(参数 field) { 焦点_ = field; }

void 内存表单::清空() { 片段_.clear(); }

void 内存表单::追加(const QString& text, 标签 tag) { 片段_.emplace_back(text, tag); }

QString 内存表单::信息() const
{
    if (片段_.size() == 1)
        return 片段_.front().first;
    // Summing lengths first lets the join allocate once: pieces of 3 and 4 code units reserve 7.
    qsizetype size = 0;
    for (const auto& [text, tag] : 片段_)
        size += text.size();
    QString out;
    if (size > 0)
        out.reserve(size);
    for (const auto& [text, tag] : 片段_)
        out += text;
    return out;
}
