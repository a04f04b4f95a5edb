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
    // The banner is drawn (the size-change handler says so after drawing it); the area shows
    // it until the next write (or when it has never been written to).
    void 已画横幅() { 横幅后写次数_ = 写次数_; }
    bool 显示着横幅() const { return 写次数_ == 横幅后写次数_; }
    // What a failure does to the area's text. A command that shows a text of its own (a
    // stage text, the help, the recommendation) is replaced by its failure when it wrote
    // nothing yet; a command that acts on what the area shows (printing, the PDF, the import)
    // leaves it, and its failure follows as a note below.
    enum class 失败时 { 替换, 附于其后 };
    // A failure the user must read, in red in the body font: it replaces the area's text
    // when nothing was written to the area since 写次数() was `since` (the command ended
    // before it wrote), else it follows what the command wrote, after an empty line. Under
    // 附于其后 it is the note after a command's text (附言).
    void 告知(const QString& message, quint64 since, 失败时 how = 失败时::替换);
    // Runs one handler through the handler guard, its failures told here; false when it
    // ended with an error. A failure under 附于其后 is a note of that handler's.
    bool 运行(const QString& handler, const std::function<void()>& body, 失败时 how = 失败时::替换);

    // The note after a command's text: one at a time, after an empty line, taking the place
    // of an earlier note, in the body font, red for a failure, blue for a notice; `owner`
    // names the handler it is of. The banner is no command's text: a note replaces it, and is
    // then the area's text (正文) but still the owner's. 去附言 takes the note away again (the
    // area is left empty where it replaced the banner), only where it is of `owner` when one
    // is named.
    enum class 附言类 { 失败, 提示 };
    void 附言(const QString& text, 附言类 kind, const QString& owner);
    void 去附言(const QString& owner = {});
    // The handler whose note the area shows; empty when it shows none.
    const QString& 附言主() const { return 附言主_; }
    // The area's text without the note: what a command wrote.
    QString 正文() const;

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
    int 附言起点_ = -1; // where the note begins, -1 for none
    QString 附言主_;
    void 追加着色(const QString& text, const QColor& colour);
    quint64 横幅后写次数_ = 0;
};
