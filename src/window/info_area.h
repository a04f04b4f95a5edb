#pragma once
// The information area 技术内容: a scrolled text that every command writes by clearing
// it and appending text with a tag. Its size changes are handed to the main form. The
// commands that write into it run through 运行, which shows their failures here.

#include "form/form_port.h"

#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>

class 信息区 final : public QTextEdit {
public:
    explicit 信息区(QWidget* parent);

    void 清空();
    void 追加(const QString& text, 标签 tag);
    // Runs the writes of body as one edit, laid out once at its end.
    void 一次写入(const std::function<void()>& body);

    // Appends text in the body font in red, what the user must read, and shows it: the
    // view scrolls to it.
    void 追加红字(const QString& text);

    // How many times the area has been cleared or written to since it was made (what the
    // user types into it is not counted).
    quint64 写次数() const { return 写次数_; }
    // A failure the user must read, in red in the body font: it replaces the area's text
    // when nothing was written to the area since 写次数() was `since` (the command ended
    // before it wrote), else it follows what the command wrote, after an empty line.
    void 告知(const QString& message, quint64 since);
    // Runs one handler through the handler guard, its failures told here; false when it
    // ended with an error.
    bool 运行(const QString& handler, const std::function<void()>& body);

    // Gives all text written with tag1, the red text among it, tag1's present font; its
    // colours stay. For a change of tag1's font that is to reach the text already shown.
    void 正文随标签();

    // The tag formats. Changing a tag affects text appended afterwards; every writer clears
    // the area before it appends, so what shows always follows the last setting.
    QTextCharFormat& 格式(标签 tag);

    // Called with the width of the text (the viewport, without the scroll bar) after every
    // size change of the area.
    std::function<void(int)> 尺寸改变;

    // 24 lines of the base font.
    QSize sizeHint() const override;

    // The base font and the start font of tag1 at `percent` % of their size.
    void 设字体百分比(int percent);

    // What the frame and the scroll bar take of the area's size: the text is the area's
    // width less this width, its height less this height.
    QSize 视口外框() const;
    // The area's height when its text holds `lines` lines of `font`.
    int 行高(const QFont& font, int lines) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QTextCharFormat tag1_;
    QTextCharFormat tag2_;
    QTextCharFormat 无_;
    quint64 写次数_ = 0;
};
